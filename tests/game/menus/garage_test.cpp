/*
 * Drives the hub's garage page through its own handlers and checks the result in three places: the
 * widgets, the loadout and the saved role. Weapons are created in the bag, dropped on slot buttons
 * and then looked up by slot in the loadout. Upgrades are paid with gold items and read back from
 * the role and the car's properties. The menu has to be entered and a default car selected before
 * a slot or a growth value means anything, which the fixture does for each test.
 */
#include "engine/widgets/kinds.h"
#include "game/core/panel_manager.h"
#include "game/core/scene_seams.h"
#include "game/data/server_data_manager.h"
#include "game/menus/garage/bag_win.h"
#include "game/menus/items/item_manager.h"
#include "game/player/loadout/car_property.h"
#include "game/player/loadout/loadout_seams.h"
#include "game/player/loadout/main_player_logic.h"
#include "tests/game/menus/menu_scene_fixture.h"

namespace menus_test {
namespace {

using engine::widgets::Button;
using engine::widgets::Component;
using engine::widgets::EventContext;
using engine::widgets::List;
using engine::widgets::Widget;

// The loadout seams are installed before the menu is entered. A failed ASSERT in SetUp keeps the
// test body from running, so the tests use Hub() and Loadout() without checking them again.
class WeaponGarageTest : public MenuSceneTest {
 protected:
  void SetUp() override {
    MenuSceneTest::SetUp();
    InstallLoadoutSeams(SceneSeams::Of());
    EnterMenu();
    ASSERT_NE(Hub(), nullptr);
    ASSERT_NE(Loadout(), nullptr);
    Loadout()->SelectDefaultCar();
    Hub()->RefreshWeaponPanel();
  }
  MainPlayerLogic* Loadout() { return SceneMgr::I().MainPlayer(); }
  Component* Garage() { return Hub()->GetObjectByName<Component>("EquipmentWin"); }
  // A missing owner or controller gives an empty string, which matches no page name, so a
  // comparison fails instead of crashing. FilledCells relies on this for children that are not
  // components.
  std::string PageOf(Component* owner, const char* controller) {
    return owner && owner->GetController(controller) ? owner->GetController(controller)->selectedPage() : "";
  }
  // Drops drag data on a slot button as the stage would at the end of a drag.
  void Drop(int slot, std::any data) {
    // The handler is called directly, so a grayed or untouchable button doesn't stop the drop. The
    // data's type tells the source: an ItemPtr comes from the bag, an int is the slot the drag
    // began on.
    EventContext context;
    context.sender = Hub()->WeaponBtns[static_cast<size_t>(slot)];
    context.data = std::move(data);
    Hub()->OnWeaponDrop(context);
  }
  ItemPtr Weapon(uint32_t id) { return Items().GetItem(Items().CreateItem(id, 1, 1)); }
  // A cell is filled when its "empty" controller stands on page "false"; the comparison adds 1 or
  // 0 to the sum.
  int FilledCells() {
    int filled = 0;
    for (size_t i = 0; i < Hub()->WeaponItemList->numChildren(); ++i)
      filled += PageOf(dynamic_cast<Component*>(Hub()->WeaponItemList->GetChildAt(i)), "empty") == "false";
    return filled;
  }
};

TEST_F(WeaponGarageTest, TheBagPagesHoldTwentyFourCellsAndThePageIsKeptInRange) {
  ASSERT_NE(Hub()->WeaponItemList, nullptr);
  Hub()->InitBags();
  EXPECT_EQ(Hub()->WeaponItemList->numChildren(), 24u);
  EXPECT_EQ(At("BaseWin/EquipmentWin/PageCount")->text(), "1/1");
  EXPECT_FALSE(At("BaseWin/EquipmentWin/LeftArrow")->visible());
  EXPECT_FALSE(At("BaseWin/EquipmentWin/RightArrow")->visible());
  const int held = FilledCells();

  // Tops the bag up to 25 weapons, whatever the player started with. At 24 cells a page that makes
  // two pages, with one weapon on the second.
  for (int i = held; i < 25; ++i) Items().CreateItem(3001, 1, 1);
  // The page index counts from 0 while the label counts from 1, so the last page is index 1 and
  // reads "2/2".
  Hub()->CurrentBagPage = 5;
  Hub()->InitBags();
  EXPECT_EQ(Hub()->CurrentBagPage, 1) << "pulled back to the last page";
  EXPECT_EQ(At("BaseWin/EquipmentWin/PageCount")->text(), "2/2");
  EXPECT_EQ(FilledCells(), 1);
  EXPECT_TRUE(At("BaseWin/EquipmentWin/LeftArrow")->visible());
  EXPECT_FALSE(At("BaseWin/EquipmentWin/RightArrow")->visible());
  // The last cell of the second page has no weapon. It must neither start a drag nor carry data,
  // or a drop from it would hand a slot something that isn't there.
  const Widget* empty = Hub()->WeaponItemList->GetChildAt(23);
  EXPECT_FALSE(empty->draggable());
  EXPECT_FALSE(const_cast<Widget*>(empty)->HasData());
}

TEST_F(WeaponGarageTest, ADroppedBagWeaponIsMountedAndTheOneItReplacedGoesBackToTheBag) {
  const ItemPtr first = Weapon(3001);
  Drop(0, first);
  EXPECT_EQ(Loadout()->GetWeaponItemIDBySlot(0), first->ItemUniqueID);
  EXPECT_EQ(PageOf(Hub()->WeaponBtns[0], "empty"), "false");
  const ItemPtr second = Weapon(3101);
  Drop(0, second);
  EXPECT_EQ(Loadout()->GetWeaponItemIDBySlot(0), second->ItemUniqueID);
  bool backInBag = false;
  // Compared by pointer: the bag must give back the same item object, not a new one with equal
  // values.
  for (const ItemPtr& item : Items().GetAllItemByType(eBagItemType::Weapon, 0)) backInBag |= item == first;
  EXPECT_TRUE(backInBag);
  // What was mounted is saved with the role.
  const auto& ids = *ServerDataManager::I().MainPlayerData().CurrentRole()->CarWeaponIDs;
  // Searched by unique ID and without regard to position, so the test doesn't depend on how slots
  // map to the saved list.
  EXPECT_NE(std::find(ids.begin(), ids.end(), second->ItemUniqueID), ids.end());
}

TEST_F(WeaponGarageTest, DraggingOneSlotOntoAnotherSwapsThemAndOntoItselfChangesNothing) {
  if (Loadout()->CarProperty()->WeaponMountPointCount < 2) GTEST_SKIP() << "the default car has one mount";
  const ItemPtr gun = Weapon(3001), missile = Weapon(3002);
  Drop(0, gun);
  Drop(1, missile);
  // An int payload of 1 dropped on slot 1 is a slot released over itself. The missile must stay
  // mounted, not be cleared as the source of a move.
  Drop(1, 1);
  EXPECT_EQ(Loadout()->GetWeaponItemIDBySlot(1), missile->ItemUniqueID);
  // Slot 1 dragged onto slot 0: the missile moves to 0 and the gun it displaces goes to 1.
  Drop(0, 1);
  EXPECT_EQ(Loadout()->GetWeaponItemIDBySlot(0), missile->ItemUniqueID);
  EXPECT_EQ(Loadout()->GetWeaponItemIDBySlot(1), gun->ItemUniqueID);
}

TEST_F(WeaponGarageTest, AThirdKindGraysEverySlotAndItsDropIsRefused) {
  if (Loadout()->CarProperty()->WeaponMountPointCount < 3) GTEST_SKIP() << "the default car has fewer mounts";
  Drop(0, Weapon(3001));
  Drop(1, Weapon(3002));
  const ItemPtr third = Weapon(3003);
  // With a gun and a missile mounted, a third kind fits nowhere, not even in the free slot 2, so
  // each visible button is grayed.
  Hub()->ShowWeaponBtnCanEquip(third, true);
  for (Button* button : Hub()->WeaponBtns)
    if (button->visible()) {
      EXPECT_TRUE(button->greyed()) << button->name();
    }
  Drop(2, third);
  EXPECT_NE(Loadout()->GetWeaponItemIDBySlot(2), third->ItemUniqueID);
  // Takes the graying off, so the second drop meets only the check in the drop handler.
  Hub()->ShowWeaponBtnCanEquip(nullptr, false);
  for (Button* button : Hub()->WeaponBtns) EXPECT_FALSE(button->greyed());
  // Refused through the check, not only the graying: the toast says why.
  Drop(2, third);
  EXPECT_TRUE(BrindleUI::UiManager::Instance().IsOpenWindow("TipsWin"));
  EXPECT_NE(Loadout()->GetWeaponItemIDBySlot(2), third->ItemUniqueID);
}

TEST_F(WeaponGarageTest, OnlyTheCarsMountsHaveButtons) {
  Hub()->SetWeaponSlotPosition();
  const int mounts = Loadout()->CarProperty()->WeaponMountPointCount;
  // With two mounts, for example, slots 0 and 1 are shown and 2 and 3 hidden.
  for (int slot = 0; slot < 4; ++slot)
    EXPECT_EQ(Hub()->WeaponBtns[static_cast<size_t>(slot)]->visible(), slot < mounts) << slot;
}

TEST_F(WeaponGarageTest, TheGrowthUpgradePaysAllOrNothingAndRaisesEveryLevel) {
  const auto& role = ServerDataManager::I().MainPlayerData().CurrentRole();
  // Level 1 costs 100 gold (TableCarGrowthLevel).
  Items().CreateItem(ItemManager::GoldItemID, 99, 1);
  Hub()->ResetUpgradeBtn();
  EXPECT_EQ(PageOf(Garage(), "Update"), "FALSE");
  EXPECT_EQ(At("BaseWin/EquipmentWin/Btn_UpGradeF/GoldCount")->text(), "100");
  // Pressed although 99 is one short of 100: the gold and the level must both stay, and one line
  // is logged.
  Hub()->OnClickUpgrade();
  EXPECT_EQ(Player().coinCount, 99);
  EXPECT_EQ(role->CarLevel, 1);
  EXPECT_EQ(LoggedWith("金币不足"), 1);

  // The one missing gold piece makes exactly 100, so the upgrade leaves 0.
  Items().CreateItem(ItemManager::GoldItemID, 1, 1);
  Hub()->ResetUpgradeBtn();
  EXPECT_EQ(PageOf(Garage(), "Update"), "TRUE");
  const float hpBefore = Loadout()->CarProperty()->MaxHP();
  Hub()->OnClickUpgrade();
  EXPECT_EQ(Player().coinCount, 0);
  EXPECT_EQ(role->CarLevel, 2);
  for (auto type : {eCarGrowthType::Hp, eCarGrowthType::WeaponAttack, eCarGrowthType::SkillAttack})
    EXPECT_EQ(role->RoleGrowthAllDatas->at(type).GrowthLevel, 1);
  EXPECT_GT(Loadout()->CarProperty()->MaxHP(), hpBefore);
  EXPECT_EQ(At("BaseWin/EquipmentWin/lvCount")->text(), "2");
  Start();
  // The role is fetched anew after the restart; the reference taken at the top belongs to the
  // earlier data.
  EXPECT_EQ(ServerDataManager::I().MainPlayerData().CurrentRole()->CarLevel, 2) << "saved";
}

TEST_F(WeaponGarageTest, ARisingValueCountsUpAndFliesOutOnTheFirstIdleMarker) {
  Hub()->RefreshRolePanel();
  Widget* hp = At("BaseWin/EquipmentWin/hpValue/value");
  ASSERT_NE(hp, nullptr);
  // The widget's data holds the number the count-up starts from, apart from its text. It is copied
  // here because the upgrade changes it over the next frames.
  const int before = *hp->Data<int32_t>();
  Items().CreateItem(ItemManager::GoldItemID, 100, 1);
  Hub()->OnClickUpgrade();
  const int after = static_cast<int>(Loadout()->CarProperty()->MaxHP());
  ASSERT_GT(after, before);
  EXPECT_EQ(At("BaseWin/EquipmentWin/add1-1/AddPoint_Title")->text(), "+ " + std::to_string(after - before));
  EXPECT_EQ(*hp->Data<int32_t>(), before) << "counting starts from the old value";
  Frames(45);
  EXPECT_EQ(hp->text(), std::to_string(after));
  // Five of a kind at once: a sixth change shows no marker but still counts.
  for (int i = 1; i <= 5; ++i)
    Hub()
        ->GetObjectByName<Component>("EquipmentWin")
        ->GetChild<Component>("add1-" + std::to_string(i))
        ->GetTransitionAt(0)
        ->Play();
  Hub()->OnAddPlayerProperty(eCarGrowthType::Hp, 7);
  for (int i = 1; i <= 5; ++i)
    EXPECT_NE(At("BaseWin/EquipmentWin/add1-" + std::to_string(i) + "/AddPoint_Title")->text(), "+ 7");
}

TEST_F(WeaponGarageTest, WeaponAttackIsZeroWithoutAWeapon) {
  Loadout()->ClearCarWeapons();
  EXPECT_EQ(Hub()->GetPlayerWeaponAtkValue(), 0);
}

TEST_F(WeaponGarageTest, TheBagWindowFollowsItemsAndLocksMountedWeapons) {
  auto* panel = BrindleUI::PanelManager::Instance().CurrentScene();
  ASSERT_NE(panel, nullptr);
  auto* bag = dynamic_cast<BagWin*>(panel->ShowWindow("BagWin"));
  ASSERT_NE(bag, nullptr);
  const ItemPtr gun = Weapon(3001);
  // The weapon was created while the window was open, so its button must appear without a
  // reopening.
  ASSERT_TRUE(bag->AllItemBtn.contains(gun->ItemUniqueID));
  Drop(0, gun);
  // The lock is checked after the window has been hidden and shown again, which sets the buttons
  // up afresh.
  bag->Hide();
  bag->Show();
  EXPECT_FALSE(bag->AllItemBtn.at(gun->ItemUniqueID)->touchable()) << "mounted";
  Items().DeleteItem(gun);
  EXPECT_FALSE(bag->AllItemBtn.contains(gun->ItemUniqueID));
}

}  // namespace
}  // namespace menus_test
