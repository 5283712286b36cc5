// The playtest driver finds widgets by path and taps them through real hit testing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/scene/application.h"
#include "engine/widgets/stage.h"
#include "tests/support/test_folder.h"
#include "tools/playtest/driver.h"

namespace engine::widgets::testing {
namespace {

// Covered spans 600 to 1000 across and 100 to 300 down, wholly under Lid, which spans 550 to 1050
// and 50 to 350 and comes later. Buy ends at x 500, clear of the lid.
constexpr std::string_view kShop = R"(
component Shop
  size 1200 1920
  controller mode open closed
  button Buy
    at 100 100
    size 400 200
    label title
      fill
      text Buy now
  button Hidden
    at 100 400
    size 400 200
    visible false
  button Covered
    at 600 100
    size 400 200
  shape Lid
    at 550 50
    size 500 300
)";

// Taps count through the window's own click handler, so a rise in the count shows that the event
// went all the way through.
class Counter : public Window {
 public:
  using Window::Window;
  int bought = 0;

 protected:
  void OnInit() override {
    // The content comes from package P, which therefore has to be loaded before the window is
    // shown.
    SetContent(stage().Create("P", "Shop"));
    content()->GetChild("Buy")->onClick.Add(this, &Counter::OnBuy);
  }
  void OnBuy() { ++bought; }
};

TEST(WidgetPlaytest, ATapReachesAButtonAndFailsOnACoveredOrHiddenOne) {
  const TestFolder folder("torvane-widgets-playtest");
  const std::filesystem::path& data = folder.path();
  playtest::DriverOptions options;
  options.assets = TORVANE_TEST_ASSETS;
  options.dataDir = data;
  options.shots = data;
  playtest::Driver driver(options);
  playtest::AddEngineCommands(driver);
  playtest::AddWidgetCommands(driver);
  Counter* window = nullptr;
  // The package is added before the window is shown, since OnInit creates Shop from it. The
  // pointer is kept outside so the count can be read after the scripts have run.
  driver.onStart.push_back([&window](playtest::Driver& d) {
    Stage& stage = d.runtime().app().Service<Stage>();
    std::string error;
    ASSERT_TRUE(stage.AddPackageText("P", "P.ui", kShop, &error)) << error;
    window = stage.MakeWindow<Counter>();
    window->Show();
  });
  std::string error;
  ASSERT_TRUE(driver.Start(&error)) << error;

  // The cases run in order on one driver and one window, so clicks add up from case to case.
  struct Case {
    const char* script;
    bool ok;
    // A part of the result's message is enough: the check searches for it and does not compare the
    // whole text.
    const char* message;
  } cases[] = {
      {"expect Shop/Buy \"Buy now\"\ntap Shop/Buy\nwait 0.1\n", true, ""},
      {"tap Shop/Covered\n", false, "Shop/Covered is covered"},
      {"tap Shop/Hidden\n", false, "Shop/Hidden is hidden"},
      {"tap Shop/Nothing\n", false, "nothing is called Shop/Nothing"},
      {"expect-no Shop/Hidden\ndump\nshot shop\n", true, ""},
      // A step that runs only when its path shows: passed over for a hidden or
      // missing one, and failing as its own command does when it runs.
      {"if-shown Shop/Buy tap Shop/Buy\nwait 0.1\n", true, ""},
      {"if-shown Shop/Hidden tap Shop/Hidden\nif-shown Shop/Nothing tap Shop/Nothing\n", true, ""},
      {"if-shown Shop/Buy tap Shop/Covered\n", false, "Shop/Covered is covered"},
      {"if-shown Shop/Buy\n", false, "if-shown takes a path and the command"},
      {"if-shown Shop/Buy sell Shop/Buy\n", false, "if-shown cannot run sell"},
      // A page read off its controller.
      {"expect-page Shop mode open\n", true, ""},
      {"expect-page Shop mode closed\n", false, "Shop shows the page \"open\" of mode, not \"closed\""},
      {"expect-page Shop colour open\n", false, "Shop has no controller colour"},
      {"expect-page Shop/Hidden mode open\n", false, "Shop/Hidden is not a component that is shown"},
  };
  for (const Case& c : cases) {
    std::vector<playtest::Line> lines;
    ASSERT_TRUE(playtest::ParseScript(c.script, lines, &error)) << error;
    const playtest::RunResult result = driver.RunScript(lines);
    EXPECT_EQ(result.ok, c.ok) << c.script << result.message;
    EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
  }
  // One tap comes from the first script and one from the if-shown step on Shop/Buy. The other
  // scripts never get a tap through to the button.
  EXPECT_EQ(window->bought, 2);
  // The picture is written by the "shot shop" step, into the folder given as options.shots.
  EXPECT_TRUE(std::filesystem::exists(data / "shop.png")) << "the windows draw over the cameras";
  // The copy has to come before the folder is removed. The variable must name a file that does not
  // exist yet, as copy_file without options throws when its target is there.
  if (const char* keep = std::getenv("TORVANE_KEEP_SHOTS")) std::filesystem::copy_file(data / "shop.png", keep);
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace engine::widgets::testing
