#include "engine/widgets/kinds.h"
#include "game/core/panel_manager.h"
#include "game/core/scene_mgr.h"
#include "game/core/ui_manager.h"
#include "game/menus/hub/award_win.h"
#include "game/menus/hub/base_win.h"
#include "game/menus/level/main_ui.h"
#include "game/menus/planet/planet_logic.h"
#include "game/menus/scene_main_ui.h"
#include "tests/game/menus/menus_fixture.h"

namespace menus_test {
namespace {

using BrindleUI::UiManager;

class HubTest : public MenusTest {
 protected:
  // The main menu after a login: the progress built, the hub open over the showroom.
  void EnterMenu() {
    SceneMgr::I();
    Frames(1);  // the scene manager's start reads the configuration
    SceneMgr::I().InitServerData();
    // The tutorial's result opens the first area.
    Area(0)->IsActive = true;
    SceneMgr::I().GotoScene(eSceneType::eSceneType_MainUI);
    Frames(6);
  }
  std::shared_ptr<ServerDatas::ServerSubLevelData> Area(int index) {
    return ServerDataManager::I().LevelData().CurrentLevelProgress->at(0).at(index);
  }
  BaseWin* Hub() { return dynamic_cast<BaseWin*>(UiManager::Instance().GetWindow("BaseWin")); }
  SceneMainUI* Menu() { return dynamic_cast<SceneMainUI*>(SceneMgr::I().CurrentScene()); }
  engine::widgets::Widget* At(const std::string& path) { return app->Service<engine::widgets::Stage>().FindPath(path); }
};

TEST_F(HubTest, TheHubOpensOverTheShowroomAndShowsTheFirstArea) {
  EnterMenu();
  ASSERT_NE(Menu(), nullptr);
  ASSERT_NE(Hub(), nullptr);
  EXPECT_TRUE(Hub()->isShowing());
  ASSERT_NE(At("BaseWin/Btn_Energy/Count"), nullptr);
  EXPECT_EQ(At("BaseWin/Btn_Energy/Count")->text(), "30/30");
  EXPECT_EQ(At("BaseWin/Btn_Glod/count")->text(), "0");
  ASSERT_TRUE(Menu()->planetLogic);
  EXPECT_EQ(Menu()->planetLogic->CurSelectAreaIndex, 0);
  ASSERT_NE(Hub()->CurrentLevel, nullptr);
  EXPECT_EQ(Hub()->CurrentLevel->SublevelIndex, 0);
  EXPECT_TRUE(At("BaseWin/StartLevel")->Shown());
}

}  // namespace
}  // namespace menus_test
