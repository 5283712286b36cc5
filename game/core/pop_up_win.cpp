/*
 * Fills a shared dialog from a table row and runs the caller's action for the button pressed. The
 * public fields are read when the show animation starts, so the caller has to set them before
 * that. Apply and Cancel run their callback and then hide the window. Hiding drops the callbacks,
 * the icon address and the row ID, and lifts the scene mask that showing put up.
 */
#include "game/core/pop_up_win.h"
#include "game/core/ui_pages.h"

#include "engine/base/value.h"
#include "engine/widgets/kinds.h"
#include "engine/widgets/widget.h"
#include "game/core/blog.h"
#include "game/core/common_function.h"
#include "game/core/event_manager.h"
#include "game/data/data_cache.h"
#include "game/data/localization_manager.h"
#include "game/data/tables.h"

namespace BrindleUI {

BRINDLE_REGISTER_WINDOW(PopUpWin);

namespace {

using BrindleUI::SetControllerPage;
using engine::widgets::Component;
using engine::widgets::Controller;
using engine::widgets::Text;
using engine::widgets::Widget;

void SetChildText(Component* owner, std::string_view child, const std::string& text) {
  if (!owner) return;
  if (Widget* w = owner->GetChild(child)) w->SetText(text);
}

void SetShowSceneUIMask(bool shown) { EventManager::DispatchEvent<bool>(GameEventType::ShowSceneUIMask, shown); }
}  // namespace

void PopUpWin::OnInit() {
  UiBase::OnInit();
  // The close button only hides the window, so neither callback runs.
  if (Widget* close = GetObjectByName("btn_close"))
    close->onClick.Add(this, [this](engine::widgets::EventContext&) { Hide(); });
  if (Widget* apply = GetObjectByName("Apply"))
    apply->onClick.Add(this, [this](engine::widgets::EventContext&) { OnClickApply(); });
  if (Widget* cancel = GetObjectByName("Cancel"))
    cancel->onClick.Add(this, [this](engine::widgets::EventContext&) { OnClickCancle(); });
}

void PopUpWin::DoShowAnimation() {
  // The content is filled at each show, not in OnInit, because the row ID and parameters change
  // from one request to the next.
  InitData();
  SetShowSceneUIMask(true);
  UiBase::DoShowAnimation();
}

void PopUpWin::InitData() {
  // OnHide leaves 0 behind as "no request", so 0 counts as a missing row without a table lookup.
  const TableMessageBox* row = MessageBoxID == 0 ? nullptr : Table::DataCache::Get<TableMessageBox>(MessageBoxID);
  if (!row) {
    BLog::LogError("提示框ID没有配置，请检查MessageBox.xls ID：{}", MessageBoxID);
    return;
  }
  auto& texts = LocalizationManager::I();
  const std::string message = texts.GetValue(row->Message);
  std::string applyCaption = texts.GetValue(row->ApplyButtonName);
  std::string cancelCaption = texts.GetValue(row->CancelButtonName);
  std::vector<std::pair<std::string, std::string>> vars;
  // "null;null;file,a.db" keeps both captions and yields one pair, file = a.db. "5;null" has two
  // parts instead of three, so it is logged and the captions stay as the table gives them.
  if (!StringParam.empty()) {
    const auto parts = engine::Split(StringParam, ';');
    if (parts.size() == 3) {
      if (parts[0] != "null") applyCaption = Common::CommonFunction::ReplaceStringByParam(applyCaption, parts[0]);
      if (parts[1] != "null") cancelCaption = Common::CommonFunction::ReplaceStringByParam(cancelCaption, parts[1]);
      if (parts[2] != "null")
        for (std::string_view piece : engine::Split(parts[2], '|')) {
          const auto fields = engine::Split(piece, ',');
          // A piece that is not exactly one name and one value is skipped: "a,b,c" splits into
          // three fields and adds nothing.
          if (fields.size() == 2) vars.emplace_back(std::string(fields[0]), std::string(fields[1]));
        }
    } else {
      BLog::LogError("提示框字符串替换失败，参数不正确 id:{}", MessageBoxID);
    }
  }
  if (auto* infor = GetObjectByName<Text>("Infor")) {
    // The text field is reused, so values from an earlier message are cleared when this one has
    // none.
    if (vars.empty()) {
      infor->ClearVars();
    } else {
      infor->SetVars(vars);
    }
    infor->SetText(message);
  }
  if (Widget* title = GetObjectByName("Title")) title->SetText(texts.GetValue(row->Title));
  auto* apply = GetObjectByName<Component>("Apply");
  auto* cancel = GetObjectByName<Component>("Cancel");
  SetChildText(apply, "title", applyCaption);
  SetChildText(cancel, "title", cancelCaption);
  // The page names are written so in the package: "ture" here, "Ture" on the buttons.
  if (content()) SetControllerPage(content(), "icon", row->IsShowIcon ? "ture" : "false");
  // The caller's icon counts only when the row shows an icon at all.
  if (row->IsShowIcon && !IconUrl.empty())
    if (Widget* icon = GetObjectByName("Icon")) icon->SetIcon(IconUrl);
  auto buttonIcon = [](Component* button, const std::string& item) {
    if (!button) return;
    if (item.empty()) {
      SetControllerPage(button, "icon", "false");
      return;
    }
    if (Widget* icon = button->GetChild("icon")) icon->SetIcon("ui://01_Base/" + item);
    SetControllerPage(button, "icon", "Ture");
  };
  buttonIcon(apply, row->ApplyButtonIcon);
  buttonIcon(cancel, row->CancelButtonIcon);
  SetControllerPage(apply, "color", row->ApplyButtonColor);
  SetControllerPage(cancel, "color", row->CancelButtonColor);
}

void PopUpWin::OnClickApply() {
  if (ApplyCallback) {
    // The copy keeps the running function alive if the action hides this window, since OnHide
    // empties the member.
    std::function<void()> action = ApplyCallback;
    action();
  }
  Hide();
}

void PopUpWin::OnClickCancle() {
  if (CancelCallBack) {
    std::function<void()> action = CancelCallBack;
    action();
  }
  Hide();
}

void PopUpWin::OnHide() {
  // Emptying the callbacks also releases whatever they captured.
  ApplyCallback = nullptr;
  CancelCallBack = nullptr;
  IconUrl.clear();
  MessageBoxID = 0;
  SetShowSceneUIMask(false);
  UiBase::OnHide();
}

}  // namespace BrindleUI
