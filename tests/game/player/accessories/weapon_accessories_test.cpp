// What picked accessories do to a weapon's settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/scene/application.h"
#include "game/data/tables.h"
#include "game/player/accessories/accessories_property.h"
#include "game/player/accessories/weapon_accessories.h"
#include "game/player/weapons/weapon_property.h"
#include "tests/game/player/loadout/loadout_fixture.h"

namespace loadout_test {
namespace {

using namespace WeaponAccessories;
using Property::AccessoriesProperty;
using Property::WeaponProperty;

// Weapon 1 fires projectile 20001 with a fan of 3; weapon 2 hits at once.
// Every group names weapons 1 and 2 (weapon 3 only in group 99).
class AccessoriesTest : public LoadoutTest {
 protected:
  // Each weapon row is its own few fields followed by the shared fragment, so weapons 1, 2 and 4
  // differ only in projectile, fan and held buff. Weapon 4 exists to hold buff 1001 without having
  // a projectile.
  std::map<std::string, std::string> Tables() const override {
    const std::string weapon =
        R"("weaponBulletCount": 1, "rangeId": 1, "weaponType": 1, "baseHurt": 10, "fireRate": 0.4, "minFireRate": 0.3,
           "critRate": 10, "critHurt": 0.5, "capacity": 30, "ReloadTime": 2, "weaponOwner": 2, "weaponModel": "Weapon/MachineGun")";
    return {
        {"TableWeapon",
         R"({"ID": 1, "weaponBulletID": 20001, "ScatterShootCount": 3, "ScatterShootRange": 20, "attackBuff": [1001], )" +
             weapon + R"(}, {"ID": 2, "weaponBulletID": 0, )" + weapon +
             R"(}, {"ID": 4, "weaponBulletID": 0, "attackBuff": [1001], )" + weapon + "}"},
        {"TableBuff", R"({"ID": 1001, "buffType": 1, "BuffNextID": 1002, "TriggerHurtAddBuffIDs": [7]},
                        {"ID": 1002, "buffType": 1, "range": 1}, {"ID": 1003, "buffType": 1, "BuffOriID": 1001, "BuffNextID": 1004},
                        {"ID": 1004, "buffType": 1, "BuffOriID": 1001}, {"ID": 1005, "buffType": 4})"},
        {"TableAccessorieGroup", Groups()},
        {"TableweaponAccessories", Rows()},
    };
  }
  // Builds an AccID list of "weapon,row" pairs joined by semicolons: Group(12, 12) gives
  // "1,12;2,12", so weapons 1 and 2 both resolve to row 12.
  static std::string Group(int id, int row) {
    return R"({"AccGroupID": )" + std::to_string(id) + R"(, "Quality": 2, "MaxCount": 3, "icon": "acc", "AccID": "1,)" +
           std::to_string(row) + ";2," + std::to_string(row) + R"("})";
  }
  // The three groups written out by hand are the odd ones. Group 98 holds an entry with a single
  // part and one that points at row 9999, which Rows() does not have. Group 44 names weapons 4 and
  // 2, not weapon 1.
  static std::string Groups() {
    std::string all = R"({"AccGroupID": 99, "AccID": "3,5"}, {"AccGroupID": 98, "AccID": "1;1,9999"},
                         {"AccGroupID": 44, "AccID": "4,44;2,44"})";
    // Group and row share one number here, so the id a test passes to AddAccessories is also the
    // ID of the row it ends up applying.
    for (int id : {12, 5, 11, 43, 2, 10, 1, 35, 21}) all += "," + Group(id, id);
    return all;
  }
  // An ID usually repeats the row's PropertyType, but not always: row 21 has PropertyType 20, and
  // rows 43, 44 and 2 have none. Tests pick by ID, so a new row also needs its number in the list
  // in Groups().
  static std::string Rows() {
    return R"(
      {"ID": 12, "AccessoriesType": 2, "PropertyType": 12, "Param": [3, 30, 2, 10]},
      {"ID": 5, "AccessoriesType": 2, "PropertyType": 5, "Param": [0.5]},
      {"ID": 11, "AccessoriesType": 2, "PropertyType": 11, "StringParam": "Boom"},
      {"ID": 43, "AccessoriesType": 4, "ChangeBuffPropertyType": 3, "Param": [1001], "StringParam": "1.5;R1,R2"},
      {"ID": 44, "AccessoriesType": 4, "ChangeBuffPropertyType": 2, "Param": [1001], "StringParam": "5,1005,Crush"},
      {"ID": 2, "AccessoriesType": 1, "TriggerType": 1, "Param": [1001, 1005]},
      {"ID": 10, "AccessoriesType": 2, "TriggerType": 3, "PropertyType": 10, "Param": [-0.5]},
      {"ID": 1, "AccessoriesType": 2, "PropertyType": 1, "Param": [0.25], "SecondaryAttributeType": 1, "SecondaryAttributeParam": 0.5},
      {"ID": 35, "AccessoriesType": 2, "PropertyType": 35, "Param": [2]},
      {"ID": 21, "AccessoriesType": 2, "PropertyType": 20, "Param": [1], "SecondaryAttributeType": 5, "SecondaryAttributeParam": 1})";
  }
  // InitialItemID is set by hand after init, which makes item and weapon numbers equal in these
  // tests.
  std::shared_ptr<WeaponProperty> Weapon(uint32_t id) {
    auto weapon = std::make_shared<WeaponProperty>();
    weapon->init(id);
    weapon->InitialItemID = id;
    return weapon;
  }
};

