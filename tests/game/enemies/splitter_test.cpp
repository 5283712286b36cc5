// The shipped splitting boss: killed, it bursts into two halves and each half into
// two shards; one boss bar counts all seven from the start and only ever falls,
// and the point is cleared by the last shard.
#include <gtest/gtest.h>

#include "enemy_fixture.h"

namespace enemies_test {
namespace {

constexpr int kSplitter = 600003, kHalf = 600004, kShard = 600005;

class SplitterTest : public EnemyTest {
 protected:
  bool Shipped() const override { return true; }
  UpdateEnemys* BossPoint() { return EnemyTest::BossPoint(kSplitter, 1, 1, 3); }
  // The living enemies of the point of one row.
  std::vector<EnemyController*> Living(UpdateEnemys* point, int row) {
    std::vector<EnemyController*> found;
    for (const SpawnedLife& life : point->AllEnemys)
      if (EnemyController* e = life.Live(); e && e->IsAlive && e->EnemyID == static_cast<uint32_t>(row))
        found.push_back(e);
    return found;
  }
  // Kills every living enemy of a row, then lets the splits come out; the bar is
  // read every frame and must never rise.
  void KillAll(UpdateEnemys* point, int row) {
    for (EnemyController* e : Living(point, row)) Kill(e);
    for (int i = 0; i < 240; ++i) {
      Frames(1);
      const float hp = point->BossBar()->hp;
      EXPECT_LE(hp, lastBar + 0.01f) << "the bar rose at frame " << i;
      lastBar = hp;
    }
  }
  float lastBar = 0;
};

TEST_F(SplitterTest, ItBurstsIntoHalvesThenShardsUnderOneFallingBar) {
  UpdateEnemys* point = BossPoint();
  const float boss = 1800, half = 500, shard = 140;
  EXPECT_FLOAT_EQ(point->MaxSplitBossHp, boss + 2 * (half + 2 * shard));
  Frames(2);
  ASSERT_EQ(Living(point, kSplitter).size(), 1u);
  lastBar = point->BossBar()->hp;
  EXPECT_FLOAT_EQ(lastBar, point->MaxSplitBossHp);

  KillAll(point, kSplitter);
  EXPECT_EQ(Living(point, kHalf).size(), 2u) << "the boss split in two";
  EXPECT_NEAR(point->BossBar()->hp, 2 * (half + 2 * shard), 0.5f);
  EXPECT_LT(point->progress(), 1);

  KillAll(point, kHalf);
  EXPECT_EQ(Living(point, kShard).size(), 4u) << "each half split in two";
  EXPECT_NEAR(point->BossBar()->hp, 4 * shard, 0.5f);
  EXPECT_LT(point->progress(), 1);

  KillAll(point, kShard);
  EXPECT_NEAR(point->BossBar()->hp, 0, 0.5f);
  EXPECT_GE(point->progress(), 1) << "the last shard clears the point";
}

}  // namespace
}  // namespace enemies_test
