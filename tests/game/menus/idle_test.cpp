/*
 * Checks idle rewards against a clock the tests move by hand: how a start is rolled and saved,
 * which timed drops come due, how gold grows with the elapsed time, and when a claim restarts the
 * accrual. A typical case writes an accrual straight into the saved data through Resume(), which
 * makes AFKManager read it, and then looks at the awards or at the save. The clock has to be set
 * before Resume(), or InitAFKTime() called after moving it. Start() reloads the game from the same
 * folders where a case must prove that something was saved.
 */
#include "game/data/server_data_manager.h"
#include "game/data/server_progress_datas.h"
#include "game/menus/idle/afk_manager.h"
#include "tests/game/menus/menus_fixture.h"

namespace menus_test {
namespace {

class IdleTest : public MenusTest {
 protected:
  // Gives the live record, not a copy, so a write here is what AFKManager reads. Fetch it again
  // after Start(), which replaces the run it belonged to.
  ServerDatas::ServerPlayerAFKData& Saved() { return ServerDataManager::I().PlayerAFKData(); }
  // The stamp of midnight before `stamp`, in the time service's zone.
  int64_t DayStart(int64_t stamp) {
    // With 43200 s already gone in the day, midnight is `stamp` - 43200.
    return stamp - static_cast<int64_t>(ServerTimeManager::I().GetDeltaTimeInDay(stamp));
  }
  // A resumed accrual that started at `start` and holds exactly these rolled drops.
  void Resume(int64_t start, std::vector<std::pair<uint32_t, float>> drops, int area = 0) {
    auto& saved = Saved();
    saved.CurrentAFKTime = start;
    saved.CurrentAFKLevelIndex = area;
    // An accrual without drops still gets a list, an empty one, so that gold is all it can pay.
    saved.AFKTotalDropAwards.emplace();
    for (auto [id, at] : drops) {
      auto drop = std::make_shared<ServerDatas::ServerAfkData>();
      drop->ItemID = id;
      drop->ItemCount = 1;
      drop->GetTimeInSec = at;
      saved.AFKTotalDropAwards->push_back(drop);
    }
    // Comes last, since Init() takes up the saved fields written above.
    AFKManager::I().Init();
  }
  int CountOf(const std::vector<ItemPtr>& items, uint32_t id) {
    // Adds up item counts, not entries: two entries of 3 give 6.
    int n = 0;
    for (const ItemPtr& item : items) n += item->ItemID == id ? item->ItemCount : 0;
    return n;
  }
};

TEST_F(IdleTest, AStartRollsTheDaysDropsWithinTheirCapAndSavesThem) {
  AFKManager::I().StartAFK();
  const auto& saved = Saved();
  EXPECT_EQ(saved.CurrentAFKTime, now);
  ASSERT_TRUE(saved.AFKTotalDropAwards);
  // Area 0 rolls its parts (item 1001) every 600 s over the 8-hour cap, at most 20.
  int parts = 0;
  for (const auto& drop : *saved.AFKTotalDropAwards) {
    EXPECT_EQ(drop->ItemID, 1001u);
    // Drops fall on whole 600 s steps; together with the cap that leaves 48 possible times, 0 to
    // 28200.
    EXPECT_EQ(static_cast<int>(drop->GetTimeInSec) % 600, 0);
    EXPECT_LT(drop->GetTimeInSec, 8 * 3600.0f);
    parts += drop->ItemCount;
  }
  EXPECT_GT(parts, 0);
  EXPECT_LE(parts, 20);
  // Compares addresses, not contents: a copy held by the manager would fail here even with equal
  // drops.
  EXPECT_EQ(AFKManager::I().AwardDrops(), &*saved.AFKTotalDropAwards) << "the manager works on the saved list";
  Start();
  EXPECT_EQ(Saved().CurrentAFKTime, now) << "saved at once";
}

TEST_F(IdleTest, RolledDropsComeDueByTheirTimeOfDay) {
  const int64_t today = DayStart(now);
  struct Case {
    const char* what;
    int64_t start, read;
    float at;
    int times;
  };
  // Times are seconds after midnight. A drop pays for each day on which its time lies after the
  // start and before the read: in the last row 15000 follows yesterday's 10000 and precedes
  // today's 20000, so it pays twice. The start itself is excluded, as the second row shows.
  const Case cases[] = {
      {"same day, between start and now", today + 30000, today + 40000, 36000, 1},
      {"same day, at the start", today + 30000, today + 40000, 30000, 0},
      {"same day, after now", today + 30000, today + 40000, 40001, 0},
      {"overnight, fallen today", today - kDay + 70000, today + 20000, 10000, 1},
      {"overnight, fallen last night", today - kDay + 70000, today + 20000, 80000, 1},
      {"overnight, both days", today - kDay + 10000, today + 20000, 15000, 2},
  };
  for (const Case& c : cases) {
    now = c.read;
    Resume(c.start, {{1001, c.at}});
    EXPECT_EQ(CountOf(AFKManager::I().GetRareItems(), 1001), c.times) << c.what;
  }
}

TEST_F(IdleTest, SteadyGoldFollowsTheIdleTimeAndTheCapShowsAsFull) {
  const int64_t start = now;
  now = start + 600;
  Resume(start, {});
  // "1,5,100" every 60 s: ten chances at a multiplier of 1 to 4.
  const int gold = CountOf(AFKManager::I().GetNormalItems(), ItemManager::GoldItemID);
  EXPECT_GE(gold, 10);
  EXPECT_LE(gold, 40);
  // One multiplier covers all ten chances, so the sum is 10, 20, 30 or 40; separate rolls could
  // give 13.
  EXPECT_EQ(gold % 10, 0);
  EXPECT_FALSE(AFKManager::I().IsTimeOver());

  now = start + 10 * 3600;
  // Works out the elapsed time from the moved clock: 36000 s are cut to 28800.
  AFKManager::I().InitAFKTime();
  EXPECT_FLOAT_EQ(AFKManager::I().TimeNowInSec, 8 * 3600.0f);
  EXPECT_TRUE(AFKManager::I().IsTimeOver());
  EXPECT_EQ(ServerTimeManager::GetTimeString(AFKManager::I().TimeNowInSec), "08:00:00");
}

TEST_F(IdleTest, ADoubledClaimGrantsEveryAwardTwiceAndStartsAgain) {
  const int64_t start = now;
  now = start + 3000;
  // The drop falls 100 s after the start, well before the claim at 3000 s, so it is due once and
  // doubled to 2.
  Resume(start, {{1001, static_cast<float>(ServerTimeManager::I().GetDeltaTimeInDay(start)) + 100}});
  const int goldBefore = Player().coinCount;
  std::vector<uint32_t> ids;
  std::vector<int32_t> counts;
  AFKManager::I().GetAllAFKAwards(true, ids, counts);
  int shownGold = 0, shownParts = 0;
  for (size_t i = 0; i < ids.size(); ++i) {
    shownGold += ids[i] == ItemManager::GoldItemID ? counts[i] : 0;
    shownParts += ids[i] == 1001 ? counts[i] : 0;
  }
  EXPECT_GT(shownGold, 0);
  // At 60 s a step, 3000 s make 50 chances; a multiplier of 3 gives 150 gold, shown and granted as
  // 300.
  EXPECT_EQ(shownGold % 2, 0);
  EXPECT_EQ(Player().coinCount - goldBefore, shownGold) << "shown as granted: twice the award";
  EXPECT_EQ(shownParts, 2);
  EXPECT_EQ(Items().GetItemCount(1001), 2);
  EXPECT_EQ(Saved().CurrentAFKTime, now) << "a new accrual from the claim";
}

TEST_F(IdleTest, AClaimWithNothingDueGrantsNothingAndKeepsTheAccrual) {
  const int64_t start = now;
  // Half a gold step, and no drops are held, so nothing is due.
  now = start + 30;
  Resume(start, {});
  std::vector<uint32_t> ids;
  std::vector<int32_t> counts;
  AFKManager::I().GetAllAFKAwards(false, ids, counts);
  EXPECT_TRUE(ids.empty());
  // The start stays, so these 30 s still count towards the next step.
  EXPECT_EQ(Saved().CurrentAFKTime, start);
}

TEST_F(IdleTest, ANewStartIsSavedEvenWhereTheAreaHasNoIdleRow) {
  // Yesterday's stamp makes it visible if StartAFK() leaves the field alone.
  Saved().CurrentAFKTime = now - kDay;
  ServerDataManager::I().LevelData().CurrentLevelIndex = 9;  // no TableAFKAward row
  AFKManager::I().StartAFK();
  Start();
  // Otherwise the next visit would resume yesterday's start and pay the same time again.
  EXPECT_EQ(Saved().CurrentAFKTime, now);
}

TEST_F(IdleTest, AClockThatWentBackRestartsTheAccrual) {
  // The start lies an hour ahead of the clock, an elapsed time of -3600 s. That is logged once,
  // and the start is replaced by `now` in the manager and in the saved data.
  Resume(now + 3600, {});
  EXPECT_EQ(LoggedWith("时间穿越"), 1);
  EXPECT_EQ(AFKManager::I().StartTimeStamp, now);
  EXPECT_EQ(Saved().CurrentAFKTime, now);
}

}  // namespace
}  // namespace menus_test
