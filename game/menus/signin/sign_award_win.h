#pragma once
// The cumulative sign-in: one award per calendar day on which the player claims. The
// first claim pays the first row of TableCumulativeSignAward, the next claim (on a
// later day, by the time service's clock) the second, until the table is used up.
// Missed days cost nothing. The window lists every row with its state (Done, Ready,
// Normal) and claims the Ready one; the claim itself is the hub's (BaseWin::GetSignAwards).
#include <cstdint>

#include "game/core/ui_base.h"

namespace engine::widgets {
class List;
}

class SignAwardWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "SignAwardWin"; }
  std::string PanelName() const override { return "02_BaseWin"; }

  engine::widgets::List* Awards = nullptr;

  // The stamp's calendar day is before today.
  static bool CanSign(int64_t lastTimeStamp);
  void InitSignAwards();
  void UpdateSignAwards();
  void OnAwardItemClick();

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
};
