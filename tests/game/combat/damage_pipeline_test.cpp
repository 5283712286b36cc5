// The damage pipeline of every unit: its order, its 32-bit results, death at zero,
// the ground zones' cooldown and a pooled unit's second life.
#include <gtest/gtest.h>

#include "combat_fixture.h"
#include "engine/animation/animator.h"
#include "game/core/game_timer_manager.h"

namespace combat_test {
namespace {

// Runs damage, ground zones, head bars, healing and armour against a TestUnit and checks the hit
// points, floating numbers and deaths it records. The cases share the two buff rows the fixture
// supplies: one adds damage, the other makes the unit invulnerable. A unit from Spawn() without
// arguments has 100 hit points, and the sums in the tests rest on that.
class DamagePipelineTest : public CombatTest {
 protected:
  std::string BuffRows() const override {
    // The 0.2 in tweenParam1 is the 20% damage bonus that turns 100 into 120 in the first pipeline
    // case. Row 9060 lasts 100 s so that it outlives the nearly ten seconds of frames in the
    // invincibility test.
    return R"({"ID": 9002, "buffType": 19, "duration": 10, "rate": 1, "TargetType": [-1], "tweenParam1": 0.2},
              {"ID": 9060, "buffType": 10, "duration": 100, "rate": 1, "TargetType": [-1]})";
  }
};

// The rows fill this by position, so adding or moving a field shifts the values in each of them.
// Columns left off the end keep the defaults here: no number shown and no death.
struct PipelineCase {
  const char* name;
  float damage;
  float vulnerable = 0;
  bool damageAdd = false;  // one DamageAdd buff of 0.2
  float reduce = 0;
  float sprintArmor = 0;
  float hp = 1000;
  eStrikeAttackType type = eStrikeAttackType::eStrikeAttackType_CarWeapon;
  bool crit = false;
  bool invulnerable = false;
  float hpAfter = 0;
  int shown = -1;  // -1: no number
  eHurtNumType numType = eHurtNumType::eHurtNumType_Normal;
  int deaths = 0;
};

TEST_F(DamagePipelineTest, HitsFollowTheOrderInThirtyTwoBitFloat) {
  using enum eStrikeAttackType;
  using enum eHurtNumType;
  // The first row multiplies to 162, leaving 838 of 1000. The sprint armour row absorbs 20 out of
  // 30, so neither hit points nor a number change. Zero and negative damage also expect no number
  // at all, not a shown 0.
  const PipelineCase cases[] = {
      // 100 x 1.2 x 1.5 x 0.9: in double this shows 161.
      {"bonus, vulnerability and reduction", 100, 0.5f, true, 0.1f, 0, 1000, eStrikeAttackType_CarWeapon, false, false,
       838, 162},
      {"number truncated, hit points not", 99.9f, 0, false, 0, 0, 1000, eStrikeAttackType_CarWeapon, false, false,
       1000 - 99.9f, 99},
      {"critical hit", 10, 0, false, 0, 0, 1000, eStrikeAttackType_CarWeapon, true, false, 990, 10, eHurtNumType_Crit},
      {"critical ram shows Environment", 10, 0, false, 0, 0, 1000, eStrikeAttackType_CarBumb, true, false, 990, 10,
       eHurtNumType_Environment},
      {"sprint shows Environment", 10, 0, false, 0, 0, 1000, eStrikeAttackType_CarSprint, false, false, 990, 10,
       eHurtNumType_Environment},
      {"death clamps at zero", 50, 0, false, 0, 0, 10, eStrikeAttackType_CarWeapon, false, false, 0, 50,
       eHurtNumType_Normal, 1},
      {"zero damage", 0, 0, false, 0, 0, 1000, eStrikeAttackType_CarWeapon, false, false, 1000},
      {"negative damage", -5, 0, false, 0, 0, 1000, eStrikeAttackType_CarWeapon, false, false, 1000},
      {"sprint armour takes the whole hit", 20, 0, false, 0, 30, 1000, eStrikeAttackType_CarWeapon, false, false, 1000},
      {"invulnerable", 20, 0, false, 0, 0, 1000, eStrikeAttackType_CarWeapon, false, true, 1000},
  };
  for (const PipelineCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new unit for each case, so buffs, armour and recorded numbers cannot leak into the next
    // one.
    TestUnit* unit = Spawn(engine::Vec3(0), c.hp);
    unit->VulnerableValue = c.vulnerable;
    // The buff has to be in place before the hit, since the bonus is read while the hit is worked
    // out.
    if (c.damageAdd) {
      ASSERT_TRUE(Give(unit, 9002));
    }
    unit->SetReduceDamageRatio(c.reduce);
    unit->SetCurSprintArmor(c.sprintArmor);
    unit->SetIsInvulnerable(c.invulnerable);
    unit->OnHit(c.damage, c.type, 7, c.crit, nullptr);
    EXPECT_FLOAT_EQ(unit->CurHP(), c.hpAfter);
    if (c.shown < 0) {
      EXPECT_TRUE(unit->numbers.empty());
    } else {
      // An assertion and not an expectation, because the next lines index the first entry.
      ASSERT_EQ(unit->numbers.size(), 1u);
      EXPECT_EQ(unit->numbers[0].first, c.numType);
      EXPECT_EQ(unit->numbers[0].second, c.shown);
    }
    EXPECT_EQ(unit->deaths, c.deaths);
    // A second hit on a dead unit does nothing at all.
    unit->OnHit(c.damage, c.type, 7, c.crit, nullptr);
    // The one dying case deals 50 to a unit with 10 hit points. Its second hit must add neither a
    // death nor a number, so both counts stay at one.
    if (c.deaths) {
      EXPECT_EQ(unit->deaths, 1);
      EXPECT_EQ(unit->numbers.size(), 1u);
    }
  }
}

TEST_F(DamagePipelineTest, BarsOfAUnitWithoutMaximumShowNoNaN) {
  struct Bar : UIHpBar {
    // Starts at 0.5 so that a final 0 proves the setter wrote to the bar. NaN compares unequal to
    // 0, so a fill of 0 / 0 would fail the check.
    float value = 0.5f;
    float CurValue() const override { return value; }
    void SetCurValue(float f) override { value = f; }
    void SetHpText(float) override {}
    void SetCurHp(float) override {}
  } hp, armor;
  TestUnit* unit = Spawn(engine::Vec3(0), 0);
  // The bars are driven only while this object exists, as the next test shows, so it is set before
  // the setters run.
  unit->HpInfoObject = app->world().CreateObject("head bar");
  unit->_HeadBloodBar = &hp;
  unit->_ArmorBar = &armor;
  unit->SetCurHP(0);
  unit->SetCurArmor(5);
  EXPECT_EQ(hp.value, 0);
  EXPECT_EQ(armor.value, 0);
}

// The player's vehicle outlives the battle whose scene held its head bar: once the
// bar's object is gone, setting health and armour leaves its bars alone.
TEST_F(DamagePipelineTest, AUnitWhoseHeadBarIsGoneNoLongerDrivesIt) {
  struct Bar : UIHpBar {
    int writes = 0;
    float CurValue() const override { return -1; }
    void SetCurValue(float) override { ++writes; }
    void SetHpText(float) override { ++writes; }
    void SetCurHp(float) override { ++writes; }
  } hp, armor;
  TestUnit* unit = Spawn();
  engine::GameObject* bar = app->world().CreateObject("head bar");
  unit->HpInfoObject = bar;
  unit->_HeadBloodBar = &hp;
  unit->_ArmorBar = &armor;
  unit->SetCurHP(50);
  // Shows that the bar really was wired up; without this the zero counts below could pass for the
  // wrong reason.
  EXPECT_GT(hp.writes, 0);
  hp.writes = 0;
  app->world().Destroy(bar);
  // Gives a destruction that is put off to the end of the frame time to happen before the setters
  // run.
  Frames(1);
  unit->SetCurHP(40);
  unit->SetCurArmor(3);
  EXPECT_EQ(hp.writes, 0);
  EXPECT_EQ(armor.writes, 0);
  // Losing the bar silences only the display; the unit's own hit points still change.
  EXPECT_FLOAT_EQ(unit->CurHP(), 40);
}

// The first refused hit shows its number and starts the pause. After 49 frames, 9.8 s of game
// time, a second hit is still silent; two more tiny frames bring the count to 51 and the third hit
// shows again. A pause measured in seconds would have ended far earlier.
TEST_F(DamagePipelineTest, InvincibleNumberPausesForFiftyStepsOfPhysics) {
  app->world().clock().physicsStep = 0.02f;
  TestUnit* unit = Spawn();
  ASSERT_TRUE(Give(unit, 9060));
  ASSERT_TRUE(unit->IsInvulnerable());
  unit->OnHit(10, eStrikeAttackType::eStrikeAttackType_CarWeapon, 0, false, nullptr);
  Frames(49, 0.2f);  // long frames: the pause is counted in frames, not seconds
  unit->OnHit(10, eStrikeAttackType::eStrikeAttackType_CarWeapon, 0, false, nullptr);
  ASSERT_EQ(unit->numbers.size(), 1u);
  EXPECT_EQ(unit->numbers[0].first, eHurtNumType::eHurtNumType_Invincible);
  Frames(2, 0.001f);
  unit->OnHit(10, eStrikeAttackType::eStrikeAttackType_CarWeapon, 0, false, nullptr);
  EXPECT_EQ(unit->numbers.size(), 2u);
  EXPECT_FLOAT_EQ(unit->CurHP(), 100);
}

TEST_F(DamagePipelineTest, GroundZonesHitOncePerKindAndPeriod) {
  using enum eGroundDamageType;
  TestUnit* unit = Spawn();
  int callbacks = 0;
  // Captures `unit` by reference, so pointing it at another unit further down redirects the same
  // lambda.
  auto hit = [&](eGroundDamageType kind) {
    unit->OnGroundHit(10, kind, eStrikeAttackType::eStrikeAttackType_Ground, engine::Vec3(0), 1.0f,
                      [&] { ++callbacks; });
  };
  hit(eGroundDamageType_Fire);
  hit(eGroundDamageType_Fire);  // another zone of the same kind, within the period
  EXPECT_FLOAT_EQ(unit->CurHP(), 90);
  // 1.2 s, just past the 1.0 s period passed to the hit. Of the three calls the first and third
  // land, taking 100 to 90 and then 80, and only those two call back.
  Frames(12, 0.1f);
  hit(eGroundDamageType_Fire);
  EXPECT_FLOAT_EQ(unit->CurHP(), 80);
  EXPECT_EQ(callbacks, 2);

  // Invulnerable: a Daze zone starts its cooldown and calls back, the hit is refused; Fire does neither.
  TestUnit* guarded = Spawn();
  guarded->SetIsInvulnerable(true);
  callbacks = 0;
  unit = guarded;
  // The callback and the cooldown flag come from the zone, not from damage dealt: Daze sets both
  // while the hit points stay at 100.
  hit(eGroundDamageType_Daze);
  hit(eGroundDamageType_Fire);
  EXPECT_EQ(callbacks, 1);
  EXPECT_TRUE(guarded->GroundDamageDatas()[eGroundDamageType_Daze].bGroundHit);
  EXPECT_FALSE(guarded->GroundDamageDatas()[eGroundDamageType_Fire].bGroundHit);
  EXPECT_FLOAT_EQ(guarded->CurHP(), 100);
}

// The first life takes 10 and then 50 against 30 hit points and dies with a 100 s cooldown still
// running. Reset has to clear that flag itself, because the timer that would do it has been
// removed. If it stayed set, the second burn would be refused and the hit points would read 30,
// not 20.
TEST_F(DamagePipelineTest, APooledUnitLivesASecondLifeWholly) {
  TestUnit* unit = Spawn(engine::Vec3(0), 30);
  unit->OnGroundHit(10, eGroundDamageType::eGroundDamageType_Fire, eStrikeAttackType::eStrikeAttackType_Ground,
                    engine::Vec3(0), 100.0f, nullptr);
  unit->OnHit(50, eStrikeAttackType::eStrikeAttackType_CarWeapon, 0, false, nullptr);
  ASSERT_EQ(unit->deaths, 1);
  // Parked: its timers go, so the cooldown's clear never runs.
  GameTimerManager::I().RemoveAllTimer(unit);
  unit->Reset(true);
  EXPECT_TRUE(unit->IsAlive);
  EXPECT_FLOAT_EQ(unit->CurHP(), 30);
  unit->OnGroundHit(10, eGroundDamageType::eGroundDamageType_Fire, eStrikeAttackType::eStrikeAttackType_Ground,
                    engine::Vec3(0), 100.0f, nullptr);
  EXPECT_FLOAT_EQ(unit->CurHP(), 20);
  unit->OnHit(50, eStrikeAttackType::eStrikeAttackType_CarWeapon, 0, false, nullptr);
  // The unit's count of deaths carries over both lives, so 2 means that the second death was
  // reported as well.
  EXPECT_EQ(unit->deaths, 2);
  EXPECT_FLOAT_EQ(unit->CurHP(), 0);
}

TEST_F(DamagePipelineTest, AHitEffectAtAMissingNodeIsSkippedAndTheHitLands) {
  TestUnit* unit = Spawn();
  unit->noAttackNodes = true;
  unit->ShowHitEffect("Effect/HitSpark", "NoSuchNode", unit->GetObjectPosition());
  unit->OnHit(10, eStrikeAttackType::eStrikeAttackType_CarWeapon, 0, false, nullptr);
  EXPECT_FLOAT_EQ(unit->CurHP(), 90);
}

TEST_F(DamagePipelineTest, TheFirstHitShowsTheHeadBarAndAHiddenBarIsRemovedOnce) {
  int removed = 0;
  // `removed` counts calls to the one callback that is set; it stands for the HUD taking the bar
  // away.
  CombatSeamsOf().battleUI = CombatSeams::BattleHud{nullptr, [&](engine::GameObject*) { ++removed; }, nullptr};
  TestUnit* unit = Spawn();
  engine::GameObject* bar = app->world().CreateObject("HeadBar");
  bar->AddComponent<engine::Animator>();
  bar->SetActive(false);
  unit->HpInfoObject = bar;
  unit->OnHit(10, eStrikeAttackType::eStrikeAttackType_CarWeapon, 0, false, nullptr);
  EXPECT_TRUE(bar->activeSelf());
  unit->RemoveHpBar(false);
  // The first call already lets go of HpInfoObject, so the repeat must not schedule a second
  // removal.
  unit->RemoveHpBar(false);
  EXPECT_FALSE(unit->HpInfoObject);
  // Nothing is removed after 2.5 s and exactly one bar after 3.5 s, which leaves the hide
  // animation a window between the two.
  Frames(25, 0.1f);
  EXPECT_EQ(removed, 0) << "it plays its hide first";
  Frames(10, 0.1f);
  EXPECT_EQ(removed, 1);
}

TEST_F(DamagePipelineTest, HealingAndArmour) {
  TestUnit* unit = Spawn(engine::Vec3(0), 200);
  unit->SetCurHP(150);
  // 150 + 80 would be 230, so the result is held at the maximum of 200. This heal shows the one
  // number; the negative one below adds none.
  unit->Health(80);
  EXPECT_FLOAT_EQ(unit->CurHP(), 200);
  unit->Health(-5);
  EXPECT_EQ(unit->numbers.size(), 1u);
  unit->AddArmor(0.5f, "Effect/ArmorBreak");
  EXPECT_FLOAT_EQ(unit->MaxArmor(), 1000);
  // Half of the unit's 200 hit points.
  EXPECT_FLOAT_EQ(unit->CurArmor(), 100);
  EXPECT_EQ(unit->ArmorAppendEffects.size(), 1u);
}

}  // namespace
}  // namespace combat_test
