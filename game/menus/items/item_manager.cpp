/*
 * Holds the bag in memory next to the saved item record, and routes the currency IDs to the
 * player's profile. A grant changes a profile amount, grows a saved stack or enters a new object;
 * a spend ends in a smaller amount or in the object's removal. Levelling up pays through the same
 * spend call, and refunds go through the same grant call. InitItemManager rebuilds the bag from
 * the saved record, so that record must be loaded before it runs.
 */
#include "game/menus/items/item_manager.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/base/value.h"
#include "game/core/blog.h"
#include "game/core/event_manager.h"
#include "game/core/scene_mgr.h"
#include "game/core/ui_manager.h"
#include "game/data/localization_manager.h"
#include "game/data/server_data_manager.h"
#include "game/data/tables.h"
#include "game/menus/items/player_calls.h"
#include "game/menus/tasks/task_manager.h"

using BrindleUI::EventManager;
using BrindleUI::GameEventType;

namespace {

constexpr int32_t kMaxCount = std::numeric_limits<int32_t>::max();

// Counts are 32-bit in the save; a grant that would pass the largest stops there.
int32_t SaturatingAdd(int32_t a, int64_t b) {
  // The sum is taken in 64 bits so that it cannot overflow before it is clamped: 2147483600 + 100
  // becomes 2147483647.
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), kMaxCount));
}

const TableItem* ItemRow(uint32_t id) { return Table::DataCache::Get<TableItem>(id); }

bool IsTemp(const ItemBase& item) { return item.ItemCfg && item.ItemCfg->IsTempItem; }

void RaiseItem(GameEventType type, const ItemPtr& item) { EventManager::DispatchEvent<ItemPtr>(type, item); }

void RaisePlayerDataChanged() { EventManager::DispatchEvent(GameEventType::PlayerDataChanged); }

// The profile amount behind a currency item ID, or null for anything else.
int32_t* ProfileAmount(ServerDatas::ServerMainPlayerData& player, uint32_t itemID) {
  switch (itemID) {
    case ItemManager::GoldItemID: return &player.coinCount;
    case ItemManager::DiamondItemID: return &player.DiamondCount;
    case ItemManager::PlayerExpID: return &player.PlayerExp;
    case ItemManager::PlayerStrengthID: return &player.PlayerStrength;
    default: return nullptr;
  }
}

std::string Shortened(double value, const char* unit) {
  char text[48];
  std::snprintf(text, sizeof text, "%.2f%s", value, unit);
  return text;
}

// Copies out the cost of reaching `level`. A row counts as found only when its ID and count lists
// are non-empty and equally long, so the caller can pair them by index; otherwise both outputs are
// left untouched.
template <class Row>
bool LevelCost(uint32_t level, std::vector<uint32_t>& ids, std::vector<int32_t>& counts, bool& found) {
  const Row* row = Table::DataCache::Get<Row>(level);
  found = row && !row->NeedItemIDs.empty() && row->NeedItemIDs.size() == row->NeedItemCount.size();
  if (!found) return false;
  ids = row->NeedItemIDs;
  counts = row->NeedItemCount;
  return true;
}

template <class Row>
void SumLevelCosts(int itemLevel, ItemCountList& sums) {
  for (const Row& row : Table::DataCache::GetTable<Row>()) {
    // A level's row holds the cost of reaching that level, so level 1 costs nothing and an item at
    // level 4 adds up rows 2, 3 and 4. The level is raised to at least 0 before the cast, because
    // a negative one would turn into a huge unsigned number and let every row through.
    if (row.Level < 2 || row.Level > static_cast<uint32_t>(std::max(itemLevel, 0))) continue;
    // Lists of unequal length are paired up to the end of the shorter one.
    const size_t n = std::min(row.NeedItemIDs.size(), row.NeedItemCount.size());
    for (size_t i = 0; i < n; ++i) sums.Add(row.NeedItemIDs[i], row.NeedItemCount[i]);
  }
}

}  // namespace

// --- ItemCountList -----------------------------------------------------------------

void ItemCountList::Add(uint32_t id, int64_t count) {
  for (auto& [key, value] : entries_) {
    if (key == id) {
      value += count;
      return;
    }
  }
  entries_.emplace_back(id, count);
}

