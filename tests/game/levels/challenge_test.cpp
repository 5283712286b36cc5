// The random challenge: the draw of a run, the rooms' enemy groups, the layout on
// the slots with its walls, the rooms' waves and doors, the boss door's count.
#include <algorithm>
#include <set>
#include <vector>

#include "engine/scene/application.h"
#include "game/enemies/enemy_property.h"
#include "game/levels/challenge/challenge_property.h"
#include "game/levels/challenge/challenge_terrain_logic.h"
#include "game/levels/challenge/scene_random_challenge.h"
#include "tests/game/levels/challenge_fixture.h"

namespace {

using levels_test::ChallengeTest;

class ChallengeDrawTest : public ChallengeTest {};

TEST_F(ChallengeDrawTest, RoomCountsAreDrawnWithTheUpperBoundLeftOut) {
  struct Case {
    const char* cell;
    std::set<int> roomCounts;
  };
  const Case cases[] = {{"2,4;0,0;1,3", {5, 6, 7}}, {"3,3;0,0;1,1", {6}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    own.clear();
    WriteChallenge(c.cell);
    Start();
    std::set<int> seen;
    for (int run = 0; run < 60; ++run) {
      Property::SubLevelChallengeProperty level;
      level.init(9801);
      level.InitChallengeLevel(0);
      seen.insert(level.RoomCount);
      EXPECT_EQ(level.CompleteRoomCount, 0);
      ASSERT_TRUE(level.BornTerrainProperty && level.FinalTerrainProperty);
      EXPECT_TRUE(level.ArtStyle == 1 || level.ArtStyle == 2);
      EXPECT_EQ(static_cast<int>(level.UnUseTerrains.size()), level.RoomCount - 2);
    }
    EXPECT_EQ(seen, c.roomCounts);
  }
}

TEST_F(ChallengeDrawTest, BattleRoomsUseEveryIdOnceBeforeRepeating) {
  WriteChallenge("3,4;0,0;0,0");
  Start();
  for (int run = 0; run < 30; ++run) {
    Property::SubLevelChallengeProperty level;
    level.init(9801);
    level.InitChallengeLevel(0);
    // No explore rooms were drawn: the rooms left are the three battle rooms.
    std::vector<uint32_t> ids;
    for (const auto& room : level.UnUseTerrains) ids.push_back(room->ID);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 983u) >= 1 && std::count(ids.begin(), ids.end(), 984u) >= 1, true);
    // Taking rooms empties the list, and then none is left.
    for (int i = 0; i < 3; ++i) EXPECT_NE(level.GetNextTerrain(), nullptr);
    EXPECT_EQ(level.GetNextTerrain(), nullptr);
  }
  EXPECT_GT(Logged("获得随机房间失败"), 0);
}

TEST_F(ChallengeDrawTest, BadSubLevelIndexesAndMissingLevelsDrawNothing) {
  WriteChallenge();
  Start();
  Property::SubLevelChallengeProperty outOfRange;
  outOfRange.init(9801);
  outOfRange.InitChallengeLevel(1);
  EXPECT_EQ(outOfRange.m_ChallengeLevelTable, nullptr);
  EXPECT_EQ(outOfRange.RoomCount, 0);
  EXPECT_EQ(Logged("关卡索引越界"), 1);
}

