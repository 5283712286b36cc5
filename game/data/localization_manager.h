#pragma once
// The texts of the chosen language. A pack is a strings document for the UI
// package under "Vellum/Language" (one per language, named as its column) and
// the column of the same name in TableLanguage, for texts the code looks up:
//
//   label = LocalizationManager::I().GetValue("Tips_100", {{"ItemName", itemName}});
//
// A missing key is logged and shows "这个没有配"; there is no fallback to English
// per key, only for a whole language that has no pack.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/core/singleton.h"
#include "game/data/tables/progression_rows.h"

namespace engine {
class Settings;
}

struct LanguageConfig {
  std::string LanguageName;                                // the pack's asset name
  std::optional<std::string> DisplayName;                  // the pack's own name for menus; none without "DisplayName"
  std::string VellumLanguage;                              // the UI package's strings document, as shipped
  std::unordered_map<std::string, std::string> Languages;  // text by TextKey
};

class LocalizationManager : public BSingleton<LocalizationManager> {
 public:
  static constexpr std::string_view LanguagePath = "Vellum/Language";
  static constexpr std::string_view kLanguageKey = "Language";
  static constexpr std::string_view kMissingText = "这个没有配";

  void Init() override;

  // Chooses the start language: the stored choice, else the system's language
  // (a locale such as "zh-CN", as the platform reports it), which is then stored.
  void InitLanguages(engine::Settings& settings, std::string_view systemLocale);
  // "Chinese" reads as "ChineseSimplified"; a language without a pack gives "English".
  void SelectLanguage(std::string_view language);
  std::string GetValue(std::string_view key) const;
  std::string GetValue(std::string_view key, const std::map<std::string, std::string>& vars) const;

  const std::vector<std::optional<std::string>>& DisplayNames() const { return displayNames_; }
  std::vector<std::string> LanguageNames() const;
  const LanguageConfig* CurrentLangConf() const { return current_; }

  // Hands the chosen strings document to the UI package; called by SelectLanguage.
  std::function<void(const LanguageConfig&)> SetStringsSource;

  // The column name of a system locale ("zh-TW" gives "TraditionalChinese"); the
  // locale itself when no column matches.
  static std::string LanguageNameOfLocale(std::string_view locale);
  // The TableLanguage column of a pack's name; null when there is none.
  static std::string TableLanguage::*ColumnOf(std::string_view language);
  // Fills {name} and {name=default} placeholders; "\{" is a literal brace, "{}" stays.
  static std::string ParseTemplate(std::string_view text, const std::map<std::string, std::string>& vars);

 private:
  void LoadConfig();

  std::vector<LanguageConfig> configs_;  // in load order; names unique
  std::vector<std::optional<std::string>> displayNames_;
  const LanguageConfig* current_ = nullptr;
};
