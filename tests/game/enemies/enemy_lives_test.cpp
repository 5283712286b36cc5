// An enemy's lives: spawned by a point, killed, back in the pool after its corpse
// time, and out again as a clean new life.
#include <gtest/gtest.h>

#include "enemy_fixture.h"
#include "engine/physics/physics.h"
#include "game/core/common_function.h"
#include "game/enemies/enemy_hit_parts.h"

namespace enemies_test {
namespace {

class EnemyLivesTest : public EnemyTest {
 protected:
  // The point brings one enemy back, as its refill does.
  void Refill(UpdateEnemys* point) {
    point->ExcuteUpdateEnemy(1);
    Seconds(point->RefreshTime + 0.05f);
  }
  // Whether the enemy stays where its new life began for two seconds.
  bool StandsStill(EnemyController* enemy) {
    const engine::Vec3 start = enemy->GetObjectPosition();
    Seconds(2);
    return enemy->GetObjectPosition() == start;
  }
};

TEST_F(EnemyLivesTest, AFirstBatchIsGrownHittableAndCounted) {
  UpdateEnemys* point = Point(9001, 2, 2);
  point->EnemyLevelHpRate = 2;
  point->EnemyLevelDamageRate = 3;
  Frames(1);
  ASSERT_EQ(point->AllEnemys.size(), 2u);
  EnemyController* grunt = Enemy(point, 0);
  ASSERT_TRUE(grunt);
  EXPECT_EQ(grunt->MaxHP(), 200);
  EXPECT_EQ(grunt->CurHP(), 200);
  EXPECT_EQ(grunt->_EnemyProperty->DamageValue, 15);
  EXPECT_TRUE(grunt->EnemyHitBox->enabled());
  EXPECT_EQ(grunt->gameObject().layer(), app->world().layers().IndexOf("Enemy"));
  EXPECT_EQ(point->Tally().allCount, 2);
  EXPECT_EQ(point->progress(), 0);

  Kill(grunt);
  EXPECT_FALSE(grunt->IsAlive);
  EXPECT_FLOAT_EQ(point->progress(), 0.5f);
  Kill(Enemy(point, 1));
  EXPECT_FLOAT_EQ(point->progress(), 1);
  EXPECT_FALSE(point->bUpdateEnemy()) << "the last kill stops the point";
}

TEST_F(EnemyLivesTest, ACorpseGoesBackToThePoolAfterItsTimeAndComesBackClean) {
  UpdateEnemys* point = Point(9001, 1, 5);
  Frames(1);
  EnemyController* grunt = Enemy(point, 0);
  ASSERT_TRUE(grunt);
  engine::GameObject* body = &grunt->gameObject();

  // Killed while knocked down, held by its point and half-way through a flight.
  grunt->HitDown();
  EXPECT_EQ(grunt->BumpState(), eCarBumpState::eCarBumpState_HitDown);
  grunt->IsPaushAIByEnemyPoint = true;
  Kill(grunt);
  EXPECT_EQ(GamePool::I().ParkedEnemyCount(9001), 0u);
  Seconds(grunt->fadeTime + 0.1f);
  EXPECT_TRUE(grunt->bDeathToPool);
  EXPECT_EQ(GamePool::I().ParkedEnemyCount(9001), 1u);
  EXPECT_EQ(body->transform().position(), Common::CommonFunction::RemovePos);
  EXPECT_FALSE(point->AllEnemys[0].Live()) << "the list entry stands for the life that ended";
  EXPECT_EQ(point->AllEnemys[0].CurHP(), 0);

  // A second call of the last step only complains.
  grunt->DeathHide();
  EXPECT_EQ(GamePool::I().ParkedEnemyCount(9001), 1u);

  // The next spawn takes the same object, as a new life.
  Refill(point);
  ASSERT_EQ(point->AllEnemys.size(), 2u);
  EXPECT_EQ(&Enemy(point, 1)->gameObject(), body);
  EXPECT_EQ(GamePool::I().ParkedEnemyCount(9001), 0u);
  EXPECT_TRUE(grunt->IsAlive);
  EXPECT_EQ(grunt->CurHP(), grunt->MaxHP());
  EXPECT_EQ(grunt->BumpState(), eCarBumpState::eCarBumpState_None);
  EXPECT_FALSE(grunt->IsPaushAIByEnemyPoint);
  EXPECT_FALSE(grunt->IsBirthing);
  EXPECT_FALSE(grunt->IsInvulnerable());
  EXPECT_EQ(grunt->CurrentHitLevel, 0);
  EXPECT_NE(body->transform().position(), Common::CommonFunction::RemovePos);

  // And it can be killed and pooled again.
  Kill(grunt);
  EXPECT_EQ(point->Tally().dieCount, 2);
  Seconds(grunt->fadeTime + 0.1f);
  EXPECT_EQ(GamePool::I().ParkedEnemyCount(9001), 1u);
}

TEST_F(EnemyLivesTest, AThrownCorpseLeavesNoFlightForItsNextLife) {
  UpdateEnemys* point = Point(9001, 1, 5);
  Frames(1);
  EnemyController* grunt = Enemy(point, 0);
  ASSERT_TRUE(grunt);
  // The killing ram throws the body; it is taken away before it can land.
  grunt->OnHitCollision(grunt->CurHP() + 1, 6, 1, 90, grunt->GetObjectPosition() - engine::Vec3(0, 0, 1),
                        eStrikeAttackType::eStrikeAttackType_CarBumb);
  ASSERT_FALSE(grunt->IsAlive);
  EnemyHitController* flight = grunt->GetComponent<EnemyHitController>();
  ASSERT_TRUE(flight);
  EXPECT_TRUE(flight->enabled());
  EXPECT_EQ(grunt->BumpState(), eCarBumpState::eCarBumpState_HitFly);
  grunt->DeathHide();
  EXPECT_FALSE(flight->enabled());
  EXPECT_FALSE(flight->EnableUpdate);

  Refill(point);
  ASSERT_EQ(Enemy(point, 1), grunt);
  EXPECT_TRUE(StandsStill(grunt)) << "no flight, landing roll or timer of the last life moves it";
  EXPECT_EQ(grunt->BumpState(), eCarBumpState::eCarBumpState_None);
  Kill(grunt);
  Seconds(grunt->fadeTime + 0.1f);
  EXPECT_EQ(GamePool::I().ParkedEnemyCount(9001), 1u) << "the next corpse leaves too";
}

TEST_F(EnemyLivesTest, APushStillRunningAtDeathDoesNotDragItsNextLife) {
  UpdateEnemys* point = Point(9001, 1, 5);
  Frames(1);
  EnemyController* grunt = Enemy(point, 0);
  ASSERT_TRUE(grunt);
  // A damage box pushes for 20 s unless told otherwise; the grunt dies early in it.
  grunt->OnHitAgainst(8, 1, engine::Vec3(1, 0, 0), 20, 0, eDamagePowerType::eDamageType_Common,
                      eStrikeAttackType::eStrikeAttackType_Npc);
  Frames(5);
  Kill(grunt);
  Seconds(grunt->fadeTime + 0.1f);
  ASSERT_TRUE(grunt->bDeathToPool);
  EXPECT_EQ(grunt->transform().position(), Common::CommonFunction::RemovePos) << "parked, not pushed on";

  Refill(point);
  ASSERT_EQ(Enemy(point, 1), grunt);
  EXPECT_TRUE(StandsStill(grunt)) << "the last life's push is over";
}

TEST_F(EnemyLivesTest, DeathRunsOncePerLifeWhoeverCallsIt) {
  UpdateEnemys* point = Point(9001, 1, 3);
  Frames(1);
  EnemyController* grunt = Enemy(point, 0);
  grunt->Death();  // a kill-all calls it straight
  EXPECT_FALSE(grunt->IsAlive);
  grunt->Death();
  Kill(grunt);
  EXPECT_EQ(point->Tally().dieCount, 1) << "one kill counted, one pay-out";
}

TEST_F(EnemyLivesTest, ABirthWindowRefusesHitsThenHandsTheAiBack) {
  UpdateEnemys* point = Point(9005, 1, 4);
  point->IsPaushEnemyAI = true;
  Frames(1);
  Refill(point);
  ASSERT_EQ(point->AllEnemys.size(), 2u);
  EnemyController* reborn = Enemy(point, 1);
  EXPECT_TRUE(reborn->IsRebrith);
  EXPECT_TRUE(reborn->IsBirthing);
  reborn->OnHit(30, eStrikeAttackType::eStrikeAttackType_Npc, 0, false, nullptr);
  EXPECT_EQ(reborn->CurHP(), reborn->MaxHP());
  EXPECT_FALSE(reborn->AllowToAttack());
  Seconds(0.6f);
  EXPECT_FALSE(reborn->IsRebrith);
  EXPECT_FALSE(reborn->IsBirthing);
  EXPECT_TRUE(reborn->IsPaushAIByEnemyPoint) << "its point still holds the AI";
  EXPECT_FALSE(reborn->IsEnableBehavior);
  point->ActiveAllEnemys();
  EXPECT_FALSE(reborn->IsPaushAIByEnemyPoint);
  EXPECT_TRUE(reborn->IsEnableBehavior);
  reborn->OnHit(30, eStrikeAttackType::eStrikeAttackType_Npc, 0, false, nullptr);
  EXPECT_EQ(reborn->CurHP(), reborn->MaxHP() - 30);
}

}  // namespace
}  // namespace enemies_test

