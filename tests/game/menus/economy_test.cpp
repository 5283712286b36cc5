#include "game/core/scene_mgr.h"
#include "game/data/data_cache.h"
#include "game/data/tables.h"
#include "game/menus/items/chest_item_manager.h"
#include "game/menus/items/day_refresh_data_manager.h"
#include "game/menus/items/dispatch_strength_manager.h"
#include "game/player/loadout/loadout_seams.h"
#include "tests/game/menus/menus_fixture.h"

namespace menus_test {
namespace {

constexpr uint32_t kStoreChest = 2;  // a missile pod once in each cycle of four
constexpr uint32_t kMissilePod = 3002;

bool HasItem(const std::vector<ItemPtr>& items, uint32_t id) {
  for (const ItemPtr& item : items)
    if (item->ItemID == id) return true;
  return false;
}

TEST_F(MenusTest, TheLimitedItemComesOnceEachCycleAndNeverLast) {
  const auto* row = Table::DataCache::Get<TableChestPool>(kStoreChest);
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->LimitDropMaxCount, 3);
  std::vector<bool> limited;
  for (int i = 0; i < 8; ++i) {
    const auto items = ChestItemManager::I().OpenChest(kStoreChest);
    // Fixed items first, then one draw per normal and medium count.
    ASSERT_GE(items.size(), 4u);
    EXPECT_EQ(items[0]->ItemID, 100u);
    EXPECT_EQ(items[0]->ItemCount, 200);
    EXPECT_EQ(items[0]->ItemUniqueID, 0u);
    limited.push_back(HasItem(items, kMissilePod));
    if (i == 5) Start();  // the cycle is saved with every opening
  }
  for (int cycle = 0; cycle < 2; ++cycle) {
    int count = 0;
    for (int k = 0; k < 4; ++k) count += limited[static_cast<size_t>(cycle * 4 + k)];
    EXPECT_EQ(count, 1) << "cycle " << cycle;
    EXPECT_FALSE(limited[static_cast<size_t>(cycle * 4 + 3)]) << "cycle " << cycle;
  }
  EXPECT_TRUE(Items().Items().empty());  // rolling grants nothing
}

TEST_F(MenusTest, ChestsWithoutDrawsOrWithOneEntryAreFixed) {
  // Chest 5 has fixed gold only; chest 3 gives its three fixed items, then draws its
  // one normal entry and one of its rare weapons each time.
  for (int i = 0; i < 3; ++i) {
    const auto plain = ChestItemManager::I().OpenChest(5);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0]->ItemID, 100u);
    const auto one = ChestItemManager::I().OpenChest(3);
    ASSERT_EQ(one.size(), 5u);
    EXPECT_EQ(one[3]->ItemID, 1001u);
    const TableItem* weapon = Table::DataCache::Get<TableItem>(one[4]->ItemID);
    ASSERT_TRUE(weapon);
    EXPECT_EQ(weapon->ItemType, 3);
    EXPECT_EQ(weapon->ItemQualityLevel, 2);
  }
  EXPECT_TRUE(ChestItemManager::I().OpenChest(999).empty());
  EXPECT_TRUE(ServerDataManager::I().ChestData().ChestDatas.empty());
}

TEST_F(MenusTest, AllowancesRefillOnceADay) {
  DayRefreshDataMananger::I();
  auto& record = ServerDataManager::I().DayRefreshData();  // a fresh record is filled at once
  EXPECT_EQ(record.FreeRebrithCount, 1);
  EXPECT_EQ(record.AddStrengthCount, 3);
  EXPECT_EQ(record.LastRefreshTimeStamp, kNoon);
  record.FreeRebrithCount = 0;
  record.AddStrengthCount = 1;
  now += 3600;
  DayRefreshDataMananger::I().ResetDayRefreshData();
  EXPECT_EQ(record.FreeRebrithCount, 0);
  // After midnight every counter is set again, used or not; nothing is added to what was left.
  now = kNoon + kDay;
  DayRefreshDataMananger::I().ResetDayRefreshData();
  EXPECT_EQ(record.FreeRebrithCount, 1);
  EXPECT_EQ(record.ADRebrithCount, 2);
  EXPECT_EQ(record.ADLevelAwardCount, 3);
  EXPECT_EQ(record.GemRebrithLevel, 3);
  EXPECT_EQ(record.AddStrengthCount, 3);
  EXPECT_EQ(record.AdAccAllPickCount, 2);
  EXPECT_EQ(record.ADAddStrengthCount, 3);
  EXPECT_EQ(record.LastRefreshTimeStamp, kNoon + kDay);
  Start();
  EXPECT_EQ(ServerDataManager::I().DayRefreshData().LastRefreshTimeStamp, kNoon + kDay);
}

// Stamina is added through the player's loadout object.
class StaminaTest : public MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    InstallLoadoutSeams(SceneSeams::Of());
  }
  // A player with `stamina` of 20, back after `away` seconds; the interval is 300 s.
  void ComeBack(int stamina, int64_t away) {
    auto& player = Player();
    player.PlayerMaxStrength = 20;
    player.PlayerStrength = stamina;
    player.LastDispatchStrengthTimeStamp = kNoon;
    now = kNoon + away;
    DispatchStrengthManager::I().Init();
  }
};

TEST_F(StaminaTest, AReturningPlayerGetsWholeIntervalsAndTheRemainderIsDropped) {
  ComeBack(5, 1000);
  EXPECT_EQ(Player().PlayerStrength, 8);
  EXPECT_EQ(Player().LastDispatchStrengthTimeStamp, kNoon + 1000);
  EXPECT_FLOAT_EQ(DispatchStrengthManager::I().GetDispatchTime(), 300);
}

TEST_F(StaminaTest, TheCatchUpStopsAtTheCap) {
  ComeBack(19, 1000);
  EXPECT_EQ(Player().PlayerStrength, 20);
}

TEST_F(StaminaTest, AFullPlayerKeepsHisStamp) {
  ComeBack(20, 1000);
  EXPECT_EQ(Player().PlayerStrength, 20);
  EXPECT_EQ(Player().LastDispatchStrengthTimeStamp, kNoon);
}

TEST_F(StaminaTest, TheCountdownGoesOnFromTheSavedStepAfterAStart) {
  ComeBack(10, 100);
  EXPECT_EQ(Player().PlayerStrength, 10);
  Frames(2);  // the manager's start must not throw the restored countdown away
  EXPECT_NEAR(DispatchStrengthManager::I().GetDispatchTime(), 200, 0.1);
}

}  // namespace
}  // namespace menus_test
