#pragma once
// The player's inventory, and the one door through which items and the four
// currencies are granted, spent, levelled and removed:
//
//   ItemManager::I().CreateItem(ItemManager::GoldItemID, 50, 1);   // a reward
//   if (!ItemManager::I().UseDiamond(price)) return;                 // refused, and told why
//
// Every change is written to its save record at once and then announced on the
// event bus, synchronously: listeners may read the bag again in the middle of
// a grant, so nothing here holds an iterator across an event.
//
// Gold, diamonds, player experience and stamina are not items. They live in the
// player's profile and are reached by the item IDs 100 to 103 and the unique
// IDs 1 to 4. Saved items have unique IDs from 200 up, never reused; temporary
// items (a trial weapon, a pick-up) take 101 to 199 and are never saved.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/core/singleton.h"
#include "game/menus/items/item_base.h"

namespace ServerDatas {
struct ServerItemInfo;
}

// Map of item ID to count that keeps the order in which IDs first appear.
class ItemCountList {
 public:
  void Add(uint32_t id, int64_t count);
  const std::vector<std::pair<uint32_t, int64_t>>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }
  int64_t CountOf(uint32_t id) const;

 private:
  std::vector<std::pair<uint32_t, int64_t>> entries_;
};

class ItemManager : public BSingleton<ItemManager> {
 public:
  static constexpr uint32_t GoldItemID = 100;
  static constexpr uint32_t DiamondItemID = 101;
  static constexpr uint32_t PlayerExpID = 102;
  static constexpr uint32_t PlayerStrengthID = 103;
  static constexpr uint32_t GoldItemUniqueID = 1;
  static constexpr uint32_t DiamondtemUniqueID = 2;
  static constexpr uint32_t PlayerExpItemUniqueID = 3;
  static constexpr uint32_t PlayerStrengthUniqueID = 4;
  static constexpr uint32_t TempItemInstanceIDStart = 100;
  static constexpr uint32_t TempItemInstanceIDLast = 199;
  static constexpr uint32_t ItemInstanceIDStart = 200;
  static constexpr int32_t CompoundItemCount = 3;
  static constexpr uint32_t SmallRoleExpItemID = 210;
  static constexpr uint32_t MidRoleExpItemID = 211;
  static constexpr uint32_t BigRoleExpItemID = 212;
  static constexpr int32_t MaxItemLevel = 100;

  // --- Loading ----------------------------------------------------------------
  // Empties the bag and loads every saved item, in unique-ID order.
  void InitItemManager();
  // Adds one saved entry to the bag (not to the record); false when it has no row.
  bool InitItem(const ServerDatas::ServerItemInfo& iteminfo);

  // --- Lookups ----------------------------------------------------------------
  // The held item; the currency IDs 1 to 4 give a snapshot of the amount.
  ItemPtr GetItem(uint32_t UniqueID) const;
  // Gold and diamonds as a snapshot; any other ID the first held item of it.
  ItemPtr GetItemByTableID(uint32_t ItemID) const;
  int GetItemCount(uint32_t itemID) const;
  static std::string GetItemCountString(int count);
  // "id,count;id,count" as reward descriptions (unique ID 0, level 0).
  static std::vector<ItemPtr> GetItemsByString(const std::string& str);
  // The held items of a kind, less what the current vehicle wears; subType
  // above 0 narrows equipment to a slot (slot + 1) and weapons to a sub-type.
  std::vector<ItemPtr> GetAllItemByType(eBagItemType type, int subType) const;
  // Whether some item of the kind is held CompoundItemCount times or more.
  bool HasCompoundItem(eBagItemType type) const;
  // Every held item in bag order.
  const std::vector<std::pair<uint32_t, ItemPtr>>& Items() const { return items_; }

  // --- Granting ---------------------------------------------------------------
  // The unique ID that received the grant, or 0 when nothing was granted.
  uint32_t CreateItem(uint32_t ItemID, int itemCount, int ItemLevel);
  // One object per unit for everything but stackables.
  void CreateItemEx(uint32_t ItemID, int itemCount);

  // --- Spending ---------------------------------------------------------------
  // Refused (false, the "Tips_100" toast, nothing changed) when not enough is held.
  bool UseItemByTableID(uint32_t itemID, int count);
  // Refused silently when not held or not enough.
  bool UseItem(uint32_t UniqueID, int count);
  bool UseCoin(int count) { return UseItemByTableID(GoldItemID, count); }
  bool UseDiamond(int count) { return UseItemByTableID(DiamondItemID, count); }
  bool UsePlayerStrength(int count);
  void ShowItemNotEnoughMsg(uint32_t itemID) const;

  // --- Removing ---------------------------------------------------------------
  void DeleteItem(const ItemPtr& item);
  void RemoveTempItem();
  void DebugDeleteItem(uint32_t itemID);

  // --- Levels -----------------------------------------------------------------
  // The cost of the item's next level; see the rules in the .cpp.
  bool GetItemLevelUpInfo(uint32_t UniqueID, std::vector<uint32_t>& NeeditemIDs,
                          std::vector<int32_t>& NeedItemCounts) const;
  bool IsItemCanLevelUp(uint32_t UniqueID) const;
  bool ItemLevelUp(uint32_t UniqueID);
  // Grants back what the item's levels cost; null for an unknown item.
  std::optional<ItemCountList> ReturnLevelUpMaterials(uint32_t ItemUniqueID);

  uint32_t TempItemInstanceID() const { return tempItemInstanceID_; }

 private:
  ItemPtr Find(uint32_t uniqueID) const;
  void Insert(uint32_t uniqueID, ItemPtr item);
  void Erase(uint32_t uniqueID);
  ItemPtr FirstOfTableID(uint32_t itemID) const;
  uint32_t NextTempInstanceID();
  // Whether every needed ID is held in the needed count.
  bool CoversCost(const std::vector<uint32_t>& ids, const std::vector<int32_t>& counts) const;

  // Insertion order is bag order; a removal leaves the others in place.
  std::vector<std::pair<uint32_t, ItemPtr>> items_;
  uint32_t tempItemInstanceID_ = TempItemInstanceIDStart;
};
