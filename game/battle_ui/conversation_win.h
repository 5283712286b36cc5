#pragma once
// Story lines during a battle: a portrait and a line, shown and hidden with a
// transition, each line optionally followed by the next of its chain after a
// set time. The game keeps running underneath.
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/ui_base.h"

struct TablePlotDialog;

class ConversationWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "ConversationWin"; }
  std::string PanelName() const override { return "04_Battle"; }
  std::vector<std::string> TionNameArray() const override { return {"Hide1", "Show1"}; }

  uint32_t DialogID = 0;
  const TablePlotDialog* CurrentData = nullptr;
  bool bUpdate = false;
  float updateTime = 0;

  void ShowDialog();
  void HideAnimation();
  void OnUpdate() override;

 protected:
  void OnHide() override;

 private:
  engine::widgets::Transition* Tion(const std::string& name) const;
};
