// The stronghold's result window: the pass reward and each newly won star's
// reward are paid, a star won in an earlier run is shown and not paid again, and
// the win is recorded through the mode.
#include <gtest/gtest.h>

#include <memory>

#include "engine/widgets/kinds.h"
#include "game/battle_ui/score_wins.h"
#include "game/data/server_data_manager.h"
#include "game/data/server_progress_datas.h"
#include "game/levels/challenge/challenge_property.h"
#include "game/levels/stronghold/scene_bonus_random_challenge.h"
#include "game/menus/items/item_manager.h"
#include "tests/game/battle_ui/battle_windows_fixture.h"

namespace battle_ui_test {
namespace {

// A stronghold that lays out nothing: its stars come from the row, its record
// of the point is the real one.
class QuietStronghold : public SceneBonusRandomChallenge {
 public:
  void InitData(uint32_t ID, int) override {
    subLevelID = ID;
    m_SceneName = "Battle";
    subLevelProperty = std::make_shared<Property::SubLevelChallengeProperty>();
    subLevelProperty->init(ID);
  }
  void InitLevel() override { ParseStars(subLevelProperty->m_table->StarRewardInfo, StarInfo); }
  void LeaveScene() override {}
  void OnStart() override {}
};

class StrongholdWindowsTest : public BattleWindowsTest {
 protected:
  void SetUp() override {
    BattleWindowsTest::SetUp();
    SceneSeams::Of().AddMode = [](eSceneType kind, engine::GameObject& object) -> SceneBase* {
      auto* mode = object.AddComponent<QuietStronghold>();
      mode->m_CurrentType = kind;
      return mode;
    };
    auto point = std::make_shared<ServerDatas::ServerChallengeLevelData>();
    point->IsActive = true;
    point->IsGetStar = {false, false, false};
    auto level = std::make_shared<ServerDatas::ServerSubLevelData>();
    level->ChallengeLevelDatas.push_back(point);
    ServerDatas::LevelProgressMap progress;
    progress[0][0] = level;
    ServerDataManager::I().LevelData().CurrentLevelProgress = progress;
    SceneMgr& scenes = SceneMgr::I();
    scenes.CurPlanetIndex = 0;
    scenes.CurSceneIndex = 0;
    scenes.CurPointIndex = 0;
  }
  // The stronghold 2101: pass (20 gold), in 300 s (30 gold), no death (2 of item 101).
  QuietStronghold& Enter() {
    SceneMgr::I().GotoTestScene(200, 2101, eSceneType::eSceneType_BonusChallenge);
    Frames(8);
    auto* mode = dynamic_cast<QuietStronghold*>(SceneMgr::I().CurrentScene());
    EXPECT_NE(mode, nullptr);
    mode->InitLevel();
    return *mode;
  }
  ServerDatas::ServerChallengeLevelData& Point() {
    return *ServerDataManager::I().LevelData().CurrentLevelProgress->at(0).at(0)->ChallengeLevelDatas[0];
  }
};

TEST_F(StrongholdWindowsTest, EachStarPaysOnceAndTheWinIsRecorded) {
  ItemManager& items = ItemManager::I();
  QuietStronghold& first = Enter();
  ASSERT_EQ(first.StarInfo.size(), 3u);
  first.subLevelProperty->gameTimeSec = 400;  // too slow for the time star
  first.subLevelProperty->DeathCount = 0;
  const int gold = items.GetItemCount(ItemManager::GoldItemID);
  const int parts = items.GetItemCount(101);
  SceneMgr::I().ShowFinalWin(true);
  auto* win = dynamic_cast<SmallLevelFinalScoreWin*>(Window("SmallLevelFinalScoreWin"));
  ASSERT_NE(win, nullptr);
  EXPECT_TRUE(win->isShowing());
  // The pass reward (50 gold) and the stars for passing (20 gold) and for no death (2 parts).
  EXPECT_EQ(items.GetItemCount(ItemManager::GoldItemID), gold + 50 + 20);
  EXPECT_EQ(items.GetItemCount(101), parts + 2);
  EXPECT_TRUE(Point().IsPass);
  EXPECT_EQ(Point().IsGetStar, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(win->UiCtrls.at("Result")->selectedPage(), "Win");
  EXPECT_EQ(win->UiCtrls.at("Type")->selectedIndex(), 1);
  auto* banner = dynamic_cast<engine::widgets::Component*>(win->GetObjectByName("AnimationW"));
  EXPECT_EQ(banner->FindPath("TitleWin/Level")->text(), "Stronghold 01-01") << "the title's template, filled";
  win->Hide();

  // A replay in time: only the time star is new.
  QuietStronghold& second = Enter();
  // As the level start reads them from the save.
  for (LevelStarInfo& star : second.StarInfo) star.IsGetStar = Point().IsGetStar[static_cast<size_t>(star.index)];
  second.subLevelProperty->gameTimeSec = 100;
  SceneMgr::I().IsGameOver = false;
  const int goldBefore = items.GetItemCount(ItemManager::GoldItemID);
  const int partsBefore = items.GetItemCount(101);
  SceneMgr::I().ShowFinalWin(true);
  EXPECT_EQ(items.GetItemCount(ItemManager::GoldItemID), goldBefore + 50 + 30);
  EXPECT_EQ(items.GetItemCount(101), partsBefore);
  EXPECT_EQ(Point().IsGetStar, (std::vector<bool>{true, true, true}));
}

}  // namespace
}  // namespace battle_ui_test
