/*
 * Follows game log lines to the two places they end up: the engine's log, heard through a
 * listener, and the pair of files that LogConsole opens. BLog lines pass through the engine's log,
 * so they appear in the engine file as well as the game file. No file is written until LogStart
 * succeeds, and the tests that call it use a fresh folder and remove it at the end.
 */
#include <fstream>
#include <sstream>
#include <vector>

#include "core_fixture.h"
#include "game/core/blog.h"

namespace core_test {
namespace {

struct Heard {
  engine::LogType type;
  std::string text;
};

// Records each engine message while a test runs. The listener captures this fixture, so it has to
// be removed before the fixture goes away.
class BLogTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    token = engine::logging::AddListener([this](engine::LogType type, std::string_view text) {
      // The view is copied because its text need not outlive the call.
      heard.push_back({type, std::string(text)});
    });
  }
  void TearDown() override {
    engine::logging::RemoveListener(token);
    CoreTest::TearDown();
  }
  static std::string Read(const std::filesystem::path& path) {
    // Binary mode keeps line ends as written, so the search for two newlines is exact.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::vector<Heard> heard;
  int token = 0;
};

TEST_F(BLogTest, LinesReachTheConsoleAsErrorsColouredByLevelAndFormatPlaceholders) {
  BLog::Log("plain");
  BLog::LogWarning("careful");
  BLog::LogError("a {0} b", 5);
  ASSERT_EQ(heard.size(), 3u);
  // Even a plain Log arrives as an error; the colour alone tells the levels apart.
  for (const Heard& h : heard) EXPECT_EQ(h.type, engine::LogType::Error);
  // Searching backwards from position 0 can match only at the start, so this is a test of the
  // prefix.
  EXPECT_EQ(heard[0].text.rfind("<color=#000000>[Time: ", 0), 0u) << heard[0].text;
  EXPECT_NE(heard[0].text.find("][plain]</color>"), std::string::npos);
  EXPECT_EQ(heard[1].text.rfind("<color=orange>", 0), 0u);
  EXPECT_NE(heard[2].text.find("<color=#cc0000>"), std::string::npos);
  EXPECT_NE(heard[2].text.find("[a 5 b]"), std::string::npos);
  EXPECT_FALSE(LogConsole::I().IsOutLog);  // no file without LogStart
}

TEST_F(BLogTest, LogStartWritesBothFilesOnceAndSkipsPlainEngineMessages) {
  const auto folder = FreshFolder("blog");
  LogConsole& console = LogConsole::I();
  console.LogStart(folder);
  ASSERT_TRUE(console.IsOutLog);
  const auto gameLog = console.fileInfo();
  const auto engineLog = console.CorvelFileInfo();
  EXPECT_EQ(gameLog.parent_path(), folder);
  EXPECT_TRUE(gameLog.filename().string().ends_with("_Log.txt"));
  EXPECT_TRUE(engineLog.filename().string().ends_with("_Corvel_Log.txt"));

  console.LogStart(folder / "elsewhere");  // a second start changes nothing
  EXPECT_EQ(console.fileInfo(), gameLog);
  EXPECT_FALSE(std::filesystem::exists(folder / "elsewhere"));

  BLog::LogError("row {0} missing", 7);
  engine::LogInfo("just information");
  engine::LogWarning("a loose wheel");
  const std::string game = Read(gameLog);
  EXPECT_NE(game.find(" [BLog.LogDeal] : row 7 missing\n\n"), std::string::npos) << game;
  const std::string engineText = Read(engineLog);
  EXPECT_EQ(engineText.find("just information"), std::string::npos);
  EXPECT_NE(engineText.find("[Warning][] : a loose wheel"), std::string::npos) << engineText;
  EXPECT_NE(engineText.find("[Error][] : <color=#cc0000>"), std::string::npos);  // BLog lines, coloured
  // The application ends before its log folder is removed. TearDown resets the pointer again,
  // which does nothing when it is empty.
  app.reset();
  std::filesystem::remove_all(folder);
}

TEST_F(BLogTest, AFolderThatCannotBeWrittenLeavesTheGameRunningWithoutFiles) {
  const auto folder = FreshFolder("blog_blocked");
  const auto blocked = folder / "not_a_folder";
  // An ordinary file at this path keeps a folder of the same name from being made.
  std::ofstream(blocked) << "a file where the log folder should be";
  LogConsole& console = LogConsole::I();
  EXPECT_NO_THROW(console.LogStart(blocked));
  EXPECT_FALSE(console.IsOutLog);
  // Drops whatever the failed start reported, so that only the next line is counted.
  heard.clear();
  BLog::Log("still logging");
  ASSERT_EQ(heard.size(), 1u);  // the console line, and no write-failure notice
  app.reset();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace core_test