// The first pick sets the fan from the first two parameters (3 and 30) and later picks add the
// last two (2 and 10). The count tells the two apart: adding at once would give 3 + 2 = 5, yet 3
// is expected. The range shows that the first pick did act, going from 20 to 30.
TEST_F(AccessoriesTest, ScatterGrowsWithEachPick) {
  auto gun = Weapon(1);
  AddAccessories(*gun, 12);
  EXPECT_EQ(gun->ScatterShootCount, 3);
  EXPECT_FLOAT_EQ(gun->ScatterShootRange, 30);
  AddAccessories(*gun, 12);
  EXPECT_EQ(gun->ScatterShootCount, 5);
  EXPECT_FLOAT_EQ(gun->ScatterShootRange, 40);
  // Two picks of one group stay two entries; they are not folded into one, and both lookups count
  // them.
  EXPECT_EQ(GetAccessorieCountByID(*gun, 12), 2);
  EXPECT_EQ(GetAccessorieCountByType(*gun, Property::eChangePropertyType::eChangePropertyType_BulletScatter), 2);
}

TEST_F(AccessoriesTest, FireRateStopsAtTheWeaponsFastest) {
  auto gun = Weapon(1);
  AddAccessories(*gun, 5);
  // The weapon starts at 0.4 and its minFireRate is 0.3. A change of one half would carry the
  // interval below that, so the result has to rest on the floor exactly.
  EXPECT_FLOAT_EQ(gun->FireRate, 0.3f);
}

TEST_F(AccessoriesTest, ExplosionEffectsAreListed) {
  auto gun = Weapon(1);
  ASSERT_TRUE(gun->m_BulletProperty);
  // Emptied first so that an effect from the projectile's own row cannot stand in front of "Boom"
  // in the list.
  gun->m_BulletProperty->bulletDeadEffect.clear();
  AddAccessories(*gun, 11);
  EXPECT_EQ(gun->m_BulletProperty->bulletDeadEffect, "Boom");
  // A repeated effect is appended after a comma and not dropped as a duplicate.
  AddAccessories(*gun, 11);
  EXPECT_EQ(gun->m_BulletProperty->bulletDeadEffect, "Boom,Boom");
}

TEST_F(AccessoriesTest, ProjectileChangesSkipAWeaponWithoutProjectile) {
  auto beam = Weapon(2);
  ASSERT_EQ(beam->BulletID, 0u);
  AddAccessories(*beam, 11);
  AddAccessories(*beam, 21);
  // Both picks are on record although neither had a projectile to change, so skipping the change
  // does not skip the bookkeeping.
  EXPECT_EQ(beam->AccessoriesPropertys().size(), 2u);
  // The gravity overload still changes the held buff; only its projectile part is skipped.
  auto held = Weapon(4);
  // Row 44's StringParam is "5,1005,Crush": the 5 shows up as the held buff's hurtValue and 1005
  // joins its trigger list.
  AddAccessories(*held, 44);
  const std::shared_ptr<TableBuff> buff = held->GetAttackBuffByID(1001);
  ASSERT_TRUE(buff);
  EXPECT_FLOAT_EQ(buff->hurtValue, 5);
  EXPECT_NE(std::find(buff->TriggerHurtAddBuffIDs.begin(), buff->TriggerHurtAddBuffIDs.end(), 1005),
            buff->TriggerHurtAddBuffIDs.end());
}

// Row 43 carries "1.5;R1,R2": a range step, then the effect names by pick. Buff 1001 has no range
// in its row, so three picks give 0 + 3 x 1.5 = 4.5. The third pick has no third name and stays on
// R2.
TEST_F(AccessoriesTest, BuffRangeGrowsAndTheNthPickShowsTheNthEffect) {
  auto gun = Weapon(1);
  const char* effects[] = {"R1", "R2", "R2"};
  for (int pick = 0; pick < 3; ++pick) {
    AddAccessories(*gun, 43);
    EXPECT_EQ(gun->GetAttackBuffByID(1001)->effctModel, effects[pick]) << pick;
  }
  EXPECT_FLOAT_EQ(gun->GetAttackBuffByID(1001)->range, 4.5f);
  // The weapon must change its own copy of the buff. A write to the cached row would leak the
  // upgrade into every weapon that reads the row afterwards.
  EXPECT_FLOAT_EQ(Table::DataCache::Get<TableBuff>(1001)->range, 0);  // the row is untouched
}

