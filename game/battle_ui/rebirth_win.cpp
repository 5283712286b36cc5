/*
 * Runs the revive offer from showing to settlement. Showing the window pauses game time, restarts
 * the countdown and picks the free, video or diamond page from today's counters; a button or the
 * expired countdown then decides. Outside the tutorial, a revive charges its counter or diamonds,
 * takes one from the battle's revive count, reports the way taken and hides the window, which lets
 * time run again. The counters live in the shared day-refresh data and are saved as soon as they
 * change.
 */
#include "game/battle_ui/rebirth_win.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/application.h"
#include "engine/scene/world.h"
#include "engine/widgets/widget.h"
#include "game/battle_ui/battle_windows.h"
#include "game/core/blog.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/data/data_cache.h"
#include "game/data/server_data_manager.h"
#include "game/data/server_main_player_data.h"
#include "game/data/server_progress_datas.h"
#include "game/data/tables.h"
#include "game/levels/scene_battle.h"
#include "game/menus/items/day_refresh_data_manager.h"
#include "game/menus/items/item_manager.h"
#include "game/services/ad_mgr.h"
#include "game/services/analytics_services.h"

BRINDLE_REGISTER_WINDOW(RebirthWin);

using BattleWindows::OnClick;
using BattleWindows::Required;

namespace {
// How the player came back, or did not, for the respawn report.
enum RespawnType { kTimedOut = 0, kGaveUp = 1, kFree = 2, kVideo = 3, kDiamonds = 4 };
}  // namespace

void RebirthWin::OnInit() {
  UiBase::OnInit();
  OnClick(*this, "Return", [this] { OnGiveupBtnClick(); });
  OnClick(*this, "Giveup", [this] { OnGiveupBtnClick(); });
  OnClick(*this, "FreeRebirth", [this] { OnRebirthBtnClick(); });
  OnClick(*this, "ADRebirth", [this] { OnADRebirthBtnClick(); });
  OnClick(*this, "GemRebirth", [this] { OnGemRebrithBtnClick(); });
}

void RebirthWin::OnShown() {
  UiBase::OnShown();
  // The countdown and the video flag start afresh at each showing, so nothing left from an earlier
  // one counts.
  updateTime = MaxTime;
  videoShowing = false;
  InitWinState();
  SceneMgr::I().PaushGameTime(true);
}

void RebirthWin::OnHide() {
  UiBase::OnHide();
  SceneMgr::I().PaushGameTime(false);
}

// The list is comma-separated text: "100,200" gives {100, 200}. Entries are parsed as floats and
// cut to whole numbers, so 12.9 would become 12. The vector is cleared first, so no earlier prices
// survive a false return.
bool RebirthWin::ReadPrices(std::vector<int>& prices) const {
  prices.clear();
  const TableDayRefreshData* row = Table::DataCache::Get<TableDayRefreshData>(DayRefreshDataMananger::GemRebrithLevel);
  if (!row || row->ExtendedData.empty()) return false;
  for (std::string_view entry : ScriptlingExtents::Split(row->ExtendedData, ','))
    prices.push_back(static_cast<int>(ScriptlingExtents::ParseFloat(entry)));
  return !prices.empty();
}

void RebirthWin::InitWinState() {
  // The reset comes before any counter is read, so the page is chosen from the counters as it
  // leaves them.
  DayRefreshDataMananger::I().ResetDayRefreshData();
  ServerDatas::ServerDayRefreshData& day = ServerDataManager::I().DayRefreshData();
  engine::widgets::Controller& page = BattleWindows::ControllerOf(*this, "RebirthBtn");
  // The tutorial gets the free page whatever the counter says, and OnRebirthBtnClick charges
  // nothing there.
  if (SceneMgr::I().IsNewGuide() || day.FreeRebrithCount > 0) {
    page.SetSelectedPage("Free");
    return;
  }
  if (day.ADRebrithCount > 0) {
    page.SetSelectedPage("AD");
    Required(*this, "AdCount").SetText(std::to_string(day.ADRebrithCount));
    return;
  }
  page.SetSelectedPage("Gem");
  std::vector<int> prices;
  // Without a price list GemRebrithCount keeps the value it had, which is 1000 until a price has
  // been read.
  if (ReadPrices(prices)) {
    const int last = static_cast<int>(prices.size()) - 1;
    // The saved level is an index into the price list. With three prices, a level of 3 is pulled
    // back to 2 and saved, so the lookup below stays inside the list.
    if (day.GemRebrithLevel >= static_cast<int>(prices.size())) {
      day.GemRebrithLevel = last;
      day.SaveData();
    }
    const int price = prices[static_cast<size_t>(std::max(day.GemRebrithLevel, 0))];
    if (price <= 0)
      BLog::LogError("每日刷新表配置出错，钻石数不能小于等于0 level:" + std::to_string(day.GemRebrithLevel));
    GemRebrithCount = price;
  }
  engine::widgets::Widget& gem = Required(*this, "GemRebirth");
  const bool affordable = ServerDataManager::I().MainPlayerData().DiamondCount >= GemRebrithCount;
  gem.SetGreyed(!affordable);
  gem.SetTouchable(affordable);
  gem.SetText("X " + std::to_string(GemRebrithCount));
}

