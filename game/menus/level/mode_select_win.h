#pragma once
// The mode select: offers the protection level's first sub-level.
#include <cstdint>

#include "game/core/ui_base.h"

namespace engine::widgets {
class EventContext;
}

// Carried by the mode's start button.
struct ModelLevelInfo {
  uint32_t levelID = 0;
  uint32_t subLevelID = 0;
};

class ModeSelectWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "ModeSelectWin"; }
  std::string PanelName() const override { return "02_BaseWin"; }

  void InitModels();
  void OnStartBtnClick(engine::widgets::EventContext& context);

 protected:
  void OnInit() override;
  void OnShown() override;
};

// The start screen of the package "03_Main": wakes the scene's "GameMain"
// object and gets out of the way.
class GameMainWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "GameMainWin"; }
  std::string PanelName() const override { return "03_Main"; }
  void OnClickStart() {}

 protected:
  void OnShown() override;
};
