/*
 * Pins down how the bag takes, stores, spends and gives back items, on the shipped tables. Grants
 * go through ItemManager, directly or from the debug console; it keeps currencies in the player
 * profile and other items in its own list, with the lasting ones also in ServerDataManager's saved
 * record. The tests compare returned unique IDs, counts, saved data and raised events, and a
 * unique ID of 0 means that nothing was made. An event counter has to be registered before the
 * action it observes, and Start() shows that a state really comes from the save.
 */
#include <limits>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "game/core/ui_manager.h"
#include "game/data/tables.h"
#include "game/menus/hub/base_win.h"
#include "game/services/debug_command.h"
#include "tests/game/menus/menus_fixture.h"

namespace menus_test {
namespace {

using BrindleUI::GameEventType;

constexpr uint32_t kWeaponParts = 1001;  // stackable
constexpr uint32_t kGun = 3001;          // weapon
constexpr uint32_t kTrialGun = 3101;     // temporary weapon
constexpr uint32_t kPlate = 2001;        // equipment

TEST_F(MenusTest, GrantsThatGiveNothingChangeNothing) {
  const int* created = CountItemEvents(GameEventType::CreateItem);
  const int* changed = CountPlayerDataChanged();
  struct Case {
    uint32_t id;
    int count;
  };
  // The cases are no id, no units, a negative count, an empty currency grant and an id no item
  // has. Each returns 0 and raises neither event, so listeners are not woken for nothing.
  for (const Case c : {Case{0, 5}, Case{kGun, 0}, Case{kGun, -3}, Case{ItemManager::GoldItemID, 0}, Case{999999, 1}})
    EXPECT_EQ(Items().CreateItem(c.id, c.count, 1), 0u) << c.id << " x" << c.count;
  EXPECT_EQ(*created, 0);
  EXPECT_EQ(*changed, 0);
  EXPECT_TRUE(Items().Items().empty());
  EXPECT_EQ(Player().coinCount, 0);
}

TEST_F(MenusTest, CurrenciesLiveInTheProfileAndSurviveARestart) {
  const int* changed = CountPlayerDataChanged();
  // A currency returns a fixed unique ID of its own and makes no bag entry, so the profile holds
  // the only balance.
  EXPECT_EQ(Items().CreateItem(ItemManager::GoldItemID, 50, 1), ItemManager::GoldItemUniqueID);
  EXPECT_EQ(*changed, 1);
  EXPECT_EQ(Items().CreateItem(ItemManager::DiamondItemID, 7, 1), ItemManager::DiamondtemUniqueID);
  EXPECT_TRUE(Items().Items().empty());
  EXPECT_EQ(Items().GetItem(ItemManager::GoldItemUniqueID)->ItemCount, 50);
  EXPECT_EQ(Items().GetItemCount(ItemManager::DiamondItemID), 7);
  // A snapshot changes nothing when altered.
  Items().GetItem(ItemManager::GoldItemUniqueID)->ItemCount = 1;
  EXPECT_EQ(Player().coinCount, 50);
  // Stamina is read from the profile, never from the bag.
  Player().PlayerStrength = 12;
  EXPECT_EQ(Items().GetItemCount(ItemManager::PlayerStrengthID), 0);

  // The new run has to load both balances from the saved profile.
  Start();
  EXPECT_EQ(Player().coinCount, 50);
  EXPECT_EQ(Player().DiamondCount, 7);
}

TEST_F(MenusTest, TheConsoleGivesItemsInPairsAndDeletesThem) {
  GameDebugMananger& console = GameDebugMananger::I();
  // Arguments are read as pairs of id and count. Their number is checked before any grant, so the
  // valid pair 1001,5 is not given either.
  console.ReceiveCommand("GetItem(1001,5,1002)");  // an odd count gives nothing
  EXPECT_TRUE(Items().Items().empty());
  console.ReceiveCommand("GetItem(1001, 5, 3001, 1)");
  EXPECT_EQ(Items().GetItemCount(kWeaponParts), 5);
  EXPECT_EQ(Items().GetItemCount(kGun), 1);
  // Takes the table ID, not a unique ID, and leaves other items alone.
  console.ReceiveCommand("DeleteItem(3001)");
  EXPECT_EQ(Items().GetItemCount(kGun), 0);
  EXPECT_EQ(Items().GetItemCount(kWeaponParts), 5);
}

// Single items are made and saved one by one: a huge count is refused (with a
// message) rather than keeping the game busy, while a huge stack is one grant.
TEST_F(MenusTest, TheConsoleRefusesAHugeCountOfSingleItems) {
  std::vector<std::string> errors;
  // Only lines at error level are kept, so the single entry checked below is the refusal itself.
  const int listener = engine::logging::AddListener([&errors](engine::LogType level, std::string_view line) {
    if (level == engine::LogType::Error) errors.emplace_back(line);
  });
  GameDebugMananger& console = GameDebugMananger::I();
  // Counts may be written as 1e9. The refusal covers just its own pair: the parts after it are
  // still granted, as one stack.
  console.ReceiveCommand("GetItem(3001,1e9,1001,1e9)");
  EXPECT_EQ(Items().GetItemCount(kGun), 0);
  EXPECT_EQ(Items().GetItemCount(kWeaponParts), 1000000000);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("GetItem"), std::string::npos);
  // A hundred is within the limit and makes a hundred objects, without a further error.
  console.ReceiveCommand("GetItem(3001,100)");
  int guns = 0;
  for (const auto& [unique, item] : Items().Items()) guns += item->ItemID == kGun;
  EXPECT_EQ(guns, 100);
  EXPECT_EQ(errors.size(), 1u);
  engine::logging::RemoveListener(listener);
}

TEST_F(MenusTest, AGrantNeverOverflowsACount) {
  // 2147483642 + 100 does not fit an int32_t; the balance stops at 2147483647 instead of turning
  // negative.
  Items().CreateItem(ItemManager::GoldItemID, std::numeric_limits<int32_t>::max() - 5, 1);
  Items().CreateItem(ItemManager::GoldItemID, 100, 1);
  EXPECT_EQ(Player().coinCount, std::numeric_limits<int32_t>::max());
  const uint32_t stack = Items().CreateItem(kWeaponParts, std::numeric_limits<int32_t>::max(), 1);
  // The same limit holds for a bag stack. This one is already full, so the 10 extra parts are
  // dropped.
  Items().CreateItem(kWeaponParts, 10, 1);
  EXPECT_EQ(Items().GetItem(stack)->ItemCount, std::numeric_limits<int32_t>::max());
}

TEST_F(MenusTest, StacksGrowInPlaceAndWeaponsAreOneObjectPerUnit) {
  const int* created = CountItemEvents(GameEventType::CreateItem);
  const int* grown = CountItemEvents(GameEventType::ItemNumChanged);
  const uint32_t stack = Items().CreateItem(kWeaponParts, 3, 1);
  EXPECT_EQ(stack, ItemManager::ItemInstanceIDStart);
  // A second grant of a stackable item returns the same unique ID and raises ItemNumChanged, not
  // CreateItem: 3 + 5 = 8.
  EXPECT_EQ(Items().CreateItem(kWeaponParts, 5, 4), stack);
  EXPECT_EQ(Items().GetItem(stack)->ItemCount, 8);
  EXPECT_EQ(Items().GetItem(stack)->ItemLevel, 1);  // the grant's level does not touch a stack
  EXPECT_EQ(*created, 1);
  EXPECT_EQ(*grown, 1);

  // CreateItem() makes one weapon whatever the count, here 201 after the stack's 200.
  // CreateItemEx() makes one per unit, 202 to 206, so six guns are listed below.
  const uint32_t one = Items().CreateItem(kGun, 5, 1);
  EXPECT_EQ(one, stack + 1);
  EXPECT_EQ(Items().GetItem(one)->ItemCount, 1);
  Items().CreateItemEx(kGun, 5);
  std::vector<uint32_t> ids;
  for (const auto& [id, item] : Items().Items())
    if (item->ItemID == kGun) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<uint32_t>{201, 202, 203, 204, 205, 206}));

  // A unique ID is never given twice, also after its item is gone.
  Items().DeleteItem(Items().GetItem(one));
  EXPECT_EQ(Items().GetItem(one), nullptr);
  EXPECT_EQ(Items().CreateItem(kGun, 1, 1), 207u);

  // All of it comes back from the save, and with events for the bag.
  Start();
  // Registered before InitItemManager(), which raises the events while it loads: one stack and the
  // six guns 202 to 207 make 7.
  const int* loaded = CountItemEvents(GameEventType::CreateItem);
  Items().InitItemManager();
  EXPECT_EQ(*loaded, 7);
  EXPECT_EQ(Items().GetItem(stack)->ItemCount, 8);
  EXPECT_EQ(Items().GetItem(one), nullptr);
  // The ID counter is restored as well: 208 follows 207, although 201 is no longer in use.
  EXPECT_EQ(Items().CreateItem(kPlate, 1, 1), 208u);
  EXPECT_NE(dynamic_cast<EquipItemBase*>(Items().GetItem(208).get()), nullptr);
}

