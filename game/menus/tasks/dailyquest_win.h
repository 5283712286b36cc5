#pragma once
// The daily task window: one row per task with its progress, the claim with its
// icons flying to the battle-pass summary, and that summary counting up to the
// new level and experience.
#include <cstdint>
#include <vector>

#include "game/core/ui_base.h"

namespace engine::widgets {
class EventContext;
class List;
class Widget;
}  // namespace engine::widgets

class DailyquestWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "DailyquestWin"; }
  std::string PanelName() const override { return "02_BaseWin"; }
  std::vector<std::string> TionNameArray() const override { return {"expfly"}; }

  engine::widgets::List* QuestList = nullptr;
  std::vector<engine::widgets::Widget*> flyList;
  bool IsShowFlyEffect = false;
  int CurrentTokenLevel = 0;
  int CurrentTokenExp = 0;
  uint32_t ReceiveTaskID = 0;

  void InitTokenLevel();
  void InitQuestList();
  void ShowTokenAwardEffect();
  void OnClickQuestItem(engine::widgets::EventContext& context);
  void ShowFlyExp(uint32_t taskID, engine::widgets::Widget& row);
  // One step of the summary's count-up to the saved level and experience.
  void AddTokenExp();
  void OnClickTokenBG();
  void OnClickReturnBtn();

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
};
