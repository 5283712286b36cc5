/*
 * Works out whether any window needs the scene overlay covered and sends the answer as one
 * ShowSceneUIMask event.
 */
#include "game/menus/scene_mask.h"

#include <string>

#include "engine/widgets/widget.h"
#include "game/core/event_manager.h"
#include "game/core/ui_manager.h"

namespace menus {

void RefreshSceneMask(const BrindleUI::UiBase* changing, bool shown) {
  static const char* const kWindows[] = {"ChestItemWin", "BuyEnergyWin", "DailyquestWin", "TokenWin",
                                         "ItemInforWin", "EquPickWin",   "CompoundWin",   "CompoundInforWin",
                                         "MeshViewWin",  "BagWin"};
  auto& windows = BrindleUI::UiManager::Instance();
  bool covered = changing && shown;
  for (const char* name : kWindows) {
    const BrindleUI::UiBase* window = windows.GetWindow(name);
    // The changing window is skipped because its state is still the old one; the shown argument
    // speaks for it. If BagWin hides while TokenWin is open, covered starts false and TokenWin
    // makes it true.
    if (window && window != changing && window->isShowing()) covered = true;
  }
  if (const BrindleUI::UiBase* hub = windows.GetWindow("BaseWin"); hub && hub->isShowing()) {
    auto found = hub->UiCtrls.find("WindowSelecterCtl");
    if (found != hub->UiCtrls.end() && found->second->selectedPage() == "Store") covered = true;
  }
  BrindleUI::EventManager::DispatchEvent<bool>(BrindleUI::GameEventType::ShowSceneUIMask, covered);
}

}  // namespace menus
