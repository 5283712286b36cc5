#pragma once
// Lists what the player has just received; the button or the mask around it
// closes it, and the closing runs the caller's callback.
#include <cstdint>
#include <functional>
#include <vector>

#include "game/core/ui_base.h"

class AwardWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "AwardWin"; }
  std::string PanelName() const override { return "02_BaseWin"; }

  std::function<void()> GetAwardCallback;

  void SetAwardItems(const std::vector<uint32_t>& items, const std::vector<int32_t>& counts,
                     std::function<void()> callback);

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
};
