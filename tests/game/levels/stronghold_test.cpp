// A stronghold's stars: read with the saved flags at level start, met or not as
// the battle goes, their texts, and what a win records and opens.
#include <memory>
#include <vector>

#include "game/core/scene_mgr.h"
#include "game/data/localization_manager.h"
#include "game/data/server_data_manager.h"
#include "game/data/server_progress_datas.h"
#include "game/levels/stronghold/scene_bonus_random_challenge.h"
#include "game/menus/items/item_base.h"
#include "tests/game/levels/challenge_fixture.h"

namespace {

using levels_test::ChallengeTest;

// Saves a made-up campaign progress, plays a stronghold on it and compares the saved data
// afterwards. The progress must be written before PlayStronghold, because the mode reads the saved
// stars when the level starts.
class StrongholdTest : public ChallengeTest {
 protected:
  // Planet 0 with levels 1 and 2; level 1 has `points` stronghold points, the
  // first active, and the first point's saved stars are `won`.
  void SaveProgress(int points, std::vector<bool> won, bool nextLevelActive = false) {
    ServerDatas::LevelProgressMap progress;
    auto level = std::make_shared<ServerDatas::ServerSubLevelData>();
    for (int i = 0; i < points; ++i) {
      auto point = std::make_shared<ServerDatas::ServerChallengeLevelData>();
      point->levelID = 9802;
      // Only the first point is open and carries the given stars, so a later point found active
      // was opened by the test's win.
      point->IsActive = i == 0;
      point->IsGetStar = i == 0 ? won : std::vector<bool>{false, false, false};
      level->ChallengeLevelDatas.push_back(point);
    }
    auto next = std::make_shared<ServerDatas::ServerSubLevelData>();
    next->IsActive = nextLevelActive;
    progress[0][1] = level;
    progress[0][2] = next;
    ServerDataManager::I().LevelData().CurrentLevelProgress = progress;
    SceneMgr& scenes = SceneMgr::I();
    // These two indices tell the mode which saved point is being played: the first point of planet
    // 0.
    scenes.CurPlanetIndex = 0;
    scenes.CurPointIndex = 0;
    // This map collects the stars new in a win; left over entries from an earlier run would be
    // taken for new ones.
    scenes.IsGetStar.clear();
  }
  void PlayStronghold() {
    Play(true, 1);
    ASSERT_NE(Stronghold(), nullptr);
  }
  // Null when the running mode is of another kind, which PlayStronghold checks before a test uses
  // it.
  SceneBonusRandomChallenge* Stronghold() { return dynamic_cast<SceneBonusRandomChallenge*>(Mode()); }
  ServerDatas::ServerSubLevelData& Entry(int level) {
    return *ServerDataManager::I().LevelData().CurrentLevelProgress->at(0).at(level);
  }
};

TEST_F(StrongholdTest, StarsAreReadWithTheirSavedFlagsAndTheWonOnesComeFirst) {
  WriteChallenge();
  Start();
  SaveProgress(2, {false, false, true});
  PlayStronghold();
  const auto& stars = Stronghold()->StarInfo;
  ASSERT_EQ(stars.size(), 3u);
  // The saved flags {false, false, true} put star 2 in front, followed by 0 and 1. After this sort
  // a position in StarInfo is no longer the star's place in the row; `index` keeps that.
  EXPECT_EQ(stars[0].index, 2);
  EXPECT_TRUE(stars[0].IsGetStar);
  EXPECT_EQ(stars[1].index, 0);  // equal states keep the row's order
  EXPECT_EQ(stars[2].index, 1);
  EXPECT_EQ(stars[2].type, 1);
  EXPECT_FLOAT_EQ(stars[2].value, 120);
  EXPECT_EQ(stars[2].Reward->ItemID, 100u);
  EXPECT_EQ(stars[2].Reward->ItemCount, 20);
  EXPECT_EQ(Stronghold()->GetStarInfoString(0), LocalizationManager::I().GetValue("StarInfoGetStar"));
  EXPECT_EQ(Stronghold()->GetStarInfoString(1), LocalizationManager::I().GetValue("StarInfo0"));
  // Positions outside the list are answered, not read: 3 is one past the end and counts as not
  // met, and -1 gives an empty text.
  EXPECT_FALSE(Stronghold()->CheckGetStar(3));
  EXPECT_EQ(Stronghold()->GetStarInfoString(-1), "");
}

TEST_F(StrongholdTest, TimeAndDeathStarsHoldOnlyBelowTheirThresholds) {
  // A star is written as type, reward item, reward count and threshold. Here type 1 asks for a
  // time below 120 s, and the two type 2 stars ask for fewer than 1 and fewer than 2 deaths.
  WriteChallenge("2,3;0,0;1,2", 3, "1,100,1,120;2,100,1,1;2,100,1,2");
  Start();
  SaveProgress(1, {false, false, false});
  PlayStronghold();
  SceneBonusRandomChallenge* mode = Stronghold();
  auto& level = *mode->subLevelProperty;
  level.gameTimeSec = 119.9f;
  EXPECT_TRUE(mode->CheckGetStar(0));
  // At 119.9 s the star still holds, but the 0.1 s left is shown in whole seconds, as 0.
  EXPECT_EQ(mode->GetStarSimpleInfo(0), LocalizationManager::I().GetValue("StarInfoTime", {{"value", "0"}}));
  level.gameTimeSec = 120;
  EXPECT_FALSE(mode->CheckGetStar(0));
  EXPECT_EQ(mode->GetStarSimpleInfo(0), LocalizationManager::I().GetValue("StarInfoOverTime"));
  EXPECT_EQ(mode->GetStarSimpleInfo(1), "");

  level.DeathCount = 0;
  EXPECT_TRUE(mode->CheckGetStar(1));
  EXPECT_TRUE(mode->CheckGetStar(2));
  // One death is not below 1, so star 1 is lost, but it is below 2, so star 2 still holds. The
  // failure text shows deaths over threshold, (1/1).
  level.DeathCount = 1;
  EXPECT_FALSE(mode->CheckGetStar(1));
  EXPECT_TRUE(mode->CheckGetStar(2));
  EXPECT_EQ(mode->GetStarInfoString(1), LocalizationManager::I().GetValue("StarFailInfo2", {{"value", "(1/1)"}}));
}

TEST_F(StrongholdTest, AWinRecordsNewStarsOnceAndOpensTheNextPoint) {
  WriteChallenge();
  Start();
  SaveProgress(2, {true, false, false});
  PlayStronghold();
  SceneBonusRandomChallenge* mode = Stronghold();
  mode->subLevelProperty->gameTimeSec = 300;  // too slow for the time star
  mode->subLevelProperty->DeathCount = 0;
  mode->OnLevelPass(true);
  ServerDatas::ServerSubLevelData& entry = Entry(1);
  const auto& point = *entry.ChallengeLevelDatas[0];
  EXPECT_TRUE(point.IsPass);
  // A win only adds stars: star 0 stays although it was earned earlier, star 1 is missed at 300 s,
  // and star 2 is added.
  EXPECT_EQ(point.IsGetStar, (std::vector<bool>{true, false, true}));
  // Star 0 was won before: only star 2 is new.
  EXPECT_EQ(SceneMgr::I().IsGetStar, (std::map<int, bool>{{2, true}}));
  EXPECT_TRUE(entry.ChallengeLevelDatas[1]->IsActive);
  EXPECT_EQ(entry.CurrentPointIndex, 1);
  EXPECT_EQ(ServerDataManager::I().LevelData().ActiveNextPointIndext, 1);
  // Level 2 stays closed because the first level still has a point to play.
  EXPECT_FALSE(Entry(2).IsActive);
}

TEST_F(StrongholdTest, TheLastPointOpensTheNextLevelOnlyWhenItIsClosed) {
  for (bool alreadyActive : {false, true}) {
    SCOPED_TRACE(alreadyActive);
    own.clear();
    WriteChallenge();
    Start();
    SaveProgress(1, {false, false, false}, alreadyActive);
    // -1 means that no level was newly opened. It becomes 2 when the win opens level 2 and stays
    // -1 when that level was open before.
    ServerDataManager::I().LevelData().ActiveNextLevelIndex = -1;
    PlayStronghold();
    Stronghold()->OnLevelPass(true);
    EXPECT_TRUE(Entry(2).IsActive);
    EXPECT_EQ(ServerDataManager::I().LevelData().ActiveNextLevelIndex, alreadyActive ? -1 : 2);
  }
}

TEST_F(StrongholdTest, ALossRecordsNothingAndABadStarCellGivesNoStars) {
  // This cell lists two stars where the other tests have three. The whole list is dropped with one
  // logged error, and the level still runs without stars.
  WriteChallenge("2,3;0,0;1,2", 3, "0,100,10,0;1,100,20,120");
  Start();
  SaveProgress(2, {false, false, false});
  PlayStronghold();
  EXPECT_TRUE(Stronghold()->StarInfo.empty());
  EXPECT_EQ(Logged("据点奖励配置错误"), 1);
  Stronghold()->OnLevelPass(false);
  EXPECT_FALSE(Entry(1).ChallengeLevelDatas[0]->IsPass);
}

}  // namespace