void RebirthWin::OnUpdate() {
  // The countdown stands still while a video plays: the battle must not be lost
  // and paid out behind it, to be revived afterwards behind the result.
  if (videoShowing) return;
  updateTime -= engine::Application::Current().world().clock().physicsStep;
  if (updateTime <= 0) {
    Giveup(true);
    return;
  }
  // The fraction is cut off: 4.98 shows as 4, and the last part of a second shows as 0 before the
  // offer ends.
  Required(*this, "TimeCount").SetText(std::to_string(static_cast<int>(std::trunc(updateTime))));
}

void RebirthWin::Giveup(bool IsTimeOut) {
  // The offer is hidden, and its pause lifted, before the revive or the result window follows.
  Hide();
  if (SceneMgr::I().IsNewGuide()) {
    SceneMgr::I().MainPlayerRebirth(1);
  } else {
    SceneMgr::I().ShowFinalWin(false);
  }
  AnalyticsServices::I().LevelRespawn(IsTimeOut ? kTimedOut : kGaveUp);
}

// Does nothing when no battle is current.
void RebirthWin::DeductionRebrithCount() {
  if (SceneBattle* battle = BattleWindows::CurrentBattle()) battle->PlayerRebrithCount -= 1;
}

void RebirthWin::OnRebirthBtnClick() {
  SceneMgr::I().MainPlayerRebirth(1);
  AnalyticsServices::I().LevelRespawn(kFree);
  if (!SceneMgr::I().IsNewGuide()) {
    DeductionRebrithCount();
    ServerDatas::ServerDayRefreshData& day = ServerDataManager::I().DayRefreshData();
    day.FreeRebrithCount -= 1;
    day.SaveData();
  }
  Hide();
}

void RebirthWin::OnADRebirthBtnClick() {
  if (ServerDataManager::I().DayRefreshData().ADRebrithCount == 0) return;
  // Set before the video is requested, so that even a callback run at once leaves the flag
  // cleared.
  videoShowing = true;
  engine::Ref<RebirthWin> self(this);
  ADMgr::I().ShowRewardedVideo(
      [self](bool earned) {
        RebirthWin* win = self.Get();
        // The video outlasts this call, so the callback checks that the window still exists before
        // using it.
        if (!win) return;
        win->videoShowing = false;
        // An unearned video costs nothing: the counter is untouched and the countdown goes on from
        // where it stood.
        if (!earned) return;
        ServerDatas::ServerDayRefreshData& day = ServerDataManager::I().DayRefreshData();
        day.ADRebrithCount -= 1;
        day.SaveData();
        SceneMgr::I().MainPlayerRebirth(1);
        win->DeductionRebrithCount();
        AnalyticsServices::I().LevelRespawn(kVideo);
        win->Hide();
      },
      "Rebirth");
}

void RebirthWin::OnGemRebrithBtnClick() {
  // Payment comes first; when it fails, the price level, the revive count and the window stay as
  // they are.
  if (!ItemManager::I().UseDiamond(GemRebrithCount)) {
    BLog::LogError("钻石复活，钻石数量不够！钻石数量：" +
                   std::to_string(ServerDataManager::I().MainPlayerData().DiamondCount));
    return;
  }
  std::vector<int> prices;
  if (ReadPrices(prices)) {
    ServerDatas::ServerDayRefreshData& day = ServerDataManager::I().DayRefreshData();
    // Each diamond revive moves to the next price and stays on the last: with three prices the
    // level goes 0, 1, 2 and then remains 2.
    if (day.GemRebrithLevel + 1 < static_cast<int>(prices.size())) {
      day.GemRebrithLevel += 1;
      day.SaveData();
    }
  }
  SceneMgr::I().MainPlayerRebirth(1);
  AnalyticsServices::I().LevelRespawn(kDiamonds);
  DeductionRebrithCount();
  Hide();
}
