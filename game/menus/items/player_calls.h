#pragma once
// What the inventory asks of the player's loadout object: experience and
// stamina go through it, and it knows which vehicles the player owns. Each
// does nothing (false) while no loadout object can be had (a scene switch).
#include <cstdint>

namespace menus_player {
void AddPlayerExp(int exp);
void AddPlayerStrength(int value);
bool HasCarDataByID(uint32_t carID);
}  // namespace menus_player
