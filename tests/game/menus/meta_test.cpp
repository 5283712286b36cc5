// The meta-game around the hub: daily tasks, the store, stamina purchases, the
// battle pass and merging, on the shipped tables.
#include "engine/widgets/kinds.h"
#include "game/core/panel_manager.h"
#include "game/core/scene_mgr.h"
#include "game/core/ui_manager.h"
#include "game/data/tables.h"
#include "game/menus/hub/base_win.h"
#include "game/menus/iteminfo/item_infor_win.h"
#include "game/menus/merge/compound_win.h"
#include "game/menus/pass/token_win.h"
#include "game/menus/scene_main_ui.h"
#include "game/menus/store/buy_energy_win.h"
#include "game/menus/store/chest_item_win.h"
#include "game/menus/store/store_rules.h"
#include "game/menus/tasks/task_manager.h"
#include "game/player/loadout/loadout_seams.h"
#include "tests/game/menus/menus_fixture.h"

namespace menus_test {
namespace {

using BrindleUI::UiManager;
using ServerDatas::eTaskState;

constexpr uint32_t kAdTask = 3102;      // two videos
constexpr uint32_t kEnergyTask = 3115;  // 20 stamina
constexpr uint32_t kAnyWinTask = 3111;  // three won battles
constexpr uint32_t kPlate = 2001;       // armour plate; three make a 2003
constexpr uint32_t kGun = 3001;

// Brings the game into the menu and calls window handlers directly, then checks balances, the bag
// and the saved data. Task() and Token() look their data up on each call, so they also work after
// Start().
class MetaTest : public MenusTest {
 protected:
  void EnterMenu() {
    // Stamina and pass experience go through the player's loadout object.
    InstallLoadoutSeams(SceneSeams::Of());
    SceneMgr::I();
    // The scene manager needs one frame to read its configuration before InitServerData() builds
    // the progress. The first area can be opened only once that progress exists.
    Frames(1);
    SceneMgr::I().InitServerData();
    ServerDataManager::I().LevelData().CurrentLevelProgress->at(0).at(0)->IsActive = true;
    SceneMgr::I().GotoScene(eSceneType::eSceneType_MainUI);
    // Lets the scene switch finish, so that the hub window is there to be used.
    Frames(6);
  }
  BaseWin* Hub() { return dynamic_cast<BaseWin*>(UiManager::Instance().GetWindow("BaseWin")); }
  std::shared_ptr<ServerDatas::TaskInfo> Task(uint32_t id) {
    for (const auto& entry : ServerDataManager::I().TaskData().TaskDatas)
      if (entry->TaskID == id) return entry;
    // Null when the day's list holds no such task.
    return nullptr;
  }
  ServerDatas::TokenInfo& Token() {
    // A profile may have no pass data yet. It is made here so that a test can set level and
    // experience before the window opens.
    if (!Player().tokenInfo) Player().tokenInfo = std::make_shared<ServerDatas::TokenInfo>();
    return *Player().tokenInfo;
  }
  template <class W>
  W* Window(const char* name) {
    return dynamic_cast<W*>(UiManager::Instance().GetWindow(name));
  }
  // A click on a widget that carries `data`.
  template <class T>
  void ClickWith(T data, void (TokenWin::*handler)(engine::widgets::EventContext&), TokenWin& window) {
    auto button = app->Service<engine::widgets::Stage>().Create("ui://02_BaseWin/PassReward");
    // T is spelled out at the call, as in ClickWith<uint32_t>(1, ...), so that a literal is not
    // stored as an int that the handler would not look for.
    button->SetData<T>(data);
    engine::widgets::EventContext click;
    click.sender = button.get();
    (window.*handler)(click);
  }
};

TEST_F(MetaTest, ReportsAdvanceEveryMatchingTaskUpToItsGoalAndAClaimPaysOnce) {
  EnterMenu();
  auto& tasks = TaskMananger::I();
  // 25 reported against a goal of 20 is cut to 20 and finishes the task, while one video of two
  // leaves the other task running.
  tasks.AddTaskCompleteCount(eTaskSubType::UseEnergy, 25);
  tasks.AddTaskCompleteCount(eTaskSubType::PlayAd, 1);
  ASSERT_NE(Task(kEnergyTask), nullptr);
  EXPECT_EQ(Task(kEnergyTask)->CompleteCount, 20) << "never more than the goal";
  EXPECT_EQ(Task(kEnergyTask)->state, eTaskState::CompleteNotReceived);
  EXPECT_EQ(Task(kAdTask)->CompleteCount, 1);
  EXPECT_EQ(Task(kAdTask)->state, eTaskState::NotComplete);
  // A finished task takes no more reports.
  tasks.AddTaskCompleteCount(eTaskSubType::UseEnergy, 5);
  EXPECT_EQ(Task(kEnergyTask)->CompleteCount, 20);
  // Compared with a starting value: the first claim adds 40, and the refused second one adds
  // nothing and logs one line.
  const int exp = Token().TokenExp;
  EXPECT_TRUE(tasks.ReceivedTaskAward(kEnergyTask));
  EXPECT_EQ(Token().TokenExp, exp + 40);
  EXPECT_EQ(Task(kEnergyTask)->state, eTaskState::Received);
  EXPECT_FALSE(tasks.ReceivedTaskAward(kEnergyTask));
  EXPECT_EQ(Token().TokenExp, exp + 40);
  EXPECT_EQ(LoggedWith("任务状态不对"), 1);
  EXPECT_FALSE(tasks.ReceivedTaskAward(kAdTask)) << "still running";
  // An id that is not in the list is refused like an unfinished task.
  EXPECT_FALSE(tasks.ReceivedTaskAward(9999));
  // The state survives a restart of the game.
  Start();
  // Read straight from the reloaded save, without entering the menu again.
  EXPECT_EQ(Task(kEnergyTask)->state, eTaskState::Received);
  EXPECT_EQ(Task(kAdTask)->CompleteCount, 1);
}

TEST_F(MetaTest, TheFirstReportOfANewDayRenewsTheListAndCountsForTheNewDay) {
  EnterMenu();
  auto& tasks = TaskMananger::I();
  // Meets the goal of three wins and leaves the reward unclaimed.
  tasks.AddTaskCompleteCount(eTaskSubType::PassAnyLevelScene, 3);
  EXPECT_EQ(Task(kAnyWinTask)->state, eTaskState::CompleteNotReceived);
  now += kDay;
  // The report itself notices the new day: the list is renewed first and the win added after that,
  // which gives 1. In the opposite order the renewal would wipe the win.
  tasks.AddTaskCompleteCount(eTaskSubType::PassAnyLevelScene, 1);
  EXPECT_EQ(Task(kAnyWinTask)->CompleteCount, 1);
  EXPECT_EQ(Task(kAnyWinTask)->state, eTaskState::NotComplete) << "yesterday's unclaimed reward lapses";
  // One entry per table row: the old list is replaced, not extended.
  EXPECT_EQ(ServerDataManager::I().TaskData().TaskDatas.size(),
            static_cast<size_t>(Table::DataCache::GetTableCount<TableDailyTasks>()));
}

TEST_F(MetaTest, TheTaskWindowListsClaimableTasksFirstAndLightsTheHubBadge) {
  EnterMenu();
  // One merge finishes task 3108 while tasks with lower ids, such as 3102, are still open, so its
  // place at the top comes from sorting.
  TaskMananger::I().AddTaskCompleteCount(eTaskSubType::CompoundWeapon, 1);
  Hub()->OnClickQusetBtn();
  Frames(2);
  auto* window = Window<BrindleUI::UiBase>("DailyquestWin");
  ASSERT_NE(window, nullptr);
  auto* list = window->GetObjectByName<engine::widgets::List>("QuestList");
  ASSERT_NE(list, nullptr);
  // With a single row the order would prove nothing.
  ASSERT_GT(list->numItems(), 1);
  EXPECT_EQ(*list->GetChildAt(0)->Data<uint32_t>(), 3108u) << "the finished merge task";
  auto* badge = dynamic_cast<engine::widgets::Component*>(BaseWin::GetUiObject("BaseWin/DailyQusetBtn/Task_Button"));
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->GetController("Ready")->selectedPage(), "ready");
}

TEST_F(MetaTest, StoreRowsPayThenGiveAndARowThatCannotGiveCostsNothing) {
  EnterMenu();
  Items().CreateItem(ItemManager::GoldItemID, 2000, 1);
  Items().CreateItem(ItemManager::DiamondItemID, 60, 1);
  std::vector<ItemPtr> drawn;
  // 50 diamonds for 1000 gold.
  ASSERT_TRUE(store::Buy(*Table::DataCache::Get<TableStore>(2), drawn));
  EXPECT_EQ(Player().coinCount, 3000);
  EXPECT_EQ(Player().DiamondCount, 10);
  // Refused: nothing changes.
  EXPECT_FALSE(store::Buy(*Table::DataCache::Get<TableStore>(2), drawn));
  EXPECT_EQ(Player().DiamondCount, 10);
  // A free row touches no balance.
  TableStore free = *Table::DataCache::Get<TableStore>(2);
  free.MoneyType = store::kFree;
  ASSERT_TRUE(store::Buy(free, drawn));
  EXPECT_EQ(Player().coinCount, 4000);
  EXPECT_EQ(Player().DiamondCount, 10);
  // An unknown kind, and a chest that draws nothing, keep the price.
  TableStore odd = free;
  odd.MoneyType = store::kPayGold;
  // The 4000 gold held would cover the price, so the refusals come from the unknown kind and the
  // empty draw. Buy() has to find out whether it can give anything before it takes the money.
  odd.storeType = 7;
  EXPECT_FALSE(store::Buy(odd, drawn));
  TableStore empty = odd;
  empty.storeType = store::kChest;
  empty.ChestID = 999;
  EXPECT_FALSE(store::Buy(empty, drawn));
  EXPECT_EQ(Player().coinCount, 4000);
  // The workshop crate: its items are held as soon as it is bought.
  ASSERT_TRUE(store::Buy(*Table::DataCache::Get<TableStore>(3002), drawn));
  EXPECT_FALSE(drawn.empty());
  // A lower bound, not an exact balance: from 4000 gold, the purchase may cost 1500 net at most.
  EXPECT_GE(Player().coinCount, 2500);
  EXPECT_EQ(Items().GetItemCount(1001), 3);
}

TEST_F(MetaTest, DrawnStacksGoToOneStackAndOtherItemsArriveOneByOne) {
  EnterMenu();
  // Both entries hold 3 units at level 0. The guns become three separate weapons, raised to level
  // 1, and the parts a count of 3.
  store::GrantDrawn({std::make_shared<ItemBase>(kGun, 0, 0, 3), std::make_shared<ItemBase>(1001, 0, 0, 3)});
  EXPECT_EQ(Items().GetAllItemByType(eBagItemType::Weapon, 0).size(), 3u);
  for (const ItemPtr& gun : Items().GetAllItemByType(eBagItemType::Weapon, 0)) EXPECT_EQ(gun->ItemLevel, 1);
  EXPECT_EQ(Items().GetItemCount(1001), 3);
}

TEST_F(MetaTest, AChestIsOpenedOneItemATapAfterItsPriceAndItemsAreTaken) {
  EnterMenu();
  // Exactly the price is granted, so the balance of 0 below proves that it was paid in full.
  Items().CreateItem(ItemManager::DiamondItemID, Table::DataCache::Get<TableStore>(1)->Price, 1);
  engine::widgets::EventContext click;
  click.sender = BaseWin::GetUiObject("BaseWin/Store/ChestOffer");
  // The sender names the offer that was clicked; a CurrentStoreData that is set shows that the
  // window got a store row for it.
  Hub()->OnStoreBtnClick(click);
  auto* window = Window<ChestItemWin>("ChestItemWin");
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->CurrentStoreData, nullptr);
  // Pays and grants straight away and fills ChestItems for the reveal. The taps that follow only
  // show what the player already owns.
  window->OnChestApplyBtnClick();
  EXPECT_EQ(Player().DiamondCount, 0);
  const size_t count = window->ChestItems.size();
  ASSERT_GE(count, 4u);
  EXPECT_GE(Player().coinCount, 200) << "held before the reveal";
  engine::widgets::Widget* left = window->GetObjectByName("ChestItemCount");
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->text(), std::to_string(count));
  window->OnChestOpenBtnClick();
  EXPECT_EQ(left->text(), std::to_string(count - 1)) << "the count is what is still in the chest";
  // Begins at 1 because one item has been revealed already: a chest of 4 needs 3 more taps.
  for (size_t i = 1; i < count; ++i) window->OnChestOpenBtnClick();
  EXPECT_FALSE(left->visible()) << "an empty chest shows no count";
  EXPECT_TRUE(window->ChestItems.empty());
  EXPECT_EQ(window->ItemUIList->numItems(), static_cast<int>(count));
  EXPECT_EQ(window->UiCtrls.at("ShowItemList")->selectedPage(), "false") << "only when the last reveal ends";
  // 60 frames of 1/60 s make one second, enough for the last reveal to end.
  Frames(60);
  EXPECT_EQ(window->UiCtrls.at("ShowItemList")->selectedPage(), "true");
  // A tap on the emptied chest must not add another row.
  window->OnChestOpenBtnClick();
  EXPECT_EQ(window->ItemUIList->numItems(), static_cast<int>(count));
}

