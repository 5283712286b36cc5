/*
 * Ends battles through SceneMgr's ShowFinalWin and checks the result window: loot paid and listed,
 * progress bar, ad bonus and hidden head bar. Progress has to be set on the mode before that call,
 * because the window works out the share of the loot and pays it while opening. Item counts are
 * global, so the tests compare them with a value read beforehand. The bar moves only afterwards,
 * as Tick runs, and its stage marks change with it.
 */
#include <gtest/gtest.h>

#include "engine/widgets/kinds.h"
#include "game/battle_ui/score_wins.h"
#include "game/data/server_data_manager.h"
#include "game/data/server_progress_datas.h"
#include "game/player/loadout/loadout_seams.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"
#include "tests/game/battle_ui/battle_windows_fixture.h"

namespace battle_ui_test {
namespace {

class ScoreWinTest : public BattleWindowsTest {
 protected:
  // Looks the window up anew on each call; it can be used only after ShowFinalWin has created it.
  FinalScoreWin& Result() { return *dynamic_cast<FinalScoreWin*>(Window("FinalScoreWin")); }
  engine::widgets::List& List(const char* name) {
    return *dynamic_cast<engine::widgets::List*>(Result().GetObjectByName(name));
  }
  std::string Page(const char* controller) { return Result().UiCtrls.at(controller)->selectedPage(); }
};

TEST(ScoreWinMaths, LootIsScaledHalvesToEvenAndMergedInFirstOrder) {
  // Ties go to the even neighbour: 1.5 and 2.5 both become 2, and 0.5 becomes 0. Rounding halves
  // up would pay more than the window is meant to.
  EXPECT_EQ(RoundHalfEven(1.5f), 2);
  EXPECT_EQ(RoundHalfEven(2.5f), 2);
  EXPECT_EQ(RoundHalfEven(4.5f), 4);
  EXPECT_EQ(RoundHalfEven(0.5f), 0);
  std::vector<LootEntry> paid;
  // At 0.75 the entries become 1.5 to 2, 4.5 to 4, 4.5 to 4, 0 and 0.75 to 1. Each entry is
  // rounded before merging, so ID 1001 shows 2 + 4 and keeps its first place, ahead of 100. The
  // returned list has three rows, while paid keeps both entries of 1001.
  const std::vector<LootEntry> shown = ScaleLoot({{1001, 2}, {100, 6}, {1001, 6}, {1002, 0}, {1003, 1}}, 0.75f, &paid);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].ID, 1001u);
  EXPECT_EQ(shown[0].count, 2 + 4);
  EXPECT_EQ(shown[1].ID, 100u);
  EXPECT_EQ(shown[1].count, 4);
  EXPECT_EQ(shown[2].count, 1) << "0.75 rounds to 1";
  EXPECT_EQ(paid.size(), 4u) << "paid entry by entry; the 0 is dropped";
  // The text is the zero-based index plus one, padded to two digits; -1 therefore gives "00" and
  // not a negative number.
  EXPECT_EQ(SmallLevelFinalScoreWin::GetLevelIndexString(-1), "00");
  EXPECT_EQ(SmallLevelFinalScoreWin::GetLevelIndexString(0), "01");
  EXPECT_EQ(SmallLevelFinalScoreWin::GetLevelIndexString(9), "10");
}

TEST_F(ScoreWinTest, AWonLevelPaysItsShareOfTheLootAndTheMarksFillAsTheBarMoves) {
  QuietClean& mode = EnterBattle();
  // One segment of five makes the share 0.2: 50 gold pays 10, and a single part comes to 0.2,
  // which rounds to 0 and vanishes.
  mode.CurrentLevelProgress = 1;  // one of five segments
  const int goldBefore = ItemManager::I().GetItemCount(ItemManager::GoldItemID);
  SceneMgr::I().ShowFinalWin(true);
  FinalScoreWin& win = Result();
  EXPECT_TRUE(win.isShowing());
  // The mode is told of the result exactly once, as a pass.
  EXPECT_EQ(mode.passes, std::vector<bool>{true});
  EXPECT_EQ(Page("PassLevel"), "True");
  auto* banner = dynamic_cast<engine::widgets::Component*>(win.GetObjectByName("AnimationWin"));
  EXPECT_EQ(banner->GetChild("Banner")->text(), "VICTORY");
  EXPECT_EQ(banner->FindPath("TitleWin/Level")->text(), "Chapter 1");
  // Chest 1 gives 50 gold for sure and one of two parts: a fifth of them, halves to even.
  EXPECT_EQ(ItemManager::I().GetItemCount(ItemManager::GoldItemID), goldBefore + 10);
  ASSERT_EQ(List("NormalLoot").numItems(), 1) << "a single part comes to 0 and is neither paid nor listed";
  // The page depends on the claims left today, so the expected value is taken from the same
  // counter instead of being fixed.
  EXPECT_EQ(Page("NoAD"), ServerDataManager::I().DayRefreshData().ADLevelAwardCount > 0 ? "False" : "True");

  auto* bar = dynamic_cast<engine::widgets::ProgressBar*>(win.GetObjectByName("LevelProgress"));
  auto* first = dynamic_cast<engine::widgets::Component*>(bar->GetChild("levelStage1"));
  EXPECT_TRUE(first->visible());
  EXPECT_FALSE(bar->GetChild("levelStage2")->visible()) << "a later segment marks only when its point ends a stage";
  EXPECT_FALSE(bar->GetChild("title")->visible()) << "the not-passed note is for a lost level";
  // The mark is visible from the start but not yet passed, since the bar has not moved before the
  // first Tick.
  EXPECT_EQ(first->GetController("Pass")->selectedPage(), "False");
  SceneMgr::I().PaushGameTime(true);
  Tick(1.2f);  // the bar moves on real time, through the pause
  EXPECT_DOUBLE_EQ(bar->value(), 1);
  EXPECT_EQ(first->GetController("Pass")->selectedPage(), "True");
}

