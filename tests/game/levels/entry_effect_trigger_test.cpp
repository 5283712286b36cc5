// The timed entrance of a battle: the vehicle stands where it arrived while the
// controls and its bars are away, its entries play by their times, and afterwards
// the stick drives it again at full pace.
#include "game/levels/triggers/entry_effect_trigger.h"

#include <cmath>

#include "engine/animation/animation_system.h"
#include "engine/base/ref.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/scene_mgr.h"
#include "game/core/scene_seams.h"
#include "game/levels/level_links.h"
#include "game/player/input/input_controller.h"
#include "game/player/input/joystick.h"
#include "game/player/loadout/loadout_seams.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/vehicle/vehicle_controller.h"
#include "tests/game/levels/challenge_fixture.h"

namespace {

class EntryEffectTest : public levels_test::ChallengeTest {
 protected:
  // Plays the random challenge with an entrance of `duration` seconds placed in its scene.
  void PlayWithEntrance(float duration, std::vector<EnterSceneEffectInfo> infos) {
    WriteChallenge();
    Start();
    app->Service<engine::AnimationSystem>();  // the vehicle's and the HUD's animators
    InstallLoadoutSeams(SceneSeams::Of());    // the battle builds the player's vehicle
    SceneMgr::I().MainPlayerComponent();
    world().SetSceneBuilder([this, duration, infos](engine::World& w, const std::string&) {
      BuildSlots(w);
      auto* entrance = w.CreateObject("WarpIn")->AddComponent<PlayerEnterSceneEffectTrigger>();
      entrance->duration = duration;
      entrance->EffectInfos = infos;
      trigger = entrance;
      return true;
    });
    SceneMgr& scenes = SceneMgr::I();
    scenes.InitLevels(980);
    scenes.SetSubLevelByIndex(0, -1);
    scenes.GotoScene(eSceneType::eSceneType_battleCommon);
    // On until the layout's delayed start has raised the load end.
    for (int i = 0; i < 10 && !trigger; ++i) Frames(1);
    // The entrance switches the input off as it starts, before the battle has
    // built the player's vehicle.
    Frames(1);
    SceneSeams::Of().GiveTestSceneCar();
    for (int i = 0; i < 300 && trigger && !trigger->IsLoadEnd; ++i) Frames(1);
  }
  static EnterSceneEffectInfo Entry(EnterSceneEffectType type, float at, float value) {
    EnterSceneEffectInfo info;
    info.type = type;
    info.EnterTime = at;
    info.floatvalue = value;
    return info;
  }
  engine::Vec3 VehicleAt() { return LevelLinks::Car()->vp->transform().position(); }
  static float Ground(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
  bool InputOn() {
    InputController* input = InputController::Current();
    return input && input->enabled();
  }

  engine::Ref<PlayerEnterSceneEffectTrigger> trigger;
};

TEST_F(EntryEffectTest, TheVehicleStandsThroughTheEntranceAndTheStickDrivesItAfterwards) {
  PlayWithEntrance(1, {Entry(EnterSceneEffectType::TimeScale, 0, 0.5f)});
  ASSERT_TRUE(trigger);
  ASSERT_TRUE(trigger->IsLoadEnd);
  NewCarController* car = LevelLinks::Car();
  ASSERT_TRUE(car && car->vp);
  const engine::Vec3 arrived = VehicleAt();
  EXPECT_FALSE(InputOn());
  EXPECT_FALSE(car->IsHpBarVisible);

  Frames(30);
  EXPECT_FLOAT_EQ(world().clock().timeScale, 0.5f) << "the entry at 0 s has played";
  EXPECT_LT(Ground(VehicleAt(), arrived), 0.05f) << "no one holds the stick: the vehicle stands";
  Frames(120);  // 1 s of scaled time at half pace, and a little more
  EXPECT_FALSE(trigger) << "the entrance removes itself when it ends";
  EXPECT_LT(Ground(VehicleAt(), arrived), 0.05f);
  EXPECT_TRUE(InputOn());
  EXPECT_TRUE(car->IsHpBarVisible);
  EXPECT_FLOAT_EQ(world().clock().timeScale, 1);

  Joystick* stick = InputController::Current()->_Joystick.Get();
  ASSERT_NE(stick, nullptr);
  stick->joystickHeld = true;
  stick->Axis = engine::Vec2(0, 1);
  Frames(30);
  EXPECT_GT(Ground(VehicleAt(), arrived), 1.0f) << "the stick drives the vehicle once the entrance is over";
}

TEST_F(EntryEffectTest, EntriesPlayByTheirTimesAndThoseAfterTheEndNever) {
  PlayWithEntrance(
      0.5f, {Entry(EnterSceneEffectType::TimeScale, 0, 0.8f), Entry(EnterSceneEffectType::TimeScale, 0.25f, 0.6f),
             Entry(EnterSceneEffectType::TimeScale, 2, 0.1f)});
  ASSERT_TRUE(trigger);
  PlayerEnterSceneEffectTrigger* entrance = trigger.Get();
  Frames(6);
  EXPECT_FLOAT_EQ(world().clock().timeScale, 0.8f);
  EXPECT_FALSE(entrance->EffectInfos[1].IsActive());
  Frames(30);
  EXPECT_FLOAT_EQ(world().clock().timeScale, 0.6f);
  EXPECT_FALSE(entrance->EffectInfos[2].IsActive()) << "its time is after the end";
  Frames(60);
  EXPECT_FALSE(trigger);
  EXPECT_FLOAT_EQ(world().clock().timeScale, 1) << "the end restores full pace";
}

}  // namespace