TEST_F(MetaTest, StaminaIsBoughtPastTheCapAFewTimesADay) {
  EnterMenu();
  Items().CreateItem(ItemManager::DiamondItemID, 100, 1);
  Hub()->OnAddStrengthClick();
  auto* window = Window<BuyEnergyWin>("BuyEnergyWin");
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->buyCount, 3);
  // One purchase costs 20 diamonds, from 100 to 80, and may leave the stamina above its cap. The
  // window closes itself afterwards.
  window->OnBuyEnergyClick();
  EXPECT_EQ(Player().PlayerStrength, 40) << "above the cap of 30";
  EXPECT_EQ(Player().DiamondCount, 80);
  EXPECT_FALSE(window->isShowing());
  // Holds the purchases left, not those made, so 0 greys the button. The handler is then called
  // directly, past the greyed button, and has to refuse by itself.
  ServerDataManager::I().DayRefreshData().AddStrengthCount = 0;
  Hub()->OnAddStrengthClick();
  EXPECT_TRUE(window->GetObjectByName("BuyBtn")->greyed());
  window->OnBuyEnergyClick();
  EXPECT_EQ(Player().PlayerStrength, 40);
  // A new day offers the purchases afresh.
  window->Hide();
  // The day change is noticed on opening, so the hidden window is shown again with the clock
  // moved.
  now += kDay;
  Hub()->OnAddStrengthClick();
  EXPECT_EQ(window->buyCount, 3);
}