TEST_F(MenusTest, TemporaryItemsStayOutOfTheSaveAndTheirIdsWrap) {
  const int* created = CountItemEvents(GameEventType::CreateItem);
  uint32_t last = 0;
  // Temporary items take IDs 101 to 199, below the 200 at which lasting ones start. The hundredth
  // grant therefore begins again at 101.
  for (int i = 1; i <= 99; ++i) last = Items().CreateItem(kTrialGun, 1, 1);
  EXPECT_EQ(last, 199u);
  EXPECT_EQ(Items().CreateItem(kTrialGun, 1, 1), 101u);
  EXPECT_EQ(*created, 0);
  EXPECT_TRUE(ServerDataManager::I().MainPlayerItems().Items.empty());
  Items().CreateItem(kGun, 1, 1);
  // Drops every trial gun and leaves the lasting one as the only entry.
  Items().RemoveTempItem();
  ASSERT_EQ(Items().Items().size(), 1u);
  EXPECT_EQ(Items().Items()[0].second->ItemID, kGun);
}

TEST_F(MenusTest, CountTextsShortenAtEachThousand) {
  struct Case {
    int count;
    const char* inventory;
    const char* slot;
  };
  // The unit is picked before rounding: 999'999 stays in thousands, and two decimals turn 999.999
  // into 1000.00k. The slot text cuts the fraction off instead and gives 999k. Two billion is
  // written with a t, and the largest int32_t as dots in both forms.
  for (const Case c :
       {Case{1, "1", "1"}, Case{999, "999", "999"}, Case{1000, "1.00k", "1k"}, Case{1500, "1.50k", "1k"},
        Case{999'999, "1000.00k", "999k"}, Case{1'500'000, "1.50m", "1m"}, Case{2'500'000, "2.50m", "2m"},
        Case{2'000'000'000, "2.00t", "2t"}, Case{2'147'483'647, "...", "..."}}) {
    EXPECT_EQ(ItemManager::GetItemCountString(c.count), c.inventory) << c.count;
    EXPECT_EQ(BaseWin::GetShortCountString(c.count), c.slot) << c.count;
  }
  EXPECT_EQ(ItemManager::GetItemCountString(-1), "");
}

TEST_F(MenusTest, RewardListsSkipBrokenEntriesAndKeepTheRest) {
  // Semicolons part the entries, a comma parts id and count. The results describe a reward and are
  // not bag entries, hence no unique ID and level 0.
  auto items = ItemManager::GetItemsByString("100,50;101,5");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1]->ItemID, 101u);
  EXPECT_EQ(items[1]->ItemCount, 5);
  EXPECT_EQ(items[1]->ItemUniqueID, 0u);
  EXPECT_EQ(items[1]->ItemLevel, 0);
  // Log lines pile up over the whole test, so the message is counted as a difference.
  const int before = LoggedWith("创建道具失败");
  // The trailing semicolon yields one more entry with nothing in it, which is logged and skipped.
  EXPECT_EQ(ItemManager::GetItemsByString("100,50;101,5;").size(), 2u);
  EXPECT_EQ(LoggedWith("创建道具失败"), before + 1);
  // A cell that is not a number is skipped, never read as 0.
  items = ItemManager::GetItemsByString("100,lots;101,5;1001,2,3");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->ItemID, 101u);
  EXPECT_TRUE(ItemManager::GetItemsByString("").empty());
}

