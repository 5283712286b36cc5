/*
 * Turns the TableConfig rows into a map from ID to text and converts an entry each time it is
 * read. Current fills the map on first use, and the typed getters all go through GetText. A
 * missing ID, a repeated ID and an unreadable number all end in Bad, which throws.
 */
#include "game/core/config_values.h"

#include <charconv>

#include "engine/scene/application.h"
#include "game/core/scriptling_extents.h"

namespace {
// Strips spaces only; a tab or line break stays and makes the number readers fail.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

[[noreturn]] void Bad(uint32_t id, std::string_view what) {
  throw Table::ConfigError("TableConfig " + std::to_string(id) + ": " + std::string(what));
}
}  // namespace

GameConfigs& GameConfigs::Current() {
  GameConfigs& configs = engine::Application::Current().Service<GameConfigs>();
  if (!configs.built_) configs.Build(Table::DataCache::GetTable<TableConfig>());
  return configs;
}

void GameConfigs::Build(const std::vector<TableConfig>& rows) {
  // Filled aside and moved in at the end, so a repeated ID leaves configs_ and built_ untouched
  // and the next Current tries again.
  std::map<uint32_t, std::string> made;
  for (const TableConfig& row : rows)
    if (!made.emplace(row.ID, row.data).second) Bad(row.ID, "the ID is there twice");
  configs_ = std::move(made);
  built_ = true;
}

const std::string& GameConfigs::GetText(uint32_t id) const {
  auto it = configs_.find(id);
  if (it == configs_.end()) Bad(id, "missing");
  return it->second;
}

int GameConfigs::GetInt(uint32_t id) const {
  const std::string_view text = Trim(GetText(id));
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing must consume the whole text: "12a" stops at the "a" and is refused, as is a value too
  // large for int.
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    Bad(id, "'" + std::string(text) + "' is not a whole number");
  return value;
}

float GameConfigs::GetFloat(uint32_t id) const {
  const std::string_view text = Trim(GetText(id));
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "2.5" is accepted, while "2,5" stops at the comma and throws.
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    Bad(id, "'" + std::string(text) + "' is not a number");
  return value;
}

std::vector<std::string> GameConfigs::UISpriteSheets() const {
  std::vector<std::string> names;
  // Empty parts are skipped, so "a, b,," gives "a" and "b".
  for (std::string_view part : ScriptlingExtents::Split(GetText(kUISpriteSheets)))
    if (!Trim(part).empty()) names.emplace_back(Trim(part));
  return names;
}
