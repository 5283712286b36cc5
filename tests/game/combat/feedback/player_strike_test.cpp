// The robot's hit reactions: which tier a crowd window or a strong hit plays, and the
// rim pulse on the robot's renderers (its rise, hold and fall, one at a time). Each
// reaction set carries its own vibration count, which is how the tests tell them apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/camera/cameras.h"
#include "engine/graphics/graphics.h"
#include "engine/scene/application.h"
#include "engine/scene/templates.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/combat/feedback/player_strike.h"
#include "game/services/camera_settings.h"
#include "game/services/render_scripts.h"
#include "tests/game/player/vehicle_fixture.h"

namespace vehicle_test {
namespace {

class PlayerStrikeTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    engine::GameObject* vehicle = app->world().CreateObject("Vehicle");
    strikes = vehicle->AddComponent<MainPlayerStrikeSystem>();
    reactions = vehicle->AddComponent<CarStrikeController>();
    int count = 0;
    for (StrikeReaction* set : {&strikes->G1, &strikes->G2, &strikes->G3, &strikes->S1, &strikes->S2, &strikes->S3})
      set->PhoneVibrateCount = ++count;
    engine::GameObject* robot = app->world().CreateObject("Robot", vehicle);
    renderer = robot->AddComponent<engine::MeshRenderer>();
    reactions->RobotTransform = &robot->transform();
    reactions->SetRenderers();
    Step(2);  // the first window of the start closes without a reaction
    Played();
  }
  // The set played since the last look (by its count: G1..G3 are 1..3, S1..S3 4..6), or 0.
  int Played() { return std::exchange(reactions->PhoneVibrateCount, 0); }
  void Seconds(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += 0.05f) app->Frame(0.05f);
  }
  float Rim() const { return renderer->propertyBlock().GetFloat("_RimIntensity"); }

  MainPlayerStrikeSystem* strikes = nullptr;
  CarStrikeController* reactions = nullptr;
  engine::MeshRenderer* renderer = nullptr;
};

TEST_F(PlayerStrikeTest, ACrowdWindowPlaysTheTierOfItsCountWhenItCloses) {
  Seconds(0.6f);
  Played();
  struct Case {
    int hits;
    int tier;
  };
  for (const Case& c : {Case{1, 0}, Case{2, 1}, Case{5, 2}, Case{6, 3}}) {
    for (int i = 0; i < c.hits; ++i) strikes->AddGroupEnemyHurtCount();
    Seconds(0.45f);
    EXPECT_EQ(Played(), 0) << c.hits;  // still open
    Seconds(0.1f);
    EXPECT_EQ(Played(), c.tier) << c.hits;
  }
}

TEST_F(PlayerStrikeTest, HitsInsideAWindowDoNotStretchIt) {
  std::vector<float> at;
  for (int step = 0; step <= 30; ++step) {  // hits at 0, 0.4, 0.8 and 1.2 s
    if (step % 8 == 0 && step <= 24) strikes->AddGroupEnemyHurtCount();
    app->Frame(0.05f);
    if (Played() == 1) at.push_back(step * 0.05f);
  }
  ASSERT_EQ(at.size(), 2u);
  EXPECT_NEAR(at[0], 0.45, 0.06);  // closed 0.5 s after the first hit
  EXPECT_NEAR(at[1], 1.25, 0.06);  // and 0.5 s after the third
}

TEST_F(PlayerStrikeTest, AStrongHitPlaysItsOwnSetAndTheWeakKindsPlayNone) {
  struct Case {
    eDamagePowerType power;
    int set;
  };
  for (const Case& c : {Case{eDamagePowerType::eDamageType_Small, 4}, Case{eDamagePowerType::eDamageType_Mid, 5},
                        Case{eDamagePowerType::eDamageType_Big, 6}, Case{eDamagePowerType::eDamageType_Common, 0},
                        Case{eDamagePowerType::eDamageType_Group, 0}}) {
    strikes->OnSpecialEnemyHurt(c.power);
    EXPECT_EQ(Played(), c.set) << static_cast<int>(c.power);
  }
}

TEST_F(PlayerStrikeTest, TheRimPulsesOnceAtATimeAndComesBackToRest) {
  strikes->S3.MatPropertyEnableFloatValue = 1;
  strikes->S3.MatPropertyFloatValue = 4;
  strikes->S3.MatPropertyDuration = 0.6f;
  strikes->S3.MatPropertyTimeIn = 0.1f;
  strikes->S3.MatPropertyTimeOut = 0.2f;
  strikes->OnSpecialEnemyHurt(eDamagePowerType::eDamageType_Big);
  EXPECT_TRUE(reactions->bIsChangeMatProperty);
  Seconds(0.25f);
  EXPECT_FLOAT_EQ(Rim(), 4);  // risen and holding
  strikes->S3.MatPropertyFloatValue = 9;
  strikes->OnSpecialEnemyHurt(eDamagePowerType::eDamageType_Big);  // dropped: one pulse runs
  EXPECT_EQ(Played(), 6);                                          // the other reactions still play
  Seconds(0.2f);
  EXPECT_GT(Rim(), 0);
  EXPECT_LT(Rim(), 4);  // falling
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(Rim(), 0);
  EXPECT_FALSE(reactions->bIsChangeMatProperty);
}