int64_t ItemCountList::CountOf(uint32_t id) const {
  for (const auto& [key, value] : entries_)
    if (key == id) return value;
  return 0;
}

// --- The bag ----------------------------------------------------------------------

ItemPtr ItemManager::Find(uint32_t uniqueID) const {
  for (const auto& [key, item] : items_)
    if (key == uniqueID) return item;
  return nullptr;
}

void ItemManager::Insert(uint32_t uniqueID, ItemPtr item) {
  // An ID already in the bag has its object replaced in place, which keeps its position in bag
  // order; a new ID goes to the end.
  for (auto& [key, held] : items_) {
    if (key == uniqueID) {
      held = std::move(item);
      return;
    }
  }
  items_.emplace_back(uniqueID, std::move(item));
}

void ItemManager::Erase(uint32_t uniqueID) {
  auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& entry) { return entry.first == uniqueID; });
  if (it != items_.end()) items_.erase(it);
}

ItemPtr ItemManager::FirstOfTableID(uint32_t itemID) const {
  for (const auto& [key, item] : items_)
    if (item->ItemID == itemID) return item;
  return nullptr;
}

uint32_t ItemManager::NextTempInstanceID() {
  ++tempItemInstanceID_;
  // The first call gives 101, and the one after 199 gives 101 again, so temporary IDs stay below
  // the saved range that begins at 200.
  if (tempItemInstanceID_ > TempItemInstanceIDLast) tempItemInstanceID_ = TempItemInstanceIDStart + 1;
  return tempItemInstanceID_;
}

// --- Loading ----------------------------------------------------------------------

void ItemManager::InitItemManager() {
  items_.clear();
  tempItemInstanceID_ = TempItemInstanceIDStart;
  // A copy: the CreateItem listeners may read the record while it loads.
  std::vector<std::shared_ptr<ServerDatas::ServerItemInfo>> saved;
  for (const auto& [id, info] : ServerDataManager::I().MainPlayerItems().Items) saved.push_back(info);
  for (const auto& info : saved) {
    // An entry that cannot be loaded is logged and passed over; the rest of the bag still loads.
    if (!info || !InitItem(*info)) BLog::LogError("初始化道具失败 id:{}", info ? info->ItemID : 0u);
  }
}

bool ItemManager::InitItem(const ServerDatas::ServerItemInfo& iteminfo) {
  const TableItem* row = ItemRow(iteminfo.ItemID);
  if (!row) {
    BLog::LogError("初始化背包道具失败 ID:{} 数据库ID：{}", iteminfo.ItemID, iteminfo.ItemUniqueID);
    return false;
  }
  ItemPtr item;
  if (row->ItemType == static_cast<int32_t>(eBagItemType::Equip))
    item = std::make_shared<EquipItemBase>(iteminfo.ItemID, iteminfo.ItemUniqueID, iteminfo.ItemLevel);
  else
    item = std::make_shared<ItemBase>(iteminfo.ItemID, iteminfo.ItemUniqueID, iteminfo.ItemLevel, iteminfo.ItemCount);
  Insert(iteminfo.ItemUniqueID, item);
  // Raised after Insert, so a listener that looks the item up already finds it. Temporary items
  // arrive without an event.
  if (!row->IsTempItem) RaiseItem(GameEventType::CreateItem, item);
  return true;
}

// --- Lookups ----------------------------------------------------------------------

ItemPtr ItemManager::GetItem(uint32_t UniqueID) const {
  if (UniqueID == 0) return nullptr;
  if (UniqueID <= PlayerStrengthUniqueID) {
    auto& player = ServerDataManager::I().MainPlayerData();
    // The unique IDs 1 to 4 run in the same order as the item IDs 100 to 103: unique ID 3 gives
    // 100 + (3 - 1) = 102. The range tests above also ensure that ProfileAmount does not return
    // null on the next line.
    const uint32_t itemID = GoldItemID + (UniqueID - GoldItemUniqueID);
    return std::make_shared<ItemBase>(itemID, UniqueID, 1, *ProfileAmount(player, itemID));
  }
  return Find(UniqueID);
}

