#pragma once
// The revive offer after the vehicle dies: one revive, free, for a rewarded
// video or for diamonds (whichever today's counters allow, in that order),
// under a five-second countdown. Giving up or letting it run out loses the
// battle; on the tutorial level it revives anyway.
#include <string>

#include "game/core/ui_base.h"

class RebirthWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "RebirthWin"; }
  std::string PanelName() const override { return "04_Battle"; }

  float MaxTime = 5;
  float updateTime = 0;
  int GemRebrithCount = 1000;
  bool videoShowing = false;  // the countdown stands still while a video plays

  void InitWinState();
  void Giveup(bool IsTimeOut);
  void OnGiveupBtnClick() { Giveup(false); }
  void OnRebirthBtnClick();
  void OnADRebirthBtnClick();
  void OnGemRebrithBtnClick();
  void OnUpdate() override;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;

 private:
  // Today's diamond prices; false when the row or its list is missing.
  bool ReadPrices(std::vector<int>& prices) const;
  void DeductionRebrithCount();
};