TEST_F(MetaTest, PassRewardsAreHeldAtTheClaimAndPaidOnce) {
  EnterMenu();
  // Set before the window opens, so that the rewards of levels 1 and 2 are both reached.
  Token().TokenLevel = 2;
  Hub()->OnClickBattlePassBtn();
  Frames(2);
  auto* window = Window<TokenWin>("TokenWin");
  ASSERT_NE(window, nullptr);
  const int gold = Player().coinCount;
  ClickWith<uint32_t>(1, &TokenWin::OnClickFreeAwardBtn, *window);
  EXPECT_EQ(Player().coinCount, gold + 80);
  ClickWith<uint32_t>(1, &TokenWin::OnClickFreeAwardBtn, *window);
  EXPECT_EQ(Player().coinCount, gold + 80) << "a second claim gives nothing";
  // Several items: held at once, before the chest has shown them.
  ClickWith<uint32_t>(2, &TokenWin::OnClickFreeAwardBtn, *window);
  EXPECT_EQ(Player().coinCount, gold + 230);
  EXPECT_EQ(Items().GetItemCount(1001), 2);
  Start();
  EXPECT_EQ(Player().coinCount, gold + 230);
  ASSERT_TRUE(Player().tokenInfo);
  // The claim is saved along with the gold; otherwise the same level could be claimed again after
  // a restart.
  EXPECT_TRUE(Player().tokenInfo->GetFreeAwards.contains(2));
}

