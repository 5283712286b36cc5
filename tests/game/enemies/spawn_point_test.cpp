// The spawn point: the first batch, queued refills at their pace, kill counting
// with summons, the end rule, spawn areas, and the enemies' registration.
#include <gtest/gtest.h>

#include "enemy_fixture.h"

namespace enemies_test {
namespace {

class SpawnPointTest : public EnemyTest {
 protected:
  int Spawned(const UpdateEnemys* point) const { return static_cast<int>(point->Tally().allCount); }
};

TEST_F(SpawnPointTest, RefillsQueueWhenTooFewAreAliveAndComeOutAtTheirPace) {
  UpdateEnemys* point = Point(9001, 2, 6);
  point->UpdateCondition = 3;
  point->UpdateCount = 2;
  Frames(1);
  EXPECT_EQ(Spawned(point), 2);
  EXPECT_EQ(point->m_needAddCount, 1) << "b 2, d 2: min(3 - 2, 2, 6 - 2)";
  Seconds(0.45f);
  EXPECT_EQ(Spawned(point), 2) << "a queued enemy waits a whole RefreshTime";
  Seconds(0.1f);
  EXPECT_EQ(Spawned(point), 3);
  EXPECT_EQ(point->m_needAddCount, 0);

  Kill(Enemy(point, 0));
  Frames(1);
  EXPECT_EQ(point->m_needAddCount, 1);
  // Keep killing: never more than the threshold are spawned or queued.
  for (int round = 0; round < 20; ++round) {
    for (size_t i = 0; i < point->AllEnemys.size(); ++i)
      if (EnemyController* e = Enemy(point, i); e && e->IsAlive) Kill(e);
    Seconds(0.6f);
  }
  EXPECT_EQ(Spawned(point), 6);
  EXPECT_EQ(point->m_needAddCount, 0);
  EXPECT_FLOAT_EQ(point->progress(), 1);
  EXPECT_FALSE(point->bUpdateEnemy());
}

TEST_F(SpawnPointTest, KillTotalsCoverSummonsAndWhatMayStayAlive) {
  // A boss row that summons 2 of a row that summons 3: 2 x (1 + 3) = 8 per boss.
  UpdateEnemys* boss = Point(9003, 0, 5);
  EXPECT_EQ(boss->Tally().MaxSummonObjectCount, 40);

  struct Case {
    int init, thresholds, remain;
    int killsToClear;
    bool endRule;
  };
  const Case cases[] = {
      {5, 3, 0, 3, true},    // deaths past the threshold count in dieCount2
      {4, 0, 0, 4, false},   // no threshold: progress reaches 1, the end rule never fires
      {10, 10, 2, 8, true},  // two may stay alive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.init << " " << c.thresholds << " " << c.remain);
    UpdateEnemys* point = Point(9001, c.init, c.thresholds);
    point->Tally().remainEnemyCount = c.remain;
    Frames(1);
    ASSERT_EQ(Spawned(point), c.init);
    for (int k = 0; k < c.killsToClear; ++k) {
      EXPECT_LT(point->progress(), 1);
      Kill(Enemy(point, static_cast<size_t>(k)));
    }
    EXPECT_GE(point->progress(), 1);
    EXPECT_TRUE(point->CheckKillEnough());
    EXPECT_EQ(point->bUpdateEnemy(), !c.endRule);
    if (c.thresholds < c.init) {
      EXPECT_EQ(point->Tally().dieCount2, c.killsToClear);
    }
  }

  // Nothing to kill at all is done, not a division by zero.
  SpawnTally empty;
  empty.GetKillProgress();
  EXPECT_EQ(empty.progress, 1);
}

TEST_F(SpawnPointTest, AnEnemyThatDiesWithSummonsLeftCreditsThemAsKilled) {
  UpdateEnemys* point = Point(9004, 1, 1);
  Frames(1);
  EnemyController* splinter = Enemy(point, 0);
  ASSERT_TRUE(splinter);
  EXPECT_EQ(point->Tally().MaxSummonObjectCount, 3);
  EXPECT_EQ(splinter->summoncount, 3);
  Kill(splinter);
  EXPECT_FLOAT_EQ(point->progress(), 0.25f);
  Seconds(splinter->fadeTime + 0.1f);
  // Returned to the pool, its three summons that never came count as killed.
  EXPECT_FLOAT_EQ(point->progress(), 1);
  EXPECT_FALSE(point->bUpdateEnemy());
}

TEST_F(SpawnPointTest, SpawnAreasInTurnAndWholeRadii) {
  engine::GameObject* object = app->world().CreateObject("Areas");
  UpdateEnemys* point = object->AddComponent<UpdateEnemys>();
  std::vector<engine::GameObject*> centres;
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* centre = app->world().CreateObject("Centre" + std::to_string(i));
    centre->transform().SetPosition(engine::Vec3(100.0f * static_cast<float>(i + 1), 0, 0));
    centres.push_back(centre);
    point->ranges.push_back({0.9f, &centre->transform()});
  }
  point->SequenceAddEnemy = true;
  point->summonRanges = {};
  for (int i = 0; i < 7; ++i) {
    const bool summon = i % 2 == 1;  // summons fall back on the same areas and share the turn
    EXPECT_EQ(point->GetRandomPoint(summon), centres[static_cast<size_t>(i % 3)]->transform().position());
  }
  point->ranges = {{4.7f, &centres[0]->transform()}};
  point->SequenceAddEnemy = false;
  for (int i = 0; i < 50; ++i) {
    const float d = engine::math::Distance(point->GetRandomPoint(false), centres[0]->transform().position());
    EXPECT_LT(d, 3.001f);
    EXPECT_NEAR(d, std::round(d), 1e-3f) << "whole distances only";
  }
  point->ranges.clear();
  EXPECT_EQ(point->GetRandomPoint(false), object->transform().position());
}

TEST_F(SpawnPointTest, EveryLifeIsRegisteredWithTheBattleAlsoFromThePool) {
  ASSERT_TRUE(battle);
  UpdateEnemys* first = Point(9001, 1, 1);
  Frames(1);
  EnemyController* grunt = Enemy(first, 0);
  EXPECT_TRUE(battle->Holds(grunt));
  Kill(grunt);
  Seconds(grunt->fadeTime + 0.1f);
  EXPECT_FALSE(battle->Holds(grunt)) << "the hidden body leaves the registry";

  // A second point's first batch takes the parked object: no new first frame.
  UpdateEnemys* second = Point(9001, 1, 1);
  Frames(1);
  ASSERT_EQ(Enemy(second, 0), grunt);
  EXPECT_TRUE(battle->Holds(grunt));
}

TEST_F(SpawnPointTest, ATimeCountdownRunsTwiceAFrameAndShowsTheNextObjects) {
  UpdateEnemys* point = Point(9001, 1, 1);
  engine::GameObject* next = app->world().CreateObject("Next");
  point->NextRefreshObject.push_back(next);
  point->type = eUpdateEnemysType::eUpdateEnemysType_Time;
  point->ConditionValue = 6;
  point->Init();
  EXPECT_FALSE(next->activeSelf());
  Seconds(2.9f);
  EXPECT_FALSE(next->activeSelf());
  Seconds(0.2f);
  EXPECT_TRUE(next->activeSelf());
}

TEST_F(SpawnPointTest, AFreshEnemyStandsInItsAreaWhereverThePointIs) {
  UpdateEnemys* point = Point(9001, 2, 2);
  point->transform().SetPosition({30, 0, -12});
  point->transform().SetRotation(engine::math::AngleAxis(90, engine::Vec3(0, 1, 0)));
  Frames(1);
  for (size_t i = 0; i < 2; ++i) {
    EnemyController* enemy = Enemy(point, i);
    ASSERT_TRUE(enemy);
    EXPECT_LT(engine::math::Distance(enemy->transform().position(), {30, 0, -12}), 0.01f)
        << "made under the point, placed in the world where its area is";
  }
}

}  // namespace
}  // namespace enemies_test
