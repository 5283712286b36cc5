#pragma once
// What the battle windows share: finding their named parts (a missing one is a
// packaging error), wiring their buttons, and the battle they belong to.
#include <functional>
#include <string>

#include "game/core/ui_base.h"

namespace engine::widgets {
class Controller;
class Widget;
}  // namespace engine::widgets
class MainPlayerLogic;
class SceneBattle;
struct stWeaponDataInfo;

namespace BattleWindows {

engine::widgets::Widget& Required(const BrindleUI::UiBase& window, const std::string& name);
engine::widgets::Controller& ControllerOf(const BrindleUI::UiBase& window, const std::string& name);
// A part below another: "title", "cost/icon".
engine::widgets::Widget* ChildOf(engine::widgets::Widget* parent, std::string_view path);
void OnClick(BrindleUI::UiBase& window, const std::string& name, std::function<void()> action);
// The current battle mode; null outside a battle.
SceneBattle* CurrentBattle();
// The battle screen's object is hidden while a window covers it.
void ShowBattleScreen(bool show);
// The first mounted weapon, whose accessories the battle windows list: the
// lowest mount slot whose weapon is a real item; null when none is.
const stWeaponDataInfo* FirstMountedWeapon(MainPlayerLogic& player);

}  // namespace BattleWindows
