// The property-change buff on the test car's records and mounted weapons, and on a
// real enemy's stats record, with what the end takes back.
#include <gtest/gtest.h>

#include "game/combat/buffs/buff_controller.h"
#include "game/combat/buffs/change_property_buff.h"
#include "game/player/loadout/car_property.h"
#include "game/player/weapons/weapon_property.h"
#include "tests/game/enemies/enemy_fixture.h"
#include "tests/game/skills/passive/passive_fixture.h"

namespace {

using enum eStrikeAttackType;

// The garage's car in a battle: guns (weapon 11) on mounts 0 and 1, missiles on mount 2.
class VehicleChangeTest : public passive_test::PassiveTest {
 protected:
  std::string SkillRows() const override { return R"({"ID": 101, "type": 14})"; }
  std::map<std::string, std::string> Tables() const override {
    auto tables = PassiveTest::Tables();
    tables["TableBuff"] = R"(
{"ID": 9201, "buffType": 22, "triggerTime": 1, "duration": 3.5, "rate": 1, "TargetType": [-1], "tweenParam1": 0, "tweenParam2": [50, 0, 0, 0]},
{"ID": 9202, "buffType": 22, "triggerTime": 1, "duration": 3.5, "rate": 1, "TargetType": [-1], "tweenParam1": 0, "tweenParam2": [50, 1, 0, 0]},
{"ID": 9203, "buffType": 22, "duration": 1, "rate": 1, "TargetType": [-1], "tweenParam1": 2, "tweenParam2": [0.1, 1, 1, 0]},
{"ID": 9204, "buffType": 22, "duration": 1, "rate": 1, "TargetType": [-1], "tweenParam1": 4, "tweenParam2": [-5, 1, 0, 0]},
{"ID": 9206, "buffType": 22, "duration": 1, "rate": 1, "TargetType": [-1], "tweenParam1": 0, "tweenParam2": [-20, 1, 0, 0]},
{"ID": 9207, "buffType": 22, "duration": 1, "rate": 1, "TargetType": [-1], "tweenParam1": 0, "tweenParam2": [50]})";
    return tables;
  }
  void Give(int id) { ASSERT_TRUE(Actor().buffCtr->AddBuff(id, 0, Vec(), 0, 0, ReleaserType::eWeapon, 0)); }
  static engine::Vec3 Vec() { return engine::Vec3(0); }
  void Seconds(float s) { Steps(static_cast<int>(s * 60 + 0.5f)); }
  std::shared_ptr<Property::WeaponProperty> Mount(int i) { return Player().CarweaponDatas()[i].property; }
};

TEST_F(VehicleChangeTest, HealsRepeatAndAreTakenBackFromTheCarRecordOnlyWhenTheRowSaysSo) {
  Actor().SetCurArmor(0);
  Actor().SetCurHP(10);
  Give(9201);
  Seconds(4);  // heals at 0, 1, 2 and 3 s, then the end
  EXPECT_FLOAT_EQ(Car().CurHP(), 210);
  EXPECT_FALSE(Actor().buffCtr->GetBuffByID(9201));

  Give(9202);
  Seconds(3.2f);
  EXPECT_FLOAT_EQ(Car().CurHP(), 410);
  Actor().OnHit(400, eStrikeAttackType_Npc, 0, false, nullptr);
  EXPECT_FLOAT_EQ(Car().CurHP(), 10);
  Seconds(1);
  EXPECT_FLOAT_EQ(Car().CurHP(), 1) << "taken back, but never below 1";
  EXPECT_TRUE(Actor().IsAlive);
}

TEST_F(VehicleChangeTest, WeaponChangesComeBackFromTheRecordsTheyWentTo) {
  const std::shared_ptr<Property::WeaponProperty> gun = Mount(0), pod = Mount(2);
  const float gunHurt = gun->BaseHurt, podHurt = pod->BaseHurt;
  ASSERT_GT(gunHurt, 0);
  Give(9203);
  Steps(1);
  EXPECT_FLOAT_EQ(gun->BaseHurt, gunHurt + gun->InitialHurt * 0.1f);
  EXPECT_FLOAT_EQ(pod->BaseHurt, podHurt + pod->InitialHurt * 0.1f);
  // A temporary weapon takes the first mount meanwhile.
  Player().EquipTempCarWeapon({305}, 1);  // the trial missile pod
  const std::shared_ptr<Property::WeaponProperty> picked = Mount(0);
  ASSERT_NE(picked, gun);
  const float pickedHurt = picked->BaseHurt;
  Seconds(1.2f);
  EXPECT_FLOAT_EQ(picked->BaseHurt, pickedHurt) << "it never got the bonus";
  EXPECT_FLOAT_EQ(gun->BaseHurt, gunHurt);
  EXPECT_FLOAT_EQ(pod->BaseHurt, podHurt);

  // No faster than the weapon row allows, and back at the end.
  const float rate = pod->FireRate;
  const float floor = pod->m_WeaponCfg->minFireRate;
  Give(9204);
  Steps(1);
  EXPECT_FLOAT_EQ(pod->FireRate, std::max(rate - 5, floor));
  Seconds(1.2f);
  EXPECT_FLOAT_EQ(pod->FireRate, rate);
}

TEST_F(VehicleChangeTest, TakingBackANegativeChangeStopsAtTheMaximumAndAShortRowChangesNothing) {
  const float full = Actor().MaxHP();
  Give(9206);
  Give(9207);
  Seconds(1.2f);
  EXPECT_FLOAT_EQ(Car().CurHP(), full);
  Actor().SetCurArmor(0);
  Actor().OnHit(100, eStrikeAttackType_Npc, 0, false, nullptr);
  Give(9206);
  Seconds(1.2f);
  EXPECT_FLOAT_EQ(Car().CurHP(), full - 80) << "as written below the maximum";
}

class EnemyChangeTest : public enemies_test::EnemyTest {};

TEST_F(EnemyChangeTest, AnEnemyChangesItsOwnStatsRecord) {
  UpdateEnemys* point = Point(9001, 1, 1);
  Frames(2);
  EnemyController* grunt = Enemy(point, 0);
  ASSERT_TRUE(grunt && grunt->buffCtr);
  Property::EnemyProperty& stats = *grunt->_EnemyProperty;
  const float damage = stats.DamageValue;
  auto give = [&](int id) { return grunt->buffCtr->AddBuff(id, 0, engine::Vec3(0), 0, 0, ReleaserType::eNpc, 0); };
  // Attack up by a fifth of the row's damage value, taken back after 8 s.
  ASSERT_TRUE(give(1024));
  Frames(1);
  EXPECT_FLOAT_EQ(stats.DamageValue, damage + 5 * 0.2f);
  Seconds(8.2f);
  EXPECT_FLOAT_EQ(stats.DamageValue, damage);

  // Health up by a tenth of the row's, maximum included, and both taken back.
  const float maxHp = grunt->MaxHP();
  ASSERT_TRUE(give(1023));
  Frames(1);
  EXPECT_FLOAT_EQ(stats.MaxHP, maxHp + 10);
  EXPECT_FLOAT_EQ(stats.CurHP, maxHp + 10);
  Seconds(10.2f);
  EXPECT_FLOAT_EQ(stats.MaxHP, maxHp);
  EXPECT_FLOAT_EQ(stats.CurHP, maxHp);
}

}  // namespace
