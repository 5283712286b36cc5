/*
 * Copies a buff row by value, which needs TableBuff's full definition.
 */
#include "game/data/property_base.h"

#include "game/data/tables/weapon_rows.h"

namespace Property {

TableBuff PropertysExtents::Clone(const TableBuff& target) { return target; }

}  // namespace Property
