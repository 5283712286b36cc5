#include "game/menus/signin/award_grants.h"

#include "game/data/data_cache.h"
#include "game/data/tables.h"
#include "game/menus/items/item_manager.h"

namespace menus_awards {

void Grant(uint32_t itemID, int count) {
  const TableItem* row = Table::DataCache::Get<TableItem>(itemID);
  // Currencies, experience and stamina have no bag row to make pieces of.
  if (!row || row->ItemType == static_cast<int32_t>(eBagItemType::Item)) {
    ItemManager::I().CreateItem(itemID, count, 1);
    return;
  }
  ItemManager::I().CreateItemEx(itemID, count);
}

}  // namespace menus_awards
