#pragma once
// How the item windows write their numbers.
#include <string>

namespace iteminfo {

// Fixed decimals: "12.5" for (12.5, 1).
std::string Fixed(double value, int decimals);
// The general number form: "1.5", "12", "0.25".
std::string General(double value);

}  // namespace iteminfo
