#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/animation/animation_assets.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/animation/baked_animation.h"
#include "engine/graphics/graphics.h"
#include "engine/render/model/model.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

class RobotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* assets = std::getenv("TORVANE_ASSETS");
    if (!assets) GTEST_SKIP() << "TORVANE_ASSETS is not set";
    app = std::make_unique<Application>(Application::Options{assets, 1});
    app->Service<Graphics>();  // reads models, and draws nothing without a renderer
    app->Service<AnimationSystem>();
    // Inactive until its fields are set: its parts are made as it wakes.
    robot = app->world().CreateObject("Robot");
    robot->SetActive(false);
    robot->AddComponent<ModelRenderer>()->model = "models/robot.model";
    animator = robot->AddComponent<Animator>();
    animator->SetController(app->assets().Load<AnimatorController>("animation/robot.animator"));
    robot->SetActive(true);
    model = app->Service<Graphics>().Model("models/robot.model");
  }
  Transform& Part(const std::string& path) { return *robot->transform().Find(path); }
  // The full path of a part named by its tail.
  std::string robotPath(const std::string& tail) { return model->parts[model->FindPart(tail)].name; }
  float TurnX(const std::string& path) { return math::DeltaAngle(0, Part(path).localEulerAngles().x); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app->Frame(1.0f / 30);
  }

  // The model's own pose of a part.
  const model::PartTransform& PoseOf(const std::string& pose, const std::string& part) {
    return model->FindPose(pose)->parts[model->FindPart(part)];
  }

  std::unique_ptr<Application> app;
  std::shared_ptr<const model::Model> model;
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
  const float right = Part("hips/thigh_r").localRotation().x, left = Part("hips/thigh_l").localRotation().x;
  Frames(15);  // half a stride later they have changed places
  EXPECT_LT((Part("hips/thigh_r").localRotation().x - right) * (Part("hips/thigh_l").localRotation().x - left), 0);

  // Folding through the animator lands on the car pose, then the wheels turn.
  animator->SetTrigger("ToCar");
  Frames(40);
  EXPECT_EQ(animator->GetCurrentStateInfo().name, "CarIdle");
  for (const char* part : {"hips", "hips/torso", "thigh_l", "shin_r/foot_r", "torso/shoulder_l"}) {
    EXPECT_NEAR(math::Distance(Part(robotPath(part)).localPosition(), PoseOf("car", part).position), 0, 1e-3) << part;
    EXPECT_NEAR(math::Angle(Part(robotPath(part)).localRotation(), PoseOf("car", part).rotation), 0, 0.1f) << part;
  }
  const Quat wheel = Part("hips/wheel_rear_r").localRotation();
  Frames(5);
  EXPECT_GT(math::Angle(Part("hips/wheel_rear_r").localRotation(), wheel), 20);

  // And back, to stand still.
  animator->SetFloat("Speed", 0);
  animator->SetTrigger("ToRobot");
  Frames(40);
  EXPECT_EQ(animator->GetCurrentStateInfo().name, "Idle");
  EXPECT_NEAR(Part("hips").localPosition().y, PoseOf("robot", "hips").position.y, 0.03f);
  EXPECT_NEAR(math::Angle(Part("hips/thigh_r").localRotation(), PoseOf("robot", "thigh_r").rotation), 0, 1);

  // A hit reaction over whatever layer 0 plays, by name on layer 2.
  animator->Play("GetHit", 2);
  Frames(3);
  EXPECT_LT(TurnX("hips/torso"), -5);
  Frames(20);
  EXPECT_EQ(animator->GetCurrentStateInfo(2).name, "Empty");
  EXPECT_NEAR(math::Angle(Part("hips/torso").localRotation(), math::Identity()), 0, 5);

  // The fort stance on layer 1.
  animator->SetBool("CheckTowerCondition", true);
  Frames(15);
  EXPECT_EQ(animator->GetCurrentStateInfo(1).name, "Fort");
  EXPECT_LT(Part("hips").localPosition().y, 0.96f);
  EXPECT_FLOAT_EQ(animator->ClipLength("fold"), 0.8f);
}

TEST_F(RobotTest, BakesItsClipsOverTheModelsPartsAlikeEveryTime) {
  const auto* controller = animator->GetController();
  ASSERT_NE(controller, nullptr);
  const BakedAnimation a = BakeController(BakePartsOf(*model), *controller);
  const BakedAnimation b = BakeController(BakePartsOf(*model), *controller);
  EXPECT_EQ(a.Hash(), b.Hash());
  EXPECT_EQ(a.partCount, static_cast<int>(model->parts.size()));
  const BakedRange* fold = a.Find("fold");
  ASSERT_NE(fold, nullptr);
  EXPECT_EQ(fold->endFrame - fold->startFrame, 24);  // 0.8 s at 30 frames a second
  // The last frame of the fold is the model's car pose.
  const std::vector<Mat4> car = model->PartMatrices(model->FindPose("car"));
  const int hips = model->FindPart("hips");
  const Vec3 baked = Vec3(a.PartMatrix(fold->endFrame, hips)[3]);
  EXPECT_NEAR(math::Distance(baked, Vec3(car[hips][3])), 0, 1e-4);
}

}  // namespace
}  // namespace engine
