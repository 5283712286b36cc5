/*
 * Tests the playtest scripts in two halves: turning text into numbered lines, with includes, and
 * running those lines over frames. The run tests register their own small commands and pass in a
 * frame function that only counts, so the number of frames a run took can be checked exactly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/test_folder.h"
#include "tools/playtest/script.h"

namespace playtest {
namespace {

TEST(Script, ParsesWordsQuotesAndComments) {
  std::vector<Line> lines;
  std::string error;
  ASSERT_TRUE(
      ParseScript("wait 2\n\n# a comment\nexpect Hud/Title \"Wave 1\" # trailing\n  tap  Hub/Start\n", lines, &error))
      << error;
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].command, "wait");
  EXPECT_EQ(lines[1].number, 4);
  EXPECT_EQ(lines[1].args, (std::vector<std::string>{"Hud/Title", "Wave 1"}));
  EXPECT_EQ(lines[2].args, (std::vector<std::string>{"Hub/Start"}));
  EXPECT_FALSE(ParseScript("ok\nexpect \"open\n", lines, &error));
  EXPECT_EQ(error, "line 2: unclosed quote");
}

// An included script's lines stand in for the include, each reporting as it; a
// missing script, a bare include and an include of itself are refused.
TEST(Script, IncludesSharedStepsFromTheScriptsFolder) {
  const TestFolder scratch("torvane-script-include");
  const std::filesystem::path& folder = scratch.path();
  std::filesystem::create_directories(folder / "steps");
  auto write = [&](const std::filesystem::path& name, const char* text) { std::ofstream(folder / name) << text; };
  write("steps/award.play", "tap Award/Take\nwait 1\n");
  write("main.play", "wait 2\ninclude steps/award.play\ntap Hub/Start\n");
  write("missing.play", "include steps/none.play\n");
  write("bare.play", "wait 1\ninclude\n");
  write("loop.play", "include loop.play\n");

  std::vector<Line> lines;
  std::string error;
  ASSERT_TRUE(ReadScript(folder / "main.play", lines, &error)) << error;
  // The include gives way to the two lines of award.play, making wait, tap, wait, tap. Both
  // inserted lines carry number 2, the line of the include in main.play, and the last one keeps
  // its own 3.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].command, "tap");
  EXPECT_EQ(lines[1].args, (std::vector<std::string>{"Award/Take"}));
  EXPECT_EQ(lines[1].number, 2);
  EXPECT_EQ(lines[2].number, 2);
  EXPECT_EQ(lines[3].number, 3);

  EXPECT_FALSE(ReadScript(folder / "missing.play", lines, &error));
  EXPECT_NE(error.find("line 1: cannot read"), std::string::npos) << error;
  EXPECT_FALSE(ReadScript(folder / "bare.play", lines, &error));
  EXPECT_EQ(error, "line 2: include takes one script");
  EXPECT_FALSE(ReadScript(folder / "loop.play", lines, &error));
  EXPECT_NE(error.find("nested too deep"), std::string::npos) << error;
}

TEST(Script, RunsCommandsOverFramesAndNamesTheFailingLine) {
  std::vector<Line> lines;
  ASSERT_TRUE(ParseScript("count 3\ncount 2\nboom\n", lines, nullptr));
  int frames = 0;
  Commands commands;
  commands.Add("count", "count FRAMES", [&](const Line& line) {
    // The target is fixed when the command starts: 0 + 3 gives 3, then 3 + 2 gives 5. The returned
    // function captures it by value because it is called after this handler has returned.
    const int until = frames + std::stoi(line.args[0]);
    return Started{Progress::Wait(), [&frames, until] { return frames >= until ? Progress::Ok() : Progress::Wait(); }};
  });
  commands.Add("boom", "boom", [](const Line&) { return Started{Progress::Fail("it blew up"), nullptr}; });
  // Inside a test body the bare name Run would find the member of testing::Test, so the namespace
  // has to be written out.
  RunResult result = playtest::Run(
      lines, commands, 60, [&] { return ++frames, true; }, [] { return std::string(); });
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.line, 3);
  EXPECT_EQ(result.message, "it blew up");
  EXPECT_EQ(frames, 5);
}

TEST(Script, FailsOnUnknownCommandsTimeoutsAndReportedProblems) {
  Commands commands;
  commands.Add("forever", "forever", [](const Line&) {
    // The third value limits this command to 1 second, which at 60 frames a second is the 60
    // frames expected below.
    return Started{Progress::Wait(), [] { return Progress::Wait(); }, 1};
  });
  commands.Add("noop", "noop", [](const Line&) { return Started{}; });
  std::vector<Line> lines;
  int frames = 0;
  auto frame = [&] { return ++frames, true; };
  auto quiet = [] { return std::string(); };

  ParseScript("noop\nfly\n", lines, nullptr);
  EXPECT_EQ(playtest::Run(lines, commands, 60, frame, quiet).message, "unknown command 'fly'");

  ParseScript("forever\n", lines, nullptr);
  frames = 0;
  RunResult timeout = playtest::Run(lines, commands, 60, frame, quiet);
  EXPECT_EQ(timeout.line, 1);
  EXPECT_EQ(frames, 60);

  ParseScript("forever\n", lines, nullptr);
  frames = 0;
  // A problem reported from outside ends the run in the frame where it appears, well before the
  // command's own limit.
  RunResult reported =
      playtest::Run(lines, commands, 60, frame, [&] { return frames == 3 ? std::string("error: x") : ""; });
  EXPECT_EQ(reported.message, "error: x");
  EXPECT_EQ(frames, 3);
}

}  // namespace
}  // namespace playtest
