/*
 * Runs both coverage checks against a small assets folder written to disk for each test. SetUp
 * writes the files and then opens an Application on that folder. The tests search the returned
 * errors and notes for pieces of text, since the kinds that so small a folder leaves out are
 * reported along with the ones under test.
 */
#include "tools/asset_coverage.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/scene/application.h"

namespace coverage {
namespace {

namespace fs = std::filesystem;

// A small assets folder: a template, a tree, a table and the two languages.
class Coverage : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "torvane-coverage-XXXXXX").string();
    // mkdtemp replaces the six X characters in place with a unique ending, so it needs a writable
    // buffer, and pattern holds the real path only after the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    Write("Moulds/Gate.mould", "object Gate\n  child Mark\n    component TriggerPassLevel\n");
    Write("trees/idle.tree", "task Inverter\n  task Wait\n    duration 1\n");
    // Buff types 1 and 22 are Flame and ChangeProperty, the first and last kinds after None; type
    // 2, Freeze, is left out and has to be reported.
    Write("table/TableBuff.json", "[\n  {\"ID\": 1, \"buffType\": 1},\n  {\"ID\": 2, \"buffType\": 22}\n]\n");
    Write("table/TableLanguage.json",
          "[\n  {\"TextKey\": \"Both\", \"ChineseSimplified\": \"两\", \"English\": \"Both\"},\n"
          "  {\"TextKey\": \"NoEnglish\", \"ChineseSimplified\": \"中\", \"English\": \"\"}\n]\n");
    Write("Vellum/Language/English.xml",
          "<resources>\n  <string name=\"Win.Title\">Title</string>\n  <string name=\"Win.Only\">Only</string>\n"
          "</resources>\n");
    Write("Vellum/Language/ChineseSimplified.xml",
          "<resources>\n  <string name=\"Win.Title\">标题</string>\n</resources>\n");
    app = std::make_unique<engine::Application>(engine::Application::Options{folder, 1});
  }
  void TearDown() override {
    // The application goes before the folder it was opened on.
    app.reset();
    fs::remove_all(folder);
  }
  void Write(const std::string& path, const std::string& text) {
    fs::create_directories((folder / path).parent_path());
    // The temporary stream closes at the end of this statement, so the file is written out before
    // the next step.
    std::ofstream(folder / path) << text;
  }
  static bool Names(const std::vector<engine::FieldError>& errors, const std::string& text) {
    return std::any_of(errors.begin(), errors.end(),
                       [&](const engine::FieldError& e) { return e.ToString().find(text) != std::string::npos; });
  }
  static bool Names(const std::vector<std::string>& notes, const std::string& text) {
    return std::any_of(notes.begin(), notes.end(),
                       [&](const std::string& n) { return n.find(text) != std::string::npos; });
  }

  fs::path folder;
  std::unique_ptr<engine::Application> app;
};

TEST_F(Coverage, AKindNoContentUsesFailsUnlessItWaitsForContentOrOnlyTheCodeMakesIt) {
  std::vector<std::string> notes;
  const std::vector<engine::FieldError> errors = CheckUnusedKinds(*app, &notes);
  // Used by the folder: not reported.
  EXPECT_FALSE(Names(errors, "trigger TriggerPassLevel:"));
  // The colon ends the name, so a longer name with the same beginning cannot match.
  EXPECT_FALSE(Names(notes, "trigger TriggerPassLevel:"));
  EXPECT_FALSE(Names(errors, "tree task Inverter"));
  EXPECT_FALSE(Names(errors, "buff kind Flame"));
  EXPECT_FALSE(Names(errors, "buff kind ChangeProperty"));
  // Known and unused: an error, with the table's field for a numbered kind.
  EXPECT_TRUE(Names(errors, "trigger TriggerActiveBoss"));
  EXPECT_TRUE(Names(errors, "component SoundPlayer"));
  EXPECT_TRUE(Names(errors, "script step PlaySound"));
  EXPECT_TRUE(Names(errors, "window PauseWin"));
  EXPECT_TRUE(Names(errors, "table/TableBuff.json buffType 2: buff kind Freeze"));
  // The folder has no bullet table at all, which counts as a table that uses nothing.
  EXPECT_TRUE(Names(errors, "projectile kind Boomerang"));
  // Awaiting its content: a note, not an error.
  EXPECT_TRUE(Names(notes, "component SkillIputController"));
  EXPECT_FALSE(Names(errors, "component SkillIputController"));
  // Made by the code alone: neither.
  EXPECT_FALSE(Names(errors, "SceneBattle"));
  EXPECT_FALSE(Names(notes, "SceneBattle"));
  EXPECT_FALSE(Names(errors, "buff kind None"));
}

TEST_F(Coverage, ATextMissingOrEmptyInEitherLanguageIsNamed) {
  const std::vector<engine::FieldError> errors = CheckTextInBothLanguages(*app);
  EXPECT_TRUE(Names(errors, "NoEnglish: no English text"));
  EXPECT_TRUE(Names(errors, "ChineseSimplified.xml: Win.Only: no text"));
  EXPECT_FALSE(Names(errors, "Both"));
  EXPECT_FALSE(Names(errors, "Win.Title"));
  // Exactly two: the empty English field of NoEnglish in the table, and Win.Only, which only the
  // English file has.
  EXPECT_EQ(errors.size(), 2u);
}

}  // namespace
}  // namespace coverage
