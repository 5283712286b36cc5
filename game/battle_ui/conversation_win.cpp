/*
 * Plays a chain of dialogue rows in one window. ShowDialog loads the row for DialogID and plays
 * its show transition; OnUpdate counts that row's time, then either closes the window or moves on
 * to NextID once the hide transition ends. CurrentData is the state they share: while it is null,
 * OnUpdate and HideAnimation do nothing.
 */
#include "game/battle_ui/conversation_win.h"

#include <string>

#include "engine/scene/application.h"
#include "engine/scene/world.h"
#include "engine/widgets/widget.h"
#include "game/core/blog.h"
#include "game/data/data_cache.h"
#include "game/data/localization_manager.h"
#include "game/data/tables.h"

BRINDLE_REGISTER_WINDOW(ConversationWin);

// An unknown name gives null, and the callers then carry on without the animation.
engine::widgets::Transition* ConversationWin::Tion(const std::string& name) const {
  auto it = UiTions.find(name);
  return it == UiTions.end() ? nullptr : it->second;
}

void ConversationWin::ShowDialog() {
  CurrentData = Table::DataCache::Get<TablePlotDialog>(DialogID);
  if (!CurrentData) {
    BLog::LogError("ShowDialog 对话数据没有找到 ID:" + std::to_string(DialogID));
    return;
  }
  // The row's index picks a whole set of parts by name: index 1 uses Head1, Text1, Show1 and
  // Hide1.
  const std::string index = std::to_string(CurrentData->DialogIndex);
  if (!CurrentData->RoleImage.empty())
    if (engine::widgets::Widget* head = GetObjectByName("Head" + index))
      head->SetIcon("ui://01_Base/" + CurrentData->RoleImage);
  if (engine::widgets::Widget* text = GetObjectByName("Text" + index))
    text->SetText(LocalizationManager::I().GetValue(CurrentData->DialogText));
  if (engine::widgets::Transition* show = Tion("Show" + index)) show->Play();
  // A time of zero or less leaves the timer off, so the line stays until something else hides it.
  bUpdate = CurrentData->PlayNextTime > 0;
  updateTime = 0;
}

void ConversationWin::OnUpdate() {
  if (!bUpdate || !CurrentData) return;
  // The physics step a frame: the line keeps its pace while the game is paused.
  updateTime += engine::Application::Current().world().clock().physicsStep;
  if (updateTime < CurrentData->PlayNextTime) return;
  if (CurrentData->NextID == 0) {
    HideAnimation();
    return;
  }
  // Stopped before the hide transition plays, or the next frames would advance the chain again.
  // CurrentData still holds the old row here, and its index names the transition to play.
  bUpdate = false;
  updateTime = 0;
  DialogID = CurrentData->NextID;
  engine::Ref<ConversationWin> self(this);
  auto next = [self] {
    if (ConversationWin* win = self.Get()) win->ShowDialog();
  };
  if (engine::widgets::Transition* hide = Tion("Hide" + std::to_string(CurrentData->DialogIndex))) {
    hide->Play(next);
  } else {
    next();
  }
}

void ConversationWin::HideAnimation() {
  if (!CurrentData) return;
  updateTime = 0;
  bUpdate = false;
  // The transition's callback may outlive the window: it holds it by reference.
  engine::Ref<ConversationWin> self(this);
  auto done = [self] {
    if (ConversationWin* win = self.Get()) win->Hide();
  };
  if (engine::widgets::Transition* hide = Tion("Hide" + std::to_string(CurrentData->DialogIndex))) {
    hide->Play(done);
  } else {
    done();
  }
}

void ConversationWin::OnHide() {
  UiBase::OnHide();
  bUpdate = false;
  updateTime = 0;
  CurrentData = nullptr;
}
