// Packages: styles, shared components, layouts, controllers' pages, texts and errors.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/engine/widgets/widgets_fixture.h"
#include "tests/support/test_folder.h"

namespace engine::widgets::testing {
namespace {

using PackageTest = WidgetTest;

TEST_F(PackageTest, StylesSharedComponentsAndLayoutsMakeShortWindows) {
  // Kit is added first because the second package names it in its uses line.
  Package(R"(
palette
  amber f58705
style Caption
  font 40 bold
  align centre middle
  color amber
component Tab button
  size 200 120
  label title
    fill
    style Caption
)",
          "Kit");
  // Tab is found through uses, and Kit/Tab names the package outright; both forms must reach the
  // same component. Tabs sits inside Bar, so its layout places the three tabs and not Bar's other
  // children.
  Package(R"(
uses Kit
component Bar
  size 1200 200
  component Tabs
    size 1000 120
    place centre bottom
    layout row 50
    Tab Level
      text Levels
    Kit/Tab Garage
      text Garage
      child title
        font 36
    Tab Shop
)");
  Component* bar = Show("Bar");
  ASSERT_NE(bar, nullptr);
  Component* tabs = bar->GetChild<Component>("Tabs");
  // Centred across: (1200 - 1000) / 2 = 100. At the bottom: 200 - 120 = 80.
  EXPECT_EQ(tabs->position(), Vec2(100, 80));
  // Each step in the row is a tab's width plus the gap, 200 + 50 = 250, so the third tab starts at
  // 500.
  EXPECT_EQ(tabs->GetChild("Garage")->position().x, 250);
  EXPECT_EQ(tabs->GetChild("Shop")->position().x, 500);
  auto* title = static_cast<Component*>(tabs->GetChild("Garage"))->GetChild<Text>("title");
  EXPECT_EQ(title->text(), "Garage");
  EXPECT_EQ(title->style.size, 36) << "the instance's child line wins over the style";
  // The instance's line gives a size and no weight, so bold must survive from the style's "font 40
  // bold".
  EXPECT_EQ(title->style.weight, ui::FontWeight::Bold);
  // Blue is the last pair of the palette's f58705, carried through the style into the label.
  EXPECT_FLOAT_EQ(title->style.color.b, 5 / 255.0f);
  // The label has no size of its own; fill gives it the tab's 200 x 120.
  EXPECT_EQ(title->size(), Vec2(200, 120));
  EXPECT_EQ(tabs->GetChild("Level")->text(), "Levels");
  EXPECT_EQ(bar->GetChild("Tabs")->StageBounds().x, 100);
}

TEST_F(PackageTest, ControllerPagesDriveVisibilityTouchAndLook) {
  // Pages are numbered in the order written: Level 0, Store 1, Bag 2. StorePage is listed for two
  // of them. Enter's base values stand above its page blocks, and each block overrides only the
  // fields it names.
  Package(R"(
component Hub
  size 1200 1920
  controller Pages Level Store Bag
  component LevelPage
    fill
    shown-on Pages Level
  component StorePage
    fill
    shown-on Pages Store Bag
  button Enter
    size 300 120
    at 100 100
    label title
      fill
      text Enter
    page Pages Store
      at 500 100
      text Buy
    page Pages Bag
      touchable false
      color ff0000
)");
  Component* hub = Show("Hub");
  Controller* pages = hub->GetController("Pages");
  Widget* enter = hub->GetChild("Enter");
  int notices = 0;
  pages->onChanged.Add([&](Controller& c) {
    ++notices;
    EXPECT_EQ(&c, pages);
  });
  // Nothing has been selected yet, so this shows that a controller starts on its first page.
  EXPECT_TRUE(hub->GetChild("LevelPage")->Shown());
  EXPECT_FALSE(hub->GetChild("StorePage")->Shown());

  pages->SetSelectedPage("Store");
  EXPECT_EQ(notices, 1);
  EXPECT_FALSE(hub->GetChild("LevelPage")->Shown());
  EXPECT_TRUE(hub->GetChild("StorePage")->Shown());
  EXPECT_EQ(enter->position(), Vec2(500, 100));
  EXPECT_EQ(enter->text(), "Buy");

  pages->SetSelectedPage("Store");
  EXPECT_EQ(notices, 1) << "the present page notifies nobody";
  // An unknown name leaves the selection where it was.
  pages->SetSelectedPage("store");
  EXPECT_EQ(pages->selectedPage(), "Store") << "pages are case-sensitive";

  // Index 2 is Bag. The false silences onChanged only; the widgets must still take on the new
  // page.
  pages->SetSelectedIndex(2, false);
  EXPECT_EQ(notices, 1) << "set without notice";
  EXPECT_FALSE(enter->touchable());
  EXPECT_EQ(enter->position(), Vec2(100, 100)) << "a page without its own place takes the one it was made with";
  EXPECT_EQ(enter->text(), "Enter");

  // Without a second argument the listeners are told, which makes this the second notice after the
  // silent change.
  pages->SetSelectedIndex(0);
  EXPECT_TRUE(enter->touchable());
  EXPECT_EQ(notices, 2);
}

TEST_F(PackageTest, TextsFillTemplateVariablesAndTakeTheStringsSource) {
  // The rows cover, in turn, a default after "=", a variable winning over the default, a name with
  // neither becoming empty, and a given value. Empty braces, an escaped brace and an unclosed one
  // stay as text. Only the first "=" splits, so {a=1=2} has the default 1=2.
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, std::string>> vars;
    const char* shown;
  } cases[] = {
      {"Costs {count1=100} gold", {}, "Costs 100 gold"},
      {"Costs {count1=100} gold", {{"count1", "500"}}, "Costs 500 gold"},
      {"Need {ItemName}!", {}, "Need !"},
      {"Need {ItemName}!", {{"ItemName", "Gold"}}, "Need Gold!"},
      {"a {} b", {{"x", "1"}}, "a {} b"},
      {"keep \\{x} {x", {{"x", "1"}}, "keep {x} {x"},
      {"{a=1=2}", {}, "1=2"},
  };
  for (const Case& c : cases) EXPECT_EQ(FillTemplate(c.text, c.vars), c.shown) << c.text;

