/*
 * Turns the time since a saved start stamp into idle rewards. Init resumes the saved start and
 * StartAFK sets a new one, while InitAFKTime recomputes the elapsed seconds from the server clock,
 * so the time never depends on counted steps. Entries with a chance of 100 or more are paid by
 * elapsed time, the others are rolled in advance into the save record with a time of day. Claiming
 * reads both kinds, grants them and then restarts the accrual.
 */
#include "game/menus/idle/afk_manager.h"

#include <algorithm>
#include <string>

#include <fmt/chrono.h>

#include "engine/base/random.h"
#include "engine/base/value.h"
#include "game/core/blog.h"
#include "game/core/config_values.h"
#include "game/core/scene_mgr.h"
#include "game/data/server_data_manager.h"
#include "game/data/server_time_manager.h"
#include "game/data/tables.h"
#include "game/menus/items/item_manager.h"
#include "game/menus/level/main_ui.h"
#include "game/menus/scene_main_ui.h"
#include "game/services/analytics_services.h"

ENGINE_REGISTER_COMPONENT(AFKManager, "AFKManager");

namespace {

// One drop entry of the idle table: "minimum,maximum,chance". False for an
// entry without exactly three whole numbers.
struct DropCount {
  int min = 0, max = 0, chance = 0;
};
bool ParseDropCount(std::string_view entry, DropCount& out) {
  const auto fields = engine::Split(entry, ',');
  if (fields.size() != 3) return false;
  int64_t v[3];
  for (size_t i = 0; i < 3; ++i)
    if (!engine::ParseInt(fields[i], v[i])) return false;
  // Written only after all three fields parse, so a failed entry leaves the caller's values alone.
  out = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2])};
  return true;
}

// The views point into the row's own string, so they must not outlive the row. An empty cell gives
// no entries.
std::vector<std::string_view> DropEntries(const TableAFKAward& row) {
  if (row.DropItemCount.empty()) return {};
  return engine::Split(row.DropItemCount, ';');
}

const TableItem* ItemRow(uint32_t id) { return Table::DataCache::Get<TableItem>(id); }
// An ID without an item row counts as not stackable.
bool IsStackable(uint32_t id) {
  const TableItem* row = ItemRow(id);
  return row && row->ItemType == static_cast<int32_t>(eBagItemType::Item);
}

engine::Random& Dice() { return engine::Application::Current().random(); }

}  // namespace

void AFKManager::Describe(engine::Fields<AFKManager>& f) { (void)f; }

float AFKManager::MAXAfkTime() const {
  return static_cast<float>(GameConfigs::Current().GetInt(GameConfigs::kIdleCapHours)) * 3600.0f;
}

void AFKManager::Init() {
  auto& saved = ServerDataManager::I().PlayerAFKData();
  // Set before InitAFKTime, which switches it off again when the saved time already exceeds the
  // cap.
  bUpdate = true;
  StartTimeStamp = saved.CurrentAFKTime;
  InitAFKTime();
  dropsBound_ = saved.AFKTotalDropAwards.has_value();
}

AFKManager::Drops* AFKManager::AwardDrops() {
  if (!dropsBound_) return nullptr;
  // The manager's list and the record's are one: what is rolled is saved with it.
  auto& saved = ServerDataManager::I().PlayerAFKData().AFKTotalDropAwards;
  return saved ? &*saved : nullptr;
}

void AFKManager::InitAFKTime() {
  // While the player is offline or nothing has started, the last elapsed time is kept.
  if (StartTimeStamp <= 0 || !ServerTimeManager::I().IsPlayerOnLine()) return;
  // Stamps subtract in 64 bits before they become seconds in a float.
  const int64_t elapsed = ServerTimeManager::I().GetCurrentTimeStamp() - StartTimeStamp;
  TimeNowInSec = static_cast<float>(elapsed);
  // The clock stands before the start. StartAFK takes a new stamp from the same clock and calls
  // back here, where the elapsed time is then no longer negative.
  if (elapsed < 0) {
    BLog::LogError("初始化挂机系统出错,时间穿越了! 重新获得挂机起始时间");
    StartAFK();
    return;
  }
  // With a cap of 28800 seconds, 30000 elapsed seconds become 28800 and the accrual stops.
  if (TimeNowInSec > MAXAfkTime()) {
    TimeNowInSec = MAXAfkTime();
    bUpdate = false;
  }
}

