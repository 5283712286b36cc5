/*
 * Drives windows, panels, toasts and the message box through their managers and checks which hooks
 * run, how often and in what order. The fixture adds a small package to the stage, and
 * CountingWin, registered by name, is built from it and counts its own hooks. Tests show and close
 * windows by name, then step either whole frames or UpdateUI alone, depending on whether
 * animations or window ticks are wanted. Windows are hidden and reused until something deletes
 * them, so counters carry over from one show to the next.
 */
#include "engine/widgets/kinds.h"
#include "game/core/panel_manager.h"
#include "game/core/pop_up_win.h"
#include "game/core/tips_win.h"
#include "game/core/ui_manager.h"
#include "game/data/localization_manager.h"
#include "tests/game/core/scene_flow_fixture.h"

namespace scene_test {

// A window in the test package that notes its hooks, and can be told to hide
// or to delete itself from inside one.
class CountingWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "CountingWin"; }
  std::string PanelName() const override { return "T"; }
  int inits = 0, shows = 0, hides = 0, updates = 0;
  bool hideWhenShown = false, deleteWhenHidden = false;
  void OnUpdate() override { ++updates; }

 protected:
  void OnInit() override {
    UiBase::OnInit();
    ++inits;
  }
  void OnShown() override {
    UiBase::OnShown();
    ++shows;
    // Hides from inside the show hook, after the count, so one ShowWind raises both shows and
    // hides.
    if (hideWhenShown) Hide();
  }
  void OnHide() override {
    UiBase::OnHide();
    ++hides;
    // Keep this last, so no member is touched after the delete. The memory stays until the end of
    // the frame, which lets the hide that called this hook return.
    if (deleteWhenHidden) BrindleUI::UiManager::Instance().DeleteWindow(WinName());
  }
};
// Lets ShowWind build the window from its name alone; a name without a registration, such as
// NoSuchWin, ends in UiError.
BRINDLE_REGISTER_WINDOW(CountingWin);

namespace {

using BrindleUI::PanelManager;
using BrindleUI::UiManager;

class WindowTest : public SceneFlowTest {
 protected:
  void SetUp() override {
    SceneFlowTest::SetUp();
    std::string error;
    // Must be in place before the first ShowWind of CountingWin, whose PanelName gives this
    // package. If adding it fails, the fatal assertion in SetUp keeps the test body from running.
    ASSERT_TRUE(stage().AddPackageText("T", "T.ui", R"(
component CountingWin
  size 1200 1920
  label Caption
    size 400 60
    text hello
  button Btn_Close
    at 100 100
    size 120 120
)",
                                       &error))
        << error;
  }
  engine::widgets::Stage& stage() { return app->Service<engine::widgets::Stage>(); }
  // Null both when no such window exists and when the name belongs to another class.
  CountingWin* Counting() { return dynamic_cast<CountingWin*>(UiManager::Instance().GetWindow("CountingWin")); }
};

TEST_F(WindowTest, ShowAndHideHooksRunOncePerRealChange) {
  auto& ui = UiManager::Instance();
  ui.ShowWind("CountingWin");
  ui.ShowWind("CountingWin");
  CountingWin* win = Counting();
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->inits, 1);
  // Showing an open window runs OnShown again but not OnInit. Closing is different: the second
  // CloseWind below finds it hidden and adds nothing to hides.
  EXPECT_EQ(win->shows, 2);
  EXPECT_NE(win->GetObjectByName("Caption"), nullptr);
  EXPECT_EQ(win->GetObjectByName("nobody"), nullptr);
  ui.UpdateUI();
  EXPECT_EQ(win->updates, 1);
  ui.CloseWind("CountingWin");
  ui.CloseWind("CountingWin");
  EXPECT_EQ(win->hides, 1);
  EXPECT_FALSE(ui.IsOpenWindow("CountingWin"));
  EXPECT_FALSE(ui.IsOpenWindow("NeverShown"));
  ui.UpdateUI();
  EXPECT_EQ(win->updates, 1);  // hidden windows are not ticked
  // Closing a window that was never made, and hiding a dialog when none is open, must simply
  // return.
  ui.CloseWind("NeverShown");
  ui.HideDialog();
  EXPECT_THROW(ui.ShowWind("NoSuchWin"), BrindleUI::UiError);
}

