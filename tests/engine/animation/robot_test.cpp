/*
 * Drives the robot's real controller asset through walking, folding into a car, unfolding, a hit
 * reaction and a fort stance. The fixture builds the part hierarchy by hand and supplies the two
 * model poses through a callback, so only the animation files come from the assets folder. Each
 * phase sets parameters or plays a state, runs a number of frames and then reads the current state
 * and the part transforms. The phases share one animator and build on each other, so their order
 * matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/animation/animation_assets.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

// The robot model's parts and its two poses, as the model file has them.
const char* kParts[] = {"hips",
                        "hips/skirt",
                        "hips/wheel_rear_r",
                        "hips/wheel_rear_l",
                        "hips/thigh_r",
                        "hips/thigh_r/shin_r",
                        "hips/thigh_r/shin_r/wheel_front_r",
                        "hips/thigh_r/shin_r/foot_r",
                        "hips/thigh_l",
                        "hips/thigh_l/shin_l",
                        "hips/thigh_l/shin_l/wheel_front_l",
                        "hips/thigh_l/shin_l/foot_l",
                        "hips/torso",
                        "hips/torso/cockpit",
                        "hips/torso/shoulder_r",
                        "hips/torso/shoulder_l"};

// Builds both poses over the same part list. Every part starts at zero with no turn, and only
// those named below are moved, so the torso's rest rotation in the robot pose is the identity.
PoseTable RobotPoses() {
  PoseTable table;
  std::vector<PosePart> robot;
  for (const char* p : kParts) {
    table.parts.push_back(p);
    robot.push_back({p, Vec3(0), math::Identity(), Vec3(1)});
  }
  // Parts are chosen by the end of their path, so "thigh_r" reaches hips/thigh_r. "hips" reaches
  // only the root part, because the other paths begin with it but do not end with it.
  auto set = [](std::vector<PosePart>& pose, std::string_view tail, Vec3 at, Vec3 turn) {
    for (PosePart& p : pose)
      if (PathEndsWith(p.path, tail)) {
        p.position = at;
        p.rotation = math::Euler(turn);
      }
  };
  set(robot, "hips", {0, 1.06f, 0}, {0, 0, 0});
  set(robot, "thigh_r", {0.27f, -0.06f, 0}, {-14, 0, 0});
  set(robot, "thigh_l", {-0.27f, -0.06f, 0}, {-14, 0, 0});
  set(robot, "shin_r", {0, -0.46f, 0}, {28, 0, 0});
  set(robot, "shin_l", {0, -0.46f, 0}, {28, 0, 0});
  // The car starts as a copy, so what is not set again carries over: the shins keep their 28
  // degree bend.
  std::vector<PosePart> car = robot;
  set(car, "hips", {0, 0.37f, -0.3f}, {0, 0, 0});
  set(car, "thigh_r", {0.27f, -0.06f, 0}, {-90, 0, 0});
  set(car, "thigh_l", {-0.27f, -0.06f, 0}, {-90, 0, 0});
  set(car, "torso", {0, 0.1f, -0.1f}, {-65, 0, 0});
  // Names and poses run in parallel; SetUp relies on index 0 being the robot.
  table.names = {"robot", "car"};
  table.poses = {robot, car};
  return table;
}

// Every test gets a fresh application and robot. The raw pointers refer to objects in the
// application's world and are valid only while app lives.
class RobotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* assets = std::getenv("TORVANE_ASSETS");
    // The skip returns from SetUp at once and the test body does not run, so the null robot and
    // animator are never touched.
    if (!assets) GTEST_SKIP() << "TORVANE_ASSETS is not set";
    app = std::make_unique<Application>(Application::Options{assets, 1});
    // Registered before the controller is loaded below, since its clips can ask for model poses.
    // Any model other than the robot's is refused.
    RegisterAnimationAssets(app->assets(), [](AssetCache&, const std::string& model, PoseTable& out, std::string&) {
      if (model != "models/robot.model") return false;
      out = RobotPoses();
      return true;
    });
    app->Service<AnimationSystem>();
    robot = app->world().CreateObject("Robot");
    // Parents must come before their children in kParts, because Part() looks the parent up among
    // the objects made so far. For hips/thigh_r/shin_r the parent is hips/thigh_r and the new
    // object is called shin_r.
    for (const char* p : kParts) {
      std::string path = p;
      const size_t slash = path.rfind('/');
      GameObject* parent = slash == std::string::npos ? robot : &Part(path.substr(0, slash)).gameObject();
      app->world().CreateObject(slash == std::string::npos ? path : path.substr(slash + 1), parent);
    }
    // The parts stand in the robot pose, as the model builds them.
    const PoseTable poses = RobotPoses();
    for (const PosePart& p : poses.poses[0]) Part(p.path).SetLocalPose(p.position, p.rotation);
    animator = robot->AddComponent<Animator>();
    animator->SetController(app->assets().Load<AnimatorController>("animation/robot.animator"));
  }
  // Dereferences the result of Find, so the path must exist.
  Transform& Part(const std::string& path) { return *robot->transform().Find(path); }
  // The turn about X as a signed difference from 0, so that leaning back can be tested as a
  // negative number.
  float TurnX(const std::string& path) { return math::DeltaAngle(0, Part(path).localEulerAngles().x); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app->Frame(1.0f / 30);
  }

  std::unique_ptr<Application> app;
  GameObject* robot = nullptr;
  Animator* animator = nullptr;
};

TEST_F(RobotTest, WalksFoldsIntoTheCarTurnsItsWheelsUnfoldsAndFlinches) {
  ASSERT_NE(animator->GetController(), nullptr);
  Frames(2);
  EXPECT_EQ(animator->GetCurrentStateInfo().name, "Idle");

  // Walking: the legs swing in opposite phase.
  animator->SetFloat("Speed", 3);
  animator->SetFloat("VelY", 1);
  Frames(20);
  EXPECT_EQ(animator->GetCurrentStateInfo().name, "Walk");
  // The x part of each rotation stands in for the leg's swing. Half a stride later one must have
  // grown and the other shrunk, which makes the product of the two changes negative.
  const float right = Part("hips/thigh_r").localRotation().x, left = Part("hips/thigh_l").localRotation().x;
  Frames(15);  // half a stride later they have changed places
  EXPECT_LT((Part("hips/thigh_r").localRotation().x - right) * (Part("hips/thigh_l").localRotation().x - left), 0);

  // Folding through the animator lands on the car pose, then the wheels turn.
  animator->SetTrigger("ToCar");
  // 40 frames are 1.33 s, enough for the 0.8 s fold and the move on to CarIdle.
  Frames(40);
  EXPECT_EQ(animator->GetCurrentStateInfo().name, "CarIdle");
  EXPECT_NEAR(Part("hips").localPosition().y, 0.37f, 1e-3);
  EXPECT_NEAR(math::Angle(Part("hips/torso").localRotation(), math::Euler(-65, 0, 0)), 0, 0.5f);
  const Quat wheel = Part("hips/wheel_rear_r").localRotation();
  Frames(5);
  EXPECT_GT(math::Angle(Part("hips/wheel_rear_r").localRotation(), wheel), 20);

  // And back, to stand still.
  animator->SetFloat("Speed", 0);
  animator->SetTrigger("ToRobot");
  Frames(40);
  EXPECT_EQ(animator->GetCurrentStateInfo().name, "Idle");
  EXPECT_NEAR(Part("hips").localPosition().y, 1.06f, 0.03f);
  EXPECT_NEAR(math::Angle(Part("hips/thigh_r").localRotation(), math::Euler(-14, 0, 0)), 0, 1);

  // A hit reaction over whatever layer 0 plays, by name on layer 2.
  animator->Play("GetHit", 2);
  Frames(3);
  EXPECT_LT(TurnX("hips/torso"), -5);
  Frames(20);
  EXPECT_EQ(animator->GetCurrentStateInfo(2).name, "Empty");
  // The identity is the torso's turn in the robot pose, so the reaction has let go of it.
  EXPECT_NEAR(math::Angle(Part("hips/torso").localRotation(), math::Identity()), 0, 5);

  // The fort stance on layer 1.
  animator->SetBool("CheckTowerCondition", true);
  Frames(15);
  EXPECT_EQ(animator->GetCurrentStateInfo(1).name, "Fort");
  // At least 0.1 below the robot pose's hip height of 1.06.
  EXPECT_LT(Part("hips").localPosition().y, 0.96f);
  EXPECT_FLOAT_EQ(animator->ClipLength("fold"), 0.8f);
}

}  // namespace
}  // namespace engine
