/*
 * Shows short messages in three named slots, newest first, fades each one out and hides the window
 * once none are left. PopMessages ties the methods together: SetMessage inserts at its front, and
 * OnUpdate draws entry i in slot i, ages it and removes it when its time is up. OnInit empties
 * that list, so it has to run before the first SetMessage.
 */
#include "game/core/tips_win.h"

#include "engine/base/value.h"
#include "engine/scene/application.h"
#include "engine/widgets/kinds.h"
#include "engine/widgets/widget.h"
#include "game/data/localization_manager.h"

namespace BrindleUI {

BRINDLE_REGISTER_WINDOW(TipsWin);

namespace {
// The slots may sit inside a stack that lays them out.
engine::widgets::Widget* FindByName(engine::widgets::Component& in, std::string_view name) {
  for (size_t i = 0; i < in.numChildren(); ++i) {
    engine::widgets::Widget* child = in.GetChildAt(i);
    if (child->name() == name) return child;
    if (auto* inner = dynamic_cast<engine::widgets::Component*>(child))
      if (engine::widgets::Widget* found = FindByName(*inner, name)) return found;
  }
  return nullptr;
}
}  // namespace

// `msg` is a localization key. A `param` of "a,5;b,7" sets a to 5 and b to 7; a piece without
// exactly two fields is skipped, and a repeated name keeps its last value.
PopMessageInfo::PopMessageInfo(const std::string& msg, const std::string& param) {
  Msg = LocalizationManager::I().GetValue(msg);
  if (param.empty()) return;
  for (std::string_view part : engine::Split(param, ';')) {
    const auto fields = engine::Split(part, ',');
    if (fields.size() == 2) TextParams[std::string(fields[0])] = std::string(fields[1]);
  }
}

void TipsWin::OnInit() {
  UiBase::OnInit();
  PopMessages.clear();
  RemoveList.clear();
  MsgUIs.clear();
  for (const char* name : {"tip1", "tip2", "tip3"}) {
    engine::widgets::Widget* slot = content() ? FindByName(*content(), name) : nullptr;
    if (slot) slot->SetVisible(false);
    // A slot that was not found is stored as null, so that the indexes of MsgUIs still line up
    // with PopMessages.
    MsgUIs.push_back(slot);
  }
  // The length of the fade, used as the divisor for the alpha in OnUpdate.
  MaxHideTime = HideTime - ShowTime;
}

// Drops the oldest messages from the back first, so the insert cannot take the list past
// MaxMsgCount.
void TipsWin::SetMessage(const std::string& msg, const std::string& param) {
  while (static_cast<int>(PopMessages.size()) >= MaxMsgCount) PopMessages.pop_back();
  BringToFront();
  PopMessages.insert(PopMessages.begin(), PopMessageInfo(msg, param));
}

void TipsWin::OnUpdate() {
  UiBase::OnUpdate();
  if (PopMessages.empty()) {
    Hide();
    return;
  }
  const float step = engine::Application::Current().world().clock().physicsStep;
  for (int i = 0; i < MaxMsgCount && i < static_cast<int>(MsgUIs.size()); ++i) {
    engine::widgets::Widget* slot = MsgUIs[static_cast<size_t>(i)];
    if (!slot) continue;
    if (i >= static_cast<int>(PopMessages.size())) {
      slot->SetVisible(false);
      continue;
    }
    PopMessageInfo& tip = PopMessages[static_cast<size_t>(i)];
    slot->SetVisible(true);
    auto* slotComponent = dynamic_cast<engine::widgets::Component*>(slot);
    auto* title = slotComponent ? slotComponent->GetChild<engine::widgets::Text>("title") : nullptr;
    if (title) {
      if (!tip.TextParams.empty()) {
        std::vector<std::pair<std::string, std::string>> vars(tip.TextParams.begin(), tip.TextParams.end());
        title->SetVars(vars);
      } else {
        // A slot shows a different message once the list shifts, so variables left by the previous
        // one must go.
        title->ClearVars();
      }
      title->SetText(tip.Msg);
    }
    tip.UpdateTime += step;
    if (tip.UpdateTime <= ShowTime) {
      slot->SetAlpha(1);
    } else if (tip.UpdateTime <= HideTime) {
      // Falls from 1 to 0 across the fade: with a ShowTime of 2 and a HideTime of 3, an age of 2.5
      // gives 0.5.
      slot->SetAlpha((HideTime - tip.UpdateTime) / MaxHideTime);
    } else {
      // Only noted here, because erasing now would shift the entries while the loop is still
      // pairing them with slots.
      RemoveList.push_back(i);
    }
  }
  // Ascending indexes: each removal shifts the later ones, which is why one may fall outside.
  for (int index : RemoveList)
    if (index < static_cast<int>(PopMessages.size())) PopMessages.erase(PopMessages.begin() + index);
  RemoveList.clear();
}

}  // namespace BrindleUI
