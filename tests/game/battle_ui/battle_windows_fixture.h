#pragma once
// A battle of a main level, entered through the scene manager with a mode that
// builds nothing, so that the battle windows act on a real battle's records.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene/world.h"
#include "game/core/scene_mgr.h"
#include "game/core/sub_level_property.h"
#include "game/core/ui_manager.h"
#include "game/data/data_cache.h"
#include "game/data/tables.h"
#include "game/levels/scene_clean.h"
#include "game/levels/terrain_logic.h"
#include "game/levels/terrain_property.h"
#include "game/menus/items/item_manager.h"
#include "tests/game/battle_ui/battle_ui_fixture.h"

namespace battle_ui_test {

// A main-level mode that only keeps its records: segments and the passed count.
class QuietClean : public SceneClean {
 public:
  void InitData(uint32_t ID, int) override {
    subLevelID = ID;
    m_SceneName = "Battle";
    subLevelProperty = std::make_shared<Property::SubLevelProperty>();
    subLevelProperty->init(ID);
    const Tablesublevels* row = subLevelProperty->m_table;
    for (size_t i = 0; row && i < row->PlayerExp.size(); ++i) {
      auto terrain = std::make_shared<Property::TerrainProperty>();
      terrain->TerrainIndex = static_cast<int>(i);
      subLevelProperty->terrainDatas.push_back(terrain);
    }
  }
  void InitLevel() override {}
  void LeaveScene() override {}
  void OnLevelPass(bool pass) override { passes.push_back(pass); }
  void OnStart() override {}
  std::vector<bool> passes;
};

class BattleWindowsTest : public BattleUiTest {
 protected:
  void SetUp() override {
    BattleUiTest::SetUp();
    SceneSeams::Of().AddMode = [](eSceneType kind, engine::GameObject& object) -> SceneBase* {
      auto* mode = object.AddComponent<QuietClean>();
      mode->m_CurrentType = kind;
      return mode;
    };
    ItemManager::I().InitItemManager();
  }
  // Into a battle of a main level's sub-level (2001: two segments, loot and an ad bonus).
  QuietClean& EnterBattle(uint32_t subLevelID = 2001) {
    SceneMgr& scenes = SceneMgr::I();
    scenes.GotoTestScene(200, subLevelID, eSceneType::eSceneType_Clean);
    Frames(8);
    auto* mode = dynamic_cast<QuietClean*>(scenes.CurrentScene());
    EXPECT_NE(mode, nullptr);
    return *mode;
  }
  BrindleUI::UiBase* Window(const std::string& name) { return BrindleUI::UiManager::Instance().GetWindow(name); }
  void Tick(float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60) Frames(1);
  }
};

}  // namespace battle_ui_test
