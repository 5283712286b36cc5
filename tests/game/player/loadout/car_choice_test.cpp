// Choosing the car, its skin and the pilot, trial cars, and the equipment slots.
#include <gtest/gtest.h>

#include "game/player/loadout/driver_property.h"
#include "tests/game/player/loadout/garage_fixture.h"

namespace loadout_test {
namespace {

TEST_F(GarageTest, ChoosingTheCurrentCarAndSkinDoesNothing) {
  Garage();
  ASSERT_NE(Stored(), nullptr);
  Profile().coinCount = 77;  // changed in memory only
  Player().SelectCarByIndex(0, 0);
  EXPECT_NE(Stored()->coinCount, 77);  // not even a save

  const uint32_t gun = Give(301);
  Player().EquipCarWeaponByPosition(gun, 0);
  Player().SelectCarByIndex(0, 1);  // the same car in its other skin is built again, with its weapons
  EXPECT_EQ(Profile().CurrentRole()->CarAppearanceIndex, 1);
  EXPECT_EQ(Stored()->coinCount, 77);
  EXPECT_EQ(Mounted(), (std::vector<uint32_t>{gun, gun, 0}));
  EXPECT_EQ(Objects(), (std::vector<bool>{true, true, false}));
}

TEST_F(GarageTest, AFarCarIndexAppendsOneRole) {
  Player().SelectCarDriverByIndex(0, 0);
  const size_t roles = Profile().RoleList.size();
  Player().SelectCarByIndex(2, 0);
  EXPECT_EQ(Profile().RoleList.size(), roles + 1);
  EXPECT_EQ(Profile().CurrentRoleIndex, 2);
  EXPECT_EQ(Profile().CurrentRole()->CarID, 3u);
  Player().SelectCarByIndex(7, 0);  // out of range: ignored
  EXPECT_EQ(Profile().CurrentRole()->CarID, 3u);
  // The garage opens the cars in order: the next one once every one before it is owned.
  EXPECT_TRUE(Player().HasCarDataByIndex(static_cast<int>(roles + 1)));
  EXPECT_FALSE(Player().HasCarDataByIndex(static_cast<int>(roles + 2)));
  EXPECT_TRUE(Player().HasCarDataByID(3));
  EXPECT_FALSE(Player().HasCarDataByID(2));
}

TEST_F(GarageTest, SkinsAreOwnedPerCar) {
  Garage();
  std::vector<std::pair<uint32_t, uint32_t>> granted;
  BrindleUI::EventManager::AddListenr(BrindleUI::GameEventType::GetCarSkin,
                                      BrindleUI::DelegateCallBack<uint32_t, uint32_t>(
                                          [&](uint32_t car, uint32_t skin) { granted.emplace_back(car, skin); }));
  Player().AddCarSkin(1, 501);  // the default skin: saved, not announced
  Player().AddCarSkin(1, 502);
  Player().AddCarSkin(1, 502);  // already owned: nothing
  Player().AddCarSkin(2, 511);  // no role for that car: nothing
  EXPECT_EQ(granted, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 502}}));
  EXPECT_EQ(Stored()->GetRoleDataByID(1)->CarSkins, (std::vector<uint32_t>{501, 502}));
  EXPECT_TRUE(Player().HasCarSkin(1, 502));
  EXPECT_FALSE(Player().HasCarSkin(2, 511));
  EXPECT_TRUE(Player().IsDefaultSkin(1, 501));
  EXPECT_FALSE(Player().IsDefaultSkin(1, 502));

  Player().SelectCurrentRoleSkin(1, 999);  // not owned
  EXPECT_EQ(Profile().CurrentRole()->CarAppearanceIndex, 0);
  Player().SelectCurrentRoleSkin(1, 502);
  EXPECT_EQ(Stored()->GetRoleDataByID(1)->CarAppearanceIndex, 1);
}

TEST_F(GarageTest, ATrialCarNeverReachesTheSave) {
  Garage();
  const uint32_t gun = Give(301);
  const uint32_t plate = Give(2001);
  Player().EquipCarWeaponByPosition(gun, 0);
  Player().EquipCarEquipByPosition(plate);
  const auto before = Stored();
  const float ownHp = Car().MaxHP();

  Player().SelectTempCar(2, 0, {303}, {});
  EXPECT_EQ(Player().CurrentCarID, 2u);
  EXPECT_EQ(Player().CarweaponDatas()[0].weaponID, 21u);
  EXPECT_EQ(Player().CarweaponDatas()[1].weaponID, 0u);
  // The trial car wears none of the player's equipment; its growth is level 1.
  EXPECT_FLOAT_EQ(Car().MaxHP(), 800 + Table::DataCache::Get<TableCarGrowthLevel>(1)->HpGrowthData);
  Player().EquipCarWeaponByPosition(Give(304), 2);  // even a garage change is not stored
  Profile().coinCount = 5;
  Profile().SaveData();
  const auto during = Stored();
  EXPECT_EQ(during->coinCount, before->coinCount);
  EXPECT_EQ(during->RoleList.size(), 1u);

  Profile().SetCurrentRole(nullptr);  // the battle's end lets the saved car be chosen again
  ASSERT_TRUE(Player().SelectCarByData());
  EXPECT_EQ(Player().CurrentCarID, 1u);
  EXPECT_EQ(Mounted(), (std::vector<uint32_t>{gun, gun, 0}));
  EXPECT_FLOAT_EQ(Car().MaxHP(), ownHp);
}