void AFKManager::StartAFK() {
  StartTimeStamp = ServerTimeManager::I().GetCurrentTimeStamp();
  InitAFKTime();
  bUpdate = true;
  auto& saved = ServerDataManager::I().PlayerAFKData();
  const int area = ServerDataManager::I().LevelData().CurrentLevelIndex;
  // A saved time of 0 means there was no earlier accrual, so the first start always goes on to
  // roll drops.
  const bool sameDay = saved.CurrentAFKTime != 0 && !ServerTimeManager::I().IsBeforeDay(saved.CurrentAFKTime);
  // Same day and same area: the rolled list stays and only the start moves. GetRareItems then
  // skips what fell before the new start, so claimed drops are not paid again.
  if (sameDay && saved.CurrentAFKLevelIndex == area) {
    saved.CurrentAFKTime = StartTimeStamp;
    saved.SaveData();
    return;
  }
  SetCurrentAFKScene(area);
  // The new start is saved even when nothing could be rolled: otherwise the next
  // menu entry would resume the old start and pay the same time again.
  if (saved.CurrentAFKTime != StartTimeStamp) {
    saved.CurrentAFKTime = StartTimeStamp;
    saved.SaveData();
  }
}

// Replaces the day's rolled drops with new ones for an area and saves them with the area and
// start. An area without a row changes nothing.
void AFKManager::SetCurrentAFKScene(int levelindex) {
  const auto* row = Table::DataCache::Get<TableAFKAward>(static_cast<uint32_t>(levelindex));
  if (!row) return;
  auto& saved = ServerDataManager::I().PlayerAFKData();
  if (!saved.AFKTotalDropAwards) saved.AFKTotalDropAwards.emplace();
  saved.AFKTotalDropAwards->clear();
  dropsBound_ = true;
  const auto entries = DropEntries(*row);
  const size_t n = row->DropItemID.size();
  const float cap = MAXAfkTime();
  // The four lists are parallel, one position per drop. If their lengths differ, no timed drop is
  // rolled and only the substitute below can apply.
  if (row->DropItemInterval.size() == n && entries.size() == n && row->MaxDropItemCount.size() == n) {
    for (size_t i = 0; i < n; ++i) {
      DropCount drop;
      // Entries with a chance of 100 or more are steady income, which GetNormalItems pays from the
      // elapsed time.
      if (!ParseDropCount(entries[i], drop) || drop.chance >= 100 || !ItemRow(row->DropItemID[i])) continue;
      const int interval = row->DropItemInterval[i];
      if (interval <= 0) continue;
      // One roll per full interval within the cap: 28800 seconds at an interval of 600 give 48
      // rolls.
      const int chances = static_cast<int>(cap / static_cast<float>(interval));
      int64_t total = 0;
      for (int j = 0; j < chances; ++j) {
        const int r = Dice().Range(0, 100);
        // With a chance of 30, a roll of 30 still drops and a roll of 31 does not.
        if (drop.chance < r) continue;
        const int amount = Dice().Range(drop.min, drop.max);
        if (amount < 1) continue;
        const float at = static_cast<float>(interval) * static_cast<float>(j);
        // The last drop is cut to what the maximum leaves: with a maximum of 10, 8 already rolled
        // and 5 more due, 2 are added and the item is finished.
        if (total + amount > row->MaxDropItemCount[i]) {
          const int64_t rest = row->MaxDropItemCount[i] - total;
          if (rest >= 1) AddAfkAwardData(row->DropItemID[i], static_cast<int>(rest), at);
          break;
        }
        total += amount;
        AddAfkAwardData(row->DropItemID[i], amount, at);
      }
    }
  }
  // When the rolls gave nothing, one rare item is put in at a random whole second within the cap,
  // so the list does not stay empty.
  if (saved.AFKTotalDropAwards->empty() && !row->RareItems.empty()) {
    if (row->RareItems.size() != row->RareItemCount.size()) {
      BLog::LogError("补偿稀有道具配置问题,RareItems数量和RareItemCount数量不一致!");
      return;
    }
    const int pick = Dice().Range(0, static_cast<int>(row->RareItems.size()));
    const float at = Dice().Range(1.0f, cap);
    AddAfkAwardData(row->RareItems[static_cast<size_t>(pick)], row->RareItemCount[static_cast<size_t>(pick)],
                    static_cast<float>(static_cast<int>(at)));
  }
  saved.CurrentAFKLevelIndex = levelindex;
  saved.CurrentAFKTime = StartTimeStamp;
  saved.SaveData();
}

