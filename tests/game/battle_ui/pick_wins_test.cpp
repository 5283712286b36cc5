// The pick windows of a battle: what they offer, what each button takes, and
// the pause that holds while one shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/widgets/kinds.h"
#include "game/battle_ui/pick_wins.h"
#include "game/core/panel_manager.h"
#include "game/data/server_data_manager.h"
#include "game/data/server_progress_datas.h"
#include "game/levels/rewards/battle_item_pool.h"
#include "game/levels/rewards/weapon_accessories_generator.h"
#include "game/menus/items/day_refresh_data_manager.h"
#include "tests/game/battle_ui/battle_windows_fixture.h"

namespace battle_ui_test {
namespace {

// Fills in the type and ID alone; the other fields keep their defaults. Each call makes a new
// item, so no two offers share one.
BattleRewardPtr Item(BattleRewardItemType type, uint32_t id) {
  auto item = std::make_shared<BattleRewardItem>();
  item->type = type;
  item->ItemID = id;
  return item;
}

class PickWinsTest : public BattleWindowsTest {
 protected:
  // W has to be the class registered under that name, since the cast is dereferenced at once.
  // UiBase also works when only isShowing matters, as for the two pause windows.
  template <class W>
  W& Open(const std::string& name) {
    BrindleUI::PanelManager::Instance().GoToPanel("BattlePanel", {}, name);
    return *dynamic_cast<W*>(Window(name));
  }
  // Raises the click event on the widget itself, with an empty context and no pointer input. It
  // therefore exercises the window's handler, not whether a finger could reach the button.
  static void Click(BrindleUI::UiBase& win, const std::string& name) {
    engine::widgets::EventContext context;
    win.GetObjectByName(name)->onClick.Raise(context);
  }
  static std::string Page(BrindleUI::UiBase& win, const std::string& controller) {
    return win.UiCtrls.at(controller)->selectedPage();
  }
  // After today's refill, so that the count stands for today.
  void SetAdPicks(int count) {
    DayRefreshDataMananger::I().ResetDayRefreshData();
    auto& day = ServerDataManager::I().DayRefreshData();
    day.AdAccAllPickCount = count;
    day.SaveData();
  }
};

TEST_F(PickWinsTest, TheAccessoryPickOffersItsItemsAndPausesTheBattle) {
  EnterBattle();
  auto& win = Open<WeaponAccPickWin>("WeaponAccPickWin");
  EXPECT_TRUE(SceneMgr::I().IsPause());
  // Two ad picks are left, so the "False" page below can only come from the last argument of
  // SetAccessories and not from a spent count.
  SetAdPicks(2);
  win.SetAccessories({Item(BattleRewardItemType::WeaponAccessorie, 401),
                      Item(BattleRewardItemType::WeaponAccessorie, 402), Item(BattleRewardItemType::PassiveSkill, 1)},
                     false, false);
  EXPECT_EQ(Page(win, "Ad"), "False") << "the ad offer is off for this chest";
  EXPECT_EQ(Page(win, "PickCount"), "Pick3");
  // All three items get a row, the passive skill included, so the two reward types can be mixed in
  // one offer.
  ASSERT_EQ(win.AccessorieList->numItems(), 3u);
  auto* first = dynamic_cast<engine::widgets::Component*>(win.AccessorieList->GetChildAt(0));
  EXPECT_EQ(first->GetChild("AccessorisName")->text(), "Deadly Strikes");

  // A second offer replaces the rows of the first.
  win.SetAccessories({Item(BattleRewardItemType::WeaponAccessorie, 404)}, false, true);
  EXPECT_EQ(win.AccessorieList->numItems(), 1);
  EXPECT_EQ(Page(win, "Ad"), "True");
  EXPECT_EQ(Page(win, "PickCount"), "Pick1");

  // An item the tables don't know is offered on a blank row, not on the last offer's.
  win.SetAccessories({Item(BattleRewardItemType::WeaponAccessorie, 999999)}, false, true);
  auto* blank = dynamic_cast<engine::widgets::Component*>(win.AccessorieList->GetChildAt(0));
  EXPECT_EQ(blank->GetChild("AccessorisName")->text(), "");
  EXPECT_EQ(blank->GetChild("AccessorisIcon")->icon(), "");
  // Puts a known item back on offer before the button is clicked, so that the pick does not try to
  // hand out the unknown one.
  win.SetAccessories({Item(BattleRewardItemType::WeaponAccessorie, 404)}, false, true);

  Click(win, "Get_Btn");  // one offered: the button takes it
  EXPECT_FALSE(win.isShowing());
  EXPECT_TRUE(win.ItemDatas.empty());
  EXPECT_FALSE(SceneMgr::I().IsPause());
}

TEST_F(PickWinsTest, APickOpeningOverEitherPauseWindowHidesIt) {
  EnterBattle();
  // Both pause windows go through the same steps in one battle. Each round has to end with the
  // pick taken and the battle running, or the next round would start from a pause that it did not
  // cause.
  for (const char* pause : {"PauseWin", "StrongholdLevelPauseWin"}) {
    SCOPED_TRACE(pause);
    BrindleUI::UiBase& paused = Open<BrindleUI::UiBase>(pause);
    ASSERT_TRUE(paused.isShowing());
    auto& win = Open<WeaponAccPickWin>("WeaponAccPickWin");
    EXPECT_FALSE(paused.isShowing()) << "else closing the pick resumes the battle behind it";
    win.SetAccessories({Item(BattleRewardItemType::WeaponAccessorie, 401)}, false, true);
    // With one item on offer the button takes it without a selection, which closes the pick. The
    // pause window was hidden earlier, so nothing is left to hold the battle.
    Click(win, "Get_Btn");
    EXPECT_FALSE(SceneMgr::I().IsPause());
  }
}

TEST_F(PickWinsTest, AnEmptyOfferIsReportedAndClosesTheWindow) {
  EnterBattle();
  auto& win = Open<WeaponAccPickWin>("WeaponAccPickWin");
  // An empty list leaves nothing to click, so the window has to close by itself and lift the pause
  // that opening it had set.
  win.SetAccessories({}, false, true);
  EXPECT_FALSE(win.isShowing());
  EXPECT_FALSE(SceneMgr::I().IsPause());
}

TEST_F(PickWinsTest, TheHealthPickShowsTheHealAsAPercentage) {
  struct Case {
    float share;
    const char* text;
  };
  // 0.3f is not exactly 0.3, so the text must be rounded or stray digits would show. Whole results
  // carry no decimal point, while 0.125 keeps its half: 12.5%.
  for (const Case& c : {Case{0.3f, "30%"}, Case{0.25f, "25%"}, Case{1, "100%"}, Case{0.125f, "12.5%"}})
    EXPECT_EQ(WeaponAccHealthPickWin::PercentText(c.share), c.text) << c.share;

  EnterBattle();
  // No ad picks remain today, which is what puts the "Ad" controller on "False" here; this
  // SetAccessories has no argument for it.
  SetAdPicks(0);
  auto& win = Open<WeaponAccHealthPickWin>("WeaponAccHealthPickWin");
  win.SetAccessories(*Item(BattleRewardItemType::PassiveSkill, 1), 0.3f);
  EXPECT_EQ(win.GetObjectByName("ItemCount")->text(), "30%");
  EXPECT_EQ(Page(win, "Ad"), "False");
  Click(win, "return");
  EXPECT_FALSE(win.isShowing()) << "closing takes nothing";
  EXPECT_FALSE(SceneMgr::I().IsPause());
}

TEST_F(PickWinsTest, TheSkillPickListsKnownSkillsOnly) {
  EnterBattle();
  auto& win = Open<SkillPickWin>("SkillPickWin");
  // Skill 1 is in the tables and 999999 is not. The unknown ID is dropped and gets no blank row,
  // unlike in the accessory pick.
  win.PickSkills({1, 999999});
  EXPECT_EQ(win.SkillList->numItems(), 1);
  EXPECT_EQ(Page(win, "Ad"), "False");
  // The same window, still open, is given an empty list and must close instead of showing no rows.
  win.PickSkills({});
  EXPECT_FALSE(win.isShowing());
}

TEST_F(PickWinsTest, AnAccessoryChestOffersItsItemInThePickWindow) {
  app->Service<engine::Physics>();  // names the layers
  EnterBattle();
  auto* chest = world().CreateObject("Chest")->AddComponent<WeaponAccessoriesGenerator>();
  // This list yields a single item with ID 404, which is why the window ends on the "Pick1" page
  // with one entry in ItemDatas.
  chest->DefaultItems = "1,404";
  chest->GeneratorTime = 0.2f;
  engine::GameObject* car = world().CreateObject("Car");
  // The layer index is looked up by name, so the physics service has to exist by now. The layer is
  // set before the trigger so that the generator sees the car as a player.
  car->SetLayer(world().layers().IndexOf("Player"));
  // Runs a frame between adding the generator and touching it, so the trigger does not reach a
  // component that was created in the same frame.
  Frames(1);
  // The trigger is delivered by hand with a collider of the car, so the test does not depend on
  // two bodies really overlapping. The frames that follow give GeneratorTime the time to run out.
  chest->TriggerEnter(0, *car->AddComponent<engine::SphereCollider>());
  Frames(20);
  auto* win = dynamic_cast<WeaponAccPickWin*>(Window("WeaponAccPickWin"));
  ASSERT_NE(win, nullptr);
  EXPECT_TRUE(win->isShowing());
  ASSERT_EQ(win->ItemDatas.size(), 1u);
  EXPECT_EQ(win->ItemDatas.front()->ItemID, 404u);
  EXPECT_EQ(Page(*win, "PickCount"), "Pick1");
}

}  // namespace
}  // namespace battle_ui_test
