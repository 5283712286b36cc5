/*
 * Checks the rules that saved records and table rows keep in memory: shared car entries,
 * level-ups, guide steps, tree difficulties, limited drops and cloned buffs. Some tests build a
 * bare record on the stack, others go through the ServerDataManager singleton and the data store.
 * Expected numbers partly rest on the shipped tables, which are searched or counted where their
 * exact content should not matter.
 */
#include "data_fixture.h"
#include "engine/base/random.h"
#include "game/data/property_base.h"
#include "game/data/server_data_manager.h"
#include "game/data/tables.h"

namespace data_test {
namespace {

using namespace ServerDatas;

using RecordsTest = GameDataTest;

TEST_F(RecordsTest, CarsAndPilotsAreSharedEntriesChosenByIndex) {
  ServerMainPlayerData player;
  const auto first = player.CurrentRole();
  EXPECT_EQ(player.RoleList.size(), 1u);
  EXPECT_EQ(first->CarLevel, 1);
  EXPECT_EQ(first->RoleGrowthAllDatas->size(), 3u);
  first->UpgradeGrowthData(eCarGrowthType::Hp);
  // Selecting index 1 while the list has one entry adds the second one and makes it current.
  auto second = player.SelectRole(1);
  EXPECT_EQ(player.RoleList.size(), 2u);
  EXPECT_EQ(player.CurrentRoleIndex, 1);
  second->CarID = 2;
  EXPECT_EQ(player.GetRoleDataByID(2), second);
  // Read through the list again, so the level 1 proves that the upgrade above went into the stored
  // entry.
  EXPECT_EQ(player.SelectRole(0)->RoleGrowthAllDatas->at(eCarGrowthType::Hp).GrowthLevel, 1);
  EXPECT_EQ(player.SelectRole(0), first);  // the same entry, not a copy
  EXPECT_EQ(player.SelectDriverRole(0), first);
  EXPECT_EQ(player.RoleDriverList->size(), 1u);
  EXPECT_EQ(player.CurrentDriverData()->Level, 1);
  // A role built on its own, not obtained from a player, gets 0 back instead of a raised level.
  EXPECT_EQ(ServerRoleData{}.UpgradeGrowthData(eCarGrowthType::Hp), 0);

  // The trial car becomes the current role without joining RoleList, which still has two entries.
  auto trial = player.CreateTempRole();
  EXPECT_TRUE(trial->IsTempRole);
  EXPECT_EQ(trial->RoleGrowthAllDatas->at(eCarGrowthType::SkillAttack).GrowthLevel, 1);
  EXPECT_EQ(player.RoleList.size(), 2u);
  EXPECT_EQ(player.CurrentRole(), trial);
}

TEST_F(RecordsTest, LevelUpsSpendExperienceUntilTheNextLevelIsOutOfReach) {
  ServerMainPlayerData player;
  player.PlayerExp = 250;
  player.PlayerMaxExp = 100;
  // Of 250 experience, 100 pay for level 2 and 150 remain; the next level needs 200, so the climb
  // stops there.
  player.PlayerLevelUp();  // the shipped levels need 100 x level
  EXPECT_EQ(player.PlayerLevel, 2);
  EXPECT_EQ(player.PlayerExp, 150);
  EXPECT_EQ(player.PlayerMaxExp, 200);
  player.PlayerLevel = 10;
  player.PlayerExp = 5000;
  player.PlayerLevelUp();  // the top level keeps gathering
  EXPECT_EQ(player.PlayerLevel, 10);
  EXPECT_EQ(player.PlayerExp, 5000);
}

TEST_F(RecordsTest, NonLinearGuideAdvancesAndIsSavedWhenItEnds) {
  // The shipped guide 1, however many steps it has: every middle step advances
  // unsaved, the end step completes the guide and saves it.
  int steps = 0;
  // Counted from the table, so adding or removing guide steps needs no change here.
  for (const auto& row : Table::DataCache::GetTable<TableNonLinearGuideUI>()) steps += row.GuideID == 1 ? 1 : 0;
  ASSERT_GT(steps, 0);
  auto& guide = ServerDataManager::I().newGuideData();
  // Activation answers true only for the first start of guide 1; id 0 and a guide already running
  // give false.
  EXPECT_FALSE(guide.ActiveGuide(0));
  EXPECT_TRUE(guide.ActiveGuide(1));
  EXPECT_FALSE(guide.ActiveGuide(1));
  auto& store = DataServices::DataServiceFactor::Instance();
  // Runs one call fewer than there are steps: with three steps, two calls return true and the
  // third, below, ends the guide.
  for (int step = 0; step + 1 < steps; ++step) EXPECT_TRUE(guide.GuideUINextStep(1));
  EXPECT_EQ(store.GetData<ServerNoviceGuideData>("NoviceGuide"), nullptr);  // middle steps are not saved
  EXPECT_FALSE(guide.GuideUINextStep(1));                                   // the end step
  auto saved = store.GetData<ServerNoviceGuideData>("NoviceGuide");
  ASSERT_NE(saved, nullptr);
  EXPECT_TRUE(saved->GuideUIInfos.at(0)->IsComplete);
  EXPECT_FALSE(guide.GuideUINextStep(42));
}

TEST_F(RecordsTest, TreeDifficultiesAndProgress) {
  ServerTreeChallengeAllTrunk trunk;
  for (int difficulty : {1, 2}) trunk.AllTrunks[difficulty] = std::make_shared<ServerTreeChallengeTrunkData>();
  trunk.EnableDifficultyLevel = trunk.CurrentDifficulty = 1;
  // Difficulty 5 is above the enabled level and has no trunk, so the request leaves the current
  // one alone.
  trunk.ChangeDifficulty(5);
  EXPECT_EQ(trunk.CurrentDifficulty, 1);
  // Enabling the next difficulty also switches to it, which is why the current trunk is now number
  // 2.
  trunk.EnableNextDifficulty();
  EXPECT_EQ(trunk.EnableDifficultyLevel, 2);
  EXPECT_EQ(trunk.GetCurrentTrunkData(), trunk.AllTrunks.at(2));
  trunk.EnableNextDifficulty();  // at the top: nothing
  EXPECT_EQ(trunk.CurrentDifficulty, 2);

  ServerTreeChallengeTrunkData data;
  data.LevelProgress = 0.5f;
  data.CalculationProgress();  // no branches: unchanged
  EXPECT_EQ(data.LevelProgress, 0.5f);
  data.BranckDatas.emplace();
  for (bool taken : {true, false, false, false})
    data.BranckDatas->push_back(
        std::make_shared<ServerTreeChallengeBranchData>(ServerTreeChallengeBranchData{.IsGetAward = taken}));
  data.CalculationProgress();
  // One award taken out of four branches gives 1 / 4.
  EXPECT_EQ(data.LevelProgress, 0.25f);
}

TEST_F(RecordsTest, LimitedDropComesOnceInEachCycle) {
  auto& chests = ServerDataManager::I().ChestData();
  const TableChestPool* chest =
      Table::DataCache::GetTableData<TableChestPool>([](const auto& c) { return c.LimitDropMaxCount > 0; });
  ASSERT_NE(chest, nullptr);
  // One cycle is the maximum count plus one opening: with a maximum of 9, ten openings hold
  // exactly one limited drop, wherever the random draw puts it.
  const int cycle = chest->LimitDropMaxCount + 1;
  engine::Random random(7);
  for (int round = 0; round < 5; ++round) {
    int limited = 0;
    for (int i = 0; i < cycle; ++i) limited += chests.CountOpening(chest->ID, chest->LimitDropMaxCount, random) ? 1 : 0;
    EXPECT_EQ(limited, 1) << round;
  }
  // A maximum of 0 means no limited drop, and no counter is created for the chest.
  EXPECT_FALSE(chests.CountOpening(1, 0, random));
  EXPECT_EQ(chests.ChestDatas.count(1), 0u);
}

TEST_F(RecordsTest, BuffCloneIsPrivate) {
  const TableBuff* cached = Table::DataCache::Get<TableBuff>(1001u);
  // The cached row is shared by its readers, so a buff that is to be changed must be cloned first;
  // writing both out compares their recorded fields at once.
  TableBuff copy = Property::PropertysExtents::Clone(*cached);
  EXPECT_EQ(engine::WriteRecord(copy), engine::WriteRecord(*cached));
  copy.hurtValue += 1;
  EXPECT_NE(copy.hurtValue, cached->hurtValue);
}

}  // namespace
}  // namespace data_test
