#pragma once
// Stamina for diamonds or for a rewarded video, each a few times a day.
#include "game/core/ui_base.h"

class BuyEnergyWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "BuyEnergyWin"; }
  std::string PanelName() const override { return "02_BaseWin"; }

  int needDiamond = 0;
  int strength = 0;
  int Adstrength = 0;
  int buyCount = 0;
  int adBuyCount = 0;

  void ResetBuyBtn();
  void OnBuyEnergyClick();
  void OnBuyADEnergyClick();

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
};
