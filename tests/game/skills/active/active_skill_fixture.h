#pragma once
// A battle with the shipped Rover built by the loadout, as the game builds it: the car
// actor binds its sprint, the guide and super sprints and the pilot's attach skill to
// the run's skill manager. The battle HUD is left out; the skills work without it.
#include <gtest/gtest.h>

#include "game/combat/buffs/buff_controller.h"
#include "game/core/scene_seams.h"
#include "game/data/server_data_manager.h"
#include "game/data/server_main_player_data.h"
#include "game/player/loadout/car_property.h"
#include "game/player/loadout/loadout_seams.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/skills/active/player_skill_mgr.h"
#include "game/skills/active/sprint_skill.h"
#include "game/skills/active/weapon_skills.h"
#include "tests/game/player/vehicle_fixture.h"

namespace active_skill_test {

class ActiveSkillTest : public vehicle_test::VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    InstallPlayerSkills(*app);
    InstallLoadoutSeams(SceneSeams::Of());
    ServerDataManager::I().MainPlayerData().EnableCarSkill = true;
    SceneSeams::Of().GiveTestSceneCar();
    Step(2);
    car = SceneMgr::I().MainPlayer()->_CarController();
    ASSERT_TRUE(car && car->vp);
    vehicle = car->vp.Get();
    ASSERT_TRUE(Skills().skillDC);
  }

  PlayerSkillMgr& Skills() { return PlayerSkillMgr::I(); }
  SprintSkill& Sprint() { return static_cast<SprintSkill&>(*Skills().skillDC); }
  // Frames until `done` holds, at most `seconds` of game time.
  template <class F>
  bool StepUntil(F done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame) && !done(); ++i) Step();
    return done();
  }
  void StepSeconds(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.5f)); }

  NewCarController* car = nullptr;
  VehicleController* vehicle = nullptr;
};

}  // namespace active_skill_test
