/*
 * Formats numbers as text with fmt.
 */
#include "game/menus/iteminfo/item_format.h"

#include <fmt/format.h>

namespace iteminfo {

std::string Fixed(double value, int decimals) { return fmt::format("{:.{}f}", value, decimals); }

// Narrowed first, since 0.1f widened to double would print 0.10000000149011612.
std::string General(double value) { return fmt::format("{}", static_cast<float>(value)); }

}  // namespace iteminfo
