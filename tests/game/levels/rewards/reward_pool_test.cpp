// The level's reward pool on the test car: filling it at battle start, weighted
// draws, the chests' three-item offers with and without presents, and items that
// leave the pool once the player holds their maximum.
#include <gtest/gtest.h>

#include "game/data/tables.h"
#include "game/levels/rewards/battle_item_pool.h"
#include "tests/game/skills/passive/passive_fixture.h"

namespace passive_test {
namespace {

// Checks the reward pool that hangs off the player: how the level's row is parsed into a low and a
// high list, how weights steer a draw, and how the chest manager builds an offer from several
// draws. Tests usually replace the low list with a small one whose outcome can be worked out, or
// swap the table row to change the jackpot rate. Offers leave the lists as they are; entries go
// when RemoveBattleItemFromPool finds the item held at its maximum.
class RewardPoolTest : public PassiveTest {
 protected:
  // The two maxima differ on purpose for the removal test: one pick-up fills 9001.
  std::string SkillRows() const override {
    return R"({"ID": 9001, "type": 8, "TriggerType": [1], "maxnum": 1},
              {"ID": 9002, "type": 8, "TriggerType": [1], "maxnum": 2})";
  }
  // An entry reads kind, weight, ID, so 1,30,1 is accessory 1 with a weight of 30. Row 78 is used
  // for its rate alone: tests point m_Table at it while the lists filled from row 77 stay in
  // place.
  std::string PoolRows() const override {
    return R"({"ID": 77, "LowAccessoriesAndSkillPool": "1,30,1;2,70,9001;3,10,9002;4,5;x,1,2",
               "highAccessoriesAndSkillPool": "", "LowPoolIsAllowePresent": true, "LowPoolCompensateRate": 0},
              {"ID": 78, "LowAccessoriesAndSkillPool": "1,30,1", "LowPoolIsAllowePresent": true,
               "LowPoolCompensateRate": 9999})";
  }
  std::map<std::string, std::string> Tables() const override {
    // Starts from the base tables and replaces one, so that both accessory groups are full at two.
    auto tables = PassiveTest::Tables();
    tables["TableAccessorieGroup"] = R"({"AccGroupID": 1, "MaxCount": 2, "AccID": "11,1;21,1;31,1;13,1"},
                                        {"AccGroupID": 2, "MaxCount": 2, "AccID": "11,2;21,2;31,2;13,2"})";
    return tables;
  }

  BattleItemPool& Pool() { return *Player().PlayerBattleItemPool; }
  // Swaps the low list and leaves the high list, the present count and m_Table untouched. The 77
  // is the ID handed to the parser along with the error text.
  void SetLow(const std::string& cell) { Pool().LowPool = ParseBattleRewardList(cell, 77, "bad entry "); }
  // Makes an item that is not an entry of the pool, which shows that removal matches by kind and
  // ID and not by pointer.
  static std::shared_ptr<BattleRewardItem> Item(BattleRewardItemType type, uint32_t id) {
    auto item = std::make_shared<BattleRewardItem>();
    item->type = type;
    item->ItemID = id;
    return item;
  }
  RandomSkillAndAccManager& Chests() { return RandomSkillAndAccManager::I(); }
};

using enum BattleRewardItemType;

TEST_F(RewardPoolTest, TheLevelsRowFillsThePoolAtBattleStart) {
  ASSERT_TRUE(Player().PlayerBattleItemPool);
  EXPECT_EQ(Pool().m_Table->ID, 77u);
  EXPECT_EQ(Pool().LevelMaxPresent, 2);
  EXPECT_EQ(Pool().LevelPresentCount, 0);
  // The cell has five entries, and the two that are logged below drop out.
  ASSERT_EQ(Pool().LowPool.size(), 3u);
  const BattleRewardItem& acc = *Pool().LowPool[0];
  EXPECT_EQ(acc.type, WeaponAccessorie);
  EXPECT_EQ(acc.randomRate, 30);
  EXPECT_EQ(acc.ItemID, 1u);
  EXPECT_EQ(Pool().LowPool[1]->type, PassiveSkill);
  EXPECT_EQ(Pool().LowPool[2]->type, PassiveSkill) << "any kind but 1 is a passive skill";
  EXPECT_EQ(Pool().LowPool[2]->ItemID, 9002u);
  EXPECT_EQ(Logged("挂件和被动技能 低级池表数据错误 ID:77"), 2) << "the short and the unreadable entry";
  EXPECT_EQ(Logged("挂件和被动技能 高级池表数据错误 ID:77"), 1) << "the empty cell, once";
  EXPECT_TRUE(Pool().HighPool.empty());
}

