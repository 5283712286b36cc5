/*
 * Fills the task list from the saved record and runs a claim behind a chain of animations. A click
 * on a ready row raises IsShowFlyEffect, which holds off further clicks; the row's transition then
 * claims through TaskMananger and rebuilds the list, while the icons fly to the battle-pass
 * summary. When they land, AddTokenExp counts from the level last shown up to the saved one. That
 * needs CurrentTokenLevel to hold the level from before the claim, which InitTokenLevel records
 * whenever the window is shown.
 */
#include "game/menus/tasks/dailyquest_win.h"

#include <algorithm>

#include "engine/animation/tween.h"
#include "engine/scene/application.h"
#include "engine/widgets/kinds.h"
#include "game/core/panel_manager.h"
#include "game/core/scene_mgr.h"
#include "game/core/ui_manager.h"
#include "game/data/localization_manager.h"
#include "game/data/server_data_manager.h"
#include "game/data/tables.h"
#include "game/menus/hub/base_win.h"
#include "game/menus/scene_mask.h"
#include "game/menus/tasks/task_manager.h"
#include "game/player/loadout/main_player_logic.h"

BRINDLE_REGISTER_WINDOW(DailyquestWin);

using engine::widgets::Component;
using engine::widgets::Controller;
using engine::widgets::EventContext;
using engine::widgets::List;
using engine::widgets::ProgressBar;
using engine::widgets::Widget;
using ServerDatas::eTaskState;

namespace {

engine::Tweens& Tweens() { return engine::Application::Current().Service<engine::Tweens>(); }

// The layout names its icons "flyexp0" to "flyexp5", so this count and those names go together.
constexpr int kFlyIcons = 6;
constexpr float kFlySeconds = 1.0f;
constexpr float kBarSeconds = 0.5f;

// Null when the hub window is not there, or is of another type; the callers check for it.
BaseWin* Hub() { return dynamic_cast<BaseWin*>(BrindleUI::UiManager::Instance().GetWindow("BaseWin")); }

// Creates the record on first use, so callers can rely on a reference. It refers to the saved
// object itself, and a read after a claim therefore sees the new level and experience.
const ServerDatas::TokenInfo& Token() {
  auto& player = ServerDataManager::I().MainPlayerData();
  if (!player.tokenInfo) player.tokenInfo = std::make_shared<ServerDatas::TokenInfo>();
  return *player.tokenInfo;
}

// The experience a level needs; a level past the table (the cap) shows a full bar.
int LevelExp(int level) {
  const auto* row = Table::DataCache::Get<TableHonorToken>(static_cast<uint32_t>(level));
  // Zero is kept for "no such row": a row whose MedalExp is 0 still gives 1, so callers can test
  // need > 0 to tell a real level from the cap.
  return row ? std::max(row->MedalExp, 1) : 0;
}

Component* DoorOf(const DailyquestWin& window) { return window.GetObjectByName<Component>("OrderDoor"); }

ProgressBar* DoorBar(const DailyquestWin& window) {
  Component* door = DoorOf(window);
  return door ? door->GetChild<ProgressBar>("TokenExpBar") : nullptr;
}

// A level needing 200 with 50 earned shows 50 of 200. At the cap exp is ignored and the bar shows
// 1 of 1.
void ShowBarLevel(ProgressBar& bar, int level, int exp) {
  const int need = LevelExp(level);
  bar.SetMax(need > 0 ? need : 1);
  bar.SetValue(need > 0 ? exp : 1);
}

}  // namespace

void DailyquestWin::OnInit() {
  UiBase::OnInit();
  QuestList = GetObjectByName<List>("QuestList");
  if (QuestList) QuestList->onClickItem.Add(this, &DailyquestWin::OnClickQuestItem);
  // Emptied first so that a second set-up cannot list an icon twice. Order matters as well: the
  // first icon found is the one whose landing ends the flight.
  flyList.clear();
  for (int i = 0; i < kFlyIcons; ++i)
    if (Widget* icon = GetObjectByName("flyexp" + std::to_string(i))) flyList.push_back(icon);
  for (const char* name : {"ReturnBtn", "Mask_Award"})
    if (Widget* close = GetObjectByName(name)) close->onClick.Add(this, &DailyquestWin::OnClickReturnBtn);
  if (Widget* door = GetObjectByName("OrderDoor")) door->onClick.Add(this, &DailyquestWin::OnClickTokenBG);
}

void DailyquestWin::OnShown() {
  // A leftover id would make InitQuestList play the "hide" transition on a row nobody has just
  // claimed, so it is cleared before the list is built.
  ReceiveTaskID = 0;
  for (Widget* icon : flyList) icon->SetVisible(false);
  IsShowFlyEffect = false;
  InitTokenLevel();
  InitQuestList();
  if (QuestList) QuestList->SetScrollPosition({0, 0});
  UiBase::OnShown();
  menus::RefreshSceneMask(this, true);
}

