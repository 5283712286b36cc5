/*
 * Passes the inventory's requests on to the main player's loadout object, which is fetched anew
 * for each call so that no pointer to it outlives a scene change.
 */
#include "game/menus/items/player_calls.h"

#include "game/core/scene_mgr.h"
#include "game/player/loadout/main_player_logic.h"

namespace menus_player {

void AddPlayerExp(int exp) {
  if (MainPlayerLogic* player = SceneMgr::I().MainPlayer()) player->AddPlayerExp(exp);
}

void AddPlayerStrength(int value) {
  if (MainPlayerLogic* player = SceneMgr::I().MainPlayer()) player->AddPlayerStrength(value);
}

bool HasCarDataByID(uint32_t carID) {
  MainPlayerLogic* player = SceneMgr::I().MainPlayer();
  return player && player->HasCarDataByID(carID);
}

}  // namespace menus_player