TEST_F(ChallengeDrawTest, EnemyGroupsDrawAnewForEachWaveAndAGapInBDropsC) {
  WriteChallenge();
  Start();
  Property::ChallengeTerrainProperty twoGroups;
  twoGroups.init(983);
  const auto* a = twoGroups.GetEnemyPointInfo(0, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->NpcID, 11);
  EXPECT_EQ(twoGroups.GetEnemyPointInfo(0, 1)->NpcID, 12);
  // An index past the groups takes one of them; step -1 keeps the draw.
  const int past = twoGroups.GetEnemyPointInfo(0, 5)->NpcID;
  EXPECT_TRUE(past == 11 || past == 12);
  EXPECT_EQ(twoGroups.GetEnemyPointInfo(-1, 1)->NpcID, 12);
  EXPECT_EQ(twoGroups.CurrentEnemyStep, 0);
  twoGroups.GetEnemyPointInfo(1, 0);
  EXPECT_EQ(twoGroups.CurrentEnemyStep, 1);

  // Groups A and C without B: only A is drawn; A's two alternatives both come up.
  Property::ChallengeTerrainProperty gap;
  gap.init(984);
  std::set<int> npcs;
  for (int wave = 0; wave < 40; ++wave) {
    gap.GetEnemyPointInfo(wave, 0);
    EXPECT_EQ(gap.CurrentEnemyInfos.size(), 1u);
    npcs.insert(gap.CurrentEnemyInfos.front().NpcID);
  }
  EXPECT_EQ(npcs, (std::set<int>{13, 14}));

  // A malformed alternative is logged and gives zeros.
  const auto bad = twoGroups.AnalysisEnemyPointData("7,1,1");
  ASSERT_TRUE(bad.has_value());
  EXPECT_EQ(bad->NpcID, 0);
  EXPECT_EQ(Logged("刷怪点数据配置错误"), 1);
}

using ChallengeLayoutTest = ChallengeTest;

TEST_F(ChallengeLayoutTest, EverySeedLaysOutABirthRoomAndAWayToEveryRoom) {
  WriteChallenge("3,4;0,0;1,3");
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    Start();
    app->random().Seed(seed);
    Play();
    SceneRandomChallenge* mode = Mode();
    ASSERT_NE(mode, nullptr);
    ASSERT_NE(RoomOf(ChallengeTerrainType::Born), nullptr);
    ASSERT_NE(mode->BossTerrain(), nullptr);
    EXPECT_TRUE(mode->BossTerrain()->TerrainInfo()->IsBossTerrain);
    // Nine slots are room enough for every drawn room.
    EXPECT_EQ(static_cast<int>(mode->AllTerrains.size()), Level()->RoomCount);
    EXPECT_TRUE(AllReachable());
    // Rooms are kept in slot order; neighbours share their doorway variant.
    for (size_t i = 1; i < mode->AllTerrains.size(); ++i)
      EXPECT_LT(mode->AllTerrains[i - 1]->TerrainInfo()->TerrainIndex,
                mode->AllTerrains[i]->TerrainInfo()->TerrainIndex);
    for (const auto& room : mode->AllTerrains) {
      if (room->TerrainType == ChallengeTerrainType::Boss) continue;
      ChallengeTerrainInfo* slot = room->TerrainInfo();
      ChallengeTerrainLogic* right =
          slot->RightTerrain && slot->RightTerrain->IsUsed ? slot->RightTerrain->CurrentTerrainLogic() : nullptr;
      if (right && right->TerrainType != ChallengeTerrainType::Boss) {
        EXPECT_GE(room->RightWall->SelectIndex, 0);
        EXPECT_EQ(room->RightWall->SelectIndex, right->LeftWall->SelectIndex);
      }
      if (!right) {
        EXPECT_TRUE(room->RightWall->BoundaryWall && room->RightWall->BoundaryWall->activeSelf());
      }
      ChallengeTerrainLogic* up =
          slot->UpTerrain && slot->UpTerrain->IsUsed ? slot->UpTerrain->CurrentTerrainLogic() : nullptr;
      if (up && up->TerrainType == ChallengeTerrainType::Boss) {
        EXPECT_TRUE(room->UpWall->BossWall && room->UpWall->BossWall->activeSelf());
        EXPECT_FALSE(room->UpWall->BoundaryWall);
      }
    }
  }
}

TEST_F(ChallengeLayoutTest, TooFewSlotsOrNoSlotsGiveUpAndGoBackToTheMenu) {
  WriteChallenge();
  Start();
  Play(false);
  EXPECT_EQ(Logged("没有找到地形配置信息"), 1);
  Frames(3);
  EXPECT_EQ(SceneMgr::I().CurrentScene()->m_CurrentType, eSceneType::eSceneType_MainUI);
}

