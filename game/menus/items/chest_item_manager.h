#pragma once
// Rolls what one opening of a chest gives: its fixed items, uniform draws from
// three lists, and a limited item that a saved counter guarantees once in each
// cycle of openings. Nothing is granted here; the caller grants and shows.
#include <cstdint>
#include <vector>

#include "game/core/singleton.h"
#include "game/menus/items/item_base.h"

class ChestItemManager : public BSingleton<ChestItemManager> {
 public:
  // The items in the order rolled, each a description (unique ID 0, level 0);
  // empty for an unknown chest, which touches no record.
  std::vector<ItemPtr> OpenChest(uint32_t ChestID);
};
