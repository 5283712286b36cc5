// A tree branch that lends a car: when its battle ends the player's own car and
// pilot are current again, and what the battle gave is stored on them.
#include <memory>

#include "game/data/data_services.h"
#include "game/data/server_data_manager.h"
#include "game/levels/scene_clean.h"
#include "tests/game/levels/battle_flow_fixture.h"

namespace {

using levels_test::BattleFlowTest;

class TreeTrialCarTest : public BattleFlowTest {
 protected:
  void SetUp() override {
    BattleFlowTest::SetUp();
    StartWithKillSegments();
    world().SetSceneBuilder([](engine::World&, const std::string&) { return true; });
    SceneMgr::I().GotoTestScene(200, 901, eSceneType::eSceneType_TreeChallenge);
    Frames(10);
  }
  static std::shared_ptr<ServerDatas::ServerMainPlayerData> Stored() {
    return DataServices::DataServiceFactor::Instance().GetData<ServerDatas::ServerMainPlayerData>(
        ServerDataManager::MainPlayerDataName);
  }
};

TEST_F(TreeTrialCarTest, TheBattlesEndGivesBackTheOwnCarAndPilotAndStoresItsRewards) {
  SceneClean* mode = Mode();
  ASSERT_NE(dynamic_cast<SceneTreeChallenge*>(mode), nullptr);
  auto& profile = ServerDataManager::I().MainPlayerData();
  const auto own = profile.CurrentRole();
  const auto pilot = profile.CurrentDriverData();
  pilot->Level = 4;
  profile.SaveData();

  for (bool won : {true, false}) {
    SCOPED_TRACE(won);
    profile.CreateTempRole();
    profile.coinCount += 10;  // the battle's gold, kept off the store while the lent car is current
    profile.SaveData();
    EXPECT_NE(Stored()->coinCount, profile.coinCount);
    mode->OnLevelPass(won);
    EXPECT_EQ(profile.CurrentRole(), own);
    EXPECT_EQ(profile.CurrentDriverData(), pilot);
    EXPECT_EQ(Stored()->coinCount, profile.coinCount);
    EXPECT_EQ(Stored()->RoleList.size(), 1u) << "the lent car never joins the saved cars";
  }

  // The player's own car is left as it is.
  const int coins = profile.coinCount;
  mode->OnLevelPass(true);
  EXPECT_EQ(profile.CurrentRole(), own);
  EXPECT_EQ(Stored()->coinCount, coins);
}

}  // namespace
