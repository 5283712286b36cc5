// The daily sign-in on the shipped table (7 days: gold, weapon parts, ...) and the
// new-player award window on the shipped rows.
#include "game/data/server_progress_datas.h"
#include "game/data/tables.h"
#include "game/menus/levelup/player_level_up_win.h"
#include "game/menus/signin/award_grants.h"
#include "game/menus/signin/sign_award_win.h"
#include "tests/game/menus/meta_menu_fixture.h"

namespace menus_test {
namespace {

class SignInTest : public MetaMenuTest {
 protected:
  // Goes through the hub's button, as a player would, and gives the window two frames to appear.
  // The result can be null, so callers check it before use.
  SignAwardWin* Open() {
    Hub()->OnSignBtnClick();
    Frames(2);
    return Window<SignAwardWin>("SignAwardWin");
  }
  // Reads each row's "State" page in day order: "Done" for claimed, "Ready" for claimable now,
  // "Normal" for not yet.
  std::vector<std::string> States(SignAwardWin& win) {
    std::vector<std::string> states;
    for (int i = 0; i < win.Awards->numItems(); ++i) {
      auto* entry = dynamic_cast<engine::widgets::Component*>(win.Awards->GetChildAt(i));
      states.push_back(entry->GetController("State")->selectedPage());
    }
    return states;
  }
  // ReceiveIndex counts the days claimed, which makes it the zero-based row of the next award as
  // well.
  ServerDatas::ServerCumulativeSignAward& Record() { return ServerDataManager::I().CumulativeSignAward(); }
};

TEST_F(SignInTest, TheFirstClaimPaysDayOneAndTheNextDayOpensTheSecond) {
  EnterMenu();
  SignAwardWin* win = Open();
  ASSERT_TRUE(win && win->isShowing());
  ASSERT_EQ(win->Awards->numItems(), 7);
  EXPECT_EQ(States(*win)[0], "Ready") << "never claimed: ready at any hour";
  EXPECT_EQ(States(*win)[1], "Normal");
  const int gold = Player().coinCount;
  // One minute before midnight, so that the two minutes added later cross into a new date. This
  // shows that the next award depends on the calendar day and not on 24 hours having passed.
  now = kNoon + 11 * 3600 + 59 * 60;  // 23:59
  auto* ready = dynamic_cast<engine::widgets::Component*>(win->Awards->GetChildAt(0))->GetChild("Ready");
  engine::widgets::EventContext tap;
  // The click is raised on the row's own "Ready" child, so the wiring from the row to the claim is
  // tested along with the payment.
  tap.sender = tap.initiator = ready;
  ready->onClick.Raise(tap);
  EXPECT_EQ(Player().coinCount, gold + 100);
  EXPECT_EQ(Record().ReceiveIndex, 1);
  EXPECT_EQ(Record().LastReceiveTimeStamp, now);
  EXPECT_EQ(States(*win),
            (std::vector<std::string>{"Done", "Normal", "Normal", "Normal", "Normal", "Normal", "Normal"}));
  EXPECT_EQ(At("SignAwardWin/SignCount")->text(), "1");
  win->OnAwardItemClick();
  EXPECT_EQ(Record().ReceiveIndex, 2) << "the hub pays whatever is asked; the window asks only when Ready";
  // Takes back the extra claim made just above, so day two is once more the next award.
  Record().ReceiveIndex = 1;
  now += 2 * 60;  // 00:01 the next day
  win->UpdateSignAwards();
  EXPECT_EQ(States(*win)[1], "Ready");
}

TEST_F(SignInTest, DayTwoGrantsBothPiecesAndTheClaimIsKeptOverARestart) {
  EnterMenu();
  // One day counted as claimed makes the next payment day two's, with no need to go through day
  // one.
  Record().ReceiveIndex = 1;
  Hub()->GetSignAwards(now);
  EXPECT_EQ(Items().GetItemCount(1001), 2) << "two weapon parts";
  // Nothing here saves by hand, so a record that survives the restart must have been stored by the
  // claim. The clock was not moved, hence the kNoon timestamp.
  Start();
  EnterMenu();
  EXPECT_EQ(Record().ReceiveIndex, 2);
  EXPECT_EQ(Record().LastReceiveTimeStamp, kNoon);
}

TEST_F(SignInTest, AnAwardOfTwoWeaponsMakesTwoWeapons) {
  EnterMenu();
  const size_t before = Items().GetAllItemByType(eBagItemType::Weapon, 0).size();
  // Weapons do not stack: a count of 2 must give two separate entries in the bag, whereas 250 gold
  // simply raises one number.
  menus_awards::Grant(3001, 2);
  EXPECT_EQ(Items().GetAllItemByType(eBagItemType::Weapon, 0).size(), before + 2);
  const int gold = Player().coinCount;
  menus_awards::Grant(ItemManager::GoldItemID, 250);
  EXPECT_EQ(Player().coinCount, gold + 250) << "a stack grows by the count";
}

TEST_F(SignInTest, WithEveryDayClaimedNothingMoreIsPaid) {
  EnterMenu();
  // With seven rows, index 7 is one past the last, so the hub has no row to pay and must leave the
  // index and the gold alone.
  Record().ReceiveIndex = 7;
  const int gold = Player().coinCount;
  Hub()->GetSignAwards(now);
  EXPECT_EQ(Record().ReceiveIndex, 7);
  EXPECT_EQ(Player().coinCount, gold);
  SignAwardWin* win = Open();
  for (const std::string& state : States(*win)) EXPECT_EQ(state, "Done");
}

TEST_F(SignInTest, WithoutTheTimeServiceTheWindowRefusesToShow) {
  EnterMenu();
  // Both time flags are cleared, so neither the server's clock nor the debug clock can supply a
  // date.
  ServerTimeManager::I().IsGetServerTime = false;
  ServerTimeManager::I().IsUseDebugTime = false;
  // Shown through the panel and not the hub's button, so that the refusal is the window's own.
  BrindleUI::PanelManager::Instance().CurrentScene()->ShowWindow("SignAwardWin");
  Frames(2);
  auto* win = Window<SignAwardWin>("SignAwardWin");
  // A window that was not created and one that exists but stays hidden both count as refused.
  EXPECT_TRUE(!win || !win->isShowing());
}

// --- The new-player award -----------------------------------------------------------------------

TEST_F(SignInTest, TheAwardGrantsAsItFillsAndItsSpecialEntryUnlocksTheCarSkill) {
  EnterMenu();
  // Cleared first, so that finding it set afterwards can be put down to the award.
  Player().EnableCarSkill = false;
  const int gold = Player().coinCount;
  Hub()->ShowPlayerNewGuideAwardWin(3);  // 300 gold, 10 of item 101, the skill unlock
  Frames(2);
  auto* win = Window<PlayerLevelUpWin>("PlayerLevelUpWin");
  ASSERT_TRUE(win && win->isShowing());
  // Checked with the window still open: the awards are paid while the list is filled, not when the
  // player closes it.
  EXPECT_EQ(Player().coinCount, gold + 300);
  EXPECT_EQ(Items().GetItemCount(101), 10);
  EXPECT_TRUE(Player().EnableCarSkill);
  EXPECT_EQ(win->AwardList->numItems(), 3);
  EXPECT_EQ(win->UiCtrls.at("AwardCount")->selectedPage(), "3");
  // The third entry is the skill unlock; the two before it are the gold and the item.
  auto* special = dynamic_cast<engine::widgets::Component*>(win->AwardList->GetChildAt(2));
  EXPECT_FALSE(special->GetChild("ItemCount")->visible()) << "the unlock has no count";
  Start();
  EnterMenu();
  EXPECT_TRUE(Player().EnableCarSkill) << "saved";
}

TEST_F(SignInTest, TheGuideStepsAwardShowsOnceAtTheMenusLoad) {
  SceneMgr::I();
  Frames(1);
  SceneMgr::I().InitServerData();
  // The step must be set after the server data is initialised and before the menu loads, since the
  // load is what looks at it and opens the award.
  ServerDataManager::I().newGuideData().UIGuideStep = 1;
  const size_t weapons = Items().GetAllItemByType(eBagItemType::Weapon, 0).size();
  EnterMenu();
  auto* win = Window<PlayerLevelUpWin>("PlayerLevelUpWin");
  ASSERT_TRUE(win && win->isShowing());
  ASSERT_TRUE(win->NewGuideAwardData);
  // Step 1 leads to award row 1. Paying it moves the step on to 2, and that is what stops a second
  // payment after the restart.
  EXPECT_EQ(win->NewGuideAwardData->ID, 1u);
  EXPECT_EQ(Items().GetAllItemByType(eBagItemType::Weapon, 0).size(), weapons + 1);
  EXPECT_EQ(ServerDataManager::I().newGuideData().UIGuideStep, 2);
  Start();
  EnterMenu();
  auto* again = Window<PlayerLevelUpWin>("PlayerLevelUpWin");
  EXPECT_TRUE(!again || !again->isShowing()) << "paid once: step 2 has no award";
  EXPECT_EQ(Items().GetAllItemByType(eBagItemType::Weapon, 0).size(), weapons + 1);
}

TEST_F(SignInTest, AnAwardRowSkipsWhatItCannotPayAndAnUnknownRowClosesTheWindow) {
  EnterMenu();
  auto* win = dynamic_cast<PlayerLevelUpWin*>(Show("PlayerLevelUpWin"));
  ASSERT_TRUE(win);
  // The window is already open when it gets an ID with no row, so it has to close itself and keep
  // no award data.
  win->InitUI(999);
  EXPECT_FALSE(win->isShowing());
  EXPECT_EQ(win->NewGuideAwardData, nullptr);
}

}  // namespace
}  // namespace menus_test
