#pragma once
// What a store row costs and gives, apart from the windows that show it. A
// refused payment changes nothing; a purchase that cannot give its product
// refunds the price, so the balance ends as it began.
#include <string>
#include <vector>

#include "game/menus/items/item_base.h"

struct TableItem;
struct TableStore;

namespace store {

// TableStore.storeType and MoneyType.
constexpr int kGoldPack = 0;
constexpr int kDiamondPack = 1;
constexpr int kChest = 2;
constexpr int kPayGold = 1;
constexpr int kPayDiamonds = 2;
constexpr int kFree = 3;

// Pays the row's price; false (with the not-enough message) when refused.
bool Pay(const TableStore& row);
// Gives the price back after a purchase that could not be made.
void Refund(const TableStore& row);
// Pays and gives the product: a pack's currency, or a chest's draw, granted at
// once in draw order (returned in `drawn`). False when nothing was bought.
bool Buy(const TableStore& row, std::vector<ItemPtr>& drawn);
// Puts drawn chest items into the inventory: a stack at once, anything else one
// item of level 1 per unit.
void GrantDrawn(const std::vector<ItemPtr>& drawn);
// The picture name of an item in the package "01_Base": a weapon shows its
// weapon's icon.
std::string ItemPicture(const TableItem& row);

}  // namespace store