// Adds to the list inside the save record but does not save; SetCurrentAFKScene saves once after
// its rolls. Without a bound list the drop is discarded.
void AFKManager::AddAfkAwardData(uint32_t itemID, int count, float getTimeInSec) {
  Drops* drops = AwardDrops();
  if (!drops) return;
  auto drop = std::make_shared<ServerDatas::ServerAfkData>();
  drop->ItemID = itemID;
  drop->ItemCount = count;
  drop->GetTimeInSec = getTimeInSec;
  drops->push_back(std::move(drop));
}

const TableAFKAward* AFKManager::GetCurrentAfkAwardData() const {
  // Uses the area saved with the accrual, not the one the player is in now. The test keeps a
  // negative index from turning into a huge unsigned key.
  const int area = ServerDataManager::I().PlayerAFKData().CurrentAFKLevelIndex;
  return area < 0 ? nullptr : Table::DataCache::Get<TableAFKAward>(static_cast<uint32_t>(area));
}

std::vector<ItemPtr>& AFKManager::CreateTempItem(uint32_t itemid, int itemcount, std::vector<ItemPtr>& list) {
  if (itemcount <= 0 || !ItemRow(itemid)) return list;
  // A stackable item becomes one entry with the full count, any other one entry per piece: 3
  // pieces give 3 entries of 1.
  if (IsStackable(itemid)) {
    list.push_back(std::make_shared<ItemBase>(itemid, 0, 1, itemcount));
    return list;
  }
  for (int i = 0; i < itemcount; ++i) list.push_back(std::make_shared<ItemBase>(itemid, 0, 1, 1));
  return list;
}

ItemPtr AFKManager::HasItem(const std::vector<ItemPtr>& list, uint32_t itemid) {
  for (const ItemPtr& item : list)
    if (item && item->ItemID == itemid) return item;
  return nullptr;
}

std::vector<ItemPtr> AFKManager::GetNormalItems() {
  std::vector<ItemPtr> items;
  const TableAFKAward* row = GetCurrentAfkAwardData();
  if (!row) return items;
  const auto entries = DropEntries(*row);
  for (size_t i = 0; i < row->DropItemID.size(); ++i) {
    const uint32_t id = row->DropItemID[i];
    if (std::find(row->RareItems.begin(), row->RareItems.end(), id) != row->RareItems.end()) continue;
    DropCount drop;
    if (i >= entries.size() || !ParseDropCount(entries[i], drop) || drop.chance < 100) continue;
    if (i >= row->DropItemInterval.size() || i >= row->MaxDropItemCount.size() || row->DropItemInterval[i] <= 0)
      continue;
    // Only full intervals pay: 1500 seconds at 600 give 2.
    const int64_t times = static_cast<int64_t>(TimeNowInSec / static_cast<float>(row->DropItemInterval[i]));
    int64_t count = 0;
    if (times >= 1) {
      // The amount is rolled once and multiplied, not rolled per interval: 3 over 2 intervals
      // makes 6, cut to 5 if that is the maximum.
      const int64_t multiplier = Dice().Range(drop.min, drop.max);
      count = std::min<int64_t>(row->MaxDropItemCount[i], multiplier * times);
    }
    CreateTempItem(id, static_cast<int>(count), items);
  }
  return items;
}

std::vector<ItemPtr> AFKManager::GetRareItems() {
  std::vector<ItemPtr> items;
  Drops* drops = AwardDrops();
  if (!drops) return items;
  const ServerTimeManager& time = ServerTimeManager::I();
  const float start = time.GetDeltaTimeInDay(StartTimeStamp);
  const float now = time.GetDeltaTimeInDay(time.GetCurrentTimeStamp());
  const bool earlierDay = time.IsBeforeDay(StartTimeStamp);
  for (const auto& drop : *drops) {
    if (!drop) continue;
    const float t = drop->GetTimeInSec;
    // How often the drop is due. Within one day it must lie after the start and not after now, so
    // a drop exactly at a claim is paid by that claim and not by the next. Across days it can be
    // due twice: with start 3000 and now 5000, a drop at 4000 counts for the first day and for
    // today.
    int times = 0;
    if (!earlierDay) {
      times = start < t && t <= now ? 1 : 0;
    } else {
      // Overnight: what fell after the start on the first day, and what has fallen today.
      times = (t <= now ? 1 : 0) + (t > start ? 1 : 0);
    }
    for (int k = 0; k < times; ++k) CreateTempItem(drop->ItemID, drop->ItemCount, items);
  }
  return items;
}

