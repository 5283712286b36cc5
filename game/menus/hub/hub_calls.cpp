/*
 * Forwards the hub's questions about the player to the scene's player object or a scene hook, and
 * its taps to analytics, so hub pages need no null checks of their own.
 */
#include "game/menus/hub/hub_calls.h"

#include <cctype>

#include "game/core/scene_mgr.h"
#include "game/core/scene_seams.h"
#include "game/services/analytics_services.h"

#include "game/player/loadout/main_player_logic.h"

namespace hub {

MainPlayerLogic* MainPlayer() { return SceneMgr::I().MainPlayer(); }
bool HasEquipSlots() {
  MainPlayerLogic* player = MainPlayer();
  return player && !player->CarEquipDatas().empty();
}
void ClearLevelUpFlag() {
  if (MainPlayerLogic* player = MainPlayer()) player->IsLevelUp = false;
}

uint32_t WeaponItemIDBySlot(int slot) {
  MainPlayerLogic* player = MainPlayer();
  return player ? player->GetWeaponItemIDBySlot(slot) : 0;
}

bool HasFullWeapon() {
  // The hook may be unset, and calling an empty function would throw, so it is tested first.
  auto& has = SceneSeams::Of().HasFullWeapon;
  return has && has();
}

void TapBattleStart(bool started) { AnalyticsServices::I().Tap_BattleStart(started); }
void TapEnter() { AnalyticsServices::I().Tap_Enter(); }
void TapSetting() { AnalyticsServices::I().Tap_Setting(); }

uint32_t ParseID(const std::string& cell) {
  uint32_t id = 0;
  for (char c : cell) {
    // Stops at the first non-digit: "12_a" gives 12, "x5" gives 0. The cast keeps negative chars
    // out of isdigit, where they are undefined.
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    id = id * 10 + static_cast<uint32_t>(c - '0');
  }
  return id;
}

}  // namespace hub
