#pragma once
// The main-menu scene's overlay (the level sign and the planet's arrows) is drawn
// over the windows. While a menu window or the store page shows, the scene mask
// covers it; each such window asks again when it shows or hides.
namespace BrindleUI {
class UiBase;
}

namespace menus {

// Covers the overlay while the store page or a menu window shows. A window that
// is showing or hiding names itself, since its own state changes after the call.
void RefreshSceneMask(const BrindleUI::UiBase* changing = nullptr, bool shown = false);

}  // namespace menus
