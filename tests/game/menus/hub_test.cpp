/*
 * Runs the hub over its showroom: opening, entering a battle, turning the planet between areas,
 * and the award and item windows. Most tests enter the menu, call a handler or raise a click, and
 * then read widgets by path together with the player's data. Anything the hub should find on
 * opening, such as an active area, is set after Login and before EnterMenu. Planet turns and
 * delayed steps need frames to pass before their result can be read.
 */
#include "engine/canvas/canvas.h"
#include "engine/scene/game_object.h"
#include "engine/widgets/kinds.h"
#include "game/core/panel_manager.h"
#include "game/core/scene_mgr.h"
#include "game/core/ui_manager.h"
#include "game/menus/hub/award_win.h"
#include "game/menus/hub/base_win.h"
#include "game/menus/items/dispatch_strength_manager.h"
#include "game/menus/level/level_info.h"
#include "game/menus/level/main_ui.h"
#include "game/menus/planet/planet_logic.h"
#include "game/menus/scene_main_ui.h"
#include "tests/game/menus/menu_scene_fixture.h"

namespace menus_test {
namespace {

using BrindleUI::UiManager;

class HubTest : public MenuSceneTest {};

TEST_F(HubTest, TheHubOpensOverTheShowroomAndShowsTheFirstArea) {
  EnterMenu();
  ASSERT_NE(Menu(), nullptr);
  ASSERT_NE(Hub(), nullptr);
  EXPECT_TRUE(Hub()->isShowing());
  ASSERT_NE(At("BaseWin/Btn_Energy/Count"), nullptr);
  // A new player starts with full stamina and no gold.
  EXPECT_EQ(At("BaseWin/Btn_Energy/Count")->text(), "30/30");
  EXPECT_EQ(At("BaseWin/Btn_Glod/count")->text(), "0");
  ASSERT_TRUE(Menu()->planetLogic);
  EXPECT_EQ(Menu()->planetLogic->CurSelectAreaIndex, 0);
  ASSERT_NE(Hub()->CurrentLevel, nullptr);
  EXPECT_EQ(Hub()->CurrentLevel->SublevelIndex, 0);
  EXPECT_TRUE(At("BaseWin/StartLevel")->Shown());
}

TEST_F(HubTest, ABattleIsRefusedWithoutAWeaponOrStaminaAndNothingIsPaid) {
  EnterMenu();
  bool armed = false;
  // The hub asks for the weapon through this seam, so the test can switch the answer without
  // mounting anything.
  SceneSeams::Of().HasFullWeapon = [&armed] { return armed; };
  SceneBase* menu = SceneMgr::I().CurrentScene();
  Hub()->OnClickEnterScene();
  EXPECT_EQ(Player().PlayerStrength, 30);
  EXPECT_TRUE(UiManager::Instance().IsOpenWindow("TipsWin"));
  armed = true;
  // One point short of the cost, the closest case that must still be refused. Stamina and scene
  // stay as they were.
  Player().PlayerStrength = Hub()->CurrentLevel->NeedStrength - 1;
  Hub()->OnClickEnterScene();
  EXPECT_EQ(Player().PlayerStrength, Hub()->CurrentLevel->NeedStrength - 1);
  EXPECT_EQ(SceneMgr::I().CurrentScene(), menu);
  EXPECT_TRUE(Hub()->isShowing());
  EXPECT_TRUE(UiManager::Instance().IsOpenWindow("BuyEnergyWin")) << "short of stamina, the purchase is offered";
}

TEST(LevelAwardsTest, ProgressAwardsReadWithTheirFlagsAndBrokenEntriesAreSkipped) {
  struct Case {
    const char* text;
    std::vector<bool> taken;
    size_t read;  // awards kept; 0 leaves the earlier list
  };
  // An entry reads item ID, count, needed progress: "100,50,2" is 50 of item 100 at progress 2.
  // Flags are matched against the entries in the text, not those kept, so two flags still fit when
  // one of two entries is skipped.
  const Case cases[] = {
      {"100,50,2;101,5,4", {false, true}, 2},
      {"100,50,2;101,5", {false, true}, 1},  // a short entry is skipped
      {"100,50,2;x,5,4", {false, true}, 1},  // so is one that is not a number
      {"100,50,2;101,5,4", {false}, 0},      // one flag per entry, or nothing is read
      {"", {}, 0},
  };
  for (const Case& c : cases) {
    LevelInfo info;
    // A marker award: if item 7 is still there afterwards, the call left the earlier list alone
    // instead of clearing it.
    info.Awards = {AwardInfo{7, 1, 1, false, 0}};
    info.SetLevelAwards(c.text, c.taken);
    SCOPED_TRACE(c.text);
    if (c.read == 0) {
      ASSERT_EQ(info.Awards.size(), 1u);
      EXPECT_EQ(info.Awards[0].ItemID, 7u);
      continue;
    }
    ASSERT_EQ(info.Awards.size(), c.read);
    EXPECT_EQ(info.Awards[0].ItemID, 100u);
    EXPECT_EQ(info.Awards[0].ItemCount, 50);
    EXPECT_EQ(info.Awards[0].NeedLevelProgress, 2);
    EXPECT_FALSE(info.Awards[0].IsGet);
    // The second flag has to land on the second award, so the flags are checked for order as well
    // as number.
    if (c.read > 1) {
      EXPECT_TRUE(info.Awards[1].IsGet);
    }
  }
}

TEST_F(HubTest, AGrantShowsOnTheTopBarAsAPlainNumber) {
  EnterMenu();
  Items().CreateItem(ItemManager::GoldItemID, 12450, 1);
  Items().CreateItem(ItemManager::DiamondItemID, 385, 1);
  // The bar writes the full number, unlike the award window, which shortens 1500 to "1k".
  EXPECT_EQ(At("BaseWin/Btn_Glod/count")->text(), "12450");
  EXPECT_EQ(At("BaseWin/Btn_Gem/GemCount")->text(), "385");
}

TEST_F(HubTest, TheStaminaCountdownShowsOnlyWhileStaminaIsBelowItsCap) {
  EnterMenu();
  // Stamina is still at its cap here, so no countdown is due.
  Hub()->OnUpdate();
  EXPECT_FALSE(At("BaseWin/Btn_Energy/TimeCount")->visible());
  Player().PlayerStrength = 10;
  // Init takes up the lowered stamina and begins a full interval of 300 s, shown as 00:05:00.
  DispatchStrengthManager::I().Init();
  Hub()->OnUpdate();
  EXPECT_TRUE(At("BaseWin/Btn_Energy/TimeCount")->visible());
  EXPECT_EQ(At("BaseWin/Btn_Energy/TimeCount")->text(), "00:05:00");
}

// The area opened by the last battle is shown once: leaving and coming back to
// the level page within the delays must not open the one after it too.
TEST_F(HubTest, AnOpenedAreaIsShownAndSavedOnceHoweverOftenThePageIsVisited) {
  // Login comes first so that the level data can be changed before the hub opens and reads it.
  Login();
  auto& levels = ServerDataManager::I().LevelData();
  levels.ActiveNextLevelIndex = 1;
  Area(1)->IsActive = true;
  EnterMenu();  // arrives on the level page
  SceneMainUI* menu = Menu();
  EXPECT_EQ(menu->CurrentUISceneType, MainUISceneType::MainUISceneType_Level);
  EXPECT_FALSE(menu->planetLogic->IsEnableSelectPlanet);  // until the new area is shown
  auto* pages = Hub()->UiCtrls.at("WindowSelecterCtl");
  // Leaves the page while the first showing is still waiting on its delay; coming back then asks
  // for a second one.
  Frames(30);
  pages->SetSelectedPage("Store");
  pages->SetSelectedPage("Level");
  Frames(3 * 60);
  // -1 means no area is waiting. It is cleared by the one showing, which leaves the current index
  // at 1; a second showing would move on past it.
  EXPECT_EQ(levels.ActiveNextLevelIndex, -1);
  EXPECT_EQ(levels.CurrentLevelIndex, 1);
  EXPECT_EQ(Hub()->CurrentLevel->SublevelIndex, 1);
  EXPECT_TRUE(menu->planetLogic->IsEnableSelectPlanet);
  Start();
  EXPECT_EQ(ServerDataManager::I().LevelData().CurrentLevelIndex, 1);
}

TEST_F(HubTest, TheArrowsTurnThePlanetToTheNextAreaAndBackToTheNewest) {
  Login();
  Area(1)->IsActive = true;
  // Without progress for area 2, that area counts as not reached, which the second press of the
  // next arrow depends on.
  ServerDataManager::I().LevelData().CurrentLevelProgress->at(0).erase(2);  // not reached yet
  EnterMenu();
  SceneMainUI* menu = Menu();
  PlanetLogic* planet = menu->planetLogic.Get();
  menu->OnClickLevelNextBtn();
  EXPECT_TRUE(planet->IsEnableRotatePlanet);
  EXPECT_FALSE(At("BaseWin/StartLevel")->touchable());  // not while the planet turns
  Frames(4 * 60);
  EXPECT_FALSE(planet->IsEnableRotatePlanet);
  EXPECT_EQ(Hub()->CurrentLevel->SublevelIndex, 1);
  EXPECT_TRUE(At("BaseWin/StartLevel")->touchable());
  // An area not yet reached swings back to the newest open one.
  menu->OnClickLevelNextBtn();
  // Twice the time of a plain turn, as the planet goes towards area 2 and then swings back to area
  // 1.
  Frames(8 * 60);
  EXPECT_EQ(planet->CurSelectAreaIndex, 1);
  EXPECT_EQ(Hub()->CurrentLevel->SublevelIndex, 1);
  menu->OnClickLevelPreviousBtn();
  Frames(4 * 60);
  EXPECT_EQ(Hub()->CurrentLevel->SublevelIndex, 0);
  Hub()->OnClickReturnLastArea();
  Frames(4 * 60);
  EXPECT_EQ(Hub()->CurrentLevel->SublevelIndex, 1);
}

TEST_F(HubTest, TheAwardWindowListsRewardsAndRunsItsCallbackAtEachClose) {
  EnterMenu();
  int closed = 0;
  BaseWin::GetAwards({100, 3001, 1001}, {1500, 1, 2}, [&closed] { ++closed; });
  auto* window = dynamic_cast<AwardWin*>(UiManager::Instance().GetWindow("AwardWin"));
  ASSERT_NE(window, nullptr);
  auto* list = window->GetObjectByName<engine::widgets::List>("Award");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->numItems(), 3);
  auto* count = dynamic_cast<engine::widgets::Component*>(list->GetChildAt(0))->FindPath("Icon/ItemCount");
  // 1500 is cut down to whole thousands, not rounded to 2k.
  EXPECT_EQ(count->text(), "1k");
  // A count of 1 is left unsaid.
  EXPECT_FALSE(dynamic_cast<engine::widgets::Component*>(list->GetChildAt(1))->FindPath("Icon/ItemCount")->visible());
  window->GetObjectByName("Btn_Award")->onClick.Raise(*std::make_unique<engine::widgets::EventContext>());
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(window->isShowing());
  // Unequal lists open an empty window; its close still answers.
  BaseWin::GetAwards({100, 101}, {5}, [&closed] { closed += 10; });
  EXPECT_EQ(list->numItems(), 0);
  window->GetObjectByName("Mask_Award")->onClick.Raise(*std::make_unique<engine::widgets::EventContext>());
  EXPECT_EQ(closed, 11);
}

TEST_F(HubTest, AHeldItemSlotShowsItsLevelAndARewardSlotDoesNot) {
  EnterMenu();
  const uint32_t gun = Items().CreateItem(3001, 1, 5);
  auto slot = app->Service<engine::widgets::Stage>().Create("ui://02_BaseWin/ItemSlot");
  ASSERT_NE(slot, nullptr);
  // This overload takes the unique ID of a held item, which has a level. The later call takes a
  // table ID and a count, which have none.
  BaseWin::SetItemInfo(*slot, gun, true);
  EXPECT_TRUE(slot->FindPath("Icon/ItemLevel")->visible());
  EXPECT_EQ(slot->FindPath("Icon/ItemLevel")->text(), "5");
  EXPECT_FALSE(slot->FindPath("Icon/ItemCount")->visible());
  EXPECT_EQ(slot->FindPath("Icon/Icon")->icon(), "ui://01_Base/icon_weapon_gun");
  // The same slot is filled again, so the level shown for the held gun must be hidden, not left
  // standing.
  BaseWin::SetItemInfo(*slot, 3001u, 1, true);
  EXPECT_FALSE(slot->FindPath("Icon/ItemLevel")->visible());
  // A click opens the item window on the reward, without the slot's buttons.
  engine::widgets::EventContext click;
  click.sender = slot.get();
  BaseWin::OnItemClick(click);
  ASSERT_TRUE(UiManager::Instance().IsOpenWindow("ItemInforWin"));
  ASSERT_NE(At("ItemInforWin/EpuInfor/Atk_Value"), nullptr);
  EXPECT_EQ(At("ItemInforWin/EpuInfor/Atk_Value")->text(), "12.0");
}

TEST_F(HubTest, TheLevelSignIsNotDrawnWhileAMenuWindowCoversTheScene) {
  EnterMenu();
  MainUI* overlay = Menu()->MainUIScript();
  ASSERT_NE(overlay, nullptr);
  auto* canvas = overlay->gameObject().GetComponent<engine::canvas::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_TRUE(canvas->enabled());
  Hub()->OnClickQusetBtn();
  // The canvas is switched as frames run, not inside the click, so the state is read after two
  // frames, both on opening and on closing.
  Frames(2);
  EXPECT_TRUE(UiManager::Instance().IsOpenWindow("DailyquestWin"));
  EXPECT_FALSE(canvas->enabled());
  UiManager::Instance().GetWindow("DailyquestWin")->OnBtnClose();
  Frames(2);
  EXPECT_TRUE(canvas->enabled());
}

}  // namespace
}  // namespace menus_test
