#pragma once
// A random challenge played through the scene flow over a three-by-three grid of
// slots and small room templates written by the test: the top row may hold the
// boss room, the two lower rows the birth room, and each room's spawn points
// field no enemies, so the test says when a wave is killed.
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/core/scene_mgr.h"
#include "game/enemies/update_enemys.h"
#include "game/levels/challenge/challenge_property.h"
#include "game/levels/challenge/challenge_terrain_logic.h"
#include "game/levels/challenge/scene_random_challenge.h"
#include "tests/game/levels/levels_fixture.h"

namespace levels_test {

class ChallengeTest : public LevelsTest {
 protected:
  static constexpr int kColumns = 3;
  static constexpr int kRows = 3;

  // The four wall groups every non-boss room has, each with two doorway variants.
  static std::string Walls() {
    std::string text;
    for (const char* side : {"Left", "Right", "Up", "Down"}) {
      text += "  child " + std::string(side) + "Wall\n    component RandomChallengeWallGroup\n";
      text += "      AllWalls " + std::string(side) + "Wall/DoorA " + side + "Wall/DoorB\n";
      text += "      BoundaryWall " + std::string(side) + "Wall/Boundary\n";
      text += "      BossWall " + std::string(side) + "Wall/Boss\n";
      text += "    child DoorA\n      active false\n    child DoorB\n      active false\n";
      text += "    child Boundary\n      active false\n    child Boss\n      active false\n";
    }
    return text;
  }
  static std::string WallFields() {
    return "    LeftWall LeftWall\n    RightWall RightWall\n    UpWall UpWall\n    DownWall DownWall\n";
  }
  // A room template of `type` with `waves` waves of one spawn point each.
  static std::string Room(const std::string& name, const std::string& type, int waves) {
    std::string text = "object " + name + "\n  component ChallengeTerrainLogic\n    TerrainType " + type + "\n";
    text += "    EnemyLaunchers Launchers\n    ActiveTerrainTrigger Entry\n    ArriveTerrainTrigger Arrive\n";
    if (type == "Born") text += "    LevelStart Start\n";
    if (type == "Boss") text += "    BossDoorController Door\n";
    if (type != "Boss") text += WallFields();
    if (waves > 0) {
      text += "    KillEnemys\n";
      for (int w = 0; w < waves; ++w)
        text += "      w" + std::to_string(w) + "\n        Points Launchers/P" + std::to_string(w) + "\n";
    }
    text += "  child Entry\n    component BoxCollider\n      isTrigger true\n";
    text += "  child Arrive\n    component BoxCollider\n      isTrigger true\n";
    text += "  child Start\n  child Door\n    component RandomChallengeDoorController\n";
    text += "  child Launchers\n";
    for (int w = 0; w < waves; ++w) text += "    child P" + std::to_string(w) + "\n      component UpdateEnemys\n";
    if (type != "Boss") text += Walls();
    return text;
  }

