#pragma once
// The shared message box: its texts, captions, icons and button colours come
// from a TableMessageBox row; the caller hands in what the two buttons do and,
// optionally, values for the texts' placeholders. Opened through
// UiManager::ShowMessageBox; it holds one request at a time.
#include <cstdint>
#include <functional>
#include <string>

#include "game/core/ui_base.h"

namespace BrindleUI {

class PopUpWin : public UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "PopUpWin"; }
  std::string PanelName() const override { return "01_PopUp"; }

  std::function<void()> ApplyCallback;
  std::function<void()> CancelCallBack;
  uint32_t MessageBoxID = 0;
  std::string IconUrl;
  // "apply caption values;cancel caption values;name,value|name,value", "null" for none.
  std::string StringParam;

  void OnClickApply();
  void OnClickCancle();

 protected:
  void OnInit() override;
  void DoShowAnimation() override;
  void OnHide() override;

 private:
  void InitData();
};

}  // namespace BrindleUI
