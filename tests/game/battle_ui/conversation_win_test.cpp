/*
 * Runs dialog chains on the conversation window through the UI manager and reads back the line
 * shown. A test opens a dialog by row id, passes time in 60 Hz steps, then compares the label with
 * the localized text or looks at the window's own state.
 */
#include <gtest/gtest.h>

#include "engine/widgets/stage.h"
#include "engine/widgets/widget.h"
#include "game/battle_ui/conversation_win.h"
#include "game/core/panel_manager.h"
#include "game/core/ui_manager.h"
#include "game/data/localization_manager.h"
#include "game/data/tables.h"
#include "tests/game/battle_ui/battle_ui_fixture.h"

namespace battle_ui_test {
namespace {

using BrindleUI::UiManager;

class ConversationTest : public BattleUiTest {
 protected:
  ConversationWin* Window() {
    return dynamic_cast<ConversationWin*>(UiManager::Instance().GetWindow("ConversationWin"));
  }
  // Looks the window up again and uses it unchecked, so a dialog must have been shown first.
  std::string Text() { return Window()->GetObjectByName("Text1")->text(); }
  // Each step updates the UI by hand before running one frame.
  void Tick(float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60) {
      UiManager::Instance().UpdateUI();
      Frames(1);
    }
  }
};

TEST_F(ConversationTest, AChainShowsEachLineForItsTimeAndThenCloses) {
  UiManager::Instance().ShowDialog(1);
  ConversationWin* win = Window();
  ASSERT_NE(win, nullptr);
  EXPECT_TRUE(win->isShowing());
  EXPECT_EQ(Text(), LocalizationManager::I().GetValue("Plot_1"));
  Tick(2.5f);
  EXPECT_EQ(Text(), LocalizationManager::I().GetValue("Plot_1"));
  Tick(1.0f);  // past 3 s: the line hides and the next shows
  EXPECT_EQ(win->DialogID, 2u);
  Tick(0.6f);
  EXPECT_EQ(Text(), LocalizationManager::I().GetValue("Plot_2"));
  // Starts about 4.1 s in, so the second line has until about 11.6 s to run out.
  Tick(7.5f);
  EXPECT_FALSE(win->isShowing()) << "the last line hides the window";
  EXPECT_EQ(win->CurrentData, nullptr);
}

TEST_F(ConversationTest, ALineWithoutTimeStaysUntilHiddenAndTheTimerIgnoresThePause) {
  // Stays at zero for the whole test, so the timed chain at the end also runs while paused.
  app->world().clock().timeScale = 0;
  UiManager::Instance().ShowDialog(4);
  ConversationWin* win = Window();
  Tick(10);
  EXPECT_TRUE(win->isShowing());
  EXPECT_FALSE(win->bUpdate);
  UiManager::Instance().HideDialog();
  Tick(1);
  EXPECT_FALSE(win->isShowing());
  UiManager::Instance().HideDialog();  // nothing showing: nothing happens
  EXPECT_FALSE(win->isShowing());

  UiManager::Instance().ShowDialog(1);
  Tick(3.5f);
  EXPECT_EQ(win->DialogID, 2u) << "the fixed step counts while the game is paused";
}

TEST_F(ConversationTest, AMissingRowLeavesTheWindowAsItWas) {
  UiManager::Instance().ShowDialog(4);
  const std::string before = Text();
  UiManager::Instance().ShowDialog(777);
  // The row pointer is cleared although the label keeps its old text.
  EXPECT_EQ(Window()->CurrentData, nullptr);
  EXPECT_EQ(Text(), before);
}

}  // namespace
}  // namespace battle_ui_test