ItemPtr ItemManager::GetItemByTableID(uint32_t ItemID) const {
  if (ItemID == GoldItemID) return GetItem(GoldItemUniqueID);
  if (ItemID == DiamondItemID) return GetItem(DiamondtemUniqueID);
  return FirstOfTableID(ItemID);
}

int ItemManager::GetItemCount(uint32_t itemID) const {
  // Reads the first held object only. Two separate pieces of the same equipment ID therefore give
  // 1, not 2.
  const ItemPtr item = GetItemByTableID(itemID);
  return item ? item->ItemCount : 0;
}

std::string ItemManager::GetItemCountString(int count) {
  // 1500 reads "1.50k" and 2500000 reads "2.50m", while a negative count gives an empty string.
  // The largest 32-bit value, where grants stop, has to be tested before the last line, or it
  // would be shown as an ordinary amount.
  if (count < 0) return {};
  if (count <= 999) return std::to_string(count);
  if (count <= 999'999) return Shortened(static_cast<float>(count) / 1000.0f, "k");
  if (count <= 999'999'999) return Shortened(static_cast<float>(count) / 1'000'000.0f, "m");
  if (count == kMaxCount) return "...";
  return Shortened(static_cast<float>(count) / 1'000'000'000.0f, "t");
}

std::vector<ItemPtr> ItemManager::GetItemsByString(const std::string& str) {
  std::vector<ItemPtr> items;
  if (str.empty()) return items;
  for (std::string_view entry : engine::Split(str, ';')) {
    const auto fields = engine::Split(entry, ',');
    // Parsed as 64-bit numbers so that the range can be tested before they are narrowed.
    // "100,50;210,2" gives two descriptions, 50 of item 100 and 2 of item 210.
    int64_t id = 0, count = 0;
    // A cell that is not a number is a broken table: the entry is skipped, never read as 0.
    if (fields.size() != 2 || !engine::ParseInt(fields[0], id) || !engine::ParseInt(fields[1], count) || id < 0 ||
        id > std::numeric_limits<uint32_t>::max() || count < std::numeric_limits<int32_t>::min() || count > kMaxCount) {
      BLog::LogError("创建道具失败，道具字符串:{}", str);
      continue;
    }
    items.push_back(std::make_shared<ItemBase>(static_cast<uint32_t>(id), 0, 0, static_cast<int32_t>(count)));
  }
  return items;
}

std::vector<ItemPtr> ItemManager::GetAllItemByType(eBagItemType type, int subType) const {
  // Stays empty for kinds other than equipment and weapons, so nothing is left out of those.
  std::vector<uint32_t> worn;
  if (type == eBagItemType::Equip || type == eBagItemType::Weapon) {
    const auto& role = ServerDataManager::I().MainPlayerData().CurrentRole();
    const auto& ids = type == eBagItemType::Equip ? role->CarEquipIDs : role->CarWeaponIDs;
    if (ids) worn = *ids;
  }
  std::vector<ItemPtr> found;
  for (const auto& [key, item] : items_) {
    if (item->Type() != type) continue;
    if (std::find(worn.begin(), worn.end(), key) != worn.end()) continue;
    if (subType > 0 && type == eBagItemType::Equip) {
      // ItemCfg cannot be null here: Type() answers None for an item without a row, and such an
      // item has already failed the type test.
      const auto* equip = Table::DataCache::Get<TableEquip>(item->ItemCfg->CorrelationID);
      // EquipSlot counts from 0 but subType from 1, which leaves 0 free to mean no filter: subType
      // 2 keeps the pieces of slot 1.
      if (!equip || equip->EquipSlot + 1 != subType) continue;
    } else if (subType > 0 && type == eBagItemType::Weapon) {
      const auto* weapon = Table::DataCache::Get<TableWeapon>(item->ItemCfg->CorrelationID);
      if (!weapon || weapon->weaponSubType != subType) continue;
    }
    found.push_back(item);
  }
  return found;
}

bool ItemManager::HasCompoundItem(eBagItemType type) const {
  std::map<uint32_t, int> counts;
  for (const auto& [key, item] : items_) {
    if (item->Type() != type) continue;
    // Counts objects, not the ItemCount inside them, so a stack of 5 counts once. Pieces worn by
    // the current vehicle are included.
    if (++counts[item->ItemID] >= CompoundItemCount) return true;
  }
  return false;
}

// --- Granting ---------------------------------------------------------------------

uint32_t ItemManager::CreateItem(uint32_t ItemID, int itemCount, int ItemLevel) {
  if (ItemID == 0 || itemCount <= 0) return 0;
  auto& data = ServerDataManager::I();
  // Gold and diamonds are changed in the profile directly, while experience and stamina are handed
  // to the loadout object. All four return before the item table is read, so they never become bag
  // entries.
  if (ItemID == GoldItemID || ItemID == DiamondItemID) {
    auto& player = data.MainPlayerData();
    int32_t* amount = ProfileAmount(player, ItemID);
    *amount = SaturatingAdd(*amount, itemCount);
    player.SaveData();
    RaisePlayerDataChanged();
    return ItemID == GoldItemID ? GoldItemUniqueID : DiamondtemUniqueID;
  }
  if (ItemID == PlayerExpID) {
    menus_player::AddPlayerExp(itemCount);
    // Experience from a claim is kept with the claim: the loadout does not save it.
    data.MainPlayerData().SaveData();
    return PlayerExpItemUniqueID;
  }
  if (ItemID == PlayerStrengthID) {
    menus_player::AddPlayerStrength(itemCount);
    return PlayerStrengthUniqueID;
  }
  const TableItem* row = ItemRow(ItemID);
  if (!row) return 0;
  const auto type = static_cast<eBagItemType>(row->ItemType);
  // A skin the player already owns is not granted again, and 0 tells the caller so. The scene
  // decides only whether this is logged as well.
  if (type == eBagItemType::CarSkin && menus_player::HasCarDataByID(row->CorrelationID)) {
    const SceneBase* mode = SceneMgr::I().CurrentScene();
    if (!mode || mode->m_CurrentType != eSceneType::eSceneType_MainUI) BLog::LogError("非主场景不能获得角色皮肤!");
    return 0;
  }
  auto& record = data.MainPlayerItems();
  if (type == eBagItemType::Item) {
    const ItemPtr stack = FirstOfTableID(ItemID);
    // A stack grows only when it is a saved one with an entry in the record. A temporary stack is
    // passed by, because units added to it would never be saved; the grant then becomes an entry
    // of its own.
    if (stack && !IsTemp(*stack)) {
      auto saved = record.Items.find(stack->ItemUniqueID);
      if (saved != record.Items.end() && saved->second) {
        stack->ItemCount = SaturatingAdd(stack->ItemCount, itemCount);
        // The record takes the new count before the event goes out, so a listener sees the same
        // number in the bag and in the record.
        saved->second->ItemCount = stack->ItemCount;
        RaiseItem(GameEventType::ItemNumChanged, stack);
        record.SaveData();
        return stack->ItemUniqueID;
      }
    }
  }
  auto entry = std::make_shared<ServerDatas::ServerItemInfo>();
  entry->ItemID = ItemID;
  entry->ItemLevel = ItemLevel;
  // Only the Item kind stacks. For any other kind one call makes one object, whatever count was
  // asked for.
  entry->ItemCount = type == eBagItemType::Item ? itemCount : 1;
  if (row->IsTempItem) {
    // A temporary item gets its ID from the wrapping counter and goes into the bag alone; neither
    // the record nor its instance counter is touched.
    entry->ItemUniqueID = NextTempInstanceID();
    InitItem(*entry);
    return entry->ItemUniqueID;
  }
  // Lifts a counter below 200 to the start of the saved range, so that a saved item cannot take
  // the ID of a currency or a temporary item.
  if (record.InstanceID < ItemInstanceIDStart) record.InstanceID = ItemInstanceIDStart;
  entry->ItemUniqueID = record.InstanceID;
  InitItem(*entry);
  ++record.InstanceID;
  record.Items[entry->ItemUniqueID] = entry;
  record.SaveData();
  return entry->ItemUniqueID;
}

void ItemManager::CreateItemEx(uint32_t ItemID, int itemCount) {
  const TableItem* row = ItemRow(ItemID);
  if (!row) return;
  if (row->ItemType == static_cast<int32_t>(eBagItemType::Item)) {
    CreateItem(ItemID, itemCount, 1);
    return;
  }
  // Three weapons take three calls and become three objects, each with its own unique ID.
  for (int i = 0; i < itemCount; ++i) CreateItem(ItemID, 1, 1);
}

// --- Spending ---------------------------------------------------------------------

bool ItemManager::UseItemByTableID(uint32_t itemID, int count) {
  // Experience is not in this list: it has no spending path here, and its ID goes on to the bag
  // search below.
  if (itemID == GoldItemID || itemID == DiamondItemID || itemID == PlayerStrengthID) {
    auto& player = ServerDataManager::I().MainPlayerData();
    int32_t* amount = ProfileAmount(player, itemID);
    if (*amount < count) {
      ShowItemNotEnoughMsg(itemID);
      return false;
    }
    *amount -= count;
    player.SaveData();
    RaisePlayerDataChanged();
    return true;
  }
  // Only the first held object with this ID is tested and spent from; counts are not added up over
  // several objects.
  const ItemPtr item = FirstOfTableID(itemID);
  if (!item || item->ItemCount < count) {
    ShowItemNotEnoughMsg(itemID);
    return false;
  }
  return UseItem(item->ItemUniqueID, count);
}

bool ItemManager::UseItem(uint32_t UniqueID, int count) {
  // Uses Find and not GetItem, because GetItem would give a snapshot for a currency ID and the
  // spend would be lost with it.
  const ItemPtr item = Find(UniqueID);
  if (!item || item->ItemCount < count) return false;
  item->ItemCount -= count;
  if (item->ItemCount <= 0) {
    // Using up the last unit removes the object. DeleteItem then does the saving and announcing,
    // so no ItemNumChanged is raised for it.
    DeleteItem(item);
    return true;
  }
  auto& record = ServerDataManager::I().MainPlayerItems();
  auto saved = record.Items.find(UniqueID);
  // A temporary stack has no saved entry: it changes in memory only.
  if (saved == record.Items.end() || !saved->second) return true;
  saved->second->ItemCount = item->ItemCount;
  RaiseItem(GameEventType::ItemNumChanged, item);
  record.SaveData();
  return true;
}

bool ItemManager::UsePlayerStrength(int count) {
  if (!UseItemByTableID(PlayerStrengthID, count)) return false;
  // Counted only after the stamina has been paid. A cost of 0 succeeds but adds nothing to the
  // task.
  if (count > 0) TaskMananger::I().AddTaskCompleteCount(eTaskSubType::UseEnergy, count);
  return true;
}

void ItemManager::ShowItemNotEnoughMsg(uint32_t itemID) const {
  const TableItem* row = ItemRow(itemID);
  if (!row) return;
  BrindleUI::UiManager::Instance().ShowPopupMessage("Tips_100",
                                                    "ItemName," + LocalizationManager::I().GetValue(row->ItemName));
}

// --- Removing ---------------------------------------------------------------------

void ItemManager::DeleteItem(const ItemPtr& item) {
  // Compares the object itself and not just its ID. A pointer kept from before a removal, or the
  // snapshot of a currency, does not match what the bag holds, so deleting it has no effect.
  if (!item || Find(item->ItemUniqueID) != item) return;
  Erase(item->ItemUniqueID);
  if (IsTemp(*item)) return;
  auto& record = ServerDataManager::I().MainPlayerItems();
  record.Items.erase(item->ItemUniqueID);
  record.SaveData();
  // Raised after both the bag and the record have let go of the item, so listeners find it gone;
  // the pointer they receive still keeps it readable.
  RaiseItem(GameEventType::DeleteItem, item);
}

void ItemManager::RemoveTempItem() {
  // Collected first, because DeleteItem erases from items_ and would invalidate the iterators of a
  // loop running over it.
  std::vector<ItemPtr> temporary;
  for (const auto& [key, item] : items_)
    if (IsTemp(*item)) temporary.push_back(item);
  for (const ItemPtr& item : temporary) DeleteItem(item);
}

void ItemManager::DebugDeleteItem(uint32_t itemID) { DeleteItem(FirstOfTableID(itemID)); }

// --- Levels -----------------------------------------------------------------------

bool ItemManager::GetItemLevelUpInfo(uint32_t UniqueID, std::vector<uint32_t>& NeeditemIDs,
                                     std::vector<int32_t>& NeedItemCounts) const {
  NeeditemIDs.clear();
  NeedItemCounts.clear();
  const ItemPtr item = GetItem(UniqueID);
  // An unknown ID answers true with both lists empty. The result alone therefore does not mean
  // there is a cost, and callers must test the lists too.
  if (!item) return true;
  if (!item->ItemCfg) return false;
  const uint32_t next = static_cast<uint32_t>(std::max(item->ItemLevel, 0)) + 1;
  bool found = false;
  switch (item->Type()) {
    case eBagItemType::Weapon: LevelCost<TableWeaponLevelUp>(next, NeeditemIDs, NeedItemCounts, found); break;
    case eBagItemType::Equip: LevelCost<TableEquipLevelUp>(next, NeeditemIDs, NeedItemCounts, found); break;
    default: break;
  }
  if (!found) return false;
  // An item at level 10 with an ItemMaxLevel of 10 compares 10 >= 11 and gives false, though the
  // lists stay filled from the next level's row. The 64-bit arithmetic keeps the + 1 from
  // overflowing.
  return static_cast<int64_t>(item->ItemCfg->ItemMaxLevel) >= static_cast<int64_t>(item->ItemLevel) + 1;
}

bool ItemManager::CoversCost(const std::vector<uint32_t>& ids, const std::vector<int32_t>& counts) const {
  for (size_t i = 0; i < ids.size(); ++i) {
    // Indexes counts by the position in ids, so callers compare the two sizes before calling.
    if (GetItemCount(ids[i]) < counts[i]) return false;
  }
  return true;
}

bool ItemManager::IsItemCanLevelUp(uint32_t UniqueID) const {
  std::vector<uint32_t> ids;
  std::vector<int32_t> counts;
  if (!GetItemLevelUpInfo(UniqueID, ids, counts)) return false;
  if (ids.empty() || ids.size() != counts.size()) return false;
  return CoversCost(ids, counts);
}

bool ItemManager::ItemLevelUp(uint32_t UniqueID) {
  const ItemPtr item = Find(UniqueID);
  if (!item) return false;
  std::vector<uint32_t> ids;
  std::vector<int32_t> counts;
  GetItemLevelUpInfo(UniqueID, ids, counts);
  // The whole cost is checked before the first spend, so a refusal leaves nothing half paid.
  if (ids.empty() || ids.size() != counts.size() || !CoversCost(ids, counts)) return false;
  for (size_t i = 0; i < ids.size(); ++i) UseItemByTableID(ids[i], counts[i]);
  ++item->ItemLevel;
  auto& record = ServerDataManager::I().MainPlayerItems();
  auto saved = record.Items.find(UniqueID);
  // An item without a saved entry, such as a temporary one, rises in memory only.
  if (saved != record.Items.end() && saved->second) saved->second->ItemLevel = item->ItemLevel;
  record.SaveData();
  RaiseItem(GameEventType::ItemLevelChanged, item);
  return true;
}

std::optional<ItemCountList> ItemManager::ReturnLevelUpMaterials(uint32_t ItemUniqueID) {
  const ItemPtr item = GetItem(ItemUniqueID);
  // Null means the item is unknown; a kind that has no levels to refund gives an empty list
  // instead.
  if (!item) return std::nullopt;
  ItemCountList sums;
  switch (item->Type()) {
    case eBagItemType::Weapon: SumLevelCosts<TableWeaponLevelUp>(item->ItemLevel, sums); break;
    case eBagItemType::Equip: SumLevelCosts<TableEquipLevelUp>(item->ItemLevel, sums); break;
    default: BLog::LogError("道具返回合成材料失败，必须是装备和武器类型才能返回"); return ItemCountList{};
  }
  // Costs are summed per ID first, so 50 gold for level 2 and 100 for level 3 come back as one
  // grant of 150. The item keeps its level and its place in the bag, so calling this again grants
  // the materials again.
  for (const auto& [id, count] : sums.entries()) {
    BLog::LogError("道具返还材料 ID:{} 数量：{}", id, count);
    // The sums are 64-bit and each grant is cut to the 32-bit limit; the returned list keeps the
    // uncut totals.
    CreateItem(id, static_cast<int>(std::min<int64_t>(count, kMaxCount)), 1);
  }
  return sums;
}