TEST_F(MetaTest, PaidRewardsWaitForTheUnlockAndALevelBoughtIsHeldAtOnce) {
  EnterMenu();
  Token().TokenLevel = 1;
  Items().CreateItem(ItemManager::DiamondItemID, 500, 1);
  Hub()->OnClickBattlePassBtn();
  Frames(2);
  auto* window = Window<TokenWin>("TokenWin");
  ASSERT_NE(window, nullptr);
  // Level 1 is reached, but a paid reward also needs the unlocked pass, so the balance stays at
  // 500.
  ClickWith<uint32_t>(1, &TokenWin::OnClickGoldAwardBtn, *window);
  EXPECT_EQ(Player().DiamondCount, 500) << "locked";
  window->OnBuyToken();
  EXPECT_TRUE(Token().IsActiveToken);
  // Read after the unlock, so that whatever it cost stays out of the sums below.
  const int diamonds = Player().DiamondCount;
  ClickWith<uint32_t>(1, &TokenWin::OnClickGoldAwardBtn, *window);
  EXPECT_EQ(Player().DiamondCount, diamonds + 10);
  // Some progress is set so that its loss can be seen: a bought level starts at 0 and does not
  // carry the 30 over.
  Token().TokenExp = 30;
  // The price is that of the level being left, row 1, not of the level reached.
  const int price = Table::DataCache::Get<TableHonorToken>(1u)->PayGemCount;
  window->OnPayLevelUp();
  EXPECT_EQ(Token().TokenLevel, 2) << "before the bar has filled";
  EXPECT_EQ(Token().TokenExp, 0);
  EXPECT_EQ(Player().DiamondCount, diamonds + 10 - price);
}

