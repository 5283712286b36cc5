// The triggers that change the scene's look and the camera while the player is inside.
#include <gtest/gtest.h>

#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/animation/tween.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/core/scene_mgr.h"
#include "game/levels/triggers/light_camera_triggers.h"
#include "game/services/render_scripts.h"
#include "tests/game/levels/levels_fixture.h"

namespace {

// Sets up fog and a player collider, then checks triggers that alter the atmosphere, the camera's
// layers or the camera's animation. Entry and exit are called directly on each trigger, so no
// physics contact is needed and the moment of each change is exact. Most tests run a frame after
// creating a trigger, so that it can start up before the player enters. What a trigger changes is
// meant to come back on exit, so each test first fixes a known starting look.
class LightCameraTriggersTest : public levels_test::LevelsTest {
 protected:
  void SetUp() override {
    LevelsTest::SetUp();
    Start();
    app->Service<engine::Graphics>();
    air = world().CreateObject("Air")->AddComponent<engine::Atmosphere>();
    // Linear grey fog from 10 to 50 is the look that leaving an instant trigger has to bring back.
    air->fog = engine::FogMode::Linear;
    air->fogStart = 10;
    air->fogEnd = 50;
    air->fogColor = engine::Color(0.5f, 0.5f, 0.5f, 1);
    player = world().CreateObject("Player")->AddComponent<engine::SphereCollider>();
  }
  template <class T>
  T* Trigger() {
    engine::GameObject* object = world().CreateObject("Trigger");
    object->AddComponent<engine::BoxCollider>()->SetTrigger(true);
    return object->AddComponent<T>();
  }
  // Rounds to the nearest whole frame, so 0.6 seconds becomes 36 frames and does not lose one to
  // float error.
  void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

