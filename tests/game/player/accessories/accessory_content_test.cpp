// The shipped accessories: every group names a row for every weapon the player
// can mount, and every one of them can be taken on every weapon.
#include <gtest/gtest.h>

#include <set>

#include "game/data/tables.h"
#include "game/player/accessories/accessories_property.h"
#include "game/player/accessories/weapon_accessories.h"
#include "game/player/weapons/weapon_property.h"
#include "tests/game/player/loadout/loadout_fixture.h"

namespace loadout_test {
namespace {

// The base weapons: what the player's weapon items name as their line's first weapon.
std::set<uint32_t> BaseWeapons() {
  std::set<uint32_t> weapons;
  for (const TableItem& item : Table::DataCache::GetTable<TableItem>()) {
    if (item.ItemType != 3) continue;
    const TableItem* initial = Table::DataCache::Get<TableItem>(item.InitialItemID);
    if (initial && Table::DataCache::Get<TableWeapon>(initial->CorrelationID)) weapons.insert(initial->CorrelationID);
  }
  return weapons;
}

TEST_F(LoadoutTest, EveryGroupResolvesForEveryBaseWeapon) {
  const std::set<uint32_t> weapons = BaseWeapons();
  ASSERT_GE(weapons.size(), 7u);
  for (const TableAccessorieGroup& group : Table::DataCache::GetTable<TableAccessorieGroup>())
    for (uint32_t weapon : weapons) {
      Property::AccessoriesProperty accessory;
      accessory.init(group.AccGroupID);
      accessory.InitData(weapon);
      EXPECT_NE(accessory.AccessoriesType, Property::eAccessoriesType::eAccessoriesType_None)
          << "group " << group.AccGroupID << " weapon " << weapon;
    }
}

TEST_F(LoadoutTest, EveryGroupCanBeTakenTwiceOnEveryWeapon) {
  for (uint32_t weaponID : BaseWeapons()) {
    auto weapon = std::make_shared<Property::WeaponProperty>();
    weapon->init(weaponID);
    weapon->InitialItemID = weaponID;
    const size_t groups = Table::DataCache::GetTable<TableAccessorieGroup>().size();
    for (int round = 0; round < 2; ++round)
      for (const TableAccessorieGroup& group : Table::DataCache::GetTable<TableAccessorieGroup>())
        WeaponAccessories::AddAccessories(*weapon, group.AccGroupID);
    EXPECT_EQ(weapon->AccessoriesPropertys().size(), 2 * groups) << weaponID;
    EXPECT_GT(weapon->BaseHurt, 0) << weaponID;
    EXPECT_GE(weapon->ScatterShootCount, 0) << weaponID;
    EXPECT_GE(weapon->FireRate, weapon->m_WeaponCfg->minFireRate) << weaponID;
  }
}

}  // namespace
}  // namespace loadout_test
