// A boss point's bar: one total for everything the point will field, less what
// each counted life has lost; a dead life counts with everything it had.
#include <gtest/gtest.h>

#include "enemy_fixture.h"

namespace enemies_test {
namespace {

using BossBarTest = EnemyTest;

TEST_F(BossBarTest, TheBarStartsFullAndFallsByWhatEachBossLost) {
  // Two brutes at ten times their row: 1000 health and 500 armour each.
  UpdateEnemys* point = BossPoint(9002, 2, 10);
  EXPECT_FLOAT_EQ(point->MaxSplitBossHp, 2000);
  EXPECT_FLOAT_EQ(point->MaxSplitBossArm, 1000);
  Frames(1);
  auto bar = point->BossBar();
  ASSERT_TRUE(bar);
  EXPECT_FLOAT_EQ(bar->hp, 2000);
  EXPECT_FLOAT_EQ(bar->hpRatio, 1);
  ASSERT_TRUE(bar->armourRatio);
  EXPECT_FLOAT_EQ(*bar->armourRatio, 1);

  EnemyController* first = Enemy(point, 0);
  first->SetCurHP(first->CurHP() - 300);
  bar = point->BossBar();
  EXPECT_FLOAT_EQ(bar->hpRatio, 0.85f);
  EXPECT_FLOAT_EQ(bar->hp, 1700);

  // Killed and reused by a point of its kind: the dead life still counts as lost.
  Kill(first);
  Seconds(3);
  UpdateEnemys* other = Point(9002, 1, 1);
  other->EnemyLevelHpRate = 10;
  Frames(2);
  EXPECT_FLOAT_EQ(point->BossBar()->hp, 1000) << "the first boss's whole health is gone, never back";
}

TEST_F(BossBarTest, ABossThatSummonsCountsEveryoneItFields) {
  // The boss row summons two splinters, each of which summons three grunts.
  UpdateEnemys* point = BossPoint(9003, 1, 1);
  const float boss = 1000, splinter = 50, grunt = 100;  // each row at the point's rate
  EXPECT_FLOAT_EQ(point->MaxSplitBossHp, boss + 2 * (splinter + 3 * grunt));
  Frames(1);
  EXPECT_FLOAT_EQ(point->BossBar()->hpRatio, 1);
  EXPECT_FALSE(point->BossBar()->armour) << "no armour totals, no armour bar";
}

TEST_F(BossBarTest, APointThatIsNoBossOrHasNoTotalsShowsNoBar) {
  UpdateEnemys* plain = Point(9002, 1, 1);
  plain->EnemyLevelHpRate = 1;
  Frames(1);
  EXPECT_FALSE(plain->BossBar());
  UpdateEnemys* unscaled = BossPoint(9002, 2, 0);  // no health rate: no totals
  Frames(1);
  EXPECT_FALSE(unscaled->BossBar());
}

}  // namespace
}  // namespace enemies_test
