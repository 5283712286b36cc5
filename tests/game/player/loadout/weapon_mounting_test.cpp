// Weapons on the car's mount points: the garage's equip, swap and remove, the
// two-kind limit, upgrades and the temporary weapons of a pick-up.
#include <gtest/gtest.h>

#include "game/player/accessories/weapon_accessories.h"
#include "game/player/vehicle/new_car_controller.h"
#include "tests/game/player/loadout/garage_fixture.h"

namespace loadout_test {
namespace {

using Mounts = std::vector<uint32_t>;

TEST_F(GarageTest, ASlotGroupCarriesOneWeaponOnEachOfItsMounts) {
  Garage();
  EXPECT_FALSE(Player().HasFullWeapon());  // a new car with an empty save
  int changes = 0;
  BrindleUI::EventManager::AddListenr(BrindleUI::GameEventType::PlayerWeaponChanged,
                                      BrindleUI::DelegateCallBack<>([&] { ++changes; }));
  const uint32_t gun = Give(301);
  Player().EquipCarWeaponByPosition(gun, 0);
  EXPECT_EQ(Mounted(), (Mounts{gun, gun, 0}));
  EXPECT_EQ(Objects(), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(Saved(), (Mounts{gun, gun, 0}));
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(Player().HasFullWeapon());
  EXPECT_TRUE(Player().IsWeaponEquiped(gun));
  EXPECT_EQ(Player().GetWeaponItemIDBySlot(0), gun);
  EXPECT_EQ(Player().GetWeaponIDBySlot(0), 11u);
  EXPECT_EQ(Player().GetWeaponIndexByID(11), 0);
  // Both mounts fire their own weapon with its own settings.
  auto& datas = Player().CarweaponDatas();
  ASSERT_TRUE(datas[0].property && datas[1].property);
  EXPECT_NE(datas[0].property, datas[1].property);
  EXPECT_EQ(Player().CarWeaponCtrlers()[1]->_WeaponProperty, datas[1].property);
  EXPECT_EQ(datas[0].property->InitialItemID, 11u);

  Player().UnEquipWeaponBySlot(0);
  EXPECT_EQ(Mounted(), (Mounts{0, 0, 0}));
  EXPECT_EQ(Saved(), (Mounts{0, 0, 0}));
  EXPECT_EQ(changes, 2);
  Player().UnEquipWeaponBySlot(0);  // nothing left to take off: no save
  EXPECT_EQ(changes, 2);
}

TEST_F(GarageTest, TheCarCarriesAtMostTwoKinds) {
  Garage(1);  // slots 0, 1, 2
  Player().EquipCarWeaponByPosition(Give(301), 0);
  EXPECT_TRUE(Player().CheckWeaponCanEquip(21));  // one kind so far
  Player().EquipCarWeaponByPosition(Give(303), 1);
  EXPECT_EQ(Player().GetWeaponIDs(), (std::vector<uint32_t>{11, 21}));
  EXPECT_FALSE(Player().CheckWeaponCanEquip(31));  // a third kind
  EXPECT_TRUE(Player().CheckWeaponCanEquip(11));   // a listed weapon (and so 302, its stronger level)
  EXPECT_TRUE(Player().CheckWeaponCanEquip(13));   // another line of a mounted kind
}

TEST_F(GarageTest, ASwapRefillsOnlyTheTwoMounts) {
  Garage();  // slots 0, 0, 1
  const uint32_t gun = Give(301), pod = Give(303);
  Player().EquipCarWeaponByPosition(gun, 0);
  Player().EquipCarWeaponByPosition(pod, 1);
  Player().ExchangeCarWeaponByPosition(0, 2);
  EXPECT_EQ(Mounted(), (Mounts{pod, 0, gun}));
  EXPECT_EQ(Objects(), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(Saved(), (Mounts{pod, 0, gun}));

  // An upgrade of the part-filled group skips its empty mount.
  Player().SetWeaponLevel(0, 3);
  EXPECT_EQ(Player().CarweaponDatas()[0].property->weaponLevel, 3);
  EXPECT_EQ(Player().CarweaponDatas()[0].property->InitialItemID, 21u);
}

TEST_F(GarageTest, EquippingAGroupWithAnEmptyFirstMountFillsTheWholeGroup) {
  Garage();
  const uint32_t gun = Give(301), pod = Give(303), other = Give(306);
  Player().EquipCarWeaponByPosition(gun, 0);
  Player().EquipCarWeaponByPosition(pod, 1);
  Player().ExchangeCarWeaponByPosition(1, 2);  // mount 0 empty, mount 1 the pod
  ASSERT_EQ(Mounted(), (Mounts{0, pod, gun}));
  Player().EquipCarWeaponByPosition(other, 0);
  EXPECT_EQ(Mounted(), (Mounts{other, other, gun}));
  EXPECT_EQ(Objects(), (std::vector<bool>{true, true, true}));
}

TEST_F(GarageTest, ClearingSavesAZeroPerMount) {
  Player().ClearCarWeapons();  // no car yet: nothing to clear, nothing saved
  EXPECT_EQ(Stored(), nullptr);
  Garage();
  Player().EquipCarWeaponByPosition(Give(301), 0);
  Player().EquipCarWeaponByPosition(Give(303), 1);
  Player().ClearCarWeapons();
  EXPECT_EQ(Saved(), (Mounts{0, 0, 0}));
  EXPECT_EQ(Objects(), (std::vector<bool>{false, false, false}));
}

TEST_F(GarageTest, TheSavedWeaponsComeBackWithTheCar) {
  Garage();
  const uint32_t gun = Give(301, 4);
  Player().EquipCarWeaponByPosition(gun, 0);
  Start();  // a new run over the same save
  ItemManager::I().InitItemManager();
  ASSERT_TRUE(Player().SelectCarByData());
  EXPECT_EQ(Mounted(), (Mounts{gun, gun, 0}));
  EXPECT_EQ(Player().CarweaponDatas()[0].property->weaponLevel, 4);
}

// The damage accessory and the car-wide armour, picked on every mounted weapon.
void PickAccessories(MainPlayerLogic& player) {
  for (uint32_t group : {1u, 2u})
    for (auto& [index, data] : player.CarweaponDatas())
      if (data.property) WeaponAccessories::AddAccessories(*data.property, group);
}

TEST_F(GarageTest, TemporaryWeaponsCarryTheAccessoriesAndHandThemBack) {
  Garage();  // slots 0, 0, 1
  const uint32_t gun = Give(301), flamer = Give(304);
  Player().EquipCarWeaponByPosition(gun, 0);
  Player().EquipCarWeaponByPosition(flamer, 1);
  PickAccessories(Player());
  const float armour = Car().ReduceDamageRatio;
  EXPECT_FLOAT_EQ(armour, 0.3f);  // once per weapon at the pick

  Player().EquipTempCarWeapon({305, 305, 305}, 2);
  EXPECT_EQ(Player().TempWeaponRemainCount(), 2);
  for (auto& [index, data] : Player().CarweaponDatas()) {
    ASSERT_TRUE(data.property);
    EXPECT_EQ(data.weaponID, 21u);
    EXPECT_EQ(data.property->AccessoriesPropertys().size(), 2u);
    // The level first, then the damage accessory (+ the row's damage) on top of it.
    EXPECT_FLOAT_EQ(data.property->BaseHurt, data.property->InitialHurt + 40) << index;
  }
  EXPECT_FLOAT_EQ(Car().ReduceDamageRatio, armour);  // not given again
  EXPECT_EQ(Saved(), (Mounts{gun, gun, flamer}));    // the save never sees them

  Player().EquipTempCarWeapon({305, 305, 305}, 2);  // a second pick-up starts the count again
  EXPECT_EQ(Player().CarweaponDatas()[0].weaponID, 21u);
  Player().ReduceTempWeaponUseCount(3);  // runs out
  EXPECT_EQ(Player().TempWeaponRemainCount(), -1);
  EXPECT_EQ(Mounted(), (Mounts{gun, gun, flamer}));
  for (auto& [index, data] : Player().CarweaponDatas()) {
    EXPECT_EQ(data.property->AccessoriesPropertys().size(), 2u);
    EXPECT_FLOAT_EQ(data.property->BaseHurt, data.property->InitialHurt + data.property->m_WeaponCfg->baseHurt)
        << index;
  }
  EXPECT_FLOAT_EQ(Car().ReduceDamageRatio, armour);
  Player().ReduceTempWeaponUseCount(1);  // nothing more to do
  EXPECT_EQ(Player().TempWeaponRemainCount(), -1);
  EXPECT_EQ(Saved(), (Mounts{gun, gun, flamer}));
}

TEST_F(GarageTest, PausingReachesEveryMountedWeapon) {
  Garage(1);
  Player().EquipCarWeaponByPosition(Give(301), 0);
  Player().EquipCarWeaponByPosition(Give(303), 2);
  Player().PaushWeapon(true);
  for (auto& [index, ctrl] : Player().CarWeaponCtrlers()) {
    if (ctrl) {
      EXPECT_TRUE(ctrl->IsPaush) << index;
    }
  }
  Player().PaushWeapon(false);
  EXPECT_FALSE(Player().CarWeaponCtrlers()[2]->IsPaush);
}

TEST_F(GarageTest, AStunEndingOnAWreckLeavesItsGunsQuiet) {
  Garage();
  Player().EquipCarWeaponByPosition(Give(301), 0);
  NewCarController& actor = *Player()._CarController();
  const WeaponController& gun = *Player().CarWeaponCtrlers()[0];
  actor.StunAction(false, false);
  EXPECT_TRUE(gun.IsPaush);
  actor.StunAction(true, false);
  EXPECT_FALSE(gun.IsPaush) << "a living robot fires again";

  actor.StunAction(false, false);
  actor.IsAlive = false;  // killed while stunned: the stun goes with the other buffs
  actor.StunAction(true, false);
  EXPECT_TRUE(gun.IsPaush) << "the wreck does not fire";
}

}  // namespace
}  // namespace loadout_test
