/*
 * Builds held items from their rows in the item table and answers what depends on those rows. The
 * row pointers are looked up once, in the constructors, and stay null when a table has no such
 * row, so the methods test them before use.
 */
#include "game/menus/items/item_base.h"

#include "game/core/blog.h"
#include "game/data/tables.h"

ItemBase::ItemBase(uint32_t id, uint32_t uniqueID, int32_t level, int32_t count)
    : ItemID(id),
      ItemUniqueID(uniqueID),
      ItemLevel(level),
      ItemCount(count),
      ItemCfg(Table::DataCache::Get<TableItem>(id)) {}

eBagItemType ItemBase::Type() const {
  return ItemCfg ? static_cast<eBagItemType>(ItemCfg->ItemType) : eBagItemType::None;
}

uint32_t ItemBase::GetOriginalCorrelationID(uint32_t itemID) {
  const TableItem* row = Table::DataCache::Get<TableItem>(itemID);
  const TableItem* first = row ? Table::DataCache::Get<TableItem>(row->InitialItemID) : nullptr;
  if (!first) {
    BLog::LogError("获得道具原始关联ID失败 ID：{}", itemID);
    return 0;
  }
  return first->CorrelationID;
}

EquipItemBase::EquipItemBase(uint32_t id, uint32_t uniqueID, int32_t level) : ItemBase(id, uniqueID, level, 1) {
  if (!ItemCfg || ItemCfg->ItemType != static_cast<int32_t>(eBagItemType::Equip))
    BLog::LogError("初始化装备失败，ID:{}", id);
  if (ItemCfg) EquipCfg = Table::DataCache::Get<TableEquip>(ItemCfg->CorrelationID);
}

float EquipItemBase::GetParamValue() const {
  if (!EquipCfg) return 0;
  // BaseParam 10 and LevelParams 2 give 16 at level 3.
  return EquipCfg->BaseParam + EquipCfg->LevelParams * static_cast<float>(ItemLevel);
}
