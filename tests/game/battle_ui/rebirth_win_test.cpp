/*
 * Checks which kind of revive the window offers, what taking it costs and how the countdown ends
 * the battle. Today writes the day's counters, then Open shows the window, which picks its button
 * page from them: free first, then video, then diamonds. The counters live in the shared server
 * data, so they must be set before each opening and read again after a revive. The same window
 * object is reused throughout a test, which is why references taken at the first Open stay in use.
 */
#include <gtest/gtest.h>

#include "engine/widgets/widget.h"
#include "game/battle_ui/rebirth_win.h"
#include "game/core/panel_manager.h"
#include "game/data/server_data_manager.h"
#include "game/data/server_main_player_data.h"
#include "game/data/server_progress_datas.h"
#include "game/data/server_time_manager.h"
#include "game/menus/items/day_refresh_data_manager.h"
#include "tests/game/battle_ui/battle_windows_fixture.h"

namespace battle_ui_test {
namespace {

class RebirthWinTest : public BattleWindowsTest {
 protected:
  // Today's counters, already refreshed today so that opening the window keeps them.
  ServerDatas::ServerDayRefreshData& Today(int free, int ads, int gemLevel) {
    // The reset comes first: run after the assignments, it could replace the values that the test
    // has just set.
    DayRefreshDataMananger::I().ResetDayRefreshData();
    auto& day = ServerDataManager::I().DayRefreshData();
    day.FreeRebrithCount = free;
    day.ADRebrithCount = ads;
    day.GemRebrithLevel = gemLevel;
    return day;
  }
  RebirthWin& Open() {
    BrindleUI::PanelManager::Instance().GoToPanel("BattlePanel", {}, "RebirthWin");
    return *dynamic_cast<RebirthWin*>(Window("RebirthWin"));
  }
  std::string Page(RebirthWin& win) { return win.UiCtrls.at("RebirthBtn")->selectedPage(); }
};

TEST_F(RebirthWinTest, TheFreeReviveComesFirstThenTheVideoThenDiamonds) {
  QuietClean& mode = EnterBattle();
  // One revive is open in this battle; taking the free one must use it up together with the day's
  // free count.
  mode.PlayerRebrithCount = 1;
  Today(1, 2, 0);
  RebirthWin& win = Open();
  EXPECT_EQ(Page(win), "Free") << "free wins over ads left";
  win.OnRebirthBtnClick();
  EXPECT_FALSE(win.isShowing());
  EXPECT_EQ(ServerDataManager::I().DayRefreshData().FreeRebrithCount, 0);
  EXPECT_EQ(mode.PlayerRebrithCount, 0);

  Today(0, 2, 0);
  Open();
  EXPECT_EQ(Page(win), "AD");
  EXPECT_EQ(win.GetObjectByName("AdCount")->text(), "2");
  win.Hide();
}

TEST_F(RebirthWinTest, DiamondPricesClimbThroughTheListAndABrokeButtonIsUntouchable) {
  EnterBattle();
  auto& profile = ServerDataManager::I().MainPlayerData();
  // 15 covers the first price of 10 but not the second of 20.
  profile.DiamondCount = 15;
  Today(0, 0, 0);
  RebirthWin& win = Open();
  ASSERT_EQ(Page(win), "Gem");
  EXPECT_EQ(win.GemRebrithCount, 10) << "the shipped list is 10, 20, 40";
  engine::widgets::Widget* gem = win.GetObjectByName("GemRebirth");
  EXPECT_EQ(gem->text(), "X 10");
  EXPECT_TRUE(gem->touchable());
  ItemManager::I().InitItemManager();
  win.OnGemRebrithBtnClick();
  EXPECT_FALSE(win.isShowing());
  EXPECT_EQ(ServerDataManager::I().DayRefreshData().GemRebrithLevel, 1);

  // The balance is set by hand again, so the next check does not depend on how the first purchase
  // was booked: 5 is below 20 in any case.
  profile.DiamondCount = 5;
  Open();
  EXPECT_EQ(win.GemRebrithCount, 20);
  EXPECT_FALSE(gem->touchable());
  EXPECT_TRUE(gem->greyed());
  // Calls the handler directly, past the untouchable button, so the handler has to check the
  // balance itself.
  win.OnGemRebrithBtnClick();
  EXPECT_TRUE(win.isShowing()) << "not enough: nothing spent, the window stays";
  win.Hide();

  // The list has three prices, indices 0 to 2. Level 7 lies past its end and is pulled back to 2,
  // which costs 40; the corrected level is also written to the day's data.
  Today(0, 0, 7);
  Open();
  EXPECT_EQ(ServerDataManager::I().DayRefreshData().GemRebrithLevel, 2) << "pulled back to the last price";
  EXPECT_EQ(win.GemRebrithCount, 40);
  win.Hide();
}

TEST_F(RebirthWinTest, TheCountdownLosesTheBattleAndStandsStillDuringAVideo) {
  EnterBattle();
  Today(1, 0, 0);
  RebirthWin& win = Open();
  Tick(1.5f);
  EXPECT_EQ(win.GetObjectByName("TimeCount")->text(), "3");
  win.videoShowing = true;
  // Five seconds would be more than enough to end the countdown, as the four seconds further down
  // show, so a window that is still open proves that the clock stood still.
  Tick(5);
  EXPECT_TRUE(win.isShowing());
  win.videoShowing = false;
  Tick(4);
  EXPECT_FALSE(win.isShowing());
  BrindleUI::UiBase* result = Window("FinalScoreWin");
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->isShowing()) << "the battle is lost";
}

}  // namespace
}  // namespace battle_ui_test