TEST_F(MenusTest, ARefusedPriceChangesNothingAndSaysWhy) {
  Items().CreateItem(ItemManager::DiamondItemID, 5, 1);
  // The balance is checked before anything is taken: 6 out of 5 is refused and opens the tips
  // window, while paying exactly 5 is allowed.
  EXPECT_FALSE(Items().UseDiamond(6));
  EXPECT_EQ(Player().DiamondCount, 5);
  EXPECT_TRUE(BrindleUI::UiManager::Instance().IsOpenWindow("TipsWin"));
  EXPECT_TRUE(Items().UseDiamond(5));
  EXPECT_EQ(Player().DiamondCount, 0);

  const uint32_t stack = Items().CreateItem(kWeaponParts, 4, 1);
  const int* deleted = CountItemEvents(GameEventType::DeleteItem);
  const int* changed = CountItemEvents(GameEventType::ItemNumChanged);
  // Asking for more than is held takes nothing, not even the 4 that are there.
  EXPECT_FALSE(Items().UseItemByTableID(kWeaponParts, 5));
  EXPECT_TRUE(Items().UseItemByTableID(kWeaponParts, 1));
  EXPECT_EQ(*changed, 1);
  // Using up the remaining 3 raises DeleteItem alone, so ItemNumChanged stays at 1. The item
  // leaves the saved record at once, and its old unique ID is refused from then on.
  EXPECT_TRUE(Items().UseItemByTableID(kWeaponParts, 3));
  EXPECT_EQ(*changed, 1);
  EXPECT_EQ(*deleted, 1);
  EXPECT_EQ(Items().GetItem(stack), nullptr);
  EXPECT_FALSE(ServerDataManager::I().MainPlayerItems().Items.contains(stack));
  EXPECT_FALSE(Items().UseItem(stack, 1));
}

