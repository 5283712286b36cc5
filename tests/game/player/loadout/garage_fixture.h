/*
 * Prepares a game folder with its own tables and weapon templates, starts the game on it, and
 * gives tests short ways to fill the garage and read it back. Tests normally call Garage first,
 * since it chooses the pilot and car that the equip calls and Car work on. Results can then be
 * read from three places that may differ: the mounted weapon data, the weapon objects, and the
 * profile in the store. The reading helpers fetch their data anew on each call, so they follow a
 * change of car.
 */
#pragma once
// A garage of the test's own: three cars (slots 0,0,1 / 0,1,2 / 0), weapons of three
// kinds and their items, two accessories, and weapon templates that carry only
// their controller.
#include <map>
#include <string>
#include <vector>

#include "game/core/event_manager.h"
#include "game/menus/items/item_manager.h"
#include "game/player/loadout/car_property.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/weapons/weapon_controller.h"
#include "game/player/weapons/weapon_property.h"
#include "tests/game/player/loadout/loadout_fixture.h"

namespace loadout_test {

class GarageTest : public LoadoutTest {
 protected:
  // Weapon item IDs: 301 gun (weapon 11), 302 a stronger gun of the same line (12),
  // 303 missiles (21), 304 a flamer (31), 305 a trial missile pod (21), 306 a second
  // gun line (13). Equipment: 2001 health (slot 0), 2002 skill (slot 1), 2005 skill in slot 0.
  std::map<std::string, std::string> Tables() const override {
    // The shared tail of every weapon row. It stops inside the weaponModel string, so each row
    // below has to finish the path and close both the quote and the brace, as in Gun11"}.
    const std::string weapon =
        R"("weaponOwner": 1, "rangeId": 1, "weaponBulletID": 0, "weaponType": 1, "fireRate": 0.5, "capacity": 10,
           "carHurtCorrectionValue": 1, "levelHurtValue": 10, "weaponModel": "TestWeapons/)";
    // Equipment adds BaseParam + level x LevelParams: 2005 at level 2 gives 7 + 2 x 1 = 9, and
    // 2001 at level 0 gives just 50. Car 1 has two mount points on slot 0, so one weapon equipped
    // there appears twice. Tables not named here, such as TableCarGrowthLevel, keep their shipped
    // rows.
    return {
        {"TableCar",
         R"({"ID": 1, "CarModel": "Vehicles/Rover", "MaxHp": 500, "SkillAttack": 20, "WeaponAttackRate": 1, "WeaponMountPointCount": 3, "WeaponMountPointIndex": [0, 0, 1],
             "AppearanceIndex": 0, "AppearanceList": [501, 502]},
            {"ID": 2, "CarModel": "Vehicles/Rover", "MaxHp": 800, "SkillAttack": 30, "WeaponAttackRate": 1, "WeaponMountPointCount": 3, "WeaponMountPointIndex": [0, 1, 2],
             "AppearanceIndex": 0, "AppearanceList": [511]},
            {"ID": 3, "CarModel": "Vehicles/Rover", "MaxHp": 300, "WeaponMountPointCount": 1, "WeaponMountPointIndex": [0], "AppearanceList": [521]})"},
        {"TableWeapon", R"({"ID": 11, "weaponSubType": 1, "baseHurt": 10, )" + weapon + R"(Gun11"},
                           {"ID": 12, "weaponSubType": 1, "baseHurt": 30, )" +
                            weapon + R"(Gun12"},
                           {"ID": 13, "weaponSubType": 1, "baseHurt": 15, )" +
                            weapon + R"(Gun13"},
                           {"ID": 21, "weaponSubType": 2, "baseHurt": 40, )" +
                            weapon + R"(Pod21"},
                           {"ID": 31, "weaponSubType": 3, "baseHurt": 20, )" +
                            weapon + R"(Flamer31"})"},
        {"TableItem", R"({"ID": 100, "ItemType": 1}, {"ID": 1003, "ItemType": 1},
                         {"ID": 301, "ItemType": 3, "CorrelationID": 11, "InitialItemID": 301},
                         {"ID": 302, "ItemType": 3, "CorrelationID": 12, "InitialItemID": 301},
                         {"ID": 303, "ItemType": 3, "CorrelationID": 21, "InitialItemID": 303},
                         {"ID": 304, "ItemType": 3, "CorrelationID": 31, "InitialItemID": 304},
                         {"ID": 305, "ItemType": 3, "CorrelationID": 21, "InitialItemID": 303, "IsTempItem": true},
                         {"ID": 306, "ItemType": 3, "CorrelationID": 13, "InitialItemID": 306},
                         {"ID": 2001, "ItemType": 2, "CorrelationID": 20001, "InitialItemID": 2001},
                         {"ID": 2002, "ItemType": 2, "CorrelationID": 20002, "InitialItemID": 2002},
                         {"ID": 2005, "ItemType": 2, "CorrelationID": 20005, "InitialItemID": 2005})"},
        {"TableEquip", R"({"ID": 20001, "BaseParam": 50, "LevelParams": 10, "ParamTypes": 1, "EquipSlot": 0},
                          {"ID": 20002, "BaseParam": 5, "LevelParams": 1, "ParamTypes": 2, "EquipSlot": 1},
                          {"ID": 20005, "BaseParam": 7, "LevelParams": 1, "ParamTypes": 2, "EquipSlot": 0})"},
        {"TableCarDriver",
         R"({"ID": 1, "attack": 0, "hp": 0, "skillhurt": 0, "propertywavevalue": [1, 1, 1], "ActiveSkillLevel": 99})"},
        {"TableDriverLevel",
         R"({"Level": 1, "LevelUpAttack": 1, "NeedItemIDs": [1003], "NeedItemCounts": [1]}, {"Level": 2, "LevelUpAttack": 5})"},
        {"TableAccessorieGroup",
         R"({"AccGroupID": 1, "AccID": "11,1;21,1;31,1;13,1"}, {"AccGroupID": 2, "AccID": "11,2;21,2;31,2;13,2"})"},
        {"TableweaponAccessories", R"({"ID": 1, "AccessoriesType": 2, "PropertyType": 35, "Param": [1]},
                                      {"ID": 2, "AccessoriesType": 2, "PropertyType": 3, "Param": [0.1]})"},
    };
  }
  void SetUp() override {
    // The last two characters of the name become the WeaponID, so Flamer31 gets 31. A new template
    // needs a name ending in its two-digit ID, and the same name in the weapon row's model path.
    for (const char* name : {"Gun11", "Gun12", "Gun13", "Pod21", "Flamer31"})
      data_test::WriteFile(folder.path() / "assets" / "Moulds" / "TestWeapons" / (std::string(name) + ".mould"),
                           std::string("object ") + name + "\n  component WeaponController\n    WeaponID " +
                               std::string(name).substr(std::string(name).size() - 2) + "\n");
    // Runs last because it starts the game, and the templates should be in the assets folder by
    // then. Its recursive copy adds the shipped assets around the files already written.
    LoadoutTest::SetUp();
  }

  // A new weapon or equipment item in the inventory.
  uint32_t Give(uint32_t itemID, int level = 1) { return ItemManager::I().CreateItem(itemID, 1, level); }
  // The car, pilot 0 and an empty save.
  void Garage(int car = 0) {
    // The pilot comes first because the car's stats include the pilot's. The car argument is an
    // index from 0, not an ID: Garage(1) chooses car 2.
    Player().SelectCarDriverByIndex(0, 0);
    Player().SelectCarByIndex(car, 0);
  }
  std::vector<uint32_t> Mounted() {
    // One entry per mount point, with 0 for an empty one. These are the IDs that Give returns for
    // the created items, not the table's item IDs such as 301.
    std::vector<uint32_t> ids;
    for (const auto& [index, data] : Player().CarweaponDatas()) ids.push_back(data.itemID);
    return ids;
  }
  std::vector<bool> Objects() {
    // Lines up with Mounted entry by entry: a gun only on the middle mount point gives 0, gun, 0
    // there and false, true, false here.
    std::vector<bool> held;
    for (const auto& [index, object] : Player().Carweapons()) held.push_back(static_cast<bool>(object));
    return held;
  }
  std::vector<uint32_t> Saved() {
    auto stored = Stored();
    // An empty result can mean no stored profile, no stored role for the current car, or a role
    // without a weapon list. A test that must tell these apart has to look at Stored directly.
    if (!stored) return {};
    auto role = stored->GetRoleDataByID(Player().CurrentCarID);
    return role ? role->CarWeaponIDs.value_or(std::vector<uint32_t>{}) : std::vector<uint32_t>{};
  }
  Property::CarProperty& Car() { return *Player().CarProperty(); }
};

}  // namespace loadout_test
