/*
 * Checks the two kinds of tutorial the menus run: the overlay window, which walks through numbered
 * steps behind masks, and the arrows the hub puts on its own buttons. Progress of both lives in
 * the saved guide data, which the tests set up before acting and read back afterwards. Arrow
 * guides are activated before the menu is entered, since the hub attaches its arrows as it opens.
 */
#include "engine/widgets/kinds.h"
#include "game/core/panel_manager.h"
#include "game/data/server_data_manager.h"
#include "game/data/tables.h"
#include "game/menus/tutorial/guide_win.h"
#include "tests/game/menus/menu_scene_fixture.h"

namespace menus_test {
namespace {

using engine::widgets::Component;
using engine::widgets::EventContext;
using engine::widgets::Widget;

class GuideTest : public MenuSceneTest {
 protected:
  ServerDatas::ServerNoviceGuideData& Guide() { return ServerDataManager::I().newGuideData(); }
  GuideWin* Overlay() { return dynamic_cast<GuideWin*>(BrindleUI::UiManager::Instance().GetWindow("GuideWin")); }
  // Gives an empty string when the tab or its "lock" controller is missing, so the comparison
  // fails instead of crashing.
  std::string LockOf(const std::string& path) {
    auto* tab = dynamic_cast<Component*>(At(path));
    return tab && tab->GetController("lock") ? tab->GetController("lock")->selectedPage() : "";
  }
};

TEST_F(GuideTest, TheOverlayReplaysTheUnlockThenMasksTheTargetAndSavesAtItsEndStep) {
  Guide().UIGuideStep = 1;
  EnterMenu();
  GuideWin::Begin(1);
  GuideWin* overlay = Overlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(BrindleUI::PanelManager::Instance().CurrentScene()->PanelName, "BaseWinPanel")
      << "later windows belong to the hub, not to the overlay";
  EXPECT_TRUE(overlay->UnlockMask->visible());
  EXPECT_FALSE(overlay->Mask->visible());
  EXPECT_EQ(LockOf("BaseWin/Tabs/TabGarage"), "unlock");
  // At 60 frames a second, 80 frames are about 1.33 s, just past the replay.
  Frames(80);  // the step's 1.2 s of unlock replay
  EXPECT_FALSE(overlay->UnlockMask->visible());
  EXPECT_TRUE(overlay->Mask->visible());
  EXPECT_TRUE(overlay->Dialog->visible());

  // Jumps straight to the end step. Saving happens on entering it, so the overlay needn't be
  // closed first.
  overlay->OnGuide(4);
  EXPECT_EQ(Guide().UIGuideStep, 2) << "saved as the end step is entered";
  Start();
  EXPECT_EQ(ServerDataManager::I().newGuideData().UIGuideStep, 2);
}

TEST_F(GuideTest, TakingTheNewPilotAwardStartsItsOverlay) {
  Guide().UIGuideStep = 1;
  EnterMenu();
  auto* award = dynamic_cast<BrindleUI::UiBase*>(BrindleUI::UiManager::Instance().GetWindow("PlayerLevelUpWin"));
  ASSERT_TRUE(award && award->isShowing());
  // The award is still open, so the overlay must wait; hiding the award is what starts it.
  EXPECT_FALSE(Overlay() && Overlay()->isShowing());
  award->Hide();
  GuideWin* overlay = Overlay();
  ASSERT_TRUE(overlay && overlay->isShowing());
  ASSERT_NE(overlay->CurrentGuideData, nullptr) << "the overlay runs the award's guide, not an empty screen";
  EXPECT_EQ(overlay->CurrentGuideData->GuideID, 1u);
  EXPECT_EQ(BrindleUI::PanelManager::Instance().CurrentScene()->PanelName, "BaseWinPanel");
}

TEST_F(GuideTest, ADragStepsHandStopsWithItsStep) {
  EnterMenu();
  GuideWin::Begin(3);
  GuideWin* overlay = Overlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->NormalMask->visible());
  // Gives the hand time to be under way before the step changes.
  Frames(30);
  overlay->OnGuide(4);
  const engine::Vec2 at = overlay->Arrow->position();
  // Long enough for a motion left running from the drag step to show as a changed position.
  Frames(240);
  EXPECT_EQ(overlay->Arrow->position(), at) << "the hand of the drag step no longer moves";
}

TEST_F(GuideTest, AnArrowShownTwiceAdvancesItsGuideOnceAndKeepsOneHandler) {
  ASSERT_TRUE(Guide().ActiveGuide(1));
  EnterMenu();
  Hub()->InitGuideArrow();  // shown again before the press
  Widget* tab = At("BaseWin/Tabs/TabLevel");
  ASSERT_EQ(Hub()->GuideInfos.size(), 1u);
  // Entries are kept per button, so a second showing must replace the first entry. Two entries
  // would advance the guide twice on one press.
  EXPECT_EQ(Hub()->GuideInfos.at(tab).size(), 1u);
  EXPECT_TRUE(tab->onClick.Contains(Hub(), &BaseWin::OnGuideBtnClick));
  EventContext press;
  press.sender = tab;
  Hub()->OnGuideBtnClick(press);
  EXPECT_EQ(Guide().GuideUIInfos.front()->Step, 1) << "one step for one press";
  // The next step points at the level map, where the focused area shows the arrow.
  EXPECT_EQ(SceneMgr::I().ShowPointArrowGuideID, 1u);
  EXPECT_TRUE(Hub()->GuideInfos.empty());
  EXPECT_FALSE(tab->onClick.Contains(Hub(), &BaseWin::OnGuideBtnClick));
  // A button without entries only lets go of the handler.
  Hub()->OnGuideBtnClick(press);
  EXPECT_TRUE(Hub()->GuideInfos.empty());
}

TEST_F(GuideTest, TheStrongholdPageTakesAGuideOnAndShowsItsNextArrowAtOnce) {
  ASSERT_TRUE(Guide().ActiveGuide(1));
  EnterMenu();
  EventContext press;
  press.sender = At("BaseWin/Tabs/TabLevel");
  Hub()->OnGuideBtnClick(press);
  ASSERT_EQ(SceneMgr::I().ShowPointArrowGuideID, 1u);
  // The press left guide 1 waiting for the map. Focusing the area and choosing the stronghold
  // completes that step, so the step goes from 1 to 2 and the waiting ID returns to 0.
  Hub()->FocusAreaLevel(true);
  Hub()->SelectBonusLevel(0, {});
  EXPECT_EQ(Guide().GuideUIInfos.front()->Step, 2);
  EXPECT_EQ(SceneMgr::I().ShowPointArrowGuideID, 0u);
  EXPECT_TRUE(At("BaseWin/StartLevel")->onClick.Contains(Hub(), &BaseWin::OnGuideBtnClick))
      << "the start button carries the next arrow without waiting for the hub to show again";
}

}  // namespace
}  // namespace menus_test
