// What a main level keeps when it ends: the pass, the segments reached, the next
// level or stronghold opened, and the segment choices for the next play.
#include <memory>

#include "game/data/server_data_manager.h"
#include "game/data/server_progress_datas.h"
#include "game/levels/scene_clean.h"
#include "tests/game/levels/battle_flow_fixture.h"

namespace {

using levels_test::BattleFlowTest;

// Puts a small progress record in front of a running level and checks what ending that level
// writes into it. The record holds one planet with two levels, each owning one stronghold, and the
// current planet and scene indexes select the entry that OnLevelPass changes. Entry reads back
// through the same map, so the tests see the stored data itself.
class LevelProgressTest : public BattleFlowTest {
 protected:
  void SetUp() override {
    BattleFlowTest::SetUp();
    StartWithKillSegments();
    Play(901);
    auto& record = ServerDataManager::I().LevelData();
    ServerDatas::LevelProgressMap progress;
    for (int i = 0; i < 2; ++i) {
      auto entry = std::make_shared<ServerDatas::ServerSubLevelData>();
      entry->levelID = 901;
      auto point = std::make_shared<ServerDatas::ServerChallengeLevelData>();
      entry->ChallengeLevelDatas.push_back(point);
      progress[0][i] = entry;
    }
    record.CurrentLevelProgress = progress;
    SceneMgr::I().CurPlanetIndex = 0;
    SceneMgr::I().CurSceneIndex = 0;
  }
  ServerDatas::ServerSubLevelData& Entry(int i) {
    return *ServerDataManager::I().LevelData().CurrentLevelProgress->at(0).at(i);
  }
};

TEST_F(LevelProgressTest, AFailureKeepsTheFurthestSegmentAndTheChoices) {
  SceneClean* mode = Mode();
  ASSERT_NE(mode, nullptr);
  Entry(0).SubLevelProgress = 1;
  // Reaching 2 replaces the saved 1; further down a saved 3 survives another run that reached 2.
  // Progress is the larger of the two and never drops on a failure.
  mode->CurrentLevelProgress = 2;
  mode->OnLevelPass(false);
  EXPECT_FALSE(Entry(0).IsPass);
  EXPECT_EQ(Entry(0).SubLevelProgress, 2);
  // One choice for each of the three segments, saved even though the level was lost.
  EXPECT_EQ(Entry(0).randomTerrainIndex, (std::vector<int32_t>{0, 0, 0}));

  Entry(0).SubLevelProgress = 3;
  mode->OnLevelPass(false);
  EXPECT_EQ(Entry(0).SubLevelProgress, 3);
}

TEST_F(LevelProgressTest, APassMarksTheLevelAndOpensItsFirstStronghold) {
  SceneClean* mode = Mode();
  mode->OnLevelPass(true);
  EXPECT_TRUE(Entry(0).IsPass);
  // A pass counts the three segments as reached, whatever CurrentLevelProgress says.
  EXPECT_EQ(Entry(0).SubLevelProgress, 3);
  EXPECT_TRUE(Entry(0).ChallengeLevelDatas.front()->IsActive);
  EXPECT_EQ(ServerDataManager::I().LevelData().ActiveNextPointIndext, 0);
  // The level has a stronghold of its own to open first, so the next level stays closed.
  EXPECT_FALSE(Entry(1).IsActive);

  // Passing it again changes only the saved choices.
  Entry(0).SubLevelProgress = 1;
  // The lowered progress of 1 acts as a marker: a second pass that rewrote it would bring back 3.
  mode->subLevelProperty->randomTerrainIndex = {0, 1, 0};
  mode->OnLevelPass(true);
  EXPECT_EQ(Entry(0).SubLevelProgress, 1);
  EXPECT_EQ(Entry(0).randomTerrainIndex, (std::vector<int32_t>{0, 1, 0}));
}

TEST_F(LevelProgressTest, NoEntryForTheLevelSavesNothing) {
  // The record has levels 0 and 1 only, so index 7 finds no entry. The call must return without
  // touching the others.
  SceneMgr::I().CurSceneIndex = 7;
  Mode()->OnLevelPass(true);
  EXPECT_FALSE(Entry(0).IsPass);
  EXPECT_TRUE(Entry(0).randomTerrainIndex.empty());
}

}  // namespace