void DailyquestWin::OnHide() {
  menus::RefreshSceneMask(this);
  // A claim in flight is already paid; only its animation goes.
  Tweens().KillOwner(this);
  // The landing of the icons normally lowers this flag; a window closed in mid-flight lowers it
  // here instead.
  IsShowFlyEffect = false;
  UiBase::OnHide();
}

// The summary's counterpart of the hub's mark, read from the player's waiting awards, so it is
// called again after a claim.
void DailyquestWin::ShowTokenAwardEffect() {
  Component* door = DoorOf(*this);
  Controller* ready = door ? door->GetController("Ready") : nullptr;
  MainPlayerLogic* player = SceneMgr::I().MainPlayer();
  if (ready) ready->SetSelectedPage(player && player->GetTokenAwardCount() > 0 ? "ready" : "normal");
}

void DailyquestWin::InitTokenLevel() {
  const ServerDatas::TokenInfo& token = Token();
  ShowTokenAwardEffect();
  if (ProgressBar* bar = DoorBar(*this)) ShowBarLevel(*bar, token.TokenLevel, token.TokenExp);
  if (Component* door = DoorOf(*this))
    if (Widget* level = door->GetChild("LevelCount")) level->SetText(std::to_string(token.TokenLevel));
  // These hold what the summary shows, not what is saved. AddTokenExp measures its count-up from
  // them, so they change only together with the display.
  CurrentTokenLevel = token.TokenLevel;
  CurrentTokenExp = token.TokenExp;
}

void DailyquestWin::InitQuestList() {
  if (!QuestList) return;
  QuestList->RemoveChildrenToPool();
  // A reference to the saved list, so the sort below reorders the record itself and not just the
  // view of it.
  auto& tasks = ServerDataManager::I().TaskData().TaskDatas;
  // Claimable first, then in progress, then claimed.
  std::sort(tasks.begin(), tasks.end(),
            [](const auto& a, const auto& b) { return static_cast<int>(a->state) > static_cast<int>(b->state); });
  bool claimable = false;
  // A copy: nothing below may change the record, but it is walked safely all the same.
  const auto entries = tasks;
  for (const auto& entry : entries) {
    const auto* row = Table::DataCache::Get<TableDailyTasks>(entry->TaskID);
    // A task whose table row is gone gets no line in the list, and does not count towards the
    // hub's badge either.
    if (!row) continue;
    auto* item = dynamic_cast<Component*>(QuestList->AddItemFromPool());
    if (!item) continue;
    auto* page = item->GetChild<Component>("DailyQuestPage");
    if (page) {
      // Task types start at 1 and controller pages at 0, so type 3 selects page 2.
      if (Controller* look = page->GetController("QuestType")) look->SetSelectedIndex(row->TaskType - 1);
      if (auto* bar = page->GetChild<ProgressBar>("ProgressBar")) {
        // The floor of 1 keeps the bar's range from being empty when the table asks for nothing.
        bar->SetMax(std::max(row->TaskParameter, 1));
        bar->SetValue(entry->CompleteCount);
      }
      if (Widget* points = page->GetChild("point_title")) points->SetText(std::to_string(row->TaskFightcount));
      if (Widget* title = page->GetChild("Quest_title"))
        title->SetText(LocalizationManager::I().GetValue(row->LanguageID));
    }
    // The id stays valid through sorting and pooling, which an index or a row pointer would not;
    // OnClickQuestItem reads it back with the same type, uint32_t.
    item->SetData<uint32_t>(entry->TaskID);
    // Set only by a click on a ready row. The rebuild after the claim plays the transition once
    // for that task, and clearing the id keeps later rebuilds still.
    if (ReceiveTaskID != 0 && ReceiveTaskID == entry->TaskID) {
      if (auto* hide = item->GetTransition("hide")) hide->Play();
      ReceiveTaskID = 0;
    }
    Controller* ready = page ? page->GetController("ready") : nullptr;
    switch (entry->state) {
      case eTaskState::Received:
        if (ready) ready->SetSelectedPage("received");
        break;
      case eTaskState::CompleteNotReceived:
        claimable = true;
        if (ready) ready->SetSelectedPage("ready");
        break;
      case eTaskState::NotComplete:
        if (ready) ready->SetSelectedPage("normal");
        break;
      default: break;
    }
  }
  // Taken from the list just walked, so claiming the last finished task also puts out the hub's
  // badge.
  if (BaseWin* hub = Hub()) hub->SetTaskBtnState(claimable);
}

void DailyquestWin::OnClickQuestItem(EventContext& context) {
  // One claim at a time: a second would restart the icons while the first still moves them.
  if (IsShowFlyEffect) return;
  // The clicked row carries its task's id.
  Widget* clicked = context.item;
  if (!clicked || !clicked->Data<uint32_t>()) return;
  const uint32_t taskID = *clicked->Data<uint32_t>();
  auto* item = dynamic_cast<Component*>(clicked);
  auto* page = item ? item->GetChild<Component>("DailyQuestPage") : nullptr;
  Controller* ready = page ? page->GetController("ready") : nullptr;
  // The row's state is read from the page InitQuestList selected. A row without the controller
  // counts as "normal" and gets the message for an unfinished task.
  const std::string state = ready ? ready->selectedPage() : std::string("normal");
  if (state == "normal") {
    BrindleUI::UiManager::Instance().ShowPopupMessage("Tips_109");
    return;
  }
  if (state == "received") {
    BrindleUI::UiManager::Instance().ShowPopupMessage("Tips_110");
    return;
  }
  // Must come before ShowFlyExp: without a "show" transition the claim and the rebuild run at
  // once, inside that call.
  ReceiveTaskID = taskID;
  ShowFlyExp(taskID, *clicked);
}

