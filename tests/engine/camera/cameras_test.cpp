#include <gtest/gtest.h>

#include <filesystem>

#include "engine/camera/cameras.h"
#include "engine/camera/impulse.h"
#include "engine/camera/target_group.h"
#include "engine/camera/virtual_camera.h"
#include "engine/graphics/graphics.h"
#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "tests/support/test_folder.h"

namespace engine {
namespace {

class CamerasTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.1f;

  void SetUp() override {
    folder_ = std::make_unique<TestFolder>("torvane-cameras");
    app_ = std::make_unique<Application>(Application::Options{folder_->path(), 3});
    cameras_ = &app_->AddService<Cameras>(*app_);
  }
  void TearDown() override { app_.reset(); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) app_->Frame(kFrame);
  }
  World& world() { return app_->world(); }
  GameObject* Make(const std::string& name, Vec3 at = Vec3(0)) {
    GameObject* o = world().CreateObject(name);
    o->transform().SetPosition(at);
    return o;
  }
  VirtualCamera* MakeCamera(const std::string& name, Vec3 at, int priority) {
    auto* camera = Make(name, at)->AddComponent<VirtualCamera>();
    camera->priority = priority;
    return camera;
  }

  std::unique_ptr<TestFolder> folder_;  // outlives the app that reads it
  std::unique_ptr<Application> app_;
  Cameras* cameras_ = nullptr;
};

TEST_F(CamerasTest, TheGroupIsTheWeightedCentreAndKeepsItsLastGoodPlace) {
  GameObject* player = Make("player", Vec3(0, 0, 0));
  GameObject* boss = Make("boss", Vec3(10, 0, 0));
  auto* group = Make("group", Vec3(-5, 0, 0))->AddComponent<TargetGroup>();
  group->targets.resize(3);  // the game's three slots, none filled yet

  struct Case {
    const char* what;
    float playerWeight, bossWeight;
    Vec3 expected;
  };
  // Empty slots give where the group stands; later cases build on the earlier ones.
  EXPECT_EQ(group->Position(), Vec3(-5, 0, 0));
  group->targets[0].target = &player->transform();
  group->targets[2].target = &boss->transform();
  for (const Case& c : {Case{"equal weights", 1, 1, {5, 0, 0}}, Case{"boss by three", 1, 3, {7.5f, 0, 0}},
                        Case{"boss alone", 0, 1, {10, 0, 0}}, Case{"all zero: the last good place", 0, 0, {10, 0, 0}},
                        Case{"negative counts as zero", -1, 1, {10, 0, 0}}}) {
    group->targets[0].weight = c.playerWeight;
    group->targets[2].weight = c.bossWeight;
    Step();
    EXPECT_EQ(group->Position(), c.expected) << c.what;
    EXPECT_EQ(group->transform().position(), c.expected) << c.what;  // what cameras follow
  }

  // A dead target counts for nothing; with all of them dead the last place holds.
  group->targets[0].weight = 1;
  Step();
  world().Destroy(boss);
  Step();
  EXPECT_EQ(group->Position(), Vec3(0, 0, 0));
  group->targets[0].radius = 2;
  EXPECT_FLOAT_EQ(group->Radius(), 2);
  world().Destroy(player);
  Step();
  EXPECT_EQ(group->Position(), Vec3(0, 0, 0));
  EXPECT_FALSE(group->HasLiveMembers());
}

TEST_F(CamerasTest, FollowAndLookAtWithDampingOnRealTime) {
  GameObject* car = Make("car", Vec3(0, 0, 0));
  VirtualCamera* camera = MakeCamera("battle", Vec3(0), 10);
  camera->follow = &car->transform();
  camera->lookAt = &car->transform();
  camera->followOffset = Vec3(0, 8, -10);
  camera->followDamping = 0.5f;
  Step();  // switched on: it snaps to its targets
  EXPECT_EQ(camera->transform().position(), Vec3(0, 8, -10));
  EXPECT_NEAR(glm::dot(camera->transform().forward(), math::Normalize(Vec3(0, -8, 10))), 1.0f, 1e-5f);
  // Aimed ahead of the car, the camera leaves it low on the screen.
  camera->lookAtOffset = Vec3(0, 0, 4);
  camera->SnapToTargets();
  EXPECT_NEAR(glm::dot(camera->transform().forward(), math::Normalize(Vec3(0, -8, 14))), 1.0f, 1e-5f);
  camera->lookAtOffset = Vec3(0);
  camera->SnapToTargets();

  // Paused: the car is moved by the game's code, and the camera still follows.
  world().clock().timeScale = 0;
  car->transform().SetPosition(Vec3(10, 0, 0));
  Step();
  const float x = camera->transform().position().x;
  EXPECT_GT(x, 0.0f);
  EXPECT_LT(x, 10.0f);  // damped: only part of the way
  Step(60);
  EXPECT_NEAR(camera->transform().position().x, 10.0f, 1e-3f);

  // The target dies: the camera stays where it was.
  world().Destroy(car);
  Step(5);
  EXPECT_NEAR(camera->transform().position().x, 10.0f, 1e-3f);
}

