/*
 * Joins each language pack with its TableLanguage column into a LanguageConfig and serves texts
 * from the selected one. Init has to come before InitLanguages, because SelectLanguage searches
 * only what LoadConfig has put in configs_. The lookups then read through current_, which points
 * into that vector, so a selection holds only while the vector does not grow.
 */
#include "game/data/localization_manager.h"

#include <filesystem>

#include "engine/assets/asset_cache.h"
#include "engine/base/log.h"
#include "engine/platform/settings.h"
#include "engine/scene/application.h"
#include "game/data/tables.h"

namespace {

constexpr std::string_view kFallbackLanguage = "English";
constexpr std::string_view kDefaultStoredLanguage = "ChineseSimplified";

}  // namespace

void LocalizationManager::Init() { LoadConfig(); }

void LocalizationManager::LoadConfig() {
  engine::AssetCache& assets = engine::Application::Current().assets();
  const std::vector<std::string> packs = assets.List(LanguagePath);
  const std::vector<TableLanguage>& rows = Table::DataCache::GetTable<TableLanguage>();
  // One slot per pack, in List order; a pack without a "DisplayName" text keeps nullopt in its
  // slot.
  displayNames_.assign(packs.size(), std::nullopt);
  for (size_t i = 0; i < packs.size(); ++i) {
    LanguageConfig config;
    config.LanguageName = std::filesystem::path(packs[i]).stem().string();
    if (auto text = assets.ReadText(packs[i])) config.VellumLanguage = *text;
    std::string TableLanguage::*column = ColumnOf(config.LanguageName);
    // A pack without a column is still stored with its strings document, so it can be selected,
    // but each GetValue on it then gives kMissingText.
    if (!column) {
      engine::LogError("设置语言包出错，表中没有对应的语言包 language:{}", config.LanguageName);
    } else {
      for (const TableLanguage& row : rows) {
        const std::string& text = row.*column;
        // An empty cell counts as no text: GetValue reports the key as missing instead of
        // returning a blank.
        if (text.empty()) continue;
        // emplace keeps the first text of a repeated TextKey; later ones are only logged.
        if (!config.Languages.emplace(row.TextKey, text).second)
          engine::LogError("重复设置语言包，TextKey:{}", row.TextKey);
      }
      if (auto it = config.Languages.find("DisplayName"); it != config.Languages.end()) {
        config.DisplayName = it->second;
        displayNames_[i] = it->second;
      }
    }
    // Packs are matched by file stem, so two files that differ only in extension share one entry,
    // and the later one replaces the earlier.
    auto same = std::find_if(configs_.begin(), configs_.end(),
                             [&](const LanguageConfig& c) { return c.LanguageName == config.LanguageName; });
    if (same != configs_.end())
      *same = std::move(config);
    else
      configs_.push_back(std::move(config));
  }
}

void LocalizationManager::InitLanguages(engine::Settings& settings, std::string_view systemLocale) {
  const std::string key(kLanguageKey);
  if (settings.Has(key)) {
    SelectLanguage(settings.GetString(key, std::string(kDefaultStoredLanguage)));
    return;
  }
  const std::string language = LanguageNameOfLocale(systemLocale);
  // An unmatched locale is stored unchanged: "ja-JP" stays under the key and, unless a pack bears
  // that name, selects English now and at later starts.
  settings.SetString(key, language);
  SelectLanguage(language);
}

void LocalizationManager::SelectLanguage(std::string_view language) {
  if (language == "Chinese") language = "ChineseSimplified";
  const LanguageConfig* chosen = nullptr;
  const LanguageConfig* fallback = nullptr;
  for (const LanguageConfig& config : configs_) {
    if (config.LanguageName == language) chosen = &config;
    if (config.LanguageName == kFallbackLanguage) fallback = &config;
  }
  // With neither pack loaded this becomes null, the hook is not called and GetValue answers
  // kMissingText.
  current_ = chosen ? chosen : fallback;
  if (!current_) {
    engine::LogError("设置语言包出错，没有英文语言包 language:{}", language);
    return;
  }
  // Set the hook before the first selection, or it misses that document.
  if (SetStringsSource) SetStringsSource(*current_);
}

