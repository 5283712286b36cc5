#pragma once
// The idle-reward window: what has piled up since the last claim, the idle
// time counting up to its cap, the gold and experience per interval, and the
// claim, once or twice over after a rewarded video.
#include "game/core/ui_base.h"

namespace engine::widgets {
class List;
}

class AfkWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "AfkWin"; }
  std::string PanelName() const override { return "02_BaseWin"; }

  static constexpr float UPDATEUITIME = 60;  // seconds between refreshes of the awards
  engine::widgets::List* AwardList = nullptr;
  float CurrentTime = 0;

  void InitAFKWin();
  void OnApplyBtnClick();
  void OnDoubleApplyBtnClick();
  void OnUpdate() override;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;

 private:
  // Shows the pairs in the award window, which closes this one behind it.
  void ShowClaimed(const std::vector<uint32_t>& itemids, const std::vector<int32_t>& counts);
};