void DailyquestWin::ShowFlyExp(uint32_t taskID, Widget& row) {
  IsShowFlyEffect = true;
  for (Widget* icon : flyList) icon->SetVisible(true);
  Widget* door = GetObjectByName("OrderDoor");
  // The centre of the door: position (100, 40) and size (60, 20) give (130, 50). Without a door
  // the icons head for the origin.
  const engine::Vec2 target = door ? door->position() + door->size() * 0.5f : engine::Vec2(0);
  // The row's own transition makes the claim: the list is rebuilt after it, so
  // only the id is carried into the callback.
  auto claim = [this, taskID] {
    // A refused claim leaves the list as it is, since nothing in the record has changed.
    if (TaskMananger::I().ReceivedTaskAward(taskID)) InitQuestList();
  };
  auto* item = dynamic_cast<Component*>(&row);
  if (auto* show = item ? item->GetTransition("show") : nullptr)
    show->Play(claim);
  else
    claim();
  auto fly = [this, target] {
    auto& tweens = Tweens();
    for (size_t i = 0; i < flyList.size(); ++i) {
      Widget* icon = flyList[i];
      // Positions are taken as top-left corners, so half the icon's size comes off: for a target
      // of (130, 50) a 20 by 20 icon goes to (120, 40).
      const engine::Vec2 to = target - icon->size() * 0.5f;
      // The window is given as the tween's owner, which is what lets OnHide stop these moves with
      // one KillOwner call.
      engine::Tween move = tweens.To(
          this, [icon] { return icon->position(); }, [icon](engine::Vec2 p) { icon->SetPosition(p); }, to, kFlySeconds);
      move.SetRealTime().SetEase(engine::Ease::InQuad);
      // The icons start together and take the same time, so the first one's landing stands for the
      // whole flight and the count-up starts once, not once per icon.
      if (i == 0)
        move.OnComplete([this] {
          for (Widget* each : flyList) each->SetVisible(false);
          AddTokenExp();
          IsShowFlyEffect = false;
          ShowTokenAwardEffect();
        });
    }
  };
  // The flight waits for "expfly" where the layout has it and starts at once otherwise.
  auto found = UiTions.find("expfly");
  if (found != UiTions.end() && found->second)
    found->second->Play(fly);
  else
    fly();
}

// Calls itself once per level gained. Shown level 3 and saved level 5 fill 3, show 4 empty, fill
// 4, show 5 empty, and then move the bar to the saved experience.
void DailyquestWin::AddTokenExp() {
  ProgressBar* bar = DoorBar(*this);
  Component* door = DoorOf(*this);
  Widget* levelText = door ? door->GetChild("LevelCount") : nullptr;
  const ServerDatas::TokenInfo& token = Token();
  // With no bar to animate, the shown values jump straight to the saved ones, so the next claim
  // counts from the right place.
  if (!bar) {
    CurrentTokenLevel = token.TokenLevel;
    CurrentTokenExp = token.TokenExp;
    IsShowFlyEffect = false;
    return;
  }
  if (token.TokenLevel != CurrentTokenLevel) {
    // Fill the shown level, then start the next one from empty.
    const int need = LevelExp(CurrentTokenLevel);
    bar->SetMax(need > 0 ? need : 1);
    // Raised before the tween starts, so its callback draws the new level and the next call
    // compares against it.
    ++CurrentTokenLevel;
    bar->TweenValue(need > 0 ? need : 1, kBarSeconds, [this, bar, levelText] {
      ShowBarLevel(*bar, CurrentTokenLevel, 0);
      if (levelText) levelText->SetText(std::to_string(CurrentTokenLevel));
      AddTokenExp();
    });
    return;
  }
  const int need = LevelExp(token.TokenLevel);
  bar->SetMax(need > 0 ? need : 1);
  // The last step. At the cap there is no next level to earn towards, so the bar runs to its full
  // value of 1.
  bar->TweenValue(need > 0 ? token.TokenExp : 1, kBarSeconds);
  CurrentTokenLevel = token.TokenLevel;
  CurrentTokenExp = token.TokenExp;
  IsShowFlyEffect = false;
}

void DailyquestWin::OnClickTokenBG() {
  Hide();
  if (BrindleUI::PanelBase* panel = BrindleUI::PanelManager::Instance().CurrentScene()) panel->ShowWindow("TokenWin");
}

void DailyquestWin::OnClickReturnBtn() {
  // The hub goes back to its closed page and level scene type before this window hides.
  if (BaseWin* hub = Hub()) hub->OnCloseQuset();
  Hide();
}
