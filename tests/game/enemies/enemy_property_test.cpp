// The enemy's stat record: table values, the hit-reaction lists and level growth
// in each kind of battle.
#include <gtest/gtest.h>

#include <cmath>

#include "enemy_fixture.h"
#include "game/core/scene_types.h"
#include "game/data/tables.h"
#include "game/enemies/enemy_property.h"

namespace enemies_test {
namespace {

using Property::EnemyProperty;

class EnemyPropertyTest : public EnemyTest {
 protected:
  std::shared_ptr<EnemyProperty> Record(uint32_t id) {
    auto record = std::make_shared<EnemyProperty>();
    record->init(id);
    return record;
  }
  static LevelGrowth Ordinary() { return {static_cast<int32_t>(eSceneType::eSceneType_battleCommon)}; }
};

TEST_F(EnemyPropertyTest, TableValuesAndHitReactionsWithoutArmourBeforeGrowth) {
  auto brute = Record(9002);
  EXPECT_EQ(brute->MaxHP, 100);
  EXPECT_EQ(brute->CurHP, 100);
  EXPECT_EQ(brute->DamageValue, 8);
  EXPECT_EQ(brute->MaxArmor, 0) << "armour only comes with growth";
  EXPECT_EQ(brute->eWeightType, MonsterWeightType::Middle);
  EXPECT_EQ(brute->EnemyCamp, Camp::Enemy);

  auto grunt = Record(9001);
  ASSERT_TRUE(grunt->SmallHitAniInfos);
  // The middle entry has no "," and is skipped.
  EXPECT_EQ(*grunt->SmallHitAniInfos, (std::vector<EnemyHitAniInfo>{{0, "HitA"}, {0, "HitC"}}));
  ASSERT_TRUE(grunt->BigHitAniInfos);
  EXPECT_EQ(grunt->BigHitAniInfos->size(), 1u);

  auto missing = Record(12345);
  EXPECT_EQ(missing->m_EnemyCfg, nullptr);
  EXPECT_EQ(missing->MaxHP, 0);
  EXPECT_FALSE(missing->hurtNumInfo);
  missing->LevelHpRate = 3;
  missing->GrowUpWithLevel(Ordinary());
  EXPECT_EQ(missing->MaxHP, 0);
}

TEST_F(EnemyPropertyTest, OrdinaryLevelsScaleByTheSpawnersRates) {
  struct Case {
    float damageRate, hpRate;
    float hp, armour, damage;
  };
  // The brute: health 100, armour 50, damage 8.
  const Case cases[] = {
      {0, 2, 200, 100, 8},  // armour grows with the health rate
      {3, 0, 100, 0, 24},   // no health rate: health and armour stay
      {-1, -2, 100, 0, 8},  // negative rates change nothing
      {0.5f, 1, 100, 50, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.damageRate << " " << c.hpRate);
    auto brute = Record(9002);
    brute->LevelDamageRate = c.damageRate;
    brute->LevelHpRate = c.hpRate;
    brute->GrowUpWithLevel(Ordinary());
    EXPECT_FLOAT_EQ(brute->MaxHP, c.hp);
    EXPECT_FLOAT_EQ(brute->CurHP, c.hp);
    EXPECT_FLOAT_EQ(brute->MaxArmor, c.armour);
    EXPECT_FLOAT_EQ(brute->CurArmor, c.armour);
    EXPECT_FLOAT_EQ(brute->DamageValue, c.damage);
  }

  // A row that does not grow keeps its table values; so does a battle without a mode.
  auto splinter = Record(9004);
  splinter->LevelHpRate = 5;
  splinter->GrowUpWithLevel(Ordinary());
  EXPECT_EQ(splinter->MaxHP, 50);
  auto brute = Record(9002);
  brute->LevelHpRate = 5;
  brute->GrowUpWithLevel(LevelGrowth{});
  EXPECT_EQ(brute->MaxHP, 100);
}

TEST_F(EnemyPropertyTest, ChallengesScaleByTheirLevelAndThePlayersStrength) {
  TableChallengeLevel level;
  level.RewardGrowupRate = {1.1f, 1.05f, 3, 2};
  level.LevelEnemyAtkRate = {50, 50};
  level.LevelEnemyHpRate = {100, 100};  // equal bounds give exactly 100
  level.LevelEnemyArmorRate = {200, 200};
  TableNpc row;
  row.ID = 1;
  row.IsGrowWithLevel = true;
  row.MaxHp = 10;
  row.Armor = 4;
  row.DamageValue = 6;
  row.HpRate = 2;
  row.AtkRate = 0.1f;
  row.ArmorRate = 0.5f;

  auto grow = [&](int32_t scene, int count) {
    EnemyProperty record;
    record.m_EnemyCfg = &row;
    LevelGrowth growth{scene, &level, count, 1000, 500};
    record.GrowUpWithLevel(growth);
    return record;
  };
  const int32_t random = static_cast<int32_t>(eSceneType::eSceneType_RandomChallenge);
  // Seven items, three free, at most three steps: 1.1^3 and 1.05^3.
  const EnemyProperty strong = grow(random, 7);
  EXPECT_NEAR(strong.MaxHP, 1000 * 1.331f * 2, 0.1f);
  EXPECT_NEAR(strong.DamageValue, 1.157625f * 0.5f * 0.1f * 500, 0.01f);
  EXPECT_NEAR(strong.MaxArmor, 1000 * 1.331f * 1.0f, 0.1f);
  const EnemyProperty plain = grow(random, 2);
  EXPECT_FLOAT_EQ(plain.MaxHP, 2000);
  EXPECT_FLOAT_EQ(plain.DamageValue, 25);

  const EnemyProperty bonus = grow(static_cast<int32_t>(eSceneType::eSceneType_BonusChallenge), 9);
  EXPECT_FLOAT_EQ(bonus.MaxHP, 10);
  EXPECT_FLOAT_EQ(bonus.DamageValue, 3);
  EXPECT_FLOAT_EQ(bonus.MaxArmor, 8);

  row.Armor = 0;
  EnemyProperty unarmoured;
  unarmoured.m_EnemyCfg = &row;
  unarmoured.MaxArmor = unarmoured.CurArmor = 7;  // left from before
  unarmoured.GrowUpWithLevel(LevelGrowth{random, &level, 0, 1000, 500});
  EXPECT_EQ(unarmoured.MaxArmor, 7);
}

}  // namespace
}  // namespace enemies_test
