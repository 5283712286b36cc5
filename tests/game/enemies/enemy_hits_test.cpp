// Hits on an enemy: armour first, the birth window, hit reactions in turn, and
// the physical reactions that the bump state keeps apart.
#include <gtest/gtest.h>

#include "enemy_fixture.h"
#include "engine/animation/animator.h"
#include "game/combat/feedback/player_strike.h"
#include "game/enemies/enemy_hit_parts.h"

namespace enemies_test {
namespace {

class EnemyHitsTest : public EnemyTest {
 protected:
  // Row 9002 at rate 1: 100 health behind 50 armour.
  EnemyController* Brute() { return OneOf(9002); }
  static void Hit(EnemyController* enemy, float damage) {
    enemy->OnHit(damage, eStrikeAttackType::eStrikeAttackType_Npc, 0, false, nullptr);
  }
};

TEST_F(EnemyHitsTest, ArmourSoaksDamageFirstAndBreaks) {
  EnemyController* brute = Brute();
  ASSERT_TRUE(brute);
  ASSERT_EQ(brute->CurArmor(), 50);
  ArmorInfo* armour = brute->m_ArmorInfo();
  ASSERT_TRUE(armour);
  // The pointer can be used again after the armour breaks, because breaking hides the plates and
  // does not destroy them.
  engine::GameObject* plates = armour->ArmorRender.at(0).Get();
  ASSERT_TRUE(plates);
  EXPECT_TRUE(plates->activeSelf());

  Hit(brute, 10);
  EXPECT_EQ(brute->CurArmor(), 40);
  EXPECT_EQ(brute->CurHP(), 100) << "an absorbed hit leaves health alone";
  // 40 armour less 60 is -20, and those 20 come off health: 100 - 20 = 80.
  Hit(brute, 60);
  EXPECT_EQ(brute->CurArmor(), -20) << "the record goes below 0; the bar shows 0";
  EXPECT_EQ(brute->CurHP(), 80) << "what the armour could not hold reaches health";
  EXPECT_FALSE(plates->activeSelf());
  // The -20 on record is not charged again: only the new 5 reach health, 80 - 5 = 75.
  Hit(brute, 5);
  EXPECT_EQ(brute->CurHP(), 75);
}

TEST_F(EnemyHitsTest, AnArmouredEnemyIsNeitherThrownNorKnockedDown) {
  EnemyController* brute = Brute();
  // Starts from a shake, so the None below shows that the refused knock-down also clears the
  // state.
  brute->SetBumpState(eCarBumpState::eCarBumpState_HitShake);
  brute->HitDown();
  EXPECT_EQ(brute->BumpState(), eCarBumpState::eCarBumpState_None);
  // No damage, so the armour is still whole when the throw is refused.
  brute->OnHitCollision(0, 5, 1, 0, brute->GetObjectPosition() - engine::Vec3(1, 0, 0),
                        eStrikeAttackType::eStrikeAttackType_None);
  EXPECT_EQ(brute->BumpState(), eCarBumpState::eCarBumpState_None);
}

TEST_F(EnemyHitsTest, AKnockDownFreezesTheEnemyForItsTime) {
  UpdateEnemys* point = Point(9001, 1, 1);
  Frames(1);
  EnemyController* grunt = Enemy(point, 0);
  grunt->HitDown();
  EXPECT_EQ(grunt->BumpState(), eCarBumpState::eCarBumpState_HitDown);
  EXPECT_TRUE(grunt->IsDizzy);
  EXPECT_FALSE(grunt->CanTranslate());
  grunt->HitDown();  // one reaction at a time
  // Just past the row's HitDownAniTime of 1 s. The second knock-down must not have added to that
  // time.
  Seconds(1.05f);
  EXPECT_EQ(grunt->BumpState(), eCarBumpState::eCarBumpState_None);
  EXPECT_FALSE(grunt->IsDizzy);
}

TEST_F(EnemyHitsTest, AFlightArcsLandsAndGetsUp) {
  UpdateEnemys* point = Point(9001, 1, 1);
  point->EnemyLevelHpRate = 1;
  Frames(1);
  EnemyController* grunt = Enemy(point, 0);
  EnemyHitController* flight = grunt->GetComponent<EnemyHitController>();
  ASSERT_TRUE(flight);
  const engine::Vec3 start = grunt->GetObjectPosition();
  // 10 damage, 4 units of distance, 1 s of flight and no spin. The blow comes from one unit behind
  // on z, so the grunt flies along +z.
  grunt->OnHitCollision(10, 4, 1, 0, start - engine::Vec3(0, 0, 1), eStrikeAttackType::eStrikeAttackType_None);
  EXPECT_EQ(grunt->CurHP(), 90);
  EXPECT_EQ(grunt->BumpState(), eCarBumpState::eCarBumpState_HitFly);
  EXPECT_FLOAT_EQ(flight->g, 125);  // min(200, 1 x 500 / 4)
  // Half of g times the flight time, which brings the body down just as the second ends: 62.5 x 1
  // - 125 x 1 / 2 = 0.
  EXPECT_FLOAT_EQ(flight->verticalSpeed, 62.5f);
  EXPECT_FLOAT_EQ(flight->RotateSpeed, 0);
  // Half-way, about the top of the arc. Only Body rises, so its local height is compared with its
  // resting 0.5.
  Seconds(0.5f);
  EXPECT_GT(flight->MeshObject->transform().localPosition().y, 0.5f) << "the body is in the air";
  // Now past the full second: the root has covered the 4 units and the flight has stopped
  // updating.
  Seconds(0.55f);
  EXPECT_NEAR(grunt->GetObjectPosition().z - start.z, 4, 0.2f);
  EXPECT_FALSE(flight->EnableUpdate);
  // The roll carries the root another 1.2 units beyond the landing point.
  Seconds(1.6f);  // landing roll and get-up
  EXPECT_NEAR(grunt->GetObjectPosition().z - start.z, 4 + 1.2f, 0.2f);
  EXPECT_EQ(grunt->BumpState(), eCarBumpState::eCarBumpState_None);
  EXPECT_FALSE(flight->enabled());

  // A bare controller on no object, for the formula alone: 500 / 2 = 250 is capped at 200.
  EnemyHitController steep;
  steep.Distance = 2;
  steep.MaxTime = 1;
  steep.Init();
  EXPECT_FLOAT_EQ(steep.g, 200);
}

// A projectile's kind of hit reaches the player's hit feedback, when the enemy knows it.
TEST_F(EnemyHitsTest, ProjectileHitsAreReportedToThePlayersHitFeedback) {
  UpdateEnemys* point = Point(9001, 1, 1);
  Frames(1);
  EnemyController* grunt = Enemy(point, 0);
  grunt->OnEnemyStrike(eDamagePowerType::eDamageType_Group);  // nobody to tell: nothing happens
  auto* strike = app->world().CreateObject("Strike")->AddComponent<MainPlayerStrikeSystem>();
  // This link decides whether hits are reported; the same call before it had no effect.
  grunt->PlayerStrike = strike;
  grunt->OnEnemyStrike(eDamagePowerType::eDamageType_Common);
  EXPECT_EQ(strike->groupEnemyDamageCount, 0) << "an ordinary hit is no news";
  grunt->OnEnemyStrike(eDamagePowerType::eDamageType_Group);
  grunt->OnEnemyStrike(eDamagePowerType::eDamageType_Group);
  EXPECT_EQ(strike->groupEnemyDamageCount, 2);
  EXPECT_GT(strike->updateDamageTime, 0) << "the first crowd hit opens the window";
}

TEST_F(EnemyHitsTest, AQueuedSpawnTakesThisWavesDamageIntoItsLife) {
  UpdateEnemys* point = Point(9001, 1, 3);
  point->EnemyLevelDamageRate = 2;
  Frames(1);
  EnemyController* grunt = Enemy(point, 0);
  // The row's 5 times the rate of 2.
  EXPECT_EQ(grunt->_EnemyProperty->DamageValue, 10);
  Kill(grunt);
  // The corpse has to be parked first, or the next spawn could not take the same object.
  Seconds(grunt->fadeTime + 0.1f);
  point->EnemyLevelDamageRate = 4;
  point->ExcuteUpdateEnemy(1);
  Seconds(0.55f);
  ASSERT_EQ(Enemy(point, 1), grunt);
  // 5 x 4 = 20: the new rate applies to the row's value, not to the last life's 10, which would
  // give 40.
  EXPECT_EQ(grunt->_EnemyProperty->DamageValue, 20);
}

}  // namespace
}  // namespace enemies_test
