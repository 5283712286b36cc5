#pragma once
// The test garage's car in a random challenge that builds no scenery, with passive
// skill rows and a reward pool of the test's own. The car carries the gun (weapon
// 11) on mounts 0 and 1 and missiles (weapon 21) on mount 2.
#include <map>
#include <string>

#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "game/core/scene_mgr.h"
#include "game/core/scene_seams.h"
#include "game/levels/scene_battle.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/skills/passive/passive_skill_base.h"
#include "tests/game/player/loadout/garage_fixture.h"

namespace passive_test {

// The plain battle mode, with its game-over decision in reach.
class TestBattle : public SceneBattle {
 public:
  using SceneBattle::DecideGameOver;
};

class PassiveTest : public loadout_test::GarageTest {
 protected:
  // Test rows: the skill columns below, keyed by ID.
  virtual std::string SkillRows() const = 0;
  virtual std::string PoolRows() const { return R"({"ID": 77})"; }

  std::map<std::string, std::string> Tables() const override {
    auto tables = GarageTest::Tables();
    tables["Tablepassiveskills"] = SkillRows();
    tables["TableBattleItemPool"] = PoolRows();
    tables["Tablesublevels"] =
        R"({"ID": 4001, "SceneName": "Empty", "LevelType": 8, "TerrainModel": "1", "AccessoriesPoolID": 77,
            "TotalPresentAccessorieCount": 2, "MaxAccessorieCount": 6})";
    return tables;
  }

  void SetUp() override {
    GarageTest::SetUp();
    logToken =
        engine::logging::AddListener([this](engine::LogType, std::string_view text) { logged.emplace_back(text); });
    app->world().SetSceneBuilder([](engine::World&, const std::string&) { return true; });
    SceneSeams::Of().AddMode = [](eSceneType, engine::GameObject& object) -> SceneBase* {
      return object.AddComponent<TestBattle>();
    };
    Garage();
    Player().EquipCarWeaponByPosition(Give(301), 0);
    Player().EquipCarWeaponByPosition(Give(303), 1);
    SceneMgr::I().InitLevels(400);
    SceneMgr::I().GotoScene(eSceneType::eSceneType_battleCommon);
    Frames(3);
    ASSERT_TRUE(Mode());
  }
  void TearDown() override {
    engine::logging::RemoveListener(logToken);
    GarageTest::TearDown();
  }

  TestBattle* Mode() { return dynamic_cast<TestBattle*>(SceneMgr::I().CurrentScene()); }
  NewCarController& Actor() { return *Player()._CarController(); }
  Property::WeaponProperty& Weapon(int mount) { return *Player().CarweaponDatas()[mount].property; }
  std::vector<std::shared_ptr<PassiveSkillBase>>& Held() { return Player().PassiveSkills(); }
  PassiveSkillBase* HeldType(ePassiveSkillType type) { return Player().GetPassiveSkillByType(type); }
  // The transform (the sprint) starts with true and ends with false.
  void Transform(bool start) { Actor().SprintStatusChanged.Raise(start); }
  int Logged(std::string_view text) const {
    int n = 0;
    for (const std::string& line : logged)
      if (line.find(text) != std::string::npos) ++n;
    return n;
  }
  void Steps(int count) { Frames(count); }

  std::vector<std::string> logged;
  int logToken = 0;
};

}  // namespace passive_test
