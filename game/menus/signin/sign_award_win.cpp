/*
 * Shows the cumulative sign-in awards and carries out the claim, including the BaseWin methods
 * that pay it. The list is filled once at init, and its states are set again from the saved record
 * whenever the window is shown or an award is claimed. A click on a Ready entry goes to the hub,
 * which pays the row at ReceiveIndex, stamps and saves the record, after which the window redraws
 * the states. The guide step awards at the end use their own saved counter in the same way.
 */
#include "game/menus/signin/sign_award_win.h"

#include <string>

#include "engine/widgets/kinds.h"
#include "game/core/blog.h"
#include "game/core/event_manager.h"
#include "game/core/panel_manager.h"
#include "game/core/ui_manager.h"
#include "game/data/data_cache.h"
#include "game/data/server_data_manager.h"
#include "game/data/server_progress_datas.h"
#include "game/data/server_time_manager.h"
#include "game/data/tables.h"
#include "game/menus/hub/base_win.h"
#include "game/menus/levelup/player_level_up_win.h"
#include "game/menus/signin/award_grants.h"

BRINDLE_REGISTER_WINDOW(SignAwardWin);

using BrindleUI::EventManager;
using BrindleUI::GameEventType;
using engine::widgets::Component;
using engine::widgets::Controller;
using engine::widgets::Text;
using engine::widgets::Widget;

namespace {

// In table order; a missing table reads as no rows.
const std::vector<TableCumulativeSignAward>* SignRows() {
  return &Table::DataCache::GetTable<TableCumulativeSignAward>();
}

Component* AsComponent(Widget* widget) { return dynamic_cast<Component*>(widget); }

}  // namespace

bool SignAwardWin::CanSign(int64_t lastTimeStamp) { return ServerTimeManager::I().IsBeforeDay(lastTimeStamp); }

void SignAwardWin::OnInit() {
  UiBase::OnInit();
  Awards = GetObjectByName<engine::widgets::List>("Award");
  if (Widget* back = GetObjectByName("SignWinReturn")) back->onClick.Add(this, [this] { OnBtnClose(); });
  InitSignAwards();
}

// Adds one entry per table row in table order. UpdateSignAwards takes an entry's position as its
// row index, so this order must be kept.
void SignAwardWin::InitSignAwards() {
  if (!Awards) return;
  Awards->RemoveChildrenToPool();
  const auto* rows = SignRows();
  if (!rows) return;
  for (const TableCumulativeSignAward& row : *rows) {
    Component* entry = AsComponent(Awards->AddItemFromPool());
    if (!entry) continue;
    if (auto* day = dynamic_cast<Text*>(entry->GetChild("DayCount"))) day->SetVar("count", std::to_string(row.Day));
    if (Widget* slot = entry->GetChild("ItemBtn"))
      BaseWin::SetItemInfo(*slot, row.AwardItemID, static_cast<int>(row.ItemCount), true);
    // Wired once: the pooled entry keeps its handler, and the handler asks the entry's state.
    if (Widget* ready = entry->GetChild("Ready")) {
      // A pooled entry may come back with the handler of an earlier fill; without the Clear, one
      // click would then run the claim twice.
      ready->onClick.Clear();
      ready->onClick.Add(this, [this, entry] {
        Controller* state = entry->GetController("State");
        if (state && state->selectedPage() == "Ready") OnAwardItemClick();
      });
    }
  }
}

// Derives each state from the position alone. With ReceiveIndex 2, entries 0 and 1 are Done and
// entry 2 is Ready, or Normal if today's claim has been made; later entries are Normal.
void SignAwardWin::UpdateSignAwards() {
  const auto& record = ServerDataManager::I().CumulativeSignAward();
  if (Widget* count = GetObjectByName("SignCount")) count->SetText(std::to_string(record.ReceiveIndex));
  if (!Awards) return;
  // A stamp of 0 stands for no claim yet, so it is tested first and leaves the first award open.
  const bool claimedToday = record.LastReceiveTimeStamp != 0 && !CanSign(record.LastReceiveTimeStamp);
  const int entries = Awards->numItems();
  for (int i = 0; i < entries; ++i) {
    Component* entry = AsComponent(Awards->GetChildAt(i));
    Controller* state = entry ? entry->GetController("State") : nullptr;
    if (!state) continue;
    if (i < record.ReceiveIndex)
      state->SetSelectedPage("Done");
    else if (i == record.ReceiveIndex && !claimedToday)
      state->SetSelectedPage("Ready");
    else
      state->SetSelectedPage("Normal");
  }
}

