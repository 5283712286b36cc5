#pragma once
// What the hub asks of the player's loadout object and of analytics. Each
// answers the neutral value while its neighbour is absent.
#include <cstdint>
#include <string>

class MainPlayerLogic;

namespace hub {
MainPlayerLogic* MainPlayer();
// A mount point of the vehicle carries a weapon.
bool HasFullWeapon();
// The vehicle has equipment slots (it has been built).
bool HasEquipSlots();
void ClearLevelUpFlag();
// The unique id of the weapon item mounted in a slot; 0 when none.
uint32_t WeaponItemIDBySlot(int slot);
void TapBattleStart(bool started);
void TapEnter();
void TapSetting();
// The leading whole number of a table cell; 0 when there is none.
uint32_t ParseID(const std::string& cell);
}  // namespace hub
