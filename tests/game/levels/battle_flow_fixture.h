#pragma once
// A main level played through the scene flow, over segment templates written by
// the test: spawn points that field no enemies, whose kill progress the test sets
// by hand, so waves clear exactly when a test says.
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/core/scene_mgr.h"
#include "game/enemies/update_enemys.h"
#include "game/levels/scene_clean.h"
#include "game/levels/terrain_logic.h"
#include "tests/game/levels/levels_fixture.h"

namespace levels_test {

class BattleFlowTest : public LevelsTest {
 public:
  // The spawn point of wave `w` of a segment.
  static UpdateEnemys* Point(TerrainLogic* terrain, int w) {
    engine::GameObject* object = terrain->gameObject().FindChild("Launchers/P" + std::to_string(w));
    return object ? object->GetComponent<UpdateEnemys>() : nullptr;
  }
  static void Clear(TerrainLogic* terrain, int w) { Point(terrain, w)->Tally().progress = 1; }

 protected:
  // A segment template with `waves` waves of one point each, passing by `condition`.
  static std::string Segment(const std::string& name, int waves, const std::string& condition, const std::string& start,
                             const std::string& extra = {}) {
    std::string text = "object " + name + "\n  component TerrainLogic\n    ConnectPoint Connect\n";
    text += "    PassCondition " + condition + "\n    updateEnemyType " + start + "\n";
    text += "    EnemyLaunchers Launchers\n    NavMeshPlane NavPlane\n" + extra;
    text += "    KillEnemys\n";
    for (int w = 0; w < waves; ++w)
      text += "      w" + std::to_string(w) + "\n        Points Launchers/P" + std::to_string(w) + "\n";
    text += "  child Connect\n    position 0 0 30\n  child NavPlane\n    scale 16 1 30\n  child Launchers\n";
    for (int w = 0; w < waves; ++w) text += "    child P" + std::to_string(w) + "\n      component UpdateEnemys\n";
    return text;
  }

  // Rows for sub-levels 901 (three segments) and 902 (one segment), and their templates.
  void WriteLevels(const std::string& segmentA, const std::string& segmentB, const std::string& segmentC) {
    WriteAsset("table/TableTerrain.json", R"([
      {"TerrainID": 9001, "TerrainModel": "Test/A"},
      {"TerrainID": 9002, "TerrainModel": "Test/B"},
      {"TerrainID": 9003, "TerrainModel": "Test/C"}
    ])");
    WriteAsset("table/Tablesublevels.json", R"([
      {"ID": 901, "SceneName": "Empty", "LevelType": 6, "TerrainModel": "9001;9002;9003",
       "LevelDamageRate": [1.0, 2.0, 3.0], "LevelHpRate": [1.5, 2.5, 3.5], "PlayerExp": [1, 2, 3],
       "IsDropAccessories": [0, 0, 0], "CoinCount": "10,11;0,0;0,0", "DropHpItemRate": "0;0;0"},
      {"ID": 902, "SceneName": "Empty", "LevelType": 6, "TerrainModel": "9001", "LevelDamageRate": [4.0],
       "LevelHpRate": [5.0], "PlayerExp": [1], "IsDropAccessories": [0], "CoinCount": "0,0", "DropHpItemRate": "0"}
    ])");
    WriteAsset("Moulds/Levels/Test/A.mould", segmentA);
    WriteAsset("Moulds/Levels/Test/B.mould", segmentB);
    WriteAsset("Moulds/Levels/Test/C.mould", segmentC);
  }

  // The usual levels: every segment one wave of one point, passed by killing it,
  // each wave started by its trigger; then the game starts.
  void StartWithKillSegments() {
    const std::string kill = Segment("S", 1, "MoveConditionType_KillEnemy", "UpdateEnemyType_OnTrigger");
    WriteLevels(kill, kill, kill);
    Start();
  }

  // Enters the sub-level as the debug entry does, and lets the first segment settle.
  void Play(uint32_t subLevel) {
    world().SetSceneBuilder([](engine::World&, const std::string&) { return true; });
    SceneMgr::I().GotoTestScene(200, subLevel, eSceneType::eSceneType_Clean);
    Frames(10);
  }
  SceneClean* Mode() { return dynamic_cast<SceneClean*>(SceneMgr::I().CurrentScene()); }
  TerrainLogic* Terrain(size_t i) {
    SceneClean* mode = Mode();
    return mode && i < mode->Terrains.size() ? mode->Terrains[i].Get() : nullptr;
  }
};

}  // namespace levels_test