TEST_F(GarageTest, ATrialCarWithoutWeaponsMountsNone) {
  Garage();
  Player().EquipCarWeaponByPosition(Give(301), 0);
  Player().SelectTempCar(2, 0, {}, {});
  EXPECT_FALSE(Player().HasFullWeapon());
}

TEST_F(GarageTest, ChangingCarsLeavesTheOtherCarsEquipmentBehind) {
  Garage();
  Player().EquipCarEquipByPosition(Give(2001, 0));  // +50 health on car 1
  Player().EquipCarEquipByPosition(Give(2002, 0));  // +5 skill attack on car 1
  EXPECT_FLOAT_EQ(Car().MaxHP(), 550);
  EXPECT_FLOAT_EQ(Car().SkillAttack, 25);
  Player().SelectCarByIndex(1, 0);
  EXPECT_FLOAT_EQ(Car().MaxHP(), 800);
  EXPECT_FLOAT_EQ(Car().SkillAttack, 30);
  Player().SelectCarByIndex(0, 0);
  EXPECT_FLOAT_EQ(Car().MaxHP(), 550);
  EXPECT_FLOAT_EQ(Car().SkillAttack, 25);
}

TEST_F(GarageTest, EquipmentRaisesItsNumberAndHealsFully) {
  Garage();
  int changes = 0;
  BrindleUI::EventManager::AddListenr(BrindleUI::GameEventType::PlayerEquipChanged,
                                      BrindleUI::DelegateCallBack<>([&] { ++changes; }));
  Car().SetCurHP(10);
  const uint32_t plate = Give(2001, 0);  // level 0: the base value only
  EXPECT_TRUE(Player().CheckEquipCanEquip(plate, 0));
  EXPECT_FALSE(Player().CheckEquipCanEquip(plate, 1));
  Player().EquipCarEquipByPosition(plate);
  EXPECT_FLOAT_EQ(Player().GetEquipAddValue(eEqiupParamType::Hp), 50);
  EXPECT_FLOAT_EQ(Car().MaxHP(), 550);
  EXPECT_FLOAT_EQ(Car().CurHP(), 550);
  EXPECT_EQ((*Stored()->GetRoleDataByID(1)->CarEquipIDs)[0], plate);
  EXPECT_TRUE(Player().IsEquipEquiped(plate));

  // A skill item in the same slot: the health bonus goes with the plate.
  Player().EquipCarEquipByPosition(Give(2005, 2));
  EXPECT_FLOAT_EQ(Car().MaxHP(), 500);
  EXPECT_FLOAT_EQ(Car().SkillAttack, 20 + 9);

  Player().UnEquipCarEquipByPosition(3);  // an empty slot still saves and announces
  EXPECT_EQ(changes, 3);
  Player().UnEquipCarEquipByPosition(0);
  EXPECT_FLOAT_EQ(Car().SkillAttack, 20);
  EXPECT_EQ(*Stored()->GetRoleDataByID(1)->CarEquipIDs, (std::vector<uint32_t>(6, 0)));
}

TEST_F(GarageTest, APilotLevelUpRaisesTheWeaponsAndAFailedOneNothing) {
  Garage();
  Player().EquipCarWeaponByPosition(Give(301), 0);
  auto& weapon = *Player().CarweaponDatas()[0].property;
  weapon.BaseHurt = 999;  // an in-battle change that a recomputation discards
  int changes = 0;
  BrindleUI::EventManager::AddListenr(BrindleUI::GameEventType::PlayerDataChanged,
                                      BrindleUI::DelegateCallBack<>([&] { ++changes; }));
  Player().DriverLevelUp();  // no badge
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(Player().CurrentDriver->CurrentLevel, 1);
  EXPECT_FLOAT_EQ(weapon.BaseHurt, 999);
  Give(1003);
  Player().DriverLevelUp();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Player().CurrentDriver->CurrentLevel, 2);
  EXPECT_FLOAT_EQ(Player().CurrentDriver->AttackValue, 5);
  EXPECT_FLOAT_EQ(weapon.BaseHurt, weapon.InitialHurt);  // the weapons' damage is computed again
}

TEST_F(GarageTest, GrowthRaisesHealthSkillAndWeapons) {
  Garage();
  Player().EquipCarWeaponByPosition(Give(301), 0);
  auto& weapon = *Player().CarweaponDatas()[0].property;
  weapon.BaseHurt = 999;
  auto& role = *Profile().CurrentRole();
  role.InitRoleGrowthData();
  for (auto kind : {eCarGrowthType::Hp, eCarGrowthType::SkillAttack, eCarGrowthType::WeaponAttack})
    (*role.RoleGrowthAllDatas)[kind].GrowthLevel = 1;
  Player().ResetCarPropertyByGrowthData();
  const TableCarGrowthLevel& row = *Table::DataCache::Get<TableCarGrowthLevel>(1);
  EXPECT_FLOAT_EQ(Car().MaxHP(), 500 + row.HpGrowthData);
  EXPECT_FLOAT_EQ(Car().SkillAttack, 20 + row.SkillGrowthData);
  EXPECT_FLOAT_EQ(weapon.BaseHurt, weapon.InitialHurt);
}

}  // namespace
}  // namespace loadout_test