TEST_F(WindowTest, AWindowMayHideOrDeleteItselfInsideItsHooks) {
  auto& ui = UiManager::Instance();
  ui.ShowWind("CountingWin");
  // A Ref rather than a raw pointer, because it turns false as soon as the window is deleted,
  // while the memory is still there.
  engine::Ref<CountingWin> win = Counting();
  win.Get()->hideWhenShown = true;
  ui.ShowWind("CountingWin");
  // The first show made it 1 and this one 2; the Hide inside the hook then gives the single hide.
  EXPECT_EQ(win.Get()->shows, 2);
  EXPECT_EQ(win.Get()->hides, 1);
  EXPECT_FALSE(ui.IsOpenWindow("CountingWin"));

  win.Get()->hideWhenShown = false;
  win.Get()->deleteWhenHidden = true;
  ui.ShowWind("CountingWin");
  ui.CloseWind("CountingWin");
  EXPECT_FALSE(win);
  EXPECT_EQ(ui.GetWindow("CountingWin"), nullptr);
  Frames(2);  // the memory goes at the end of the frame
  ui.ShowWind("CountingWin");
  EXPECT_EQ(Counting()->inits, 1);  // a new window
}

// The pop-in plays on real time, so a paused game still sees it end.
TEST_F(WindowTest, AWindowThatAsksForItPopsInAndShrinksAway) {
  auto& ui = UiManager::Instance();
  // A plain show and close first: the window has to exist before its animation flags can be set.
  // Both counters stand at 1 afterwards.
  ui.ShowWind("CountingWin");
  ui.CloseWind("CountingWin");
  CountingWin* win = Counting();
  win->IsNeedShowAni = win->IsNeedHideAni = true;
  app->world().clock().timeScale = 0;
  ui.ShowWind("CountingWin");
  // OnShown waits for the end of the pop-in, so the count has not moved yet and the stage reports
  // a modal wait until then.
  EXPECT_EQ(win->shows, 1);
  EXPECT_TRUE(stage().modalWaiting());
  Frames(30);
  EXPECT_EQ(win->shows, 2);
  EXPECT_FALSE(stage().modalWaiting());
  EXPECT_EQ(win->content()->scale(), engine::Vec2(1, 1));
  app->world().clock().timeScale = 1;
  ui.CloseWind("CountingWin");
  // The same delay on the way out: OnHide runs only once the shrinking is done.
  EXPECT_EQ(win->hides, 1);
  Frames(30);
  EXPECT_EQ(win->hides, 2);
  EXPECT_FALSE(win->isShowing());
}

TEST_F(WindowTest, PanelsLoadTheirPackagesOnceAndUnloadWithTheirWindows) {
  BrindleUI::RegisterPanelClass("TestPanel", [] {
    struct TestPanel : BrindleUI::PanelBase {
      std::string FirstWinName() const override { return "LoadingWin"; }
      bool IsUnLoad() const override { return true; }
      std::string PackageName() const override { return "02_Loading"; }
      std::vector<std::string> AssetsGroup() const override { return {"Vellum/02_Loading"}; }
    };
    return std::make_unique<TestPanel>();
  });
  auto& panels = PanelManager::Instance();
  // The data must be a std::string, not a literal: the any_cast further down needs the exact
  // stored type.
  panels.GoToPanel("TestPanel", std::string("first"), "");
  EXPECT_TRUE(stage().HasPackage("02_Loading"));
  EXPECT_TRUE(UiManager::Instance().IsOpenWindow("LoadingWin"));
  EXPECT_TRUE(stage().touchEnabled());
  panels.GoToPanel("TestPanel", {}, "CountingWin");
  BrindleUI::PanelBase* panel = panels.GetPanel("TestPanel");
  ASSERT_NE(panel, nullptr);
  // Windows are listed in the order they were opened. CountingWin comes from package T, yet it
  // belongs to this panel now and goes when the panel is unloaded.
  EXPECT_EQ(panel->GetWindowNames(), (std::vector<std::string>{"LoadingWin", "CountingWin"}));
  EXPECT_EQ(std::any_cast<std::string>(panel->PanelData), "first");  // kept without a new param

  panels.UnloadPanel("TestPanel");
  EXPECT_EQ(panels.GetPanel("TestPanel"), nullptr);
  EXPECT_EQ(panels.CurrentScene(), nullptr);
  EXPECT_FALSE(stage().HasPackage("02_Loading"));
  EXPECT_EQ(UiManager::Instance().GetWindow("LoadingWin"), nullptr);
  EXPECT_EQ(UiManager::Instance().GetWindow("CountingWin"), nullptr);
  // Unloading a panel that is already gone does nothing.
  panels.UnloadPanel("TestPanel");

  // The loading panel never lets its package or window go.
  panels.GoToPanel("LoadingPanel", {}, "");
  panels.UnloadPanel("LoadingPanel");
  EXPECT_TRUE(stage().HasPackage("02_Loading"));
  EXPECT_NE(UiManager::Instance().GetWindow("LoadingWin"), nullptr);

  EXPECT_THROW(panels.GoToPanel("NoSuchPanel", {}, ""), BrindleUI::UiError);
  EXPECT_FALSE(stage().touchEnabled());
}