TEST_F(MetaTest, AtTheCapTheLadderIsStillBuiltAndItsRewardsStillClaimed) {
  EnterMenu();
  const int rows = Table::DataCache::GetTableCount<TableHonorToken>();
  Token().TokenLevel = rows;  // past the last row
  Hub()->OnClickBattlePassBtn();
  Frames(2);
  auto* window = Window<TokenWin>("TokenWin");
  ASSERT_NE(window, nullptr);
  // No row describes this level, so the window has to do without a current one. The ladder still
  // holds rows - 1 entries, and the highest of them can be claimed.
  EXPECT_EQ(TokenWin::TokenCfg(), nullptr);
  EXPECT_EQ(window->AwardList->numItems(), rows - 1);
  const int gold = Player().coinCount;
  ClickWith<uint32_t>(rows - 1, &TokenWin::OnClickFreeAwardBtn, *window);
  EXPECT_GT(Player().coinCount, gold);
  // Standing at the cap is a normal state and must not be logged as a missing table row.
  EXPECT_EQ(LoggedWith("战令等级没有配"), 0);
}

TEST_F(MetaTest, AMergeKeepsTheFirstLevelAndRefundsOnlyLevelledMaterials) {
  EnterMenu();
  // The levels 7, 4 and 1 tell the three parts apart: the first passes its level on to the result,
  // the second is refunded, and the third, never levelled, has nothing to return.
  const uint32_t first = Items().CreateItem(kPlate, 1, 7);
  const uint32_t second = Items().CreateItem(kPlate, 1, 4);
  const uint32_t third = Items().CreateItem(kPlate, 1, 1);
  auto* window = CompoundWin::Open();
  ASSERT_NE(window, nullptr);
  // OnCompound() takes its materials from the data on these buttons, so filling them does the work
  // of picking the items by hand.
  window->FirstBtn->SetData<ItemPtr>(Items().GetItem(first));
  window->SecondBtn->SetData<ItemPtr>(Items().GetItem(second));
  window->ThirdBtn->SetData<ItemPtr>(Items().GetItem(third));
  const int gold = Player().coinCount;
  window->OnCompound();
  EXPECT_EQ(Items().GetItem(first), nullptr);
  EXPECT_EQ(Items().GetItem(second), nullptr);
  EXPECT_EQ(Items().GetItem(third), nullptr);
  // A single plate is left in the bag: the three materials are gone and the merged 2003 has taken
  // their place.
  const auto plates = Items().GetAllItemByType(eBagItemType::Equip, 0);
  ASSERT_EQ(plates.size(), 1u);
  EXPECT_EQ(plates[0]->ItemID, 2003u);
  EXPECT_EQ(plates[0]->ItemLevel, 7);
  EXPECT_GT(Player().coinCount, gold) << "the level-4 copy's gold came back";
  EXPECT_TRUE(UiManager::Instance().IsOpenWindow("CompoundInforWin"));
  EXPECT_TRUE(UiManager::Instance().IsOpenWindow("AwardWin"));
  EXPECT_EQ(ServerDataManager::I().TaskData().TaskDatas.empty(), false);
}

