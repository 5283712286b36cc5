#pragma once
// The main menu itself: a login's progress, then the switch into the menu
// scene with the hub open over the showroom.
#include <memory>
#include <string>

#include "engine/animation/animation_system.h"
#include "engine/camera/cameras.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/physics.h"
#include "engine/widgets/stage.h"
#include "game/core/scene_mgr.h"
#include "game/core/ui_manager.h"
#include "game/menus/hub/base_win.h"
#include "game/menus/scene_main_ui.h"
#include "tests/game/menus/menus_fixture.h"

namespace menus_test {

class MenuSceneTest : public MenusTest {
 protected:
  // The main menu after a login: the progress built, the hub open over the showroom.
  void EnterMenu() {
    // The services the running game's start-up makes: the physics layers
    // ("Planet"), the animators of the showroom and the planet, and the cameras
    // of the showroom's rig.
    app->Service<engine::Physics>();
    app->Service<engine::Cameras>();
    if (!app->FindService<engine::Graphics>()) app->AddService<engine::Graphics>(*app);
    app->Service<engine::AnimationSystem>();
    if (!ServerDataManager::I().LevelData().CurrentLevelProgress) Login();
    SceneMgr::I().GotoScene(eSceneType::eSceneType_MainUI);
    Frames(6);
  }
  void Login() {
    SceneMgr::I();
    Frames(1);  // the scene manager's start reads the configuration
    SceneMgr::I().InitServerData();
    // The tutorial's result opens the first area.
    Area(0)->IsActive = true;
  }
  std::shared_ptr<ServerDatas::ServerSubLevelData> Area(int index) {
    return ServerDataManager::I().LevelData().CurrentLevelProgress->at(0).at(index);
  }
  BaseWin* Hub() { return dynamic_cast<BaseWin*>(BrindleUI::UiManager::Instance().GetWindow("BaseWin")); }
  SceneMainUI* Menu() { return dynamic_cast<SceneMainUI*>(SceneMgr::I().CurrentScene()); }
  engine::widgets::Stage& Stage() { return app->Service<engine::widgets::Stage>(); }
  engine::widgets::Widget* At(const std::string& path) { return Stage().FindPath(path); }
};

}  // namespace menus_test
