// The tree-challenge map in the main menu: the strip, the points' looks, a click
// on each kind of point, and a claim redrawn when the award window closes.
#include "engine/widgets/kinds.h"
#include "game/core/panel_manager.h"
#include "game/core/scene_mgr.h"
#include "game/core/ui_manager.h"
#include "game/menus/tree/treebattle_win.h"
#include "tests/game/menus/menus_fixture.h"

namespace menus_test {
namespace {

using BrindleUI::UiManager;
using State = ServerDatas::eTreeChallengeLevelState;

class TreeWindowTest : public MenusTest {
 protected:
  // The order matters: the scene manager must exist and have had a frame before the server data is
  // set up, and the main menu must be loaded before its panel can show the map.
  void SetUp() override {
    MenusTest::SetUp();
    SceneMgr::I();
    Frames(1);
    SceneMgr::I().InitServerData();
    SceneMgr::I().GotoScene(eSceneType::eSceneType_MainUI);
    Frames(6);
    BrindleUI::PanelBase* panel = BrindleUI::PanelManager::Instance().CurrentScene();
    ASSERT_TRUE(panel);
    map = dynamic_cast<TreebattleWin*>(panel->ShowWindow("TreebattleWin"));
    ASSERT_TRUE(map);
    Frames(40);  // the door opens
  }
  engine::widgets::Widget* At(const std::string& path) { return app->Service<engine::widgets::Stage>().FindPath(path); }
  // Gives an empty string for a missing point, so a comparison fails with a readable message and
  // does not crash.
  std::string StateOf(const std::string& point) {
    auto* c = dynamic_cast<engine::widgets::Component*>(At("TreebattleWin/BranchList/TreeBattleBar/" + point));
    return c ? c->GetController("State")->selectedPage() : "";
  }
  // Raises the click handler directly, with the point as sender. The assert leaves this helper
  // alone, so the calling test carries on after a failure.
  void Click(const std::string& point) {
    engine::widgets::Widget* w = At("TreebattleWin/BranchList/TreeBattleBar/" + point);
    ASSERT_TRUE(w) << point;
    engine::widgets::EventContext context;
    context.sender = w;
    w->onClick.Raise(context);
  }
  // Reads the trunk the map is showing, so changes made through the reference land in the data it
  // draws from.
  ServerDatas::ServerTreeChallengeBranchData& Point(uint32_t id) {
    for (const auto& p : *map->CurrentTrunkData->BranckDatas)
      if (p->ID == id) return *p;
    throw std::runtime_error("no point");
  }

  TreebattleWin* map = nullptr;
};

TEST_F(TreeWindowTest, TheMapShowsTheFirstTrunkAndItsPointsByState) {
  // The first trunk takes the middle slot, Battle02, and the second the slot after it. Slots with
  // no trunk to show stay hidden.
  EXPECT_TRUE(At("TreebattleWin/Battle02")->Shown());
  EXPECT_TRUE(At("TreebattleWin/Battle03")->Shown()) << "the second trunk stands beside the first";
  for (const char* side : {"Battle00", "Battle01", "Battle04"})
    EXPECT_FALSE(At(std::string("TreebattleWin/") + side)->Shown()) << side;
  EXPECT_EQ(At("TreebattleWin/Battle02/levelprogress")->text(), "0.00%");
  EXPECT_EQ(StateOf("Point0_1"), "ActiveMonster");
  EXPECT_EQ(StateOf("Point1_0"), "UnactiveChest");
  EXPECT_EQ(StateOf("Point1_2"), "UnactiveMonster");
  EXPECT_FALSE(At("TreebattleWin/BranchList/TreeBattleBar/Point3_0")->Shown()) << "no point of this map there";
  EXPECT_FALSE(At("TreebattleWin/DoorTitle")->Shown()) << "an open trunk has no lock text";
}

TEST_F(TreeWindowTest, AnOpenFightShowsItsWindowAndAClosedChestATip) {
  Click("Point0_1");
  auto* window = dynamic_cast<TreeBattleRewardWin*>(UiManager::Instance().GetWindow("TreeBattleRewardWin"));
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isShowing());
  // Ties the widget to the data: Point0_1 on the map is the point with ID 1, which the next test
  // changes.
  EXPECT_EQ(window->branchid, 1u);
  Click("Point1_0");
  EXPECT_TRUE(UiManager::Instance().IsOpenWindow("TipsWin"));
}

TEST_F(TreeWindowTest, AWonPointIsClaimedOnTheMapAndRedrawnWhenTheAwardsClose) {
  Point(1).LevelState = State::Passed;
  // Changing the data does not redraw the map; selecting the trunk again does.
  map->SelectTrunk(0);
  EXPECT_EQ(StateOf("Point0_1"), "PassMonsterChest");
  Click("Point0_1");
  EXPECT_TRUE(Point(1).IsGetAward) << "taken at the click, before the award window closes";
  // The progress text follows at the click, 1 of 4 points being 25.00%, while the points' looks
  // wait for the award window to close.
  EXPECT_EQ(At("TreebattleWin/Battle02/levelprogress")->text(), "25.00%");
  auto* awards = UiManager::Instance().GetWindow("AwardWin");
  ASSERT_TRUE(awards && awards->isShowing());
  // Closing the awards triggers the redraw. The claimed point now shows its chest as taken, and
  // the two points behind it open, each in its own kind: a chest ready to take and a fight ready
  // to start.
  awards->Hide();
  Frames(2);
  EXPECT_EQ(StateOf("Point0_1"), "PassMonsterGetChest");
  EXPECT_EQ(StateOf("Point1_0"), "ReadyChest");
  EXPECT_EQ(StateOf("Point1_2"), "ActiveMonster");
}

}  // namespace
}  // namespace menus_test