  // Rows for sub-level 9801 (a random challenge of challenge level 98) and its rooms.
  // Sub-level 9802 is the same as a stronghold with `stars`.
  void WriteChallenge(const std::string& roomCount = "2,3;0,0;1,2", int openDoor = 3,
                      const std::string& stars = "0,100,10,0;1,100,20,120;2,101,1,1") {
    WriteAsset("table/Tablelevels.json", R"([
      {"ID": 980, "LevelPatternType": 4, "LevelName": "Test", "subLevels": "9801;9802"}
    ])");
    WriteAsset("table/Tablesublevels.json", R"([
      {"ID": 9801, "SceneName": "Slots", "LevelType": 8, "TerrainModel": "98", "MaxAccessorieCount": 4,
       "BattleUIModel": "BattleUI/BattleUI",
       "LevelDamageRate": [], "LevelHpRate": [], "PlayerExp": [], "IsDropAccessories": [], "CoinCount": "",
       "DropHpItemRate": "", "ExtraItemsMaxCount": [1, 0, 2, 0],
       "StarRewardInfo": ""},
      {"ID": 9802, "SceneName": "Slots", "LevelType": 9, "TerrainModel": "98", "MaxAccessorieCount": 4,
       "BattleUIModel": "BattleUI/BattleUI",
       "LevelDamageRate": [], "LevelHpRate": [], "PlayerExp": [], "IsDropAccessories": [], "CoinCount": "",
       "DropHpItemRate": "", "ExtraItemsMaxCount": [1, 0, 2, 0],
       "StarRewardInfo": ")" + stars + R"("}
    ])");
    WriteAsset("table/TableChallengeLevel.json", R"([
      {"ID": 98, "RoomCount": ")" + roomCount + R"(", "BornRoom": [981], "ExploreRoom": [982], "FightRoom": [983, 984],
       "FinalRoom": [985], "ArtStyle": [1, 2], "OpenDoorAccCount": )" +
                                                     std::to_string(openDoor) + R"(}
    ])");
    WriteAsset("table/TableChallengeTerrain.json", R"([
      {"ID": 981, "model": "Test/Born"},
      {"ID": 982, "model": "Test/Explore"},
      {"ID": 983, "model": "Test/FightA", "EnemyA": "11,1,1,0", "EnemyB": "12,1,1,0"},
      {"ID": 984, "model": "Test/FightB", "EnemyA": "13,1,1,0;14,1,1,0", "EnemyC": "15,1,1,0"},
      {"ID": 985, "model": "Test/Boss", "EnemyA": "16,1,1,0"}
    ])");
    WriteAsset("Moulds/Levels/Test/Born.mould", Room("Born", "Born", 0));
    WriteAsset("Moulds/Levels/Test/Explore.mould", Room("Explore", "Explore", 0));
    WriteAsset("Moulds/Levels/Test/FightA.mould", Room("FightA", "Battle", 2));
    WriteAsset("Moulds/Levels/Test/FightB.mould", Room("FightB", "Battle", 1));
    WriteAsset("Moulds/Levels/Test/Boss.mould", Room("Boss", "Boss", 1));
  }

  // Builds the grid of slots as the scene would hold it; slot r * 3 + c.
  static void BuildSlots(engine::World& world) {
    engine::GameObject* root = world.CreateObject("TerrainInfos");
    std::vector<ChallengeTerrainInfo*> slots;
    for (int i = 0; i < kColumns * kRows; ++i) {
      engine::GameObject* slot = world.CreateObject("Slot" + std::to_string(i), root);
      slot->transform().SetPosition(engine::Vec3((i % kColumns) * 30.0f, 0, -(i / kColumns) * 30.0f));
      auto* info = slot->AddComponent<ChallengeTerrainInfo>();
      info->TerrainIndex = i;
      info->IsBossTerrain = i < kColumns;
      info->IsBronTerrain = i >= kColumns;
      slots.push_back(info);
    }
    for (int i = 0; i < kColumns * kRows; ++i) {
      const int r = i / kColumns, c = i % kColumns;
      if (c > 0) slots[i]->LeftTerrain = slots[i - 1];
      if (c < kColumns - 1) slots[i]->RightTerrain = slots[i + 1];
      if (r > 0) slots[i]->UpTerrain = slots[i - kColumns];
      if (r < kRows - 1) slots[i]->DownTerrain = slots[i + kColumns];
    }
  }

  // Plays sub-level 9801 (9802 for index 1) from the level selection, as the menu does.
  void Play(bool withSlots = true, int index = 0) {
    world().SetSceneBuilder([withSlots](engine::World& w, const std::string&) {
      if (withSlots) BuildSlots(w);
      return true;
    });
    SceneMgr& scenes = SceneMgr::I();
    scenes.InitLevels(980);
    scenes.SetSubLevelByIndex(index, -1);
    scenes.GotoScene(eSceneType::eSceneType_battleCommon);
    Frames(5);
  }
  // Lets the layout's delayed start run.
  void StartBattle() { Frames(70); }

  SceneRandomChallenge* Mode() { return dynamic_cast<SceneRandomChallenge*>(SceneMgr::I().CurrentScene()); }
  Property::SubLevelChallengeProperty* Level() { return Mode() ? Mode()->LevelChallengeProperty() : nullptr; }
  ChallengeTerrainLogic* RoomOf(ChallengeTerrainType type) {
    for (const auto& room : Mode()->AllTerrains)
      if (room && room->TerrainType == type) return room.Get();
    return nullptr;
  }
  // Whether every placed room can be reached from the birth room: through the
  // shared doorway of two ordinary neighbours, and into the boss room only from
  // the room below it.
  bool AllReachable() {
    std::vector<ChallengeTerrainInfo*> todo{RoomOf(ChallengeTerrainType::Born)->TerrainInfo()};
    std::set<ChallengeTerrainInfo*> seen{todo.front()};
    while (!todo.empty()) {
      ChallengeTerrainInfo* slot = todo.back();
      todo.pop_back();
      ChallengeTerrainLogic* room = slot->CurrentTerrainLogic();
      for (ChallengeTerrainInfo* next :
           {slot->LeftTerrain.Get(), slot->RightTerrain.Get(), slot->UpTerrain.Get(), slot->DownTerrain.Get()}) {
        if (!next || !next->IsUsed || seen.count(next)) continue;
        const bool intoBoss = next->CurrentTerrainLogic()->TerrainType == ChallengeTerrainType::Boss;
        const bool outOfBoss = room->TerrainType == ChallengeTerrainType::Boss;
        if ((intoBoss && next != slot->UpTerrain.Get()) || (outOfBoss && next != slot->DownTerrain.Get())) continue;
        seen.insert(next);
        todo.push_back(next);
      }
    }
    return seen.size() == Mode()->AllTerrains.size();
  }
  // Whether two ordinary neighbours show the same doorway on their shared side.
  bool DoorwaysMatch() {
    for (const auto& room : Mode()->AllTerrains) {
      if (room->TerrainType == ChallengeTerrainType::Boss) continue;
      ChallengeTerrainInfo* slot = room->TerrainInfo();
      for (auto [side, facing, neighbour] :
           {std::tuple{room->RightWall.Get(), &ChallengeTerrainLogic::LeftWall, slot->RightTerrain.Get()},
            std::tuple{room->DownWall.Get(), &ChallengeTerrainLogic::UpWall, slot->DownTerrain.Get()}}) {
        ChallengeTerrainLogic* other = neighbour && neighbour->IsUsed ? neighbour->CurrentTerrainLogic() : nullptr;
        if (!other || other->TerrainType == ChallengeTerrainType::Boss) continue;
        if (side->SelectIndex < 0 || side->SelectIndex != (other->*facing)->SelectIndex) return false;
      }
    }
    return true;
  }
  static UpdateEnemys* Point(ChallengeTerrainLogic* room, int w) {
    engine::GameObject* object = room->gameObject().FindChild("Launchers/P" + std::to_string(w));
    return object ? object->GetComponent<UpdateEnemys>() : nullptr;
  }
};

}  // namespace levels_test
