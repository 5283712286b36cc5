// The tree challenge's claims over the shipped tree: what a claim pays, opens and
// saves, and when the next difficulty comes.
#include <gtest/gtest.h>

#include "../menus_fixture.h"
#include "game/core/scene_mgr.h"
#include "game/data/data_cache.h"
#include "game/data/tables.h"
#include "game/menus/tree/tree_challenge_rules.h"

namespace menus_test {
namespace {

using ServerDatas::eTreeChallengeLevelState;
using State = eTreeChallengeLevelState;

class TreeRulesTest : public MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    Boot();
  }
  // Runs at set-up and again after each restart in a test. The tables are loaded before the tree
  // data is built, and the tree is created only when the save holds none; building it regardless
  // would wipe the progress that a restart is meant to prove.
  void Boot() {
    Table::DataCache::Instance().Init(Table::DataCache::kTablePath);
    Items();
    if (!Levels().TreeChallengeDatas) SceneMgr::I().InitTreeChallengeData();
  }
  ServerDatas::ServerLevelData& Levels() { return ServerDataManager::I().LevelData(); }
  // Looked up again on each call, because the trunk data returned for index 0 changes when the
  // next difficulty becomes current.
  std::shared_ptr<ServerDatas::ServerTreeChallengeTrunkData> Trunk() {
    return TreeChallenge::TrunkDataByIndex(Levels(), 0);
  }
  // Searches the current difficulty's points: IDs 1 to 4 at first, 5 to 8 after the switch. It
  // returns a reference, so an unknown ID throws.
  ServerDatas::ServerTreeChallengeBranchData& Point(uint32_t id) {
    for (const auto& point : *Trunk()->BranckDatas)
      if (point->ID == id) return *point;
    throw std::runtime_error("no point " + std::to_string(id));
  }
  // The grant callback records each item and count in place of paying it, so a test can check the
  // payout without touching the bag.
  TreeChallenge::ClaimResult Claim(uint32_t id) {
    return TreeChallenge::Claim(Levels(), 0, Point(id), *Table::DataCache::Get<Tabletreebranch>(id),
                                [this](uint32_t item, int32_t count) { granted.emplace_back(item, count); });
  }
  std::vector<std::pair<uint32_t, int32_t>> granted;
};

TEST_F(TreeRulesTest, AClaimPaysOpensTheNextPointsAndIsSavedAtOnce) {
  ASSERT_TRUE(Trunk());
  ASSERT_FALSE(Point(1).AwardIDs.empty()) << "every tree point drops something";
  Point(1).LevelState = State::Passed;
  const auto result = Claim(1);
  ASSERT_TRUE(result.claimed);
  EXPECT_EQ(granted.size(), Point(1).AwardIDs.size());
  EXPECT_TRUE(result.pointOpened);
  // Point 1 leads to 2 and 3, which open together, while 4 lies behind them and stays closed.
  EXPECT_EQ(Point(2).LevelState, State::Enable);
  EXPECT_EQ(Point(3).LevelState, State::Enable);
  EXPECT_EQ(Point(4).LevelState, State::Disable);
  // One of four points taken: 1 / 4 = 0.25.
  EXPECT_FLOAT_EQ(Trunk()->LevelProgress, 0.25f);

  // Quit on the award window: the claim is kept, and cannot be paid twice.
  Start();
  Boot();
  EXPECT_TRUE(Point(1).IsGetAward);
  EXPECT_EQ(Point(3).LevelState, State::Enable);
}

TEST_F(TreeRulesTest, WhereTwoPathsJoinAWonPointStaysWon) {
  // Won before the point leading to it is claimed. Opening the followers must skip it, or Passed
  // would fall back to Enable and the fight would have to be won again.
  Point(4).LevelState = State::Passed;
  Claim(2);  // 2 and 3 both lead to 4
  EXPECT_EQ(Point(4).LevelState, State::Passed);
}

TEST_F(TreeRulesTest, TheLastAwardOpensTheNextDifficultyWhicheverPointItCameThrough) {
  // Point 1 is left for last although others follow it, so completion has to be judged by all
  // awards being taken and not by reaching the end of a path. None of the points is marked Passed
  // beforehand.
  for (uint32_t id : {2u, 3u, 4u}) EXPECT_FALSE(Claim(id).allTaken);
  EXPECT_EQ(Levels().TreeChallengeDatas->front()->CurrentDifficulty, 1);
  const auto last = Claim(1);  // a point with correlations on the map
  EXPECT_TRUE(last.allTaken);
  EXPECT_EQ(Levels().TreeChallengeDatas->front()->EnableDifficultyLevel, 2);
  EXPECT_EQ(Levels().TreeChallengeDatas->front()->CurrentDifficulty, 2);
  EXPECT_EQ(Trunk()->LevelDifficulty, 2) << "the map shows the fresh points";

  // The last difficulty has no next one: it stays current.
  for (uint32_t id : {6u, 7u, 8u, 5u}) Claim(id);
  EXPECT_EQ(Levels().TreeChallengeDatas->front()->CurrentDifficulty, 2);
}

TEST_F(TreeRulesTest, APointWithoutAwardsCannotBeClaimed) {
  // Both lists are emptied so that their lengths still match; this isolates the "no awards" case
  // from the unequal lengths tried further down.
  Point(1).AwardIDs.clear();
  Point(1).AwardCounts.clear();
  EXPECT_FALSE(Claim(1).claimed);
  EXPECT_FALSE(Point(1).IsGetAward);
  EXPECT_TRUE(granted.empty());
  EXPECT_EQ(LoggedWith("树状挑战开启宝箱失败"), 1);
  // One count more than there are item IDs, so the last count has no item to go with it and the
  // claim must be refused.
  Point(2).AwardCounts.push_back(1);  // lists of unequal length
  EXPECT_FALSE(Claim(2).claimed);
}

}  // namespace
}  // namespace menus_test