std::vector<ItemPtr> AFKManager::GetCurrentAwards() {
  InitAFKTime();
  std::vector<ItemPtr> merged;
  if (!AwardDrops()) return merged;
  std::vector<ItemPtr> all = GetNormalItems();
  for (ItemPtr& item : GetRareItems()) all.push_back(std::move(item));
  for (const ItemPtr& item : all) {
    if (IsStackable(item->ItemID)) {
      if (ItemPtr first = HasItem(merged, item->ItemID)) {
        // Merged on the temporary copies: the saved drops are never touched.
        first->ItemCount = static_cast<int32_t>(
            std::min<int64_t>(static_cast<int64_t>(first->ItemCount) + item->ItemCount, INT32_MAX));
        continue;
      }
    }
    merged.push_back(item);
  }
  return merged;
}

void AFKManager::GetAllAFKAwards(bool IsDouble, std::vector<uint32_t>& itemids, std::vector<int32_t>& itemcounts) {
  InitAFKTime();
  // Read once and used for both granting and showing, because each reading rolls the steady
  // amounts anew.
  const std::vector<ItemPtr> awards = GetCurrentAwards();
  for (const ItemPtr& award : awards) {
    ItemManager::I().CreateItemEx(award->ItemID, award->ItemCount);
    if (IsDouble) ItemManager::I().CreateItemEx(award->ItemID, award->ItemCount);
    // Computed in 64 bits, since doubling a large count could overflow; the shown value is clamped
    // below.
    const int64_t shown = static_cast<int64_t>(award->ItemCount) * (IsDouble ? 2 : 1);
    if (shown <= 0) continue;
    if (IsStackable(award->ItemID)) {
      itemids.push_back(award->ItemID);
      itemcounts.push_back(static_cast<int32_t>(std::min<int64_t>(shown, INT32_MAX)));
    } else {
      for (int64_t i = 0; i < shown; ++i) {
        itemids.push_back(award->ItemID);
        itemcounts.push_back(1);
      }
    }
  }
  if (!awards.empty()) {
    // Reported before StartAFK, which resets the elapsed time. When nothing was due, neither
    // happens and the accrual runs on.
    AnalyticsServices::I().Tap_AFKCollection(TimeNowInSec);
    StartAFK();
  }
  if (itemids.empty()) return;
  if (auto* menu = dynamic_cast<SceneMainUI*>(SceneMgr::I().CurrentScene()))
    if (MainUI* overlay = menu->MainUIScript()) overlay->UpdateAFKAward();
}

void AFKManager::ShowAFKData() {
  const auto& saved = ServerDataManager::I().PlayerAFKData();
  const ServerTimeManager& time = ServerTimeManager::I();
  const std::string start = fmt::format("{:%Y-%m-%d %H:%M:%S}", time.GetDateTimeByTimeStamp(saved.CurrentAFKTime));
  std::string text = "起始时间:" + start + "\n";
  text += "挂机关卡索引:" + std::to_string(saved.CurrentAFKLevelIndex) + "\n";
  if (saved.AFKTotalDropAwards)
    for (size_t i = 0; i < saved.AFKTotalDropAwards->size(); ++i) {
      const auto& drop = (*saved.AFKTotalDropAwards)[i];
      if (!drop) continue;
      text += "稀有道具 ID:" + std::to_string(drop->ItemID) + " 索引：" + std::to_string(i) +
              " 产出时间:" + ServerTimeManager::GetTimeString(drop->GetTimeInSec) + "\n";
    }
  BLog::LogError(text);
}

void AFKManager::OnPhysicsStep() {
  if (!bUpdate) return;
  // At the cap exactly, InitAFKTime leaves the accrual running, so the step after it switches it
  // off here.
  if (TimeNowInSec < MAXAfkTime()) {
    InitAFKTime();
    return;
  }
  TimeNowInSec = MAXAfkTime();
  bUpdate = false;
}