TEST_F(AccessoriesTest, AHeldBuffGoesUpALevelAndANewOneIsAdded) {
  auto gun = Weapon(1);
  // Row 2 offers 1001 and 1005. The weapon already holds 1001, so that one moves along BuffNextID
  // to 1002, while 1005 is not held and is simply added.
  AddAccessories(*gun, 2);
  const auto upgraded = gun->GetAttackBuffByID(1001);
  ASSERT_TRUE(upgraded);
  // The buff is still found under 1001 after it has become 1002, so callers can keep asking for
  // the number they started with.
  EXPECT_EQ(upgraded->ID, 1002u);
  // The row of 1002 has no trigger list, so the 7 can only come from the level it replaced.
  EXPECT_EQ(upgraded->TriggerHurtAddBuffIDs, (std::vector<int32_t>{7}));  // carried over
  EXPECT_TRUE(gun->HasAttackBuffByID(1005));
  AddAccessories(*gun, 2);  // 1002 is the last level
  EXPECT_EQ(gun->GetAttackBuffByID(1001)->ID, 1002u);
}

TEST_F(AccessoriesTest, KillRewardsActAtEachKillNotAtThePick) {
  auto gun = Weapon(1);
  gun->CurReloadTime = 1.2f;
  AddAccessories(*gun, 10);
  EXPECT_FLOAT_EQ(gun->CurReloadTime, 1.2f);
  // Row 10 has TriggerType 3, so the pick only stores it. The caller fetches the stored rewards
  // and applies them itself at each kill.
  const auto rewards = getKillRewardAccessories(*gun);
  ASSERT_EQ(rewards.size(), 1u);
  // Each kill takes half a second off: 1.2, 0.7, 0.2, and the third would reach -0.3, so the
  // remaining time is held at 0.
  for (int kill = 0; kill < 3; ++kill) ChangeWeaponProperty(*gun, *rewards[0]);
  EXPECT_FLOAT_EQ(gun->CurReloadTime, 0);
}

TEST_F(AccessoriesTest, DamageAndSecondaryAttributesStack) {
  auto gun = Weapon(1);
  AddAccessories(*gun, 35);  // + baseHurt x 2
  EXPECT_FLOAT_EQ(gun->BaseHurt, 30);
  AddAccessories(*gun, 1);  // CritHurt + 0.25, then BaseHurt x 1.5
  EXPECT_FLOAT_EQ(gun->CritHurt, 0.75f);
  // The secondary attribute takes its half from the current 30, giving 45. Taken from the row's 10
  // it would give only 35.
  EXPECT_FLOAT_EQ(gun->BaseHurt, 45);
}

TEST_F(AccessoriesTest, UnresolvedAccessoriesAreKeptButChangeNothing) {
  auto gun = Weapon(1);
  const float hurt = gun->BaseHurt;
  AddAccessories(*gun, 99);    // no entry for weapon 1
  AddAccessories(*gun, 98);    // an entry without two parts, then a missing row
  AddAccessories(*gun, 4242);  // no group
  ASSERT_EQ(gun->AccessoriesPropertys().size(), 3u);
  // A pick that resolves to no row still leaves an entry, of type None, so code that walks the
  // list has to expect such entries.
  for (const auto& ap : gun->AccessoriesPropertys())
    EXPECT_EQ(ap->AccessoriesType, Property::eAccessoriesType::eAccessoriesType_None);
  EXPECT_FLOAT_EQ(gun->BaseHurt, hurt);
}

TEST_F(AccessoriesTest, TriggerBuffsLevelUpTheirLine) {
  // Buff 1003 belongs to the line of 1001 through its BuffOriID, so it is replaced in place by its
  // next level, 1004. The 5 belongs to no such line and keeps its place.
  EXPECT_EQ(AddTriggerBuff({5, 1003}, 1001), (std::vector<int>{5, 1004}));
  EXPECT_EQ(AddTriggerBuff({5, 1004}, 1001), (std::vector<int>{5, 1004}));  // the last level
  // Nothing of the line is in the list yet, so the buff itself is appended.
  EXPECT_EQ(AddTriggerBuff({5}, 1001), (std::vector<int>{5, 1001}));
}

TEST_F(AccessoriesTest, TrapChanceFollowsTheWeightClass) {
  AccessoriesProperty trap;
  // With four rates the weight class chooses the entry. Only the third is nonzero and only Big
  // fires, and rates of 0 and 1 leave nothing to chance.
  trap.Rate = {0, 0, 1, 0};
  EXPECT_TRUE(trap.IsTrigger(MonsterWeightType::Big));
  EXPECT_FALSE(trap.IsTrigger(MonsterWeightType::Small));
  EXPECT_FALSE(trap.IsTrigger(MonsterWeightType::EnvObject));
  trap.Rate = {0.3f};
  int hits = 0;
  for (int i = 0; i < 2000; ++i) hits += trap.IsTrigger(MonsterWeightType::Middle);
  // One standard deviation over 2000 rolls at 0.3 is about 0.01, so the 0.05 margin is nearly five
  // of them and a correct roll practically never fails here.
  EXPECT_NEAR(hits / 2000.0, 0.3, 0.05);
  // Two rates are neither a single rate nor one for each of the four classes used above, and such
  // a list is expected not to fire.
  trap.Rate = {0.1f, 0.2f};
  EXPECT_FALSE(trap.IsTrigger(MonsterWeightType::Small));
}

}  // namespace
}  // namespace loadout_test
