// A main level's segments: waves started one after another, the four pass
// conditions, the middle gate, streaming one segment ahead of the player, and the
// multipliers the mode answers for hazards.
#include <vector>

#include "game/data/server_data_manager.h"
#include "game/enemies/update_enemys.h"
#include "game/levels/scene_clean.h"
#include "game/levels/terrain_logic.h"
#include "tests/game/levels/battle_flow_fixture.h"

namespace {

using levels_test::BattleFlowTest;

// Reads the spawning flag of the first `waves` wave points in order, so that one comparison checks
// which are on and also that no other wave has started early.
std::vector<bool> Running(TerrainLogic* terrain, int waves) {
  std::vector<bool> on;
  for (int w = 0; w < waves; ++w) on.push_back(BattleFlowTest::Point(terrain, w)->bUpdateEnemy());
  return on;
}

class SegmentsTest : public BattleFlowTest {};

TEST_F(SegmentsTest, KilledWavesStartTheNextAtOnceAndTheLastPassesTheSegment) {
  const std::string kill = Segment("A", 3, "MoveConditionType_KillEnemy", "UpdateEnemyType_OnTrigger");
  WriteLevels(kill, kill, kill);
  Start();
  Play(902);
  TerrainLogic* segment = Terrain(0);
  ASSERT_NE(segment, nullptr);
  EXPECT_EQ(Running(segment, 3), (std::vector<bool>{false, false, false}));

  // Not entered yet: the cleared waves wait for a next segment that may still come.
  segment->EnableEnemyPoints();
  // All three waves are cleared before the player enters. The segment still counts as updating
  // three frames later, so kills alone do not pass it.
  for (int w = 0; w < 3; ++w) Clear(segment, w);
  Frames(3);
  EXPECT_TRUE(segment->IsUpdate);

  // Entered: a one-segment level has nothing ahead, so the pass goes through.
  segment->ActiveTerrain();
  Frames(1);
  EXPECT_FALSE(segment->IsUpdate);
  // The pass does two things in the same frame: it counts the segment in the mode's progress and
  // leaves every wave point switched off.
  EXPECT_EQ(Mode()->CurrentLevelProgress, 1);
  EXPECT_EQ(Running(segment, 3), (std::vector<bool>{false, false, false}));
}

TEST_F(SegmentsTest, EachClearedWaveStartsTheNextOnTheSameFrame) {
  const std::string kill = Segment("A", 3, "MoveConditionType_KillEnemy", "UpdateEnemyType_OnTrigger");
  WriteLevels(kill, kill, kill);
  Start();
  Play(902);
  TerrainLogic* segment = Terrain(0);
  segment->ActiveTerrain();
  // Entering the segment and starting its waves are separate calls. With OnTrigger waves it is
  // this one that switches on the first point, as a volume in the level would.
  segment->EnableEnemyPoints();
  Frames(1);
  EXPECT_EQ(Running(segment, 3), (std::vector<bool>{true, false, false}));
  Clear(segment, 0);
  Frames(1);
  // A cleared point keeps its flag, so wave 0 still reads true beside wave 1. The flags therefore
  // show which waves have started; ActiveEnemyPointStep gives the current one, counted from 0.
  EXPECT_EQ(Running(segment, 3), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(segment->ActiveEnemyPointStep, 1);
  EXPECT_TRUE(segment->IsUpdate);
  Clear(segment, 1);
  Frames(1);
  EXPECT_EQ(segment->ActiveEnemyPointStep, 2);
  Clear(segment, 2);
  Frames(1);
  EXPECT_FALSE(segment->IsUpdate);
}

TEST_F(SegmentsTest, AMiddleGateOpensOnItsWavesAndTheMainWavesWaitForThePlayer) {
  // Adds a gate to the two-wave segment: one group that waits for the point Launchers/G, and a
  // plane 8 wide and 10 long that stands for the walkable area while the gate is shut.
  const std::string gated = Segment("A", 2, "MoveConditionType_KillEnemy", "UpdateEnemyType_OnTrigger",
                                    "    IsActiveMiddleGate true\n    MiddleGateNavMeshPlane GatePlane\n"
                                    "    MiddleGateKillEnemys\n      g\n        Points Launchers/G\n") +
                            "    child G\n      component UpdateEnemys\n  child GatePlane\n    scale 8 1 10\n";
  WriteLevels(gated, gated, gated);
  Start();
  Play(902);
  TerrainLogic* segment = Terrain(0);
  segment->ActiveTerrain();
  // With the gate shut the bake size comes from GatePlane's scale, 8 wide. Once it opens, the
  // segment's full width of 16 is used.
  EXPECT_FLOAT_EQ(segment->GetNavMeshBakeSize().x, 8);
  segment->EnableEnemyPoints();
  auto* gate = segment->gameObject().FindChild("Launchers/G")->GetComponent<UpdateEnemys>();
  EXPECT_TRUE(gate->bUpdateEnemy());
  EXPECT_EQ(Running(segment, 2), (std::vector<bool>{false, false}));
  // The gate's point is not one of the numbered waves that Clear takes, so its tally is set by
  // hand; a progress of 1 is a finished point.
  gate->Tally().progress = 1;
  Frames(1);
  EXPECT_FALSE(segment->IsActiveMiddleGate);
  // The gate does not count as a wave: the step stays at 0 and both main waves stay off until
  // EnableEnemyPoints is called a second time.
  EXPECT_EQ(segment->ActiveEnemyPointStep, 0);
  EXPECT_FLOAT_EQ(segment->GetNavMeshBakeSize().x, 16);
  EXPECT_TRUE(segment->IsUpdate);
  EXPECT_EQ(Running(segment, 2), (std::vector<bool>{false, false}));

  segment->EnableEnemyPoints();  // what the gate's volume does when the player walks through
  Clear(segment, 0);
  Frames(1);
  Clear(segment, 1);
  Frames(1);
  EXPECT_FALSE(segment->IsUpdate);
}

TEST_F(SegmentsTest, TimedSegmentsPassOnTheWaveOrOnTheClock) {
  // `killFirst` clears wave 0 before the clock can matter. `startedWaves` picks the expected path:
  // 1 passes after one wait, 2 needs a second wait because the first only brings on the next wave.
  struct Case {
    const char* condition;
    bool killFirst;
    int startedWaves;  // waves running when the segment passed
    bool removesEnemies;
  };
  // With a WaitTime of 1 s, or 60 frames, the first case passes within two frames on its kill. The
  // second passes by frame 62 with nobody killed. The third has wave 1 running at frame 62 and
  // passes by frame 122.
  const Case cases[] = {
      {"MoveConditionType_WaitTimeDisappearEnemy", true, 1, true},
      {"MoveConditionType_WaitTimeDisappearEnemy", false, 1, true},
      {"MoveConditionType_MultipleKillEnemyOrWaitTime", false, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    const std::string timed = Segment("A", 2, c.condition, "UpdateEnemyType_OnTrigger", "    WaitTime 1\n");
    own.clear();
    WriteLevels(timed, timed, timed);
    Start();
    Play(902);
    TerrainLogic* segment = Terrain(0);
    segment->ActiveTerrain();
    segment->EnableEnemyPoints();
    if (c.killFirst) Clear(segment, 0);
    Frames(2);
    if (c.killFirst) {
      EXPECT_FALSE(segment->IsUpdate);
      continue;
    }
    EXPECT_TRUE(segment->IsUpdate);
    // Past the wait: the first condition passes, the second starts its next wave and waits again.
    Frames(60);
    if (c.startedWaves == 1) {
      EXPECT_FALSE(segment->IsUpdate);
      // Passing on the clock also stops the spawning: wave 0 was never cleared, yet its point is
      // off.
      EXPECT_EQ(Running(segment, 2), (std::vector<bool>{false, false}));
      continue;
    }
    EXPECT_TRUE(segment->IsUpdate);
    EXPECT_TRUE(Point(segment, 1)->bUpdateEnemy());
    Frames(60);
    EXPECT_FALSE(segment->IsUpdate);  // passed with the enemies still out
  }
}

TEST_F(SegmentsTest, TheLevelStreamsOneSegmentAheadAndKeepsThree) {
  // LastTerrainPass ties the first wave to the pass of the segment before it, so segment 1 needs
  // no EnableEnemyPoints call of its own.
  const std::string kill = Segment("S", 1, "MoveConditionType_KillEnemy", "UpdateEnemyType_LastTerrainPass");
  WriteLevels(kill, kill, kill);
  Start();
  Play(901);
  SceneClean* mode = Mode();
  ASSERT_NE(mode, nullptr);
  // The level has three segments but starts with one. Entering a segment brings in the one after
  // it, so the list grows 1, 2, 3.
  ASSERT_EQ(mode->Terrains.size(), 1u);
  EXPECT_FLOAT_EQ(mode->GetLevelDamageRate(), 1.0f);
  EXPECT_FLOAT_EQ(mode->GetLevelHpRate(), 1.5f);

  Terrain(0)->ActiveTerrain();
  Frames(3);
  ASSERT_EQ(mode->Terrains.size(), 2u);
  EXPECT_EQ(Terrain(0)->NextTerrain(), Terrain(1));
  EXPECT_EQ(mode->CurrentTerrain(), Terrain(0));
  EXPECT_FLOAT_EQ(Terrain(1)->transform().position().z, 30);
  // The rates follow the streaming cursor, not the player: the damage rate is already the second
  // segment's 2.0 while CurrentTerrain is still the first.
  EXPECT_FLOAT_EQ(mode->GetLevelDamageRate(), 2.0f);

  // Passing the first segment wakes the next one's first wave.
  Terrain(0)->EnableEnemyPoints();
  Clear(Terrain(0), 0);
  Frames(1);
  EXPECT_FALSE(Terrain(0)->IsUpdate);
  EXPECT_TRUE(Point(Terrain(1), 0)->bUpdateEnemy());

  Terrain(1)->ActiveTerrain();
  Frames(3);
  ASSERT_EQ(mode->Terrains.size(), 3u);
  Terrain(2)->ActiveTerrain();
  Frames(3);
  // The cursor is past the last segment: hazards keep the last segment's figures.
  EXPECT_EQ(mode->CurrentTerrainIndex, 3);
  EXPECT_FLOAT_EQ(mode->GetLevelDamageRate(), 3.0f);
  EXPECT_FLOAT_EQ(mode->GetLevelHpRate(), 3.5f);
  // The last segment must know that nothing follows, or it would go on waiting for a next segment
  // when its waves are cleared.
  EXPECT_FALSE(Terrain(2)->HasNextTerrain);
}

TEST_F(SegmentsTest, CoinsAreSpreadWithTheRemainderOnTheFirstPoint) {
  Start();
  auto points = [this](int n) {
    std::vector<engine::Ref<UpdateEnemys>> list;
    for (int i = 0; i < n; ++i) list.emplace_back(world().CreateObject("P")->AddComponent<UpdateEnemys>());
    return list;
  };
  auto coins = [](const std::vector<engine::Ref<UpdateEnemys>>& list) {
    std::vector<int> out;
    for (const auto& p : list) out.push_back(p->CoinCount);
    return out;
  };
  const auto four = points(4);
  // 10 coins over 4 points give 2 each; the remaining 2 both go to the first point, making 4.
  TerrainLogic::SetEnemyDropCoins(four, 10);
  EXPECT_EQ(coins(four), (std::vector<int>{4, 2, 2, 2}));
  const auto five = points(5);
  // With fewer coins than points the share would be 0, so the first three points get one coin each
  // instead of the first taking all 3.
  TerrainLogic::SetEnemyDropCoins(five, 3);
  EXPECT_EQ(coins(five), (std::vector<int>{1, 1, 1, 0, 0}));
}

}  // namespace