TEST_F(RewardPoolTest, AWeightOfNothingIsNeverDrawnAndAnEmptyListGivesNothing) {
  SetLow("1,0,1;1,5,2");
  // The second entry owns the whole weight of 5. If one edge value fell to the first entry, about
  // one draw in five would be wrong, which could hardly stay hidden over 200 draws.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(Player().GetAccessoriesInPool(false)->ItemID, 2u);
  EXPECT_EQ(Player().GetAccessoriesInPool(false), Pool().LowPool[1]) << "the pool's own entry";
  EXPECT_EQ(Player().GetAccessoriesInPool(true), nullptr);
  EXPECT_EQ(Logged("从挂件池中获取武器挂件,高级挂件池数量小于等于0!"), 1);
  // This list is not empty but its weights add up to 0, so the draw itself fails, with a message
  // other than the one for an empty list.
  SetLow("1,0,1");
  EXPECT_EQ(Player().GetAccessoriesInPool(false), nullptr);
  EXPECT_EQ(Logged("随机低级挂件池失败 randomvalue：0"), 1);
}

TEST_F(RewardPoolTest, AJackpotRateOfNothingStillWinsOneInTenThousand) {
  int wins = 0;
  // One in 10000 gives about 10 wins here. No win at all has a chance of about 1 in 22000, and 30
  // is far above the expected figure.
  for (int i = 0; i < 100000; ++i) wins += Pool().IsTriggerCompensate(false) ? 1 : 0;
  EXPECT_GT(wins, 0);
  EXPECT_LT(wins, 30);
  Pool().m_Table = Table::DataCache::Get<TableBattleItemPool>(78);  // a rate of 9999
  // Both ends fit a roll from 0 to 9999 that wins when it is at most the rate: a rate of 0 wins on
  // one value, 9999 on all of them.
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(Pool().IsTriggerCompensate(false));
}

TEST_F(RewardPoolTest, WithoutAPresentTheThirdItemBreaksAPair) {
  // With weights of 100 and 1 the first two draws agree about 98 percent of the time, or some 196
  // times in 200, so the bound of 150 leaves ample room.
  SetLow("2,100,9001;2,1,9002");
  int pairs = 0;
  for (int i = 0; i < 200; ++i) {
    const BattleRewardList offer = Chests().GetRandomSkillAndAcc(false, false);
    ASSERT_EQ(offer.size(), 3u);
    // This compares pointers; since offers hold copies, equal items have to be recognised through
    // IsSameItem.
    EXPECT_NE(offer[0], Pool().LowPool[0]) << "offers are copies";
    // Two different items leave no pair to break, so nothing is asked of the third.
    if (!offer[0]->IsSameItem(*offer[1])) continue;
    ++pairs;
    EXPECT_FALSE(offer[2]->IsSameItem(*offer[0]));
  }
  EXPECT_GT(pairs, 150);
  EXPECT_EQ(Pool().LevelPresentCount, 0);
}

TEST_F(RewardPoolTest, PresentsAreCountedUpToTheLevelsLimitAndAJackpotGivesThreeOfOne) {
  Pool().m_Table = Table::DataCache::Get<TableBattleItemPool>(78);  // a rate of 9999
  // The first argument allows a present, the second picks the high list.
  BattleRewardList offer = Chests().GetRandomSkillAndAcc(true, false);
  ASSERT_EQ(offer.size(), 3u);
  EXPECT_TRUE(offer[0]->IsSameItem(*offer[1]) && offer[0]->IsSameItem(*offer[2]));
  EXPECT_EQ(Logged("必出777"), 1);
  // The present count goes 1, 2 and then stays at 2. The jackpot log stops with it, although the
  // rate would win on any roll.
  Chests().GetRandomSkillAndAcc(true, false);
  Chests().GetRandomSkillAndAcc(true, false);
  EXPECT_EQ(Pool().LevelPresentCount, 2) << "the third asks past the level's two";
  EXPECT_EQ(Logged("必出777"), 2);
}