TEST_F(ScoreWinTest, AStageEndMarkerSitsOnItsShareOfTheTrackAndPassesWhenTheBarEndsOnIt) {
  QuietClean& mode = EnterBattle();
  // Static because the terrain data keeps only a pointer to the row, which must stay valid for as
  // long as the battle can read it.
  static const TableTerrain stageEnd = [] {
    TableTerrain row;
    row.ProgressPointType = 2;
    return row;
  }();
  ASSERT_EQ(mode.subLevelProperty->terrainDatas.size(), 5u);
  // Index 2 is the third of five segments, hence the title "3" and the place at 3/5 = 0.6 of the
  // track.
  mode.subLevelProperty->terrainDatas[2]->m_table = &stageEnd;
  mode.CurrentLevelProgress = 2;
  SceneMgr::I().ShowFinalWin(true);
  auto* bar = dynamic_cast<engine::widgets::ProgressBar*>(Result().GetObjectByName("LevelProgress"));
  auto* marker = dynamic_cast<engine::widgets::Component*>(bar->GetChild("levelStage2"));
  const engine::widgets::Widget* back = bar->GetChild("barBack");
  ASSERT_TRUE(marker->visible());
  EXPECT_EQ(marker->GetChild("title")->text(), "3");
  // Compares the marker's centre, not its left edge, with the point on the track: half its width
  // is added to its position.
  EXPECT_FLOAT_EQ(marker->position().x + marker->size().x / 2, back->position().x + back->size().x * 0.6f);
  Tick(0.5f);
  EXPECT_EQ(marker->GetController("Pass")->selectedPage(), "False") << "the bar is still on its way";
  Tick(1.0f);
  EXPECT_DOUBLE_EQ(bar->value(), 2);
  EXPECT_EQ(marker->GetController("Pass")->selectedPage(), "True") << "reached on the animation's last step";
}

TEST_F(ScoreWinTest, ALostLevelWithNothingPassedPaysNothingAndListsNothing) {
  QuietClean& mode = EnterBattle();
  // No segment passed makes the share 0, so every entry rounds to 0 and both lists stay empty,
  // while the window still opens.
  mode.CurrentLevelProgress = 0;
  const int goldBefore = ItemManager::I().GetItemCount(ItemManager::GoldItemID);
  SceneMgr::I().ShowFinalWin(false);
  EXPECT_EQ(Page("PassLevel"), "False");
  EXPECT_EQ(ItemManager::I().GetItemCount(ItemManager::GoldItemID), goldBefore);
  EXPECT_EQ(List("NormalLoot").numItems(), 0);
  EXPECT_EQ(List("AdLoot").numItems(), 0);
  auto* bar = dynamic_cast<engine::widgets::ProgressBar*>(Result().GetObjectByName("LevelProgress"));
  EXPECT_TRUE(bar->GetChild("title")->visible());
  Tick(1);
  EXPECT_DOUBLE_EQ(bar->value(), 0);
}

TEST_F(ScoreWinTest, TheAdBonusPaysOnceForAWatchedVideoAndUsesAClaim) {
  QuietClean& mode = EnterBattle();
  mode.CurrentLevelProgress = 5;  // every segment
  ServerDatas::ServerDayRefreshData& day = ServerDataManager::I().DayRefreshData();
  SceneMgr::I().ShowFinalWin(true);
  // Read after the window has opened, so the difference below covers the watched video alone. day
  // is a reference and shows later changes.
  const int claims = day.ADLevelAwardCount;
  ASSERT_GT(claims, 0);
  ASSERT_GT(Result().AdAwards.size(), 0u);
  const int goldBefore = ItemManager::I().GetItemCount(ItemManager::GoldItemID);
  // The skipped video comes first on purpose: the window must stay open with its claim unspent, so
  // that the bonus can still be earned.
  Result().OnAdWatched(false);
  EXPECT_TRUE(Result().isShowing()) << "a skipped video changes nothing";
  EXPECT_EQ(day.ADLevelAwardCount, claims);
  Result().OnAdWatched(true);
  EXPECT_EQ(day.ADLevelAwardCount, claims - 1);
  EXPECT_EQ(ItemManager::I().GetItemCount(ItemManager::GoldItemID), goldBefore + 100) << "chest 4's gold, whole";
  EXPECT_TRUE(SceneMgr::I().bSceneChange) << "the window hid and the game is on its way to the menu";
}

TEST_F(ScoreWinTest, TheResultHidesTheHeadBarOverTheVehicle) {
  // Has to precede EnterBattle, as the vehicle and its head bar are taken from the scene's player
  // straight after.
  InstallLoadoutSeams(SceneSeams::Of());
  EnterBattle();
  MainPlayerLogic* player = SceneMgr::I().MainPlayer();
  NewCarController* car = player ? player->_CarController() : nullptr;
  ASSERT_NE(car, nullptr);
  engine::GameObject* bar = car->HpInfoObject.Get();
  ASSERT_NE(bar, nullptr);
  // Without this check the last one would also pass for a bar that had never been shown.
  ASSERT_TRUE(bar->activeInHierarchy()) << "the bar is up during the battle";
  SceneMgr::I().ShowFinalWin(true);
  EXPECT_FALSE(bar->activeInHierarchy()) << "a canvas of its own, so hiding the HUD leaves it over the window";
}

}  // namespace
}  // namespace battle_ui_test