  engine::Atmosphere* air = nullptr;
  engine::Collider* player = nullptr;
};

TEST_F(LightCameraTriggersTest, AnInstantLookChangesOnEntryAndComesBackOnLeaving) {
  auto* light = Trigger<TriggerChangeLight>();
  light->LightInfo.mode = engine::FogMode::Exponential;
  light->LightInfo.FogDensity = 0.3f;
  light->LightInfo.FogColor = engine::Color(1, 0, 0, 1);
  // A value unlike the starting 10, so it would be noticed if the exponential look applied it.
  light->LightInfo.FogStart = 99;
  light->OnEnter(*player);
  EXPECT_EQ(air->fog, engine::FogMode::Exponential);
  EXPECT_FLOAT_EQ(air->fogDensity, 0.3f);
  EXPECT_FLOAT_EQ(air->fogColor.r, 1);
  EXPECT_FLOAT_EQ(air->fogStart, 10) << "an exponential look leaves the distances alone";
  light->OnExit(*player);
  EXPECT_EQ(air->fog, engine::FogMode::Linear);
  EXPECT_FLOAT_EQ(air->fogColor.r, 0.5f);
  EXPECT_FLOAT_EQ(air->fogEnd, 50);
}

TEST_F(LightCameraTriggersTest, ASmoothChangeRunsItsStepsOneAfterAnotherOnRealTime) {
  auto* light = Trigger<TriggerChangeLight>();
  // The time for each step, not for the whole change. Four colours, the fog start and the fog end
  // make six steps, so it lasts about 12 seconds.
  light->SmoothTime = 2;
  light->LightInfo.FogColor = engine::Color(1, 0, 0, 1);
  light->LightInfo.GroundColor = engine::Color(0, 1, 0, 1);
  light->LightInfo.FogStart = 20;
  light->LightInfo.FogEnd = 100;
  light->OnEnter(*player);
  world().clock().timeScale = 0;  // a pause does not hold it
  Seconds(2);
  Frames(1);
  EXPECT_NEAR(air->fogColor.r, 1, 0.01f) << "fog colour first";
  EXPECT_LT(air->ambientGround.g, 0.5f);
  // Eight seconds in: the four colour steps are over, and the fog start has barely begun to leave
  // 10.
  Seconds(6);
  EXPECT_NEAR(air->ambientGround.g, 1, 0.01f);
  EXPECT_NEAR(air->fogStart, 10, 0.2f) << "no main light here: the fog distances follow the four colours";
  // Ten seconds in: the fog start has arrived at 20 while the fog end is still on its way from 50
  // to 100.
  Seconds(2);
  EXPECT_NEAR(air->fogStart, 20, 0.1f);
  EXPECT_LT(air->fogEnd, 100);
  Seconds(2);
  EXPECT_NEAR(air->fogEnd, 100, 0.2f) << "fog end last, after six steps of two seconds";
  Frames(10);  // each step begins on the frame after the last one ended
  EXPECT_FLOAT_EQ(air->fogEnd, 100);
}

TEST_F(LightCameraTriggersTest, TheFilterGivesBackTheMaskTheCameraHadWhenItWasMade) {
  auto* camera = world().CreateObject("Camera")->AddComponent<engine::CameraView>();
  camera->cullingLayers = {"Default", "Enemy"};
  // The filter works on MainCam, so the camera and its mask are in place before the filter is
  // created.
  SceneMgr::I().MainCam = camera;
  auto* filter = Trigger<TriggerCameraFilter>();
  filter->ShowLayer = {"Player"};
  Frames(1);
  // Changed after the filter has taken its copy. On exit the camera gets that early copy back, not
  // the "Terrain" mask it had just before entry.
  camera->cullingLayers = {"Terrain"};
  filter->OnEnter(*player);
  EXPECT_EQ(camera->cullingLayers, (std::vector<std::string>{"Player"}));
  filter->OnExit(*player);
  EXPECT_EQ(camera->cullingLayers, (std::vector<std::string>{"Default", "Enemy"}));
}

TEST_F(LightCameraTriggersTest, ACameraAnimationEndsOnceAndThenIgnoresEntries) {
  auto* animation = Trigger<TriggerCameraAnimation>();
  animation->IsStopAllAI = false;
  animation->EndTime = 0.5f;
  Frames(1);
  animation->OnEnter(*player);
  EXPECT_TRUE(animation->bUpdate);
  // 36 frames against an EndTime of 30: the countdown ends and the component disables itself.
  Seconds(0.6f);
  EXPECT_FALSE(animation->bUpdate);
  EXPECT_FALSE(animation->enabled());
  // A direct call still reaches a disabled component, so the trigger has to turn the entry down
  // itself.
  animation->OnEnter(*player);
  EXPECT_FALSE(animation->bUpdate) << "a second entry after the end starts nothing";

  auto* forever = Trigger<TriggerCameraAnimation>();
  forever->IsStopAllAI = false;
  // Zero means no end and not an immediate one: the countdown never starts, and so the component
  // is not disabled.
  forever->EndTime = 0;
  Frames(1);
  forever->OnEnter(*player);
  EXPECT_FALSE(forever->bUpdate) << "no end time: no countdown";
  EXPECT_TRUE(forever->enabled());
}

TEST_F(LightCameraTriggersTest, AnEmptyCameraStateNameIsReportedAtStart) {
  // AnimationName is left unset; the error is logged on the first frame, before anyone enters.
  Trigger<TriggerChangeCameraState>();
  Frames(1);
  EXPECT_EQ(Logged("切换摄像机动画脚本出错"), 1);
}

// The battle camera's own animator, as the battle scenes carry it: a storm volume
// holds the screen's edges sand-coloured while the vehicle is inside, and a
// boss's entrance closes them in dark red for as long as its camera looks.
TEST_F(LightCameraTriggersTest, TheBattleCameraTakesTheStormAndTheBossEntranceLooks) {
  // Runs the animators; the edge values below change only through the controller's clips.
  app->Service<engine::AnimationSystem>();
  engine::GameObject* rig = world().CreateObject("Cameras");
  SceneMgr::I().MainCam = rig->AddComponent<engine::CameraView>();
  auto* edges = rig->AddComponent<VignetteTool>();
  // The resting strength, to which both looks must return after they end.
  edges->Intensity = 0.28f;
  auto* animator = rig->AddComponent<engine::Animator>();
  animator->updateMode = engine::AnimatorUpdateMode::Real;
  // Loaded from the shipped assets, so this test also ties the state names used below to the real
  // controller.
  auto controller = app->assets().Load<engine::AnimatorController>("animation/camera/battle_camera.animator");
  ASSERT_TRUE(controller);
  animator->SetController(controller);
  auto* storm = Trigger<TriggerChangeCameraState>();
  storm->AnimationName = "Sandstorm";
  Frames(1);

  storm->OnEnter(*player);
  // Long enough for the blend from 0.28 up to 0.62 to finish. The same holds for the 1.2 seconds
  // given to the way back.
  Seconds(1.6f);
  EXPECT_NEAR(edges->Intensity, 0.62f, 0.01f);
  EXPECT_GT(edges->color.r, 0.5f);
  storm->OnExit(*player);
  Seconds(1.2f);
  EXPECT_NEAR(edges->Intensity, 0.28f, 0.01f);
  EXPECT_LT(edges->color.r, 0.1f);

  auto* boss = Trigger<TriggerCameraAnimation>();
  boss->IsStopAllAI = false;
  boss->TriggerInAni = "BossFocus";
  boss->TriggerOutAni = "BossRelease";
  // The entrance ends by its own countdown, with no OnExit call: after one second the look is
  // held, and after four the three seconds are over and the release has had one more to blend out.
  boss->EndTime = 3;
  Frames(1);
  boss->OnEnter(*player);
  Seconds(1);
  EXPECT_NEAR(edges->Intensity, 0.62f, 0.01f);
  // The edge strength equals the storm's 0.62, so the colour has to show that the edges changed as
  // well.
  EXPECT_GT(edges->color.r, 0.3f);
  Seconds(3);
  EXPECT_NEAR(edges->Intensity, 0.28f, 0.01f);
  EXPECT_FALSE(boss->enabled());
}

}  // namespace
