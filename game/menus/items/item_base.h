#pragma once
// One held item, or the description of a reward: a row of the item table with
// a count and a level. Held items are shared: the bag, its cells, the drag
// agent and the equipment slots all point at the same object, and it outlives
// its removal from the inventory for as long as any of them still holds it.
#include <cstdint>
#include <memory>

struct TableItem;
struct TableEquip;

// The same numbers as TableItem.ItemType.
enum class eBagItemType : int32_t { None = 0, Item = 1, Equip = 2, Weapon = 3, CarSkin = 4, Max = 5 };

class ItemBase {
 public:
  // Looks up the item row; ItemCfg stays null when the table has none.
  ItemBase(uint32_t id, uint32_t uniqueID, int32_t level, int32_t count);
  virtual ~ItemBase() = default;

  uint32_t ItemID = 0;        // TableItem.ID
  uint32_t ItemUniqueID = 0;  // key in the inventory; 0 for a reward description, 1 to 4 for a currency
  int32_t ItemLevel = 0;
  int32_t ItemCount = 0;
  const TableItem* ItemCfg = nullptr;

  eBagItemType Type() const;
  // The CorrelationID of the first item of `itemID`'s upgrade line; 0 (logged)
  // when either row is missing.
  static uint32_t GetOriginalCorrelationID(uint32_t itemID);
};

// A piece of equipment: always a count of 1, with its equipment row.
class EquipItemBase : public ItemBase {
 public:
  EquipItemBase(uint32_t id, uint32_t uniqueID, int32_t level);

  const TableEquip* EquipCfg = nullptr;

  // The piece's main value at its level: BaseParam + LevelParams x level.
  float GetParamValue() const;
};

using ItemPtr = std::shared_ptr<ItemBase>;