TEST_F(PlayerStrikeTest, APulseShorterThanItsFallStartsFallingOnTheNextFrame) {
  reactions->OnStrikeChangeMaterialProperty(0.1f, true, false, 2, engine::Color::White(), 0.05f, 0.4f);
  app->Frame(0.05f);
  const float first = Rim();
  app->Frame(0.05f);
  EXPECT_LT(Rim(), first);
  EXPECT_GT(first, 0);
}

}  // namespace
}  // namespace vehicle_test

namespace vehicle_test {
namespace {

TEST_F(VehicleTest, TheRoverCarriesTheHitReactionsAndItsRobotsRimPulses) {
  VehicleController* vehicle = MakeVehicle();
  ASSERT_TRUE(vehicle && vehicle->RobotRenderer);
  auto* strikes = vehicle->gameObject().GetComponent<MainPlayerStrikeSystem>();
  ASSERT_TRUE(strikes);
  CarStrikeController* reactions = strikes->carStrikeController();
  ASSERT_TRUE(reactions);
  reactions->RobotTransform = &vehicle->RobotRenderer->transform();
  reactions->SetRenderers();
  ASSERT_FALSE(reactions->Infos.empty());
  engine::MeshRenderer* part = reactions->Infos.front().meshRender.Get();
  strikes->OnSpecialEnemyHurt(eDamagePowerType::eDamageType_Big);
  Step(3);
  EXPECT_GT(part->propertyBlock().Get(engine::BlockProperty::RimIntensity).x, 0);  // the shader sees it
  Step(60);                                                                        // past the 0.6 s pulse
  EXPECT_FLOAT_EQ(part->propertyBlock().GetFloat("_RimIntensity"), 0);
  EXPECT_FALSE(reactions->bIsChangeMatProperty);
}

}  // namespace
}  // namespace vehicle_test

namespace {

// The battle scenes' camera rig carries what the robot's hit reactions name: each
// shake tier kicks the camera harder than the one below, and a flash tints the
// screen's edges and lets them fall back to rest.
class BattleCameraTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    app = std::make_unique<engine::Application>(
        engine::Application::Options{std::filesystem::path(TORVANE_SOURCE_ASSETS), 5});
    app->AddService<engine::TemplateLibrary>(*app);
    app->AddService<engine::Graphics>(*app);
    app->Service<engine::AnimationSystem>();
    cameras = &app->Service<engine::Cameras>();
    ASSERT_TRUE(app->Service<engine::TemplateLibrary>().BuildScene(app->world(), GetParam()));
    engine::GameObject* rig = app->world().Find("Cameras");
    ASSERT_TRUE(rig);
    settings = rig->GetComponent<CameraSettings>();
    look = rig->GetComponent<VignetteTool>();
    Frames(2);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app->Frame(1.0f / 60);
  }
  void Fire(const char* trigger) {
    settings->CamAnimator->ResetTrigger(trigger);
    settings->CamAnimator->SetTrigger(trigger);
  }

  std::unique_ptr<engine::Application> app;
  engine::Cameras* cameras = nullptr;
  CameraSettings* settings = nullptr;
  VignetteTool* look = nullptr;
};

TEST_P(BattleCameraTest, ShakesHarderByTierAndFlashesBackToRest) {
  ASSERT_TRUE(settings && settings->CamAnimator) << "the camera has no animator for the hit triggers";
  ASSERT_TRUE(look);
  const engine::Vec3 at = settings->transform().position();
  float below = 0;
  for (const char* tier : {"Shake_Light", "Shake_Mid", "Shake_Heavy"}) {
    Fire(tier);
    float peak = 0;
    for (int frame = 0; frame < 20; ++frame) {
      Frames(1);
      peak = std::max(peak, engine::math::Length(cameras->ShakeAt(at)));
    }
    EXPECT_GT(peak, below) << tier;
    below = peak;
    Frames(30);  // the impulse fades
  }
  const float rest = look->Intensity;
  for (const char* flash : {"Flash_Red", "Flash_White"}) {
    Fire(flash);
    float peak = rest;
    for (int frame = 0; frame < 20; ++frame) {
      Frames(1);
      peak = std::max(peak, look->Intensity);
    }
    EXPECT_GT(peak, rest + 0.2f) << flash;
    Frames(40);
    EXPECT_NEAR(look->Intensity, rest, 1e-3f) << flash;
  }
}

// The white flash of the heaviest hits lets the glow flare past its usual cap,
// then falls back to rest.
TEST_P(BattleCameraTest, AWhiteFlashFlaresTheGlowPastItsCap) {
  auto* glow = settings->gameObject().GetComponent<BloomTool>();
  auto* volume = settings->gameObject().GetComponent<engine::PostVolume>();
  ASSERT_TRUE(glow && volume && volume->bloom);
  const float restClamp = volume->bloom->clamp;
  Fire("Flash_White");
  float peak = restClamp;
  for (int frame = 0; frame < 20; ++frame) {
    Frames(1);
    peak = std::max(peak, volume->bloom->clamp);
  }
  EXPECT_GT(peak, restClamp + 1) << "the override follows the tool";
  Frames(40);
  EXPECT_NEAR(volume->bloom->clamp, restClamp, 1e-3f);
  EXPECT_TRUE(volume->bloom->active);
}

INSTANTIATE_TEST_SUITE_P(Scenes, BattleCameraTest, ::testing::Values("Battle01", "RandomChallenge01"));

}  // namespace
