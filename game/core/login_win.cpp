#include "game/core/login_win.h"

#include "engine/base/value.h"
#include "engine/online/online_services.h"
#include "engine/scene/application.h"
#include "engine/scene/world.h"
#include "game/core/loading_win.h"
#include "game/core/panel_manager.h"
#include "game/core/scene_mgr.h"
#include "game/core/scene_seams.h"
#include "game/data/server_data_manager.h"
#include "game/data/tables.h"

namespace BrindleUI {

BRINDLE_REGISTER_WINDOW(LoadingWin);
BRINDLE_REGISTER_WINDOW(LoginWin);

namespace {
// Runs on its own, not owned by the window, which may be gone when it resumes.
engine::Routine OnClickStart(engine::Ref<LoginWin> window, float time) {
  auto& levels = ServerDataManager::I().LevelData();
  SceneMgr& scenes = SceneMgr::I();
  scenes.CurPlanetIndex = levels.CurrentPlanetIndex;
  scenes.CurSceneIndex = levels.CurrentLevelIndex;
  co_await engine::Seconds(time);
  GameCenterManager::GetInstance().Start([window](bool ok) {
    if (LoginWin* w = window.Get()) w->GameCenterAuthAsync(ok);
  });
}
}  // namespace

void LoginWin::OnInit() { UiBase::OnInit(); }

void LoginWin::OnShown() {
  UiBase::OnShown();
  engine::Application::Current().world().StartRoutine(OnClickStart(engine::Ref<LoginWin>(this), 1));
}

void LoginWin::GameCenterAuthAsync(bool /*IsSuccess*/) { LoginCallBack(); }

void LoginWin::LoginCallBack() {
  if (auto& login = SceneSeams::Of().Login) login();
  SceneMgr& scenes = SceneMgr::I();
  if (scenes.IsSkipNewGuide) {
    scenes.GotoScene(eSceneType::eSceneType_MainUI);
  } else {
    if (ServerDataManager::I().newGuideData().bPassed) {
      scenes.GotoScene(eSceneType::eSceneType_MainUI);
    } else if (const Tablelevels* level = scenes.GetLevelIDByType(eLevelPatternType::eLevelPatternType_NewGuide)) {
      const auto entries = engine::Split(level->subLevels, ';');
      int64_t subLevel = 0;
      if (!entries.empty() && engine::ParseInt(entries[0], subLevel))
        scenes.GotoTestScene(level->ID, static_cast<uint32_t>(subLevel), eSceneType::eSceneType_Clean);
    } else {
      // With no tutorial in the tables the player would stay on the login for good.
      scenes.GotoScene(eSceneType::eSceneType_MainUI);
    }
    if (auto& count = SceneSeams::Of().CountLoginTask) count();
  }
  Hide();
}

// Unloading the panel disposes of this window, inside its own hook.
void LoginWin::OnHide() {
  UiBase::OnHide();
  PanelManager::Instance().UnloadPanel("LoginPanel");
}

}  // namespace BrindleUI

namespace {
struct GameCenterState {
  engine::CallbackOwner owner;
};
engine::Routine AnswerNextFrame(std::function<void(bool)> callback) {
  co_await engine::NextFrame();
  callback(true);
}
}  // namespace

GameCenterManager& GameCenterManager::GetInstance() {
  return engine::Application::Current().Service<GameCenterManager>();
}

// Without the online services (a test) the local sign-in's answer is given here, a frame later.
void GameCenterManager::Start(std::function<void(bool)> callback) {
  engine::Application& app = engine::Application::Current();
  if (auto* online = app.FindService<engine::OnlineServices>()) {
    online->SignInService().Authenticate(app.Service<GameCenterState>().owner.Token(), std::move(callback));
    return;
  }
  app.world().StartRoutine(AnswerNextFrame(std::move(callback)));
}