  Text text(stage());
  text.SetText("Costs {count1=100} gold");
  EXPECT_EQ(text.text(), "Costs {count1=100} gold") << "without variables the text shows as written";
  // The first variable switches filling on, and the text kept from SetText is then shown as a
  // template.
  text.SetVar("count1", "7");
  EXPECT_EQ(text.text(), "Costs 7 gold");

  Package(R"(
component Box
  size 600 200
  label Title
    text @Title_Battle
)");
  // With no strings source set, the key shows as written, its @ included.
  EXPECT_EQ(Show("Box")->GetChild("Title")->text(), "@Title_Battle");
  // The source is asked for the key without its @, and nullopt means it has no such string.
  stage().SetStrings([](std::string_view key) -> std::optional<std::string> {
    if (key == "Title_Battle") return "Battle";
    return std::nullopt;
  });
  EXPECT_EQ(Show("Box")->GetChild("Title")->text(), "Battle") << "components made afterwards take the strings";
}

TEST_F(PackageTest, ErrorsNameFileLineAndField) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"component A\n  size 10\n", "E.ui:2: size: takes 2 values"},
      {"component A\n  size 10 x\n", "E.ui:2: size: \"x\" is not a number"},
      {"component A\n  label t\n    colour #fff\n", "E.ui:3: colour: a text has no such field"},
      {"component A\n  label t\n    color nope\n", "E.ui:3: color: \"nope\" is neither a colour nor in the palette"},
      {"component A\n  Missing m\n", "E.ui:2: Missing: no component \"Missing\""},
      {"component A\n  label t\n    shown-on Pages One\n", "E.ui:3: shown-on: no controller \"Pages\""},
      {"component A\n  controller c x y\n  label t\n    page c z\n", "E.ui:4: page: controller c has no page \"z\""},
      {"component A\n  style Nope\n", "E.ui:2: style: no style \"Nope\""},
      {"component A\n  transition T\n    tween b alpha 0 1 0 1\n", "E.ui:3: tween: A has no child \"b\""},
      {"component A\n  transition T\n    tween self alpha 0 1 0 1 wobbly\n",
       "E.ui:3: tween: \"wobbly\" is not an ease"},
      {"component A\ncomponent A\n", "E.ui:2: component: a second component \"A\""},
      {"component A\n  component B\n    Loop l\ncomponent Loop\n  Loop again\n", "components nest too deep"},
      {"windows A\n", "E.ui:1: windows: a package holds"},
      {"component A\n  button b\n    size 200 80\n", "E.ui:2: size: a button of 200 x 80 is below the 96 units"},
      {"component A\n  label t\n    font 24\n", "E.ui:2: font: text of 24 is below the smallest size, 30"},
      {"component A\n  label t\n    shrink 20\n", "E.ui:2: shrink: text may shrink to 20"},
      {"component A\n   label t\n  label u\n", "E.ui: line"},
  };
  // Every row is added under the same name E, so a rejected package must not linger and change the
  // error of the next one.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(stage().AddPackageText("E", "E.ui", c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
  }
  std::string error;
  // The folder's last name also names its main file, so Vellum/Nowhere looks for Nowhere.ui inside
  // it.
  EXPECT_FALSE(stage().AddPackage("Vellum/Nowhere", &error));
  EXPECT_NE(error.find("Vellum/Nowhere/Nowhere.ui"), std::string::npos) << error;
}

