#pragma once
// The main menu after a login, with the hub open over the showroom: the home of the
// sign-in, the new-player award and the settings.
#include "engine/widgets/kinds.h"
#include "engine/widgets/stage.h"
#include "game/core/panel_manager.h"
#include "game/core/scene_mgr.h"
#include "game/core/ui_manager.h"
#include "game/menus/hub/base_win.h"
#include "tests/game/menus/menus_fixture.h"

namespace menus_test {

class MetaMenuTest : public MenusTest {
 protected:
  void EnterMenu() {
    SceneMgr::I();
    Frames(1);
    SceneMgr::I().InitServerData();
    ServerDataManager::I().LevelData().CurrentLevelProgress->at(0).at(0)->IsActive = true;
    SceneMgr::I().GotoScene(eSceneType::eSceneType_MainUI);
    Frames(6);
    ServerTimeManager::I().IsGetServerTime = true;
  }
  BaseWin* Hub() { return dynamic_cast<BaseWin*>(BrindleUI::UiManager::Instance().GetWindow("BaseWin")); }
  template <class T>
  T* Window(const std::string& name) {
    return dynamic_cast<T*>(BrindleUI::UiManager::Instance().GetWindow(name));
  }
  template <class T = engine::widgets::Widget>
  T* At(const std::string& path) {
    return dynamic_cast<T*>(app->Service<engine::widgets::Stage>().FindPath(path));
  }
  BrindleUI::UiBase* Show(const std::string& name) {
    BrindleUI::UiBase* window = BrindleUI::PanelManager::Instance().CurrentScene()->ShowWindow(name);
    Frames(2);
    return window;
  }
};

}  // namespace menus_test