TEST_F(MenusTest, LevelsArePaidForAndRefundedWhenConsumed) {
  const uint32_t gun = Items().CreateItem(kGun, 1, 1);
  std::vector<uint32_t> ids;
  std::vector<int32_t> counts;
  // Gives the price of going from level 1 to 2, 200 gold and 2 parts. Asking needs no funds; the
  // level-up itself is refused until both are held.
  EXPECT_TRUE(Items().GetItemLevelUpInfo(gun, ids, counts));
  EXPECT_EQ(ids, (std::vector<uint32_t>{100, 1001}));
  EXPECT_EQ(counts, (std::vector<int32_t>{200, 2}));
  EXPECT_FALSE(Items().IsItemCanLevelUp(gun));
  EXPECT_FALSE(Items().ItemLevelUp(gun));
  Items().CreateItem(ItemManager::GoldItemID, 10000, 1);
  Items().CreateItem(kWeaponParts, 100, 1);
  const int* levelled = CountItemEvents(GameEventType::ItemLevelChanged);
  // `level` is the one being reached, so three paid steps lead from 1 to 4.
  for (int level = 2; level <= 4; ++level) {
    ASSERT_TRUE(Items().IsItemCanLevelUp(gun)) << level;
    ASSERT_TRUE(Items().ItemLevelUp(gun)) << level;
  }
  EXPECT_EQ(*levelled, 3);
  EXPECT_EQ(Items().GetItem(gun)->ItemLevel, 4);
  // The saved record has to follow the live item, or the paid levels would be lost at the next
  // start.
  EXPECT_EQ(ServerDataManager::I().MainPlayerItems().Items.at(gun)->ItemLevel, 4);
  const int gold = Player().coinCount;
  const int parts = Items().GetItemCount(kWeaponParts);

  // Rows 2, 3 and 4, summed per item, in the order the items first appear.
  const auto refund = Items().ReturnLevelUpMaterials(gun);
  ASSERT_TRUE(refund.has_value());
  ASSERT_EQ(refund->entries().size(), 2u);
  EXPECT_EQ(refund->entries()[0].first, 100u);
  EXPECT_EQ(Player().coinCount - gold, refund->CountOf(100));
  EXPECT_EQ(Items().GetItemCount(kWeaponParts) - parts, refund->CountOf(1001));
  EXPECT_NE(Items().GetItem(gun), nullptr);  // the merge takes the item, not the refund

  const uint32_t fresh = Items().CreateItem(kGun, 1, 1);
  // An item still at level 1 gives an empty refund, while an unknown unique ID gives no value at
  // all.
  EXPECT_TRUE(Items().ReturnLevelUpMaterials(fresh)->empty());
  EXPECT_FALSE(Items().ReturnLevelUpMaterials(12345).has_value());
}

TEST_F(MenusTest, TheBagLeavesOutWhatTheCurrentVehicleWears) {
  const uint32_t a = Items().CreateItem(kGun, 1, 1);
  const uint32_t b = Items().CreateItem(kGun, 1, 1);
  const uint32_t c = Items().CreateItem(kPlate, 1, 1);
  // A 0 marks an empty mount. With `a` and the plate worn, only `b` is left to list.
  Player().CurrentRole()->CarWeaponIDs = std::vector<uint32_t>{a, 0, 0, 0};
  Player().CurrentRole()->CarEquipIDs = std::vector<uint32_t>{c};
  const auto weapons = Items().GetAllItemByType(eBagItemType::Weapon, 0);
  ASSERT_EQ(weapons.size(), 1u);
  EXPECT_EQ(weapons[0]->ItemUniqueID, b);
  EXPECT_TRUE(Items().GetAllItemByType(eBagItemType::Equip, 0).empty());
  // Three of a kind are needed: two guns are not enough, and the third one turns the answer to
  // true.
  EXPECT_FALSE(Items().HasCompoundItem(eBagItemType::Weapon));
  Items().CreateItem(kGun, 1, 1);
  EXPECT_TRUE(Items().HasCompoundItem(eBagItemType::Weapon));  // mounted ones count
}

}  // namespace
}  // namespace menus_test
