/*
 * Finds the named parts of battle windows, wires their buttons and reaches the current battle, its
 * HUD and the first mounted weapon. Required and ControllerOf throw a UiError with the window and
 * part name, and OnClick goes through Required, so a missing button throws too. ChildOf answers
 * null instead, both for a parent that is not a component and for a path that leads nowhere, and
 * leaves the check to the caller.
 */
#include "game/battle_ui/battle_windows.h"

#include <map>

#include "engine/scene/game_object.h"
#include "engine/widgets/widget.h"
#include "game/battle_ui/battle_ui.h"
#include "game/core/scene_mgr.h"
#include "game/levels/scene_battle.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/loadout/weapon_data_info.h"

namespace BattleWindows {

engine::widgets::Widget& Required(const BrindleUI::UiBase& window, const std::string& name) {
  engine::widgets::Widget* widget = window.GetObjectByName(name);
  if (!widget) throw BrindleUI::UiError(window.WinName() + " has no \"" + name + "\"");
  return *widget;
}

engine::widgets::Controller& ControllerOf(const BrindleUI::UiBase& window, const std::string& name) {
  auto it = window.UiCtrls.find(name);
  if (it == window.UiCtrls.end()) throw BrindleUI::UiError(window.WinName() + " has no controller \"" + name + "\"");
  return *it->second;
}

engine::widgets::Widget* ChildOf(engine::widgets::Widget* parent, std::string_view path) {
  auto* component = dynamic_cast<engine::widgets::Component*>(parent);
  return component ? component->FindPath(path) : nullptr;
}

void OnClick(BrindleUI::UiBase& window, const std::string& name, std::function<void()> action) {
  Required(window, name).onClick.Add(&window, [action = std::move(action)](engine::widgets::EventContext&) {
    action();
  });
}

SceneBattle* CurrentBattle() { return dynamic_cast<SceneBattle*>(SceneMgr::I().CurrentScene()); }

void ShowBattleScreen(bool show) {
  if (BattleUI* hud = SceneMgr::I().GetBattleUI()) hud->gameObject().SetActive(show);
}

const stWeaponDataInfo* FirstMountedWeapon(MainPlayerLogic& player) {
  std::map<int, stWeaponDataInfo>& mounts = player.CarweaponDatas();
  for (int slot = 0; slot < static_cast<int>(mounts.size()); ++slot) {
    auto it = mounts.find(slot);
    // An entry with item 0 or no property is passed over: with slot 0 empty and a real weapon in
    // slot 1, slot 1 is returned. The pointer leads into the player's own map, so it holds only
    // while that entry exists.
    if (it != mounts.end() && it->second.itemID != 0 && it->second.property) return &it->second;
  }
  return nullptr;
}

}  // namespace BattleWindows
