/*
 * Refills the saved daily counters from their table rows when the last refill was on an earlier
 * day. Init installs the same refill as a hook on the save records, and the day check inside it
 * turns further calls on the same day into no-ops.
 */
#include "game/menus/items/day_refresh_data_manager.h"

#include "game/data/server_data_manager.h"
#include "game/data/server_time_manager.h"
#include "game/data/tables.h"

void DayRefreshDataMananger::Init() {
  // A fresh record is filled at once rather than saved blank.
  ServerDataManager::I().ResetDayRefreshData = [] { DayRefreshDataMananger::I().ResetDayRefreshData(); };
}

bool DayRefreshDataMananger::CheckNeedRefresh() const {
  return ServerTimeManager::I().IsBeforeDay(ServerDataManager::I().DayRefreshData().LastRefreshTimeStamp);
}

void DayRefreshDataMananger::ResetDayRefreshData() {
  if (!CheckNeedRefresh()) return;
  auto& record = ServerDataManager::I().DayRefreshData();
  // A missing row leaves its counter as it is.
  auto fill = [](uint32_t id, int32_t& counter) {
    if (const auto* row = Table::DataCache::Get<TableDayRefreshData>(id)) counter = row->value;
  };
  fill(FreeRebrithID, record.FreeRebrithCount);
  fill(AdFreeRebrith, record.ADRebrithCount);
  fill(AdLevelAwardID, record.ADLevelAwardCount);
  fill(GemRebrithLevel, record.GemRebrithLevel);
  fill(AddStrengthCountID, record.AddStrengthCount);
  fill(AdAccAllPickID, record.AdAccAllPickCount);
  fill(AdAddStrengthCountID, record.ADAddStrengthCount);
  // Stamped after the counters are filled, even if a row was missing, so the refill is not
  // repeated that day.
  record.LastRefreshTimeStamp = ServerTimeManager::I().GetCurrentTimeStamp();
  record.SaveData();
}
