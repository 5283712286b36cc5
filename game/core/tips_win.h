#pragma once
// Toasts: short notices stacked newest on top, at most three at once. Each is
// fully shown for ShowTime seconds and fades out by HideTime; they age by the
// physics step once a frame, so they keep ageing while the game is paused.
#include <map>
#include <string>
#include <vector>

#include "game/core/ui_base.h"

namespace BrindleUI {

struct PopMessageInfo {
  // `msg` is a text key; `param` is "name,value;name,value" or empty.
  PopMessageInfo(const std::string& msg, const std::string& param);
  float UpdateTime = 0;  // age, seconds
  std::string Msg;       // the translated text
  std::map<std::string, std::string> TextParams;
};

class TipsWin : public UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "TipsWin"; }
  std::string PanelName() const override { return "01_PopUp"; }

  std::vector<PopMessageInfo> PopMessages;  // newest first
  std::vector<int> RemoveList;
  std::vector<engine::widgets::Widget*> MsgUIs;  // "tip1", "tip2", "tip3"
  int MaxMsgCount = 3;
  float ShowTime = 1.5f;
  float HideTime = 2.5f;
  float MaxHideTime = 1;

  void SetMessage(const std::string& msg, const std::string& param);
  void OnUpdate() override;

 protected:
  void OnInit() override;
};

}  // namespace BrindleUI
