/*
 * Checks how localized text gets from template and pack to the screen: first the static template
 * and locale helpers, then the shared manager that the fixture tests reach through Texts(). Tests
 * whose result depends on a language select one first, since the selection lives in that shared
 * manager. Log listeners count the errors expected for a missing key or a missing label.
 */
#include "data_fixture.h"
#include "engine/base/log.h"
#include "engine/canvas/canvas.h"
#include "engine/platform/settings.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/data/localization_manager.h"
#include "game/data/localization_text.h"

namespace data_test {
namespace {

TEST(Localization, PlaceholdersFillFromVariables) {
  const std::map<std::string, std::string> vars{{"level", "5"}};
  struct Case {
    const char* text;
    const char* expected;
  };
  // A variable wins over the inline default, so {level=9} gives 5, while {name=Hero} falls back to
  // Hero. The default starts after the first equals sign, hence "b=c". An unknown name without a
  // default becomes empty; escaped, empty or unclosed braces stay as text.
  const Case cases[] = {
      {"Level {level}!", "Level 5!"},
      {"Hi {name=Hero}", "Hi Hero"},
      {"{level=9}", "5"},
      {"{missing}x", "x"},
      {"a \\{level} b", "a {level} b"},
      {"keep {} this", "keep {} this"},
      {"open {level and on", "open {level and on"},
      {"{a=b=c}", "b=c"},
  };
  for (const Case& c : cases) EXPECT_EQ(LocalizationManager::ParseTemplate(c.text, vars), c.expected) << c.text;
}

// Both '-' and '_' separate the region, which only decides the result for Chinese here; a language
// without a mapping comes back unchanged.
TEST(Localization, LocalesMapToColumns) {
  EXPECT_EQ(LocalizationManager::LanguageNameOfLocale("zh-CN"), "ChineseSimplified");
  EXPECT_EQ(LocalizationManager::LanguageNameOfLocale("zh-TW"), "TraditionalChinese");
  EXPECT_EQ(LocalizationManager::LanguageNameOfLocale("de_DE"), "German");
  EXPECT_EQ(LocalizationManager::LanguageNameOfLocale("en"), "English");
  EXPECT_EQ(LocalizationManager::LanguageNameOfLocale("ja"), "ja");
}

class LocalizationTest : public GameDataTest {
 protected:
  LocalizationManager& Texts() { return LocalizationManager::I(); }
};

TEST_F(LocalizationTest, ShippedPacksAreParallelAndComplete) {
  EXPECT_EQ(Texts().LanguageNames(), (std::vector<std::string>{"ChineseSimplified", "English"}));
  // The two lists are parallel by index, so the size must hold before the entries are read.
  ASSERT_EQ(Texts().DisplayNames().size(), 2u);
  EXPECT_EQ(Texts().DisplayNames()[0], std::optional<std::string>("简体中文"));
  EXPECT_EQ(Texts().DisplayNames()[1], std::optional<std::string>("English"));
}

TEST_F(LocalizationTest, StartLanguageComesFromTheStoreElseTheSystem) {
  // `stays` is what the setting holds after InitLanguages, `selected` the pack really in use; they
  // differ when the wanted language has no pack of that name.
  struct Case {
    std::optional<std::string> stored;
    std::string locale;
    std::string stays;
    std::string selected;
  };
  const Case cases[] = {
      {std::nullopt, "en-GB", "English", "English"},
      {std::nullopt, "de-DE", "German", "English"},  // no pack: the choice is kept, English shows
      {"Chinese", "en-US", "Chinese", "ChineseSimplified"},
      {"ChineseSimplified", "en-US", "ChineseSimplified", "ChineseSimplified"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    // Without this, a language kept by an earlier case could pass for a stored choice in the next
    // one.
    std::filesystem::remove(folder / "settings.json");
    engine::Settings settings((folder / "settings.json").string());
    if (c.stored) settings.SetString("Language", *c.stored);
    std::string handedToUi;
    // Must be set before InitLanguages, because the pack is expected to be handed over during that
    // call.
    Texts().SetStringsSource = [&](const LanguageConfig& pack) { handedToUi = pack.LanguageName; };
    Texts().InitLanguages(settings, c.locale);
    EXPECT_EQ(settings.GetString("Language", ""), c.stays);
    ASSERT_NE(Texts().CurrentLangConf(), nullptr);
    EXPECT_EQ(Texts().CurrentLangConf()->LanguageName, c.selected);
    EXPECT_EQ(handedToUi, c.selected);
    EXPECT_NE(Texts().CurrentLangConf()->VellumLanguage.find("<resources>"), std::string::npos);
  }
}

TEST_F(LocalizationTest, LookupsFillPlaceholdersAndReportMissingKeys) {
  Texts().SelectLanguage("English");
  EXPECT_EQ(Texts().GetValue("Tips_100", {{"ItemName", "Gold"}}), "Not enough Gold.");
  Texts().SelectLanguage("ChineseSimplified");
  EXPECT_EQ(Texts().GetValue("Tips_100", {{"ItemName", "金币"}}), "金币不足。");
  int errors = 0;
  // Counts only errors naming this key, so unrelated log output can't disturb the total.
  const int token = engine::logging::AddListener([&](engine::LogType type, std::string_view message) {
    if (type == engine::LogType::Error && message.find("No_Such_Key") != std::string_view::npos) ++errors;
  });
  EXPECT_EQ(Texts().GetValue("No_Such_Key"), "这个没有配");
  engine::logging::RemoveListener(token);
  EXPECT_EQ(errors, 1);
}

// Stands in for a UI label.
class FakeLabel : public engine::Component {
 public:
  std::string text;
  void SetText(const engine::Value& value) { text = value.AsString(); }
  static void Describe(engine::Fields<FakeLabel>& f) {
    f.Base<engine::Component>();
    // LocalizationText can't know this test's type, so the method is described under a name it can
    // be found by.
    f.Method("SetText", &FakeLabel::SetText);
  }
};

TEST_F(LocalizationTest, LocalizationTextFillsItsLabelOnStart) {
  Texts().SelectLanguage("English");
  engine::GameObject* hud = app->world().CreateObject("CoinsLabel");
  auto* label = hud->AddComponent<FakeLabel>();
  hud->AddComponent<LocalizationText>()->TextKey = "Hud_Coins";
  // The battle screen's own labels take the text too.
  engine::GameObject* hint = app->world().CreateObject("HintLabel");
  auto* canvasLabel = hint->AddComponent<engine::canvas::Label>();
  hint->AddComponent<LocalizationText>()->TextKey = "Hud_Coins";
  engine::GameObject* bare = app->world().CreateObject("Bare");
  bare->AddComponent<LocalizationText>()->TextKey = "Hud_Coins";
  int errors = 0;
  const int token = engine::logging::AddListener([&](engine::LogType type, std::string_view message) {
    if (type == engine::LogType::Error && message.find("Object:Bare") != std::string_view::npos) ++errors;
  });
  // TextKey is set after AddComponent has returned, so the labels can only be filled later, in
  // this frame.
  app->Frame(1.0f / 60);
  engine::logging::RemoveListener(token);
  EXPECT_EQ(label->text, "Coins");
  EXPECT_EQ(canvasLabel->text, "Coins");
  EXPECT_EQ(errors, 1);
}

}  // namespace
}  // namespace data_test
