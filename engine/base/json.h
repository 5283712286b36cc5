#pragma once
// JSON text to and from Value. The only door to the JSON library.
#include <string>
#include <string_view>

#include "engine/base/value.h"

namespace engine::json {

// False on malformed text, with a message naming the line in `error`.
bool Parse(std::string_view text, Value& out, std::string* error = nullptr);
// Integer-keyed maps are written as objects; NaN and infinities are written as 0
// so that a record never gains a null that it did not have.
std::string Write(const Value& value, bool pretty = false);

}  // namespace engine::json
