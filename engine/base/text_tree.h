#pragma once
// The indented text format of templates, scenes, models, materials, windows and
// trees. One node a line: a key, then tokens; deeper lines are its children.
//
//   object Robot            # a comment
//     layer Player
//     position 0 1.5 0
//     child "Left Arm"
//       mesh arm
//
// A node becomes a member of its parent object, and keys may repeat:
// - no children: one token gives a string, several an array of strings, none "";
// - children: an object of them, with the tokens (if any) in the member "".
// Every value carries its line number for error messages.
#include <string>
#include <string_view>

#include "engine/base/value.h"

namespace engine::text_tree {

// False on bad indentation or an unclosed quote, with "line N: why" in `error`.
bool Parse(std::string_view text, Value& out, std::string* error = nullptr);

// The tokens of a node as a list (works on the string, array and object forms).
std::vector<std::string_view> Tokens(const Value& node);

}  // namespace engine::text_tree