TEST_F(CamerasTest, TheDirectorCutsToTheFirstCameraAndBlendsBetweenTheNext) {
  GameObject* eye = Make("eye");
  auto* view = eye->AddComponent<CameraView>();
  auto* director = eye->AddComponent<CameraDirector>();
  director->blendTime = 1;
  VirtualCamera* wide = MakeCamera("wide", Vec3(0, 10, 0), 10);
  wide->fieldOfView = 40;
  VirtualCamera* zoom = MakeCamera("zoom", Vec3(10, 10, 0), 5);
  zoom->fieldOfView = 20;
  Step();
  EXPECT_EQ(director->activeCamera(), wide);
  EXPECT_FALSE(director->isBlending());
  EXPECT_EQ(eye->transform().position(), Vec3(0, 10, 0));
  EXPECT_FLOAT_EQ(view->fieldOfView, 40);

  // The zoom rises above: a blend of one second, on real time even while paused.
  world().clock().timeScale = 0;
  zoom->priority = 20;
  Step(5);
  EXPECT_EQ(director->activeCamera(), zoom);
  EXPECT_TRUE(director->isBlending());
  EXPECT_NEAR(eye->transform().position().x, 5.0f, 1e-3f);  // halfway, eased
  EXPECT_NEAR(view->fieldOfView, 30.0f, 1e-3f);
  Step(5);
  EXPECT_FALSE(director->isBlending());
  EXPECT_EQ(eye->transform().position(), Vec3(10, 10, 0));

  // Switching the zoom off blends back from where the view is; a tie goes to the
  // camera enabled last.
  zoom->gameObject().SetActive(false);
  Step(2);
  EXPECT_EQ(director->activeCamera(), wide);
  EXPECT_GT(eye->transform().position().x, 5.0f);
  Step(10);
  EXPECT_EQ(eye->transform().position(), Vec3(0, 10, 0));
  zoom->priority = 10;
  zoom->gameObject().SetActive(true);
  EXPECT_EQ(cameras_->Best(), zoom);

  // No live camera leaves the view where it is.
  wide->gameObject().SetActive(false);
  zoom->gameObject().SetActive(false);
  Step(12);
  EXPECT_EQ(director->activeCamera(), nullptr);
  EXPECT_EQ(eye->transform().position(), Vec3(0, 10, 0));
}

TEST_F(CamerasTest, ImpulsesShakeNearbyListenersAndDecay) {
  VirtualCamera* camera = MakeCamera("battle", Vec3(0, 0, 0), 10);
  camera->gameObject().AddComponent<ImpulseListener>();
  VirtualCamera* far = MakeCamera("far", Vec3(100, 0, 0), 0);
  far->gameObject().AddComponent<ImpulseListener>();
  auto* source = Make("ram", Vec3(0, 0, 5))->AddComponent<ImpulseSource>();
  source->velocity = Vec3(0, -1, 0);
  source->duration = 1;
  source->radius = 20;
  source->frequency = 0;  // one steady push, so the fade alone shows

  source->Generate();
  Step();
  const float early = std::fabs(camera->pose().position.y);
  EXPECT_GT(early, 0.5f);
  EXPECT_EQ(camera->transform().position(), Vec3(0));  // the shake stays out of the transform
  EXPECT_EQ(far->pose().position, Vec3(100, 0, 0));    // out of reach
  Step(4);
  const float later = std::fabs(camera->pose().position.y);
  EXPECT_LT(later, early);
  EXPECT_GT(later, 0.0f);
  // Stronger by force; gone once its time is up, also at time scale 0.
  source->GenerateWithForce(2);
  world().clock().timeScale = 0;
  Step();
  EXPECT_GT(std::fabs(camera->pose().position.y), early);
  Step(11);
  EXPECT_EQ(cameras_->ImpulseCount(), 0u);
  EXPECT_EQ(camera->pose().position, Vec3(0));
}

}  // namespace
}  // namespace engine