// A package folder's other files are parts of it: their components join the
// package, and a fault in one names that file and its own line.
TEST_F(PackageTest, OtherFilesOfAPackageFolderArePartsOfIt) {
  TestFolder folder("ui_parts");
  // The ofstream is a temporary, closed at the end of its statement, so the text is on disk before
  // a stage reads it. Writing the same name again replaces the file.
  auto write = [&](const std::string& name, const std::string& text) {
    std::filesystem::create_directories(folder.path() / "Vellum/P");
    std::ofstream(folder.path() / "Vellum/P" / name) << text;
  };
  // The last line makes a child named Shop from the component Shop, which P.ui itself does not
  // define.
  write("P.ui", "component Main\n  size 400 400\n  Shop Shop\n");
  write("Shop.ui", "# The shop.\ncomponent Shop\n  size 300 300\n");
  {
    // A stage of its own, rooted at the temporary folder instead of the fixture's. main is
    // declared after it and so is destroyed first.
    Stage stage(folder.path().string());
    std::string error;
    ASSERT_TRUE(stage.AddPackage("Vellum/P", &error)) << error;
    std::unique_ptr<Component> main = stage.Create("P", "Main");
    ASSERT_NE(main, nullptr);
    EXPECT_NE(main->GetChild("Shop"), nullptr);
    EXPECT_NE(stage.Create("P", "Shop"), nullptr);
  }
  write("Shop.ui", "component Shop\n  size 300 300\n  button b\n    size 20 20\n");
  // A new stage holds nothing of the package loaded above, so the rewritten file is what gets
  // read.
  Stage stage(folder.path().string());
  std::string error;
  EXPECT_FALSE(stage.AddPackage("Vellum/P", &error));
  EXPECT_NE(error.find("Vellum/P/Shop.ui:3: size"), std::string::npos) << error;
}

TEST_F(PackageTest, TheSamplePackagesLoad) {
  std::string error;
  ASSERT_TRUE(stage().AddPackage("Vellum/Samples", &error)) << error;
  for (const char* name : {"HubMain", "MessageBox", "Toast"}) {
    std::unique_ptr<Component> made = stage().Create("Samples", name);
    ASSERT_NE(made, nullptr) << name;
    EXPECT_EQ(made->size(), Vec2(1200, 1920)) << name;
  }
  // The hub's tabs switch its pages, and the tab of the page lights up.
  auto* hub = static_cast<Component*>(stage().root().AddChild(stage().Create("ui://Samples/HubMain")));
  Controller* pages = hub->GetController("WindowSelecterCtl");
  std::vector<std::string> seen;
  pages->onChanged.Add([&](Controller& c) { seen.push_back(c.selectedPage()); });
  auto* storeFace = static_cast<Shape*>(hub->FindPath("Tabs/Store/face"));
  // A copy, not a reference, because the taps below repaint the plate it is compared with.
  const Color quiet = storeFace->plate.fillTop;
  // The top of the tab plus 180 gives its lower edge, which lies 24 units above the bottom of the
  // 1920-high window.
  EXPECT_EQ(hub->FindPath("Tabs/Store")->StageBounds().y + 180, 1920 - 24);
  // Goes through a touch rather than SetSelectedPage, so it also proves that the tab is reachable
  // and tied to the controller.
  Tap(*hub->FindPath("Tabs/Store"));
  EXPECT_EQ(seen, std::vector<std::string>{"Store"});
  EXPECT_FALSE(hub->GetChild("LevelPage")->Shown());
  EXPECT_TRUE(hub->FindPath("StorePage/Goods/g2")->OnStage());
  // Comparing the green channel is enough to tell the lit face from the quiet one; leaving the
  // page must bring the first value back.
  EXPECT_NE(storeFace->plate.fillTop.g, quiet.g);
  Tap(*hub->FindPath("Tabs/Level"));
  EXPECT_EQ(storeFace->plate.fillTop.g, quiet.g);
  EXPECT_EQ(hub->FindPath("LevelPage/StartLevel")->text(), "BATTLE");
}

}  // namespace
}  // namespace engine::widgets::testing
