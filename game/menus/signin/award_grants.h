#pragma once
// Pays an award of `count` of an item: a stack grows by the count, and each weapon or
// piece of equipment is a piece of its own, so `count` of them are made.
#include <cstdint>

namespace menus_awards {
void Grant(uint32_t itemID, int count);
}
