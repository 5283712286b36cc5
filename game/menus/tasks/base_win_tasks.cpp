// The hub's task button with its badge, and the battle-pass button beside it.
#include <fmt/format.h>

#include <algorithm>

#include "engine/widgets/kinds.h"
#include "game/core/blog.h"
#include "game/core/panel_manager.h"
#include "game/data/server_data_manager.h"
#include "game/data/tables.h"
#include "game/menus/hub/base_win.h"
#include "game/menus/scene_main_ui.h"
#include "game/menus/tasks/task_manager.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/services/analytics_services.h"

using engine::widgets::Component;
using engine::widgets::Controller;
using engine::widgets::ProgressBar;
using engine::widgets::Widget;

namespace {

// Does nothing while no scene is current, so the click handlers need no check of their own.
void ShowInCurrentPanel(const std::string& name) {
  if (BrindleUI::PanelBase* panel = BrindleUI::PanelManager::Instance().CurrentScene()) panel->ShowWindow(name);
}

}  // namespace

void BaseWin::WireTasksAndPass() {
  // Ties a button path to a member handler. A path the layout lacks is passed over, so one absent
  // button does not stop the other from being wired.
  auto click = [this](const std::string& path, void (BaseWin::*handler)()) {
    if (Widget* widget = Find(path)) widget->onClick.Add(this, handler);
  };
  click("DailyQusetBtn/Task_Button", &BaseWin::OnClickQusetBtn);
  click("Btn_BattlePass/BattlePass_Button", &BaseWin::OnClickBattlePassBtn);
}

// DailyquestWin's return button undoes this through OnCloseQuset, so the controller page and the
// scene type set here have their counterparts there.
void BaseWin::OnClickQusetBtn() {
  if (Controller* quest = Ctrl("DailyQuset")) quest->SetSelectedPage("Open");
  ShowInCurrentPanel("DailyquestWin");
  if (SceneMainUI* scene = Scene()) scene->ChangeUIScene(static_cast<int>(MainUISceneType::MainUISceneType_Other));
  AnalyticsServices::I().Tap_TaskEntrance();
}

void BaseWin::OnCloseQuset() {
  // Claims made in the task window add battle-pass experience, so the pass button's mark is worked
  // out again before the hub is shown in its closed state.
  ShowTokenAwardEffect();
  if (Controller* quest = Ctrl("DailyQuset")) quest->SetSelectedPage("Close");
  if (SceneMainUI* scene = Scene()) scene->ChangeUIScene(static_cast<int>(MainUISceneType::MainUISceneType_Level));
}

void BaseWin::SetTaskBtnState(bool bHasTaskReceived) {
  auto* button = dynamic_cast<Component*>(Find("DailyQusetBtn/Task_Button"));
  // The cast of a missing widget gives null, so an absent button and one without a "Ready"
  // controller both end here quietly.
  if (Controller* ready = button ? button->GetController("Ready") : nullptr)
    ready->SetSelectedPage(bHasTaskReceived ? "ready" : "normal");
}

void BaseWin::ShowTokenAwardEffect() {
  auto* button = dynamic_cast<Component*>(Find("Btn_BattlePass/BattlePass_Button"));
  Controller* ready = button ? button->GetController("Ready") : nullptr;
  MainPlayerLogic* player = MainPlayer();
  // The mark follows the count of waiting awards: 2 gives "ready", 0 gives "normal", and so does
  // having no main player yet.
  if (ready) ready->SetSelectedPage(player && player->GetTokenAwardCount() > 0 ? "ready" : "normal");
}

// Brings the pass button in line with the saved level and experience, then refreshes both marks.
void BaseWin::InitTokenLevel() {
  auto& profile = ServerDataManager::I().MainPlayerData();
  // Made here for a new profile, and saved with its next save.
  if (!profile.tokenInfo) profile.tokenInfo = std::make_shared<ServerDatas::TokenInfo>();
  const ServerDatas::TokenInfo& token = *profile.tokenInfo;
  const auto* row = Table::DataCache::Get<TableHonorToken>(static_cast<uint32_t>(token.TokenLevel));
  // The level past the last row is the cap, shown full; any other level without
  // a row is a gap in the table.
  if (!row && token.TokenLevel < Table::DataCache::GetTableCount<TableHonorToken>())
    BLog::LogDeal(fmt::format("战令等级没有配:{}", token.TokenLevel), BLogLevel::Error);
  auto* button = dynamic_cast<Component*>(Find("Btn_BattlePass/BattlePass_Button"));
  if (auto* bar = button ? button->GetChild<ProgressBar>("TokenExpBar") : nullptr) {
    // With MedalExp 300 and TokenExp 120 the bar stands at 120 of 300. Without a row it is 1 of 1,
    // which draws full, and the floor of 1 keeps a zero in the table from giving an empty range.
    bar->SetMax(row ? std::max(row->MedalExp, 1) : 1);
    bar->SetValue(row ? token.TokenExp : 1);
  }
  if (Widget* level = button ? button->GetChild("LevelCount") : nullptr)
    level->SetText(std::to_string(token.TokenLevel));
  ShowTokenAwardEffect();
  // With no task list yet the badge keeps the page it has, as there is nothing to judge it by.
  if (TaskMananger::I().HasTasks()) SetTaskBtnState(TaskMananger::I().HasTaskToReceive());
}

void BaseWin::OnClickBattlePassBtn() {
  ShowInCurrentPanel("TokenWin");
  if (SceneMainUI* scene = Scene()) scene->ChangeUIScene(static_cast<int>(MainUISceneType::MainUISceneType_Other));
  AnalyticsServices::I().Tap_BattlePassEntrance();
}