TEST_F(WindowTest, ToastsStackNewestOnTopAndFadeOut) {
  LocalizationManager::I().SelectLanguage("English");
  auto& ui = UiManager::Instance();
  ui.ShowPopupMessage("Tips_101");
  ui.ShowPopupMessage("Tips_105");
  ui.ShowPopupMessage("Tips_106");
  ui.ShowPopupMessage("Tips_100", "ItemName,Gold");
  auto* tips = dynamic_cast<BrindleUI::TipsWin*>(ui.GetWindow("TipsWin"));
  ASSERT_NE(tips, nullptr);
  // Four messages were sent and three are kept. The newest sits at index 0, so that entry carries
  // the Gold parameter of Tips_100.
  ASSERT_EQ(tips->PopMessages.size(), 3u);
  EXPECT_EQ(tips->PopMessages[0].TextParams.at("ItemName"), "Gold");
  ui.UpdateUI();
  auto* slot1 = dynamic_cast<engine::widgets::Component*>(tips->MsgUIs[0]);
  ASSERT_NE(slot1, nullptr);
  EXPECT_EQ(slot1->GetChild("title")->text(),
            tips->PopMessages[0].Msg.empty() ? std::string() : slot1->GetChild("title")->text());
  EXPECT_NE(slot1->GetChild("title")->text().find("Gold"), std::string::npos);
  EXPECT_EQ(slot1->alpha(), 1.0f);

  const float step = app->world().clock().physicsStep;
  // The two extra updates absorb the truncation and the boundary: with a HideTime of 2 and a step
  // of 0.02, a quotient of 99.99 becomes 99, and 101 updates still pass the end.
  const int life = static_cast<int>(tips->HideTime / step) + 2;
  for (int i = 0; i < life; ++i) ui.UpdateUI();
  EXPECT_TRUE(tips->PopMessages.empty());
  // The window is checked one update after its list ran empty; a later message has to open it
  // again.
  ui.UpdateUI();
  EXPECT_FALSE(ui.IsOpenWindow("TipsWin"));
  ui.ShowPopupMessage("Tips_101");
  EXPECT_TRUE(ui.IsOpenWindow("TipsWin"));
}

TEST_F(WindowTest, TheMessageBoxRunsOnlyTheButtonsAction) {
  auto& ui = UiManager::Instance();
  int applied = 0;
  ui.ShowMessageBox(
      10004, [&applied] { ++applied; }, nullptr);
  // Fetched once and used for all the boxes below: clicking a button hides the window without
  // deleting it.
  auto* box = dynamic_cast<BrindleUI::PopUpWin*>(ui.GetWindow("PopUpWin"));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isShowing());
  EXPECT_FALSE(box->GetObjectByName("Title")->text().empty());
  box->OnClickApply();
  EXPECT_EQ(applied, 1);
  EXPECT_FALSE(box->isShowing());
  // A click also clears the stored action and the ID, so nothing of this box reaches the next one.
  EXPECT_FALSE(box->ApplyCallback);
  EXPECT_EQ(box->MessageBoxID, 0u);

  ui.ShowMessageBox(
      10004, [&applied] { ++applied; }, nullptr);
  box->OnClickCancle();
  // Still 1 from the first box: cancelling must not run the apply action.
  EXPECT_EQ(applied, 1);
  EXPECT_FALSE(box->isShowing());

  // Captions left alone, a placeholder of the message filled.
  ui.ShowMessageBox(10003, nullptr, nullptr, {}, "null;null;count1,500");
  // The last argument has three parts split at ";": "null" twice for the captions, then
  // "count1,500", which gives the placeholder count1 the value 500.
  auto* infor = box->GetObjectByName<engine::widgets::Text>("Infor");
  ASSERT_NE(infor, nullptr);
  EXPECT_TRUE(infor->usesVars());
  box->OnClickCancle();
}

}  // namespace
}  // namespace scene_test
