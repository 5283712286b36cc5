/*
 * Keeps each value by its spelled name in a list, which answers text lookups and equality, and the
 * known ones also in a fixed array with a bit mask, which answers the renderer's enum lookups
 * without comparing strings. Set writes both and Clear empties both.
 */
#include "engine/render/property_block.h"

namespace engine {
namespace {

// Indexed by BlockProperty, so the order must follow the enum's.
constexpr std::array<std::string_view, size_t(BlockProperty::Count)> kNames = {
    "Color",      "Tint",     "Emission",  "RimColor", "RimIntensity", "Dissolve",
    "StartFrame", "EndFrame", "StartTime", "Loop",     "FrameRate"};

// The names the baked shader's source gives its values.
constexpr std::pair<std::string_view, BlockProperty> kShaderNames[] = {
    {"_StartFrame", BlockProperty::StartFrame},    {"_EndFrame", BlockProperty::EndFrame},
    {"_StartAni", BlockProperty::StartTime},       {"_LoopAni", BlockProperty::Loop},
    {"_FrameRate", BlockProperty::FrameRate},      {"_RimColor", BlockProperty::RimColor},
    {"_RimIntensity", BlockProperty::RimIntensity}};

// Plain names are tried before the aliases; -1 marks a name the renderer does not know.
int KnownIndex(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return int(i);
  for (const auto& [alias, property] : kShaderNames)
    if (alias == name) return int(property);
  return -1;
}

}  // namespace

std::string_view BlockPropertyName(BlockProperty property) { return kNames[size_t(property)]; }

bool PropertyBlock::Has(std::string_view name) const {
  for (const auto& entry : entries_)
    if (entry.first == name) return true;
  return false;
}

void PropertyBlock::Clear() {
  entries_.clear();
  knownMask_ = 0;
  known_ = {};
}

// An alias writes the same known_ slot as its plain name, so for the renderer the later of the two
// wins, while the text list keeps an entry for each spelling.
void PropertyBlock::Set(std::string_view name, Vec4 value) {
  int known = KnownIndex(name);
  if (known >= 0) {
    knownMask_ |= 1u << unsigned(known);
    known_[size_t(known)] = value;
  }
  for (auto& entry : entries_) {
    if (entry.first == name) {
      entry.second = value;
      return;
    }
  }
  entries_.emplace_back(std::string(name), value);
}

Vec4 PropertyBlock::Get(std::string_view name) const {
  for (const auto& entry : entries_)
    if (entry.first == name) return entry.second;
  return Vec4(0);
}

}  // namespace engine