TEST_F(RewardPoolTest, WhenThePoolCannotBreakAPairTheOfferHoldsTwo) {
  // The accessory weighs nothing, so every draw gives the skill and there is no different item for
  // a third place.
  SetLow("2,10,9001;1,0,1");
  EXPECT_EQ(Player().GetDifferentItem(*Pool().LowPool[0], *Pool().LowPool[0], false), nullptr);
  EXPECT_EQ(Chests().GetRandomSkillAndAcc(false, false).size(), 2u);
  // An empty wanted list: the chest draws from the other.
  Pool().HighPool.clear();
  const BattleRewardList high = Chests().GetRandomSkillAndAcc(false, true);
  ASSERT_EQ(high.size(), 2u);
  EXPECT_EQ(high[0]->ItemID, 9001u);
  // With both lists empty the offer is empty too, rather than a list of nulls.
  Pool().LowPool.clear();
  EXPECT_TRUE(Chests().GetRandomSkillAndAcc(false, true).empty());
}

TEST_F(RewardPoolTest, FillersAreDifferentEntriesOfThePool) {
  SetLow("1,10,1;1,10,2;2,10,9001");
  for (int i = 0; i < 20; ++i) {
    const BattleRewardList reels = Chests().GetTempRandomSkillAndAcc(3, false);
    ASSERT_EQ(reels.size(), 3u);
    // Entries are counted by pointer, so the fillers are the pool's own objects, unlike the copies
    // in an offer.
    for (const auto& entry : Pool().LowPool) EXPECT_EQ(std::count(reels.begin(), reels.end(), entry), 1);
  }
  EXPECT_EQ(Chests().GetTempRandomSkillAndAcc(4, false).size(), 4u) << "one repeats when the pool runs short";
}

TEST_F(RewardPoolTest, AnItemHeldAtItsMaximumLeavesBothLists) {
  // 9001 and accessory 1 stand in both lists, while 9002 is never picked up here and has to be the
  // one left at the end.
  SetLow("2,10,9001;1,10,1;2,10,9002");
  Pool().HighPool = ParseBattleRewardList("2,10,9001;1,5,1", 77, "bad entry ");
  // This second owner keeps the item alive while the call below erases it from the list it is
  // passed from.
  const std::shared_ptr<BattleRewardItem> skill = Pool().LowPool[0];
  Player().RemoveBattleItemFromPool(*skill);
  EXPECT_EQ(Pool().LowPool.size(), 3u) << "not held yet";
  Player().PickUpPassiveSkill(9001);
  Player().RemoveBattleItemFromPool(*skill);  // the pool's own entry, erased on the way
  EXPECT_EQ(Pool().LowPool.size(), 2u);
  EXPECT_EQ(Pool().HighPool.size(), 1u);

  Player().AddWeaponAccessories(1);
  Player().RemoveBattleItemFromPool(*Item(WeaponAccessorie, 1));
  EXPECT_EQ(Pool().HighPool.size(), 1u) << "one of the group's two";
  Player().AddWeaponAccessories(1);
  EXPECT_EQ(Player().GetWeaponAccessorieCount(1), 2);
  Player().RemoveBattleItemFromPool(*Item(WeaponAccessorie, 1));
  EXPECT_TRUE(Pool().HighPool.empty());
  ASSERT_EQ(Pool().LowPool.size(), 1u);
  EXPECT_EQ(Pool().LowPool[0]->ItemID, 9002u);

  // For an accessory without data the check answers false and logs the ID.
  EXPECT_FALSE(Item(WeaponAccessorie, 55)->CheckItemCount());
  EXPECT_EQ(Logged("武器挂件数据没找到 ID:55"), 1);
}

TEST_F(RewardPoolTest, TheStrengthFiguresCountAccessoriesAndSkills) {
  Player().AddWeaponAccessories(1);
  Player().AddWeaponAccessories(2);
  Player().PickUpPassiveSkill(9002);
  // One accessory from each of two groups and one skill: 1 + 1 + 1.
  EXPECT_EQ(Player().GetPlayerAccAndSkillCount(), 3);
  EXPECT_EQ(Player().GetWeaponAccessorieCountByWeaponIndex(2, 2), 1);
  EXPECT_EQ(Player().GetAccessorieWeaponID(), 11u) << "the first saved weapon's own weapon";
}

}  // namespace
}  // namespace passive_test
