// Player experience, stamina and the battle pass.
#include <gtest/gtest.h>

#include "game/core/event_manager.h"
#include "tests/game/player/loadout/loadout_fixture.h"

namespace loadout_test {
namespace {

// Fixes the numbers the tests reckon with: player levels that need 100, 200 and 300 experience,
// and pass levels that need 100, 50 and 100. The pass rows sit in a field, so a derived fixture
// can replace them in its constructor, which runs before any SetUp.
class ProgressTest : public LoadoutTest {
 protected:
  std::map<std::string, std::string> Tables() const override {
    return {
        {"TablePlayerLevel",
         R"({"PlayerLevel": 1, "NeedExp": 100}, {"PlayerLevel": 2, "NeedExp": 200}, {"PlayerLevel": 3, "NeedExp": 300})"},
        {"TableHonorToken", tokenRows}};
  }
  std::string tokenRows =
      R"({"MedalLevel": 0, "MedalExp": 100}, {"MedalLevel": 1, "MedalExp": 50}, {"MedalLevel": 2, "MedalExp": 100})";
};

// Level 1 needs 100 experience, so 90 + 10 meets it exactly and level 2 starts with 0 left over.
TEST_F(ProgressTest, ExperienceRaisesTheLevelAndStopsAtTheTop) {
  auto& profile = Profile();
  profile.PlayerLevel = 1;
  profile.PlayerExp = 90;
  profile.PlayerMaxExp = 100;
  int changes = 0;
  BrindleUI::EventManager::AddListenr(BrindleUI::GameEventType::PlayerDataChanged,
                                      BrindleUI::DelegateCallBack<>([&] { ++changes; }));
  Player().AddPlayerExp(10);
  EXPECT_EQ(profile.PlayerLevel, 2);
  EXPECT_EQ(profile.PlayerExp, 0);
  EXPECT_TRUE(Player().IsLevelUp);
  EXPECT_EQ(Player().OldPlayerLevel, 1);
  EXPECT_EQ(changes, 1);

  Player().AddPlayerExp(50);  // not enough for the next level
  // 50 of the 200 needed keeps level 2. A gain below the top rewrites both the flag and the old
  // level, even when no level is won.
  EXPECT_FALSE(Player().IsLevelUp);
  EXPECT_EQ(Player().OldPlayerLevel, 2);

  profile.PlayerLevel = 3;
  profile.PlayerExp = 0;
  // Set by hand, so that the check below can tell a flag left alone from one that was cleared.
  Player().IsLevelUp = true;
  Player().AddPlayerExp(1000);  // the top level keeps gathering experience
  EXPECT_EQ(profile.PlayerLevel, 3);
  EXPECT_EQ(profile.PlayerExp, 1000);
  EXPECT_TRUE(Player().IsLevelUp);  // untouched at the top

  Player().AddPlayerExp(0);
  Player().AddPlayerExp(-5);
  EXPECT_EQ(profile.PlayerExp, 1000);
  // The gains of 10, 50 and 1000 raise one event each; zero and negative gains raise none.
  EXPECT_EQ(changes, 3);
}

TEST_F(ProgressTest, ExperienceIsNotSavedButStaminaIs) {
  Player().AddPlayerExp(10);
  EXPECT_EQ(Stored(), nullptr);
  Player().AddPlayerStrength(7);
  ASSERT_NE(Stored(), nullptr);
  EXPECT_EQ(Stored()->PlayerStrength, Profile().PlayerStrength);
  // The stamina save writes the whole profile, so the experience gained earlier reaches the store
  // along with it.
  EXPECT_EQ(Stored()->PlayerExp, 10);
}

TEST_F(ProgressTest, PassExperienceWalksTheLevels) {
  struct Case {
    int level, exp, gain;
    int wantLevel, wantExp;
  };
  // Levels 0, 1, 2 need 100, 50 and 100.
  const Case cases[] = {
      {0, 30, 150, 2, 30},                      // 70 to level 1, 50 to level 2, 30 left
      {0, 30, 70, 1, 0},                        // exactly the missing amount
      {0, 0, 99, 0, 99},   {-3, 0, 10, 0, 10},  // a negative level counts as 0
      {3, 0, 500, 3, 0},                        // beyond the last level: dropped
  };
  for (const Case& c : cases) {
    auto& token = Profile().tokenInfo;
    // A new record for each case keeps the level and experience of the case before out of the sum.
    token = std::make_shared<ServerDatas::TokenInfo>();
    token->TokenLevel = c.level;
    token->TokenExp = c.exp;
    Player().OnAddTokenExp(c.gain);
    EXPECT_EQ(token->TokenLevel, c.wantLevel) << c.level << "+" << c.gain;
    EXPECT_EQ(token->TokenExp, c.wantExp) << c.level << "+" << c.gain;
  }
  ASSERT_NE(Stored(), nullptr);
  // Level 3 occurs only in the last case, so that record was stored although its gain was dropped.
  EXPECT_EQ(Stored()->tokenInfo->TokenLevel, 3);
}

TEST_F(ProgressTest, PassExperienceWithoutARecordMakesOne) {
  Profile().tokenInfo = nullptr;
  // The new record starts at level 0 with nothing gathered: 100 of the 120 pay for level 1 and 20
  // stay.
  Player().OnAddTokenExp(120);
  ASSERT_NE(Profile().tokenInfo, nullptr);
  EXPECT_EQ(Profile().tokenInfo->TokenLevel, 1);
  EXPECT_EQ(Profile().tokenInfo->TokenExp, 20);
}

TEST_F(ProgressTest, AwardsCountTheReachedLevelsNotTaken) {
  auto token = std::make_shared<ServerDatas::TokenInfo>();
  Profile().tokenInfo = token;
  EXPECT_EQ(Player().GetTokenAwardCount(), 0);
  token->TokenLevel = 2;
  token->GetFreeAwards = {{1, true}};
  // Levels 1 and 2 are reached and the free award of level 1 is taken, which leaves one.
  EXPECT_EQ(Player().GetTokenAwardCount(), 1);
  token->IsActiveToken = true;
  // The active pass adds its own awards for levels 1 and 2, none of them taken: 1 + 2 = 3.
  EXPECT_EQ(Player().GetTokenAwardCount(), 3);
  // Level 3 is the cap: it has no row and so no rewards to wait for.
  token->TokenLevel = 3;
  EXPECT_EQ(Player().GetTokenAwardCount(), 3);
}

class ShortPassTest : public ProgressTest {
 protected:
  ShortPassTest() { tokenRows = R"({"MedalLevel": 0, "MedalExp": 100}, {"MedalLevel": 1, "MedalExp": 50})"; }
};

TEST_F(ShortPassTest, ExperienceBeyondTheLastRowIsDropped) {
  auto token = std::make_shared<ServerDatas::TokenInfo>();
  token->TokenExp = 30;
  Profile().tokenInfo = token;
  // 70 reach level 1 and 50 reach level 2. The last 30 are dropped, because level 2 has no row
  // here; with the three-row table they would stay.
  Player().OnAddTokenExp(150);
  EXPECT_EQ(token->TokenLevel, 2);
  EXPECT_EQ(token->TokenExp, 0);
}

}  // namespace
}  // namespace loadout_test