TEST_F(ChallengeLayoutTest, TheBattleStartsInTheBirthRoomASecondAfterTheLayout) {
  WriteChallenge();
  Start();
  Play();
  SceneRandomChallenge* mode = Mode();
  EXPECT_FALSE(mode->IsSceneInited);
  EXPECT_FLOAT_EQ(mode->GetLevelDamageRate(), 0.1f);
  EXPECT_FLOAT_EQ(mode->GetLevelHpRate(), 0.1f);
  StartBattle();
  EXPECT_TRUE(mode->IsSceneInited);
  EXPECT_EQ(mode->CurrentActiveTerrain(), RoomOf(ChallengeTerrainType::Born));
  EXPECT_EQ(Level()->CompleteRoomCount, 1);
}

TEST_F(ChallengeLayoutTest, ABattleRoomShutsItsDoorsRunsItsWavesAndOpensWhenCleared) {
  WriteChallenge();
  Start();
  Play();
  StartBattle();
  // Two or more battle rooms use both fight rooms: the two-wave one is there.
  ChallengeTerrainLogic* room = nullptr;
  for (const auto& r : Mode()->AllTerrains)
    if (r->TerrainType == ChallengeTerrainType::Battle && r->KillEnemys.size() == 2) room = r.Get();
  ASSERT_NE(room, nullptr);
  room->ActiveTerrain();
  EXPECT_TRUE(room->IsEnterTerrain);
  UpdateEnemys* first = Point(room, 0);
  UpdateEnemys* second = Point(room, 1);
  EXPECT_TRUE(first->bUpdateEnemy());
  EXPECT_FALSE(second->bUpdateEnemy());
  EXPECT_EQ(first->NpcID, 11);  // wave 0, point 0: group A
  EXPECT_FLOAT_EQ(first->EnemyLevelDamageRate, 0.1f);
  const int before = Level()->CompleteRoomCount;

  first->Tally().progress = 1;
  Frames(2);
  EXPECT_EQ(room->ActiveEnemyPointStep, 1);
  EXPECT_TRUE(second->bUpdateEnemy());
  EXPECT_TRUE(room->IsUpdate);
  second->Tally().progress = 1;
  Frames(2);
  EXPECT_FALSE(room->IsUpdate);
  EXPECT_EQ(Level()->CompleteRoomCount, before + 1);
  Frames(5);
  EXPECT_EQ(Level()->CompleteRoomCount, before + 1);  // a cleared room stays cleared
}

TEST_F(ChallengeLayoutTest, PicksCountTowardsTheBossDoorUntilItUnlocks) {
  WriteChallenge("2,3;0,0;1,2", 3);
  Start();
  Play();
  RandomChallengeDoorController* door = Mode()->BossTerrain()->BossDoorController.Get();
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->OpenDoorAccCount, 3);
  // The test's HUD, if any, is an ordinary one: the count goes on without a bar.
  for (int pick = 0; pick < 5; ++pick) Mode()->OnPickUpReward(pick % 2 + 1, 7);
  EXPECT_TRUE(door->IsUnlock);
  EXPECT_EQ(door->AccCount, 3);
}

TEST_F(ChallengeLayoutTest, ABossDoorCountOfZeroIsLoggedAndLeavesTheDoorAlone) {
  WriteChallenge("2,3;0,0;1,2", 0);
  Start();
  Play();
  EXPECT_EQ(Logged("随机关卡BOSS门开启挂件数量配置错误"), 1);
  EXPECT_EQ(Mode()->BossTerrain()->BossDoorController->OpenDoorAccCount, 0);
}

// The enemies of both challenge kinds grow from the challenge level's row; without
// it they would come with no health at all.
TEST_F(ChallengeLayoutTest, EnemiesOfAChallengeOrAStrongholdGrowFromTheChallengeRow) {
  WriteChallenge();
  Start();
  for (int index : {0, 1}) {
    SCOPED_TRACE(index);
    Play(true, index);
    ASSERT_NE(Level(), nullptr);
    ASSERT_NE(Level()->m_ChallengeLevelTable, nullptr);
    const LevelGrowth growth = LevelGrowth::Current();
    EXPECT_EQ(growth.sceneType, static_cast<int32_t>(index == 0 ? eSceneType::eSceneType_RandomChallenge
                                                                : eSceneType::eSceneType_BonusChallenge));
    EXPECT_EQ(growth.challenge, Level()->m_ChallengeLevelTable);
  }
}

}  // namespace