void SignAwardWin::OnAwardItemClick() {
  auto* hub = dynamic_cast<BaseWin*>(BrindleUI::UiManager::Instance().GetWindow("BaseWin"));
  if (!hub) {
    BLog::LogError("签到出错，baseWin界面没有找到");
    return;
  }
  // The claim moves ReceiveIndex and the stamp, so the states are redrawn afterwards; otherwise
  // the paid entry would still read Ready and accept another click.
  hub->GetSignAwards(ServerTimeManager::I().GetCurrentTimeStamp());
  UpdateSignAwards();
}

void SignAwardWin::OnShown() {
  // Offline, the window hides itself before the states are drawn or the scene mask is requested.
  if (!ServerTimeManager::I().IsPlayerOnLine()) {
    Hide();
    return;
  }
  UpdateSignAwards();
  EventManager::DispatchEvent<bool>(GameEventType::ShowSceneUIMask, true);
  UiBase::OnShown();
}

void SignAwardWin::OnHide() {
  EventManager::DispatchEvent<bool>(GameEventType::ShowSceneUIMask, false);
  UiBase::OnHide();
}

// --- The hub's side of the sign-in -------------------------------------------------------------

void BaseWin::OnSignBtnClick() {
  // The callback captures nothing and looks up the current panel when the answer arrives, so it
  // does not depend on this hub still being there.
  ServerTimeManager::I().BeginCheckPlayerOnLine([](bool online) {
    if (!online) return;
    if (BrindleUI::PanelBase* panel = BrindleUI::PanelManager::Instance().CurrentScene())
      panel->ShowWindow("SignAwardWin");
  });
}

// Pays the row at ReceiveIndex and moves on by one: index 0 pays the first row and becomes 1. The
// day is not checked here; callers must do that first, as the window does through its Ready state.
void BaseWin::GetSignAwards(int64_t signTimeStamp) {
  const auto* rows = SignRows();
  auto& record = ServerDataManager::I().CumulativeSignAward();
  // Once the last row is paid, ReceiveIndex equals the row count, and this test ends the claims.
  if (!rows || record.ReceiveIndex < 0 || record.ReceiveIndex >= static_cast<int>(rows->size())) return;
  const TableCumulativeSignAward& row = (*rows)[record.ReceiveIndex];
  const int count = static_cast<int>(row.ItemCount);
  menus_awards::Grant(row.AwardItemID, count);
  GetAwards({row.AwardItemID}, {count}, nullptr);
  record.LastReceiveTimeStamp = signTimeStamp;
  record.ReceiveIndex += 1;
  record.SaveData();
}

// UIGuideStep is the ID of the next award row. At step 3 with a row present, step 4 is saved and
// the window opens for row 3. A step without a row returns unchanged.
void BaseWin::ShowGuideStepAward() {
  auto& guide = ServerDataManager::I().newGuideData();
  if (guide.UIGuideStep <= 0) return;
  const TableNewGuideAward* row = Table::DataCache::Get<TableNewGuideAward>(static_cast<uint32_t>(guide.UIGuideStep));
  if (!row) return;
  // The step is advanced and saved before the window opens, so showing the award cannot leave the
  // same step to be given again.
  guide.UIGuideStep += 1;
  guide.SaveData();
  ShowPlayerNewGuideAwardWin(row->ID);
}

void BaseWin::ShowPlayerNewGuideAwardWin(uint32_t cfgID) {
  BrindleUI::PanelBase* panel = BrindleUI::PanelManager::Instance().CurrentScene();
  if (!panel) return;
  if (auto* win = dynamic_cast<PlayerLevelUpWin*>(panel->ShowWindow("PlayerLevelUpWin"))) win->InitUI(cfgID);
}
