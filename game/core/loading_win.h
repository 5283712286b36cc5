#pragma once
// The loading screen: the one window of the loading panel, shown while a scene
// loads and closed when the new scene mode has built its level.
#include "game/core/ui_base.h"

namespace BrindleUI {

class LoadingWin : public UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "LoadingWin"; }
  std::string PanelName() const override { return "02_Loading"; }
  void ShowEffect() {}
};

}  // namespace BrindleUI
