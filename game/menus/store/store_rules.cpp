/*
 * Holds the store's payment and granting rules, free of any window. Buy checks the row's type,
 * takes the payment through Pay and then gives a pack's currency or a chest's draw. Only an empty
 * draw leads to Refund, which mirrors the currencies of Pay.
 */
#include "game/menus/store/store_rules.h"

#include "game/core/blog.h"
#include "game/data/tables.h"
#include "game/menus/items/chest_item_manager.h"
#include "game/menus/items/item_manager.h"

namespace store {

bool Pay(const TableStore& row) {
  switch (row.MoneyType) {
    case kPayGold: return ItemManager::I().UseCoin(row.Price);
    case kPayDiamonds: return ItemManager::I().UseDiamond(row.Price);
    case kFree: return true;
    // An unknown MoneyType counts as refused, so a bad row cannot be had for nothing.
    default: return false;
  }
}

void Refund(const TableStore& row) {
  // Free rows and zero prices have nothing to return.
  if (row.Price <= 0) return;
  if (row.MoneyType == kPayGold) ItemManager::I().CreateItem(ItemManager::GoldItemID, row.Price, 1);
  if (row.MoneyType == kPayDiamonds) ItemManager::I().CreateItem(ItemManager::DiamondItemID, row.Price, 1);
}

void GrantDrawn(const std::vector<ItemPtr>& drawn) {
  for (const ItemPtr& item : drawn) {
    if (!item) continue;
    // A stack of 5 is one call with count 5, while a weapon with count 3 becomes three calls of 1,
    // giving separate pieces.
    if (item->Type() == eBagItemType::Item) {
      ItemManager::I().CreateItem(item->ItemID, item->ItemCount, 1);
      continue;
    }
    for (int i = 0; i < item->ItemCount; ++i) ItemManager::I().CreateItem(item->ItemID, 1, 1);
  }
}

bool Buy(const TableStore& row, std::vector<ItemPtr>& drawn) {
  drawn.clear();
  // An offer that can give nothing is refused before anything is paid.
  if (row.storeType != kGoldPack && row.storeType != kDiamondPack && row.storeType != kChest) {
    BLog::LogError("商店类型不对 ID:{0} storeType:{1}", row.ID, row.storeType);
    return false;
  }
  if (!Pay(row)) return false;
  if (row.storeType == kGoldPack) {
    ItemManager::I().CreateItem(ItemManager::GoldItemID, row.MoneyCount, 1);
    return true;
  }
  if (row.storeType == kDiamondPack) {
    ItemManager::I().CreateItem(ItemManager::DiamondItemID, row.MoneyCount, 1);
    return true;
  }
  drawn = ChestItemManager::I().OpenChest(row.ChestID);
  // The price is already paid here: a 100 gold chest with an empty draw gets its 100 back and
  // reports false.
  if (drawn.empty()) {
    BLog::LogError("无效的掉落ID ：{0}", row.ChestID);
    Refund(row);
    return false;
  }
  GrantDrawn(drawn);
  return true;
}

std::string ItemPicture(const TableItem& row) {
  // A weapon item finds its weapon row through CorrelationID; if that row is missing, the item's
  // own icon is used.
  if (static_cast<eBagItemType>(row.ItemType) == eBagItemType::Weapon)
    if (const auto* weapon = Table::DataCache::Get<TableWeapon>(row.CorrelationID)) return weapon->weaponIcon;
  return row.Itemicon;
}

}  // namespace store
