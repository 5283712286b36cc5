// What a battle tells the daily tasks: every start and every win, and the main
// levels' own starts and wins beside them.
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/scene_seams.h"
#include "game/levels/scene_clean.h"
#include "tests/game/levels/battle_flow_fixture.h"

namespace {

using levels_test::BattleFlowTest;

class DailyTaskReportsTest : public BattleFlowTest {
 protected:
  void SetUp() override {
    BattleFlowTest::SetUp();
    StartWithKillSegments();
    saved_ = SceneSeams::Of().AddTaskCompleteCount;
    SceneSeams::Of().AddTaskCompleteCount = [this](int subType, int count) { reports.emplace_back(subType, count); };
  }
  void TearDown() override {
    SceneSeams::Of().AddTaskCompleteCount = std::move(saved_);
    BattleFlowTest::TearDown();
  }
  std::vector<std::pair<int, int>> reports;

 private:
  std::function<void(int, int)> saved_;
};

TEST_F(DailyTaskReportsTest, AMainLevelCountsItsStartAndOnlyItsWin) {
  Play(901);
  // Any battle's start (18), then the main level's (16).
  EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{18, 1}, {16, 1}}));
  SceneClean* mode = Mode();
  ASSERT_NE(mode, nullptr);

  reports.clear();
  mode->OnLevelPass(false);
  EXPECT_TRUE(reports.empty());

  mode->OnLevelPass(true);
  // Any battle won (15), then the main level won (10).
  EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{15, 1}, {10, 1}}));
}

}  // namespace