std::string LocalizationManager::GetValue(std::string_view key) const {
  if (current_) {
    if (auto it = current_->Languages.find(std::string(key)); it != current_->Languages.end()) return it->second;
  }
  engine::LogError("语言包没有配置 TextKey:{}", key);
  return std::string(kMissingText);
}

std::string LocalizationManager::GetValue(std::string_view key, const std::map<std::string, std::string>& vars) const {
  // The missing-key text holds no braces, so it passes through ParseTemplate unchanged.
  return ParseTemplate(GetValue(key), vars);
}

// Returns a pointer to member, so LoadConfig picks the column once per pack and applies it to
// every row. Names must match exactly, including case.
std::string TableLanguage::*LocalizationManager::ColumnOf(std::string_view language) {
  static constexpr std::pair<std::string_view, std::string TableLanguage::*> kColumns[] = {
      {"ChineseSimplified", &TableLanguage::ChineseSimplified},
      {"TraditionalChinese", &TableLanguage::TraditionalChinese},
      {"English", &TableLanguage::English},
      {"French", &TableLanguage::French},
      {"Italian", &TableLanguage::Italian},
      {"German", &TableLanguage::German},
      {"Spanish", &TableLanguage::Spanish},
      {"Portuguese", &TableLanguage::Portuguese},
  };
  for (const auto& [name, column] : kColumns)
    if (name == language) return column;
  return nullptr;
}

std::vector<std::string> LocalizationManager::LanguageNames() const {
  std::vector<std::string> names;
  for (const LanguageConfig& config : configs_) names.push_back(config.LanguageName);
  return names;
}

std::string LocalizationManager::LanguageNameOfLocale(std::string_view locale) {
  // Without a separator find_first_of gives npos and substr takes the whole text: "en" has an
  // empty region, while "zh_TW" splits into "zh" and "TW".
  const std::string_view language = locale.substr(0, locale.find_first_of("-_"));
  const std::string_view region = language.size() < locale.size() ? locale.substr(language.size() + 1) : "";
  if (language == "zh") {
    // The region is all that follows the first separator, so a script tag comes first in it:
    // "zh-Hant-HK" gives "Hant-HK", hence the prefix test.
    const bool traditional = region == "TW" || region == "HK" || region == "MO" || region.starts_with("Hant");
    return traditional ? "TraditionalChinese" : "ChineseSimplified";
  }
  static constexpr std::pair<std::string_view, std::string_view> kLanguages[] = {
      {"en", "English"}, {"fr", "French"},  {"it", "Italian"},
      {"de", "German"},  {"es", "Spanish"}, {"pt", "Portuguese"}};
  for (const auto& [code, name] : kLanguages)
    if (language == code) return std::string(name);
  return std::string(locale);
}

std::string LocalizationManager::ParseTemplate(std::string_view text, const std::map<std::string, std::string>& vars) {
  std::string out;
  size_t p = 0;
  while (true) {
    const size_t open = text.find('{', p);
    if (open == std::string_view::npos) {
      out += text.substr(p);
      return out;
    }
    // p is 0 or just past a brace, so a backslash found here is never before p and the length
    // below cannot wrap. The backslash is dropped: "a\{b}" gives "a{b}", its closing brace being
    // copied as plain text.
    if (open > 0 && text[open - 1] == '\\') {
      out += text.substr(p, open - 1 - p);
      out += '{';
      p = open + 1;
      continue;
    }
    out += text.substr(p, open - p);
    const size_t close = text.find('}', open);
    // An unclosed brace is copied with the rest of the text.
    if (close == std::string_view::npos) {
      out += text.substr(open);
      return out;
    }
    if (close == open + 1) {
      out += "{}";
      p = close + 1;
      continue;
    }
    const std::string_view inner = text.substr(open + 1, close - open - 1);
    const size_t equals = inner.find('=');
    // Without "=" the count is npos and the whole inner text is the name. For "{n=5}" a value for
    // n wins over the default 5; "{n}" without a value adds nothing. Inserted values are not
    // scanned for placeholders again.
    const std::string name(inner.substr(0, equals));
    if (auto it = vars.find(name); it != vars.end())
      out += it->second;
    else if (equals != std::string_view::npos)
      out += inner.substr(equals + 1);
    p = close + 1;
  }
}
