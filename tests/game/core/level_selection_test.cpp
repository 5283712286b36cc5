#include "game/data/server_data_manager.h"
#include "game/data/tables.h"
#include "tests/game/core/scene_flow_fixture.h"

namespace scene_test {
namespace {

// The first login builds the campaign and tree progress from the tables and
// saves it; a selection outside it changes nothing and adds no node.
TEST_F(SceneFlowTest, TheFirstLoginBuildsTheProgressAndSelectionsNeverAddToIt) {
  Scenes();
  Frames(1);  // the manager's start reads the configuration values
  Scenes().InitServerData();
  auto& levels = ServerDataManager::I().LevelData();
  ASSERT_TRUE(levels.CurrentLevelProgress.has_value());
  const auto& planet = levels.CurrentLevelProgress->at(0);
  const auto* planetRow = Table::DataCache::Get<TableMainLevels>(1);
  ASSERT_NE(planetRow, nullptr);
  const size_t areas = planetRow->LevelNodeIDs.size();
  ASSERT_EQ(planet.size(), areas);
  EXPECT_EQ(planet.at(0)->levelID, 2001u);
  EXPECT_FALSE(planet.at(0)->IsActive);
  ASSERT_EQ(planet.at(0)->ChallengeLevelDatas.size(), 2u);
  EXPECT_EQ(planet.at(0)->ChallengeLevelDatas[0]->IsGetStar.size(), 3u);
  ASSERT_TRUE(levels.TreeChallengeDatas.has_value());
  EXPECT_FALSE(levels.TreeChallengeDatas->empty());
  EXPECT_EQ(levels.ActiveNextLevelIndex, -1);
  EXPECT_GT(ServerDataManager::I().MainPlayerData().PlayerMaxStrength, 0);

  Scenes().InitLevels(200);
  Scenes().SetSubLevelByIndex(1, -1);
  EXPECT_EQ(Scenes().CurSceneIndex, 1);
  EXPECT_EQ(Scenes().GetBattleSceneID(), 2002u);
  Scenes().SetSubLevelByIndex(0, 0);
  EXPECT_EQ(Scenes().GetBattleSceneID(), 2101u);
  Scenes().SetSubLevelByIndex(9, -1);
  EXPECT_EQ(Scenes().CurSceneIndex, 0);
  Scenes().CurPlanetIndex = 4;
  EXPECT_EQ(Scenes().GetBattleSceneID(), 0u);
  EXPECT_EQ(levels.CurrentLevelProgress->size(), 1u);
  EXPECT_EQ(planet.size(), areas);

  // Built once: a later login leaves the saved progress as it is.
  planet.at(0)->IsActive = true;
  levels.SaveData();
  Start();
  Scenes().InitServerData();
  EXPECT_TRUE(ServerDataManager::I().LevelData().CurrentLevelProgress->at(0).at(0)->IsActive);

  const Tablelevels* tutorial = Scenes().GetLevelIDByType(eLevelPatternType::eLevelPatternType_NewGuide);
  ASSERT_NE(tutorial, nullptr);
  EXPECT_EQ(tutorial->ID, 100u);
}

TEST_F(SceneFlowTest, TheTutorialsStepsMoveOnlyFromTheSavedStep) {
  const int step = Scenes().newGuideData().GuideStep;
  Scenes().OnGuideEnd(step + 3);
  EXPECT_EQ(Scenes().newGuideData().GuideStep, step);
  Scenes().OnGuideEnd(step);
  EXPECT_EQ(Scenes().newGuideData().GuideStep, step + 1);
  Scenes().InitLevels(100);
  ASSERT_TRUE(Scenes().IsNewGuide());
  Scenes().OnLevelPass(false);  // a failed tutorial counts as passed
  EXPECT_TRUE(Scenes().newGuideData().bPassed);
}

}  // namespace
}  // namespace scene_test

namespace scene_test {
namespace {

TEST(RobotDMG, SumsTheWeaponsAndNeverDividesByZero) {
  const std::vector<MountedWeaponFigures> weapons = {{100, 10, 2, 3}, {40, 4, 0, 1}};
  // 50 + 15 + 5 + 2.5 = 72.5 -> 72; 40 + 4 + 5 + 2.5 = 51.5 -> 51
  EXPECT_EQ(RobotDMG(weapons, 5, 2.5f), 72 + 51);
  EXPECT_EQ(RobotDMG({}, 5, 2.5f), 0);
}

}  // namespace
}  // namespace scene_test