namespace enemies_test {
namespace {

TEST_F(EnemyLivesTest, TakenAwayWithoutAKillItDropsNothingAndKeepsItsLoot) {
  UpdateEnemys* point = Point(9001, 1, 4);
  point->EnemyLevelHpRate = 1;
  point->SetCoinCount(8);  // two coins for each spawn number
  Frames(1);
  EnemyController* grunt = Enemy(point, 0);
  ASSERT_TRUE(grunt->DropList);
  EXPECT_EQ(grunt->DropList->size(), 1u) << "one pick-up paying 2, not two";
  EXPECT_EQ(grunt->DropList->front().count, 2);
  grunt->OnEnemyDisappear();
  EXPECT_FALSE(grunt->IsAlive);
  EXPECT_FALSE(grunt->HpInfoObject);
  EXPECT_EQ(point->Tally().dieCount, 1) << "the point still counts it gone";
  Seconds(0.6f);
  EXPECT_TRUE(grunt->bDeathToPool);
  ASSERT_TRUE(grunt->DropList);
  EXPECT_EQ(grunt->DropList->size(), 1u) << "its loot waits for a death";
}

// Switched off, an enemy runs no timers: its corpse goes to the pool at once
// instead of lying in the level for good.
TEST_F(EnemyLivesTest, ACorpseOfAnEnemySwitchedOffGoesAtOnce) {
  UpdateEnemys* point = Point(9001, 1, 5);
  Frames(1);
  EnemyController* grunt = Enemy(point, 0);
  ASSERT_TRUE(grunt);
  grunt->SetEnabled(false);
  Kill(grunt);
  EXPECT_TRUE(grunt->bDeathToPool);
  EXPECT_EQ(GamePool::I().ParkedEnemyCount(9001), 1u);
}

TEST_F(EnemyLivesTest, CoinsSpreadOverSpawnNumbersAndDenominations) {
  UpdateEnemys* point = Point(9001, 0, 3);
  point->SetCoinCount(7);
  ASSERT_TRUE(point->EnmeyDrops);
  EXPECT_EQ((*point->EnmeyDrops)[0].CoinCount, 3);
  EXPECT_EQ((*point->EnmeyDrops)[1].CoinCount, 2);
  EXPECT_EQ((*point->EnmeyDrops)[2].CoinCount, 2);
  UpdateEnemys* none = Point(9001, 0, 0);
  none->SetCoinCount(5);
  EXPECT_EQ((*none->EnmeyDrops)[0].CoinCount, 5) << "without a threshold every coin goes to the first";
}

}  // namespace
}  // namespace enemies_test
