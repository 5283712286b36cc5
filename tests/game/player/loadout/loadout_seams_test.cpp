// What the scene flow asks of the loadout: the saved and test-scene cars, the
// tutorial's weapons and the level-start figures.
#include <gtest/gtest.h>

#include "game/core/scene_seams.h"
#include "game/data/level_property.h"
#include "tests/game/player/loadout/garage_fixture.h"

namespace loadout_test {
namespace {

TEST_F(GarageTest, ATestSceneGetsTheDefaultCarWithoutASave) {
  auto& seams = SceneSeams::Of();
  ASSERT_TRUE(seams.GiveTestSceneCar);
  // Garage is not called first, so the car cannot come from an earlier choice or save.
  seams.GiveTestSceneCar();
  EXPECT_EQ(Player().CurrentCarID, 1u);
  ASSERT_NE(seams.CarObject(), nullptr);
  EXPECT_EQ(seams.CarObject(), Player().CarObject());
  EXPECT_FALSE(seams.HasFullWeapon());
}

TEST_F(GarageTest, TheBattleBuildsTheSavedCarWithItsWeapons) {
  Garage(1);
  const uint32_t gun = Give(301);
  Player().EquipCarWeaponByPosition(gun, 1);
  // Restarts the game over the same folders, so only what was saved survives. The items are then
  // loaded before the car is built, because the saved role refers to its weapons by item ID.
  Start();
  ItemManager::I().InitItemManager();
  SceneSeams::Of().BuildSavedCar();
  EXPECT_EQ(Player().CurrentCarID, 2u);
  EXPECT_EQ(Mounted(), (std::vector<uint32_t>{0, gun, 0}));
  EXPECT_EQ(Objects(), (std::vector<bool>{false, true, false}));
  // One filled mount point out of three is enough for this to be true.
  EXPECT_TRUE(SceneSeams::Of().HasFullWeapon());
}

TEST_F(GarageTest, ATutorialLevelHandsOutItsWeaponsAndEquipment) {
  Garage();
  Tablelevels level;
  // Weapons stand before the bar and equipment after it, each as item,slot; the malformed entry is
  // skipped without stopping the rest. On car 1, slot 1 is mount point 2 and slot 0 covers mount
  // points 0 and 1.
  level.NewGuideData = "303,1;bad;301,0|2001,0;2002,0";  // 2002 does not fit slot 0
  SceneMgr::I().levelProperty = std::make_shared<Property::LevelProperty>();
  SceneMgr::I().levelProperty->m_table = &level;
  SceneSeams::Of().GiveTutorialLoadout();
  EXPECT_EQ(Player().CarweaponDatas()[0].weaponID, 11u);
  EXPECT_EQ(Player().CarweaponDatas()[2].weaponID, 21u);
  const auto equipped = Stored()->GetRoleDataByID(1)->CarEquipIDs.value();
  ASSERT_NE(equipped[0], 0u);
  EXPECT_EQ(equipped[1], 0u);
  // The level property points at the local table row, so it is released before that row goes away.
  SceneMgr::I().levelProperty = nullptr;
}

TEST_F(GarageTest, TheLevelStartReportsTheLoadout) {
  Garage();
  Player().EquipCarWeaponByPosition(Give(303, 2), 1);
  Profile().PlayerStrength = 12;
  const LevelStartInfo info = SceneSeams::Of().ReadLevelStartInfo();
  EXPECT_EQ(info.Energy, 12);
  // Lists weapon IDs by mount point, not item IDs: item 303 is weapon 21, and slot 1 is car 1's
  // third mount point.
  EXPECT_EQ(info.WeaponCarry, "0,0,21");
  EXPECT_EQ(info.RobotLV, 1);
  EXPECT_FLOAT_EQ(info.RobotHp, Car().MaxHP());
  // Pod 21: 40 / 1 + 10 / 1 x 2, + the car bonus 1 x level 1, + the pilot's attack 1.
  EXPECT_EQ(info.RobotDMG, 40 + 20 + 1 + 1);
  EXPECT_EQ(info.RobotSKL, 20);
}

}  // namespace
}  // namespace loadout_test
