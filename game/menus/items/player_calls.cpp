#include "game/menus/items/player_calls.h"

#include "game/core/scene_mgr.h"

#if __has_include("game/player/loadout/main_player_logic.cpp")
#include "game/player/loadout/main_player_logic.h"
#define MENUS_HAS_LOADOUT 1
#endif

namespace menus_player {

#ifdef MENUS_HAS_LOADOUT
void AddPlayerExp(int exp) {
  if (auto* player = SceneMgr::I().MainPlayer()) player->AddPlayerExp(exp);
}
void AddPlayerStrength(int value) {
  if (auto* player = SceneMgr::I().MainPlayer()) player->AddPlayerStrength(value);
}
bool HasCarDataByID(uint32_t carID) {
  auto* player = SceneMgr::I().MainPlayer();
  return player && player->HasCarDataByID(carID);
}
#else
void AddPlayerExp(int) {}
void AddPlayerStrength(int) {}
bool HasCarDataByID(uint32_t) { return false; }
#endif

}  // namespace menus_player
