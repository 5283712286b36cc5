// The console's parser: what it reads, what it refuses, and that a refused piece
// leaves the others of the same input to run.
#include "game/services/debug_command.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/scene/application.h"
#include "services_fixture.h"

namespace {

class DebugCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& commands = GameDebugMananger::I().Commands();
    // The flag says whether the command takes numbers: with true, empty brackets are refused; with
    // false, any number is.
    commands.Add("Give", true, [this](const std::vector<float>& n) { heard.push_back(n); });
    // Reset brings no numbers, so -1 stands in the record to show that it ran and when.
    commands.Add("Reset", false, [this](const std::vector<float>&) { heard.push_back({-1}); });
    listener = engine::logging::AddListener([this](engine::LogType level, std::string_view line) {
      if (level == engine::LogType::Error) errors.emplace_back(line);
    });
  }
  // The listener holds a pointer to this fixture and has to be gone before the fixture is.
  void TearDown() override { engine::logging::RemoveListener(listener); }

  engine::Application app{engine::Application::Options{services_test::ShippedAssets()}};
  std::vector<std::vector<float>> heard;
  std::vector<std::string> errors;
  int listener = 0;
};

TEST_F(DebugCommandTest, CommandsAreReadWithoutWhitespaceAndRunInOrder) {
  GameDebugMananger::I().ReceiveCommand(" Give( 1001, 5 )\n");
  GameDebugMananger::I().ReceiveCommand("Reset()");
  GameDebugMananger::I().ReceiveCommand("Give(-2.5,1e3)");
  EXPECT_EQ(heard, (std::vector<std::vector<float>>{{1001, 5}, {-1}, {-2.5f, 1000}}));
  EXPECT_TRUE(errors.empty());
}

TEST_F(DebugCommandTest, AMalformedCommandRunsNothingAndSaysSo) {
  // In turn: no brackets, no name, twice no closing bracket, empty input, a piece that is no
  // number, numbers missing, a number too many, an unknown name.
  for (const char* text : {"Reset", "(1,2)", "Give(1,2", "Give(", "", "Give(1,x)", "Give()", "Reset(3)", "Nope(1)"}) {
    // Cleared for each text so that exactly one error is counted; heard is never cleared, as it
    // has to stay empty throughout.
    errors.clear();
    GameDebugMananger::I().ReceiveCommand(text);
    EXPECT_TRUE(heard.empty()) << text;
    ASSERT_EQ(errors.size(), 1u) << text;
    EXPECT_NE(errors[0].find(GameDebugMananger::kCommandError), std::string::npos) << text;
  }
}

TEST_F(DebugCommandTest, ALineRunsEachOfItsCommandsAndARefusedOneStopsNoOther) {
  GameDebugMananger::I().ReceiveCommands("Give(1,2);Nope(1); Reset();Give(3)");
  // The space before Reset does no harm, and the commands after the refused one keep their order.
  EXPECT_EQ(heard, (std::vector<std::vector<float>>{{1, 2}, {-1}, {3}}));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Nope"), std::string::npos);
}

}  // namespace
