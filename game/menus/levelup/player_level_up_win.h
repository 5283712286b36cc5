#pragma once
// A new-player award: a condition text, the items it grants (granted as the window
// fills, before any press), perhaps a special award that unlocks the vehicle's active
// skill, and on closing a hand-over to a tutorial guide.
#include <cstdint>

#include "game/core/ui_base.h"

namespace engine::widgets {
class List;
}
struct TableNewGuideAward;

class PlayerLevelUpWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "PlayerLevelUpWin"; }
  std::string PanelName() const override { return "02_BaseWin"; }

  engine::widgets::List* AwardList = nullptr;
  const TableNewGuideAward* NewGuideAwardData = nullptr;

  // Fills the window for the row and grants its awards; hides it without a row.
  void InitUI(uint32_t id);

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
};
