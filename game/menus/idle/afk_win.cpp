/*
 * Shows the idle rewards due and lets the player claim them, singly or doubled after a rewarded
 * video. The window holds no reward state: it redraws from AFKManager at intervals while open, and
 * claiming goes through the manager before the result is shown. The hub button that opens it is
 * handled here too, behind an online check.
 */
#include "game/menus/idle/afk_win.h"

#include "engine/base/value.h"
#include "engine/scene/application.h"
#include "engine/scene/world.h"
#include "engine/widgets/kinds.h"
#include "game/core/event_manager.h"
#include "game/core/panel_manager.h"
#include "game/core/ui_manager.h"
#include "game/data/server_time_manager.h"
#include "game/data/tables.h"
#include "game/menus/hub/base_win.h"
#include "game/menus/idle/afk_manager.h"
#include "game/menus/items/item_manager.h"
#include "game/services/ad_mgr.h"
#include "game/services/analytics_services.h"

BRINDLE_REGISTER_WINDOW(AfkWin);

using BrindleUI::EventManager;
using BrindleUI::GameEventType;
using engine::widgets::Component;
using engine::widgets::List;
using engine::widgets::Widget;

void AfkWin::OnInit() {
  UiBase::OnInit();
  AwardList = GetObjectByName<List>("Award");
  if (Widget* apply = GetObjectByName("Apply_Btn")) apply->onClick.Add(this, [this] { OnApplyBtnClick(); });
  if (Widget* fast = GetObjectByName("Fast_Btn")) fast->onClick.Add(this, [this] { OnDoubleApplyBtnClick(); });
  if (Widget* close = GetObjectByName(CloseBtnName)) close->onClick.Add(this, [this] { OnBtnClose(); });
}

void AfkWin::OnShown() {
  UiBase::OnShown();
  // Idle time can't be brought up to date offline, so the window closes before it raises the scene
  // mask or draws anything.
  if (!ServerTimeManager::I().IsPlayerOnLine()) {
    Hide();
    return;
  }
  EventManager::DispatchEvent<bool>(GameEventType::ShowSceneUIMask, true);
  CurrentTime = 0;
  InitAFKWin();
}

void AfkWin::OnHide() {
  UiBase::OnHide();
  EventManager::DispatchEvent<bool>(GameEventType::ShowSceneUIMask, false);
}

void AfkWin::InitAFKWin() {
  AFKManager& afk = AFKManager::I();
  if (Widget* max = GetObjectByName("MaxTime")) max->SetVisible(afk.IsTimeOver());
  // The list is rebuilt from pooled slots at every refresh; without this the awards would pile up.
  if (AwardList) AwardList->RemoveChildrenToPool();
  const TableAFKAward* row = afk.GetCurrentAfkAwardData();
  // Without an area row or a bound drop list, the award list stays empty and the income texts keep
  // their values.
  if (!row || !afk.AwardDrops()) return;
  if (AwardList)
    for (const ItemPtr& award : afk.GetCurrentAwards())
      if (Widget* slot = AwardList->AddItemFromPool())
        BaseWin::SetItemInfo(*slot, award->ItemID, award->ItemCount, true);
  // The per-interval income: the smallest amount of the gold and experience drops.
  const auto entries =
      row->DropItemCount.empty() ? std::vector<std::string_view>{} : engine::Split(row->DropItemCount, ';');
  for (size_t i = 0; i < row->DropItemID.size() && i < entries.size(); ++i) {
    const uint32_t id = row->DropItemID[i];
    // Only gold and player experience have an income block; other drops are passed over.
    const char* block = id == ItemManager::GoldItemID    ? "GoldIncom"
                        : id == ItemManager::PlayerExpID ? "ExpIncome"
                                                         : nullptr;
    if (!block) continue;
    auto* income = GetObjectByName<Component>(block);
    Widget* count = income ? income->GetChild("Count") : nullptr;
    // The first field is the minimum, so an entry "5,9,100" shows 5.
    if (count) count->SetText(std::string(engine::Split(entries[i], ',')[0]));
  }
}

void AfkWin::OnUpdate() {
  UiBase::OnUpdate();
  // The time text follows every frame, but the costlier award list is rebuilt only once
  // UPDATEUITIME has passed.
  if (Widget* time = GetObjectByName("TimeCount"))
    time->SetText(ServerTimeManager::GetTimeString(AFKManager::I().TimeNowInSec));
  CurrentTime += engine::Application::Current().world().clock().frameTime;
  if (CurrentTime >= UPDATEUITIME) {
    InitAFKWin();
    CurrentTime = 0;
  }
}

// The items are already granted when this runs; it only displays them. With nothing to show the
// window closes at once, otherwise it stays until the award display calls back.
void AfkWin::ShowClaimed(const std::vector<uint32_t>& itemids, const std::vector<int32_t>& counts) {
  if (itemids.empty()) {
    Hide();
    return;
  }
  // The callback runs later, when the window may be gone, so it holds a checked reference instead
  // of this.
  engine::Ref<AfkWin> self(this);
  BaseWin::GetAwards(itemids, counts, [self] {
    if (AfkWin* window = self.Get()) window->Hide();
  });
}

void AfkWin::OnApplyBtnClick() {
  std::vector<uint32_t> ids;
  std::vector<int32_t> counts;
  AFKManager::I().GetAllAFKAwards(false, ids, counts);
  ShowClaimed(ids, counts);
}

void AfkWin::OnDoubleApplyBtnClick() {
  engine::Ref<AfkWin> self(this);
  ADMgr::I().ShowRewardedVideo(
      [self](bool earned) {
        AfkWin* window = self.Get();
        // Nothing is claimed unless the video was earned and the window still exists; the rewards
        // then stay due in the manager.
        if (!earned || !window) return;
        std::vector<uint32_t> ids;
        std::vector<int32_t> counts;
        AFKManager::I().GetAllAFKAwards(true, ids, counts);
        window->ShowClaimed(ids, counts);
      },
      "AFK");
}

// --- The hub's idle button -------------------------------------------------------------

void BaseWin::OnAfkBtnClick() {
  engine::Ref<BaseWin> self(this);
  ServerTimeManager::I().BeginCheckPlayerOnLine([self](bool online) {
    // The answer can arrive after the hub page is gone, so the page is tested as well. The tap is
    // counted only when the player is online.
    if (!online || !self) return;
    AnalyticsServices::I().Tap_AFKReward();
    if (BrindleUI::PanelBase* panel = BrindleUI::PanelManager::Instance().CurrentScene()) panel->ShowWindow("AfkWin");
  });
}