TEST_F(MetaTest, ATopQualityItemIsNeverMerged) {
  EnterMenu();
  std::vector<uint32_t> chips;
  // Three equal items would be enough for a merge, so only their quality can be the reason for the
  // refusal.
  for (int i = 0; i < 3; ++i) chips.push_back(Items().CreateItem(2002, 1, 1));
  auto* window = CompoundWin::Open();
  ASSERT_NE(window, nullptr);
  window->FirstBtn->SetData<ItemPtr>(Items().GetItem(chips[0]));
  window->SecondBtn->SetData<ItemPtr>(Items().GetItem(chips[1]));
  window->ThirdBtn->SetData<ItemPtr>(Items().GetItem(chips[2]));
  window->OnCompound();
  // The refusal comes before anything is taken, so all three items are still held, and the player
  // gets a message instead.
  for (uint32_t chip : chips) EXPECT_NE(Items().GetItem(chip), nullptr);
  EXPECT_TRUE(UiManager::Instance().IsOpenWindow("TipsWin"));
}

TEST_F(MetaTest, TheItemWindowWritesAWeaponsNumbers) {
  EnterMenu();
  const uint32_t gun = Items().CreateItem(kGun, 1, 3);
  // The last argument picks the page of BagSwitch: false gives InBag here, and true gives NoBtn
  // further down.
  UiManager::Instance().ShowItemInfo(Items().GetItem(gun), -1, false, false);
  auto text = [&](const char* name) {
    return BaseWin::GetUiObject(std::string("ItemInforWin/EpuInfor/") + name)->text();
  };
  // The weapon's numbers stand in a table of their own, where item 3001 has row 10001.
  const TableWeapon& row = *Table::DataCache::Get<TableWeapon>(10001u);
  // The gun was made at level 3, and the damage per level counts three times, not twice.
  EXPECT_EQ(text("Atk_Value"), fmt::format("{:.1f}", row.baseHurt + row.levelHurtValue * 3));
  // critHurt is the part added to a normal hit, so 0.5 would be written as 150.0%.
  EXPECT_EQ(text("CtriAtk_Value"), fmt::format("{:.1f}%", (row.critHurt + 1) * 100));
  // A capacity below 1 stands for a magazine without limit and is shown as a sign, not as a
  // number.
  EXPECT_EQ(text("Magazine_Value"), row.capacity < 1 ? "∞" : std::to_string(row.capacity));
  EXPECT_EQ(text("Range_Value"), "12");
  // An id without a weapon row has range 0.
  EXPECT_EQ(ItemInforWin::GetWeaponRange(9999), 0);
  auto* window = dynamic_cast<ItemInforWin*>(UiManager::Instance().GetWindow("ItemInforWin"));
  EXPECT_EQ(window->UiCtrls.at("BagSwitch")->selectedPage(), "InBag");
  window->Hide();
  UiManager::Instance().ShowItemInfo(Items().GetItem(gun), -1, false, true);
  EXPECT_EQ(window->UiCtrls.at("BagSwitch")->selectedPage(), "NoBtn");
}

}  // namespace
}  // namespace menus_test
