/*
 * Switches the game between login, main menu and battle modes, and holds what can outlive one
 * mode: the player object, the battle HUD, the pause state and the render settings. A switch
 * leaves the current mode, makes the next one as a child object, starts the scene load and shows
 * the loading panel; the engine's sceneLoaded event then finishes the job in LoadSceneCallBack.
 * Meanwhile bSceneChange holds back the frame update and the making of the player object. Game
 * code plugs in through SceneSeams, whose functions may be unset and are tested before use.
 */
#include "game/core/scene_mgr.h"

#include <chrono>

#include "engine/assets/asset_cache.h"
#include "engine/base/wall_clock.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/core/blog.h"
#include "game/core/config_values.h"
#include "game/core/event_manager.h"
#include "game/core/game_pool.h"
#include "game/core/panel_manager.h"
#include "game/core/scene_login.h"
#include "game/core/scene_seams.h"
#include "game/core/ui_manager.h"
#include "game/data/data_cache.h"
#include "game/data/server_time_manager.h"
#include "game/data/tables.h"
#include "game/services/render_scripts.h"

ENGINE_REGISTER_COMPONENT(SceneMgr, "SceneMgr");

namespace {
constexpr std::string_view kLoadingPanel = "LoadingPanel";
constexpr std::string_view kBaseWinPanel = "BaseWinPanel";
constexpr std::string_view kBattlePanel = "BattlePanel";
constexpr std::string_view kLoadingWin = "LoadingWin";
// The name under which the battle HUD goes back to the pool.
constexpr std::string_view kBattleUIPoolName = "Tambour/MainUI";

// The kinds a sub-level can be played as.
bool IsBattleMode(eSceneType kind) {
  // GotoBattleScene and LoadSceneCallBack list the same kinds in their own switches, so a new
  // battle kind has to be added in all three places.
  switch (kind) {
    case eSceneType::eSceneType_battleCommon:
    case eSceneType::eSceneType_Clean:
    case eSceneType::eSceneType_TreeChallenge:
    case eSceneType::eSceneType_RandomChallenge:
    case eSceneType::eSceneType_BonusChallenge: return true;
    default: return false;
  }
}

// A test scene is entered as a tree challenge, a Clean level, or a plain battle.
eSceneType TestSceneKind(eSceneType type) {
  // Other requests fall back to the plain battle: a RandomChallenge, for example, is made as
  // battleCommon.
  if (type == eSceneType::eSceneType_TreeChallenge || type == eSceneType::eSceneType_Clean) return type;
  return eSceneType::eSceneType_battleCommon;
}
}  // namespace

void SceneMgr::Describe(engine::Fields<SceneMgr>& f) {
  f.Add("IsShowFps", &SceneMgr::IsShowFps);
  f.Add("IsShowPipeUI", &SceneMgr::IsShowPipeUI);
  f.Add("IsSkipNewGuide", &SceneMgr::IsSkipNewGuide);
  f.Add("IsUseDebugCommand", &SceneMgr::IsUseDebugCommand);
  f.Add("TreeBattleLevelID", &SceneMgr::TreeBattleLevelID);
}

SceneMgr::SceneMgr() = default;
SceneMgr::~SceneMgr() = default;

void SceneMgr::OnCreate() {
  BMonoSingleton<SceneMgr>::OnCreate();
  // Subscribed at creation, before any load can land.
  world().sceneLoaded.Add(this, &SceneMgr::LoadSceneCallBack);
}

// Runs before the first login mode's start: its data set-up reads `configs`.
void SceneMgr::OnStart() {
  // Zero means the application has not been paused yet; OnApplicationPause relies on that.
  AppPauseTimeStame = 0;
  if (IsShowPipeUI) {
    auto* pipeline = gameObject().AddComponent<PipeLineSettings>();
    pipeline->ShowSettingGUI = true;
    _PipeLineSettings = pipeline;
  }
  configs = GameConfigs::Current().configs();
  if (IsShowFps) FPS = gameObject().AddComponent<UpdateFPS>();
  ServerTimeManager::I().InitServerTime();
  OpenSubUIType = eMainUIOpenSubUIType::LevelUI;
  const engine::IVec2 screen = BrindleUI::UiManager::Instance().ScreenSize();
  screenWidth = screen.x;
  screenHeight = screen.y;
}

// Makes an object under the manager and gives it the mode component: the login directly, other
// kinds through the AddMode seam. If no component comes back, the object is destroyed again and
// the result is null. The caller still has to set the mode's data and make it current.
SceneBase* SceneMgr::MakeMode(eSceneType kind) {
  engine::GameObject* object = world().CreateObject("Scene", &gameObject());
  SceneBase* mode = nullptr;
  if (kind == eSceneType::eSceneType_Login) {
    mode = object->AddComponent<SceneLogin>();
  } else if (auto& add = SceneSeams::Of().AddMode) {
    mode = add(kind, *object);
  }
  if (!mode) {
    BLog::LogError("没有 {} 模式的场景组件", static_cast<int>(kind));
    world().Destroy(object);
    return nullptr;
  }
  // typeid on the dereferenced pointer yields the derived class, so the object is named after the
  // actual mode and not after SceneBase.
  object->SetName(engine::detail::ReadableTypeName(typeid(*mode).name()));
  return mode;
}

void SceneMgr::LeaveCurrentMode() {
  SceneBase* mode = currentScene_.Get();
  if (!mode) return;
  // Listeners are told while the mode still exists and is still the current one.
  OnLeaveScene.Raise(mode->subLevelID);
  ServerTimeManager::I().OnLeaveScene();
  mode->LeaveScene();
  // LeaveScene is the mode's own code and may have destroyed the object already.
  if (mode->IsAlive()) world().Destroy(&mode->gameObject());
  currentScene_ = nullptr;
  // What only the old scene held goes now; the template caches keep theirs.
  app().assets().ReleaseUnused();
}

void SceneMgr::GotoScene(eSceneType type) {
  // A bad sub-level is found before anything is left, so the player stays where he is.
  if (type == eSceneType::eSceneType_battleCommon) {
    // As a request, battleCommon stands for any battle: the row's LevelType decides the mode, so
    // this can end in a Clean or a challenge level.
    const uint32_t id = GetBattleSceneID();
    const auto* row = Table::DataCache::Get<Tablesublevels>(id);
    if (!row) {
      BLog::LogError("Tablesublevels 没有配置 ID:{}", id);
      return;
    }
    if (!IsBattleMode(static_cast<eSceneType>(row->LevelType))) {
      BLog::LogError("Tablesublevels LevelType 错误 ID:{} LevelType:{}", id, row->LevelType);
      return;
    }
  }
  // Set until LoadSceneCallBack clears it. An exit that starts no load has to clear it itself, or
  // OnFrame would stay idle.
  bSceneChange = true;
  IsTake = false;
  // A scene left while paused must not pass the pause on. Both flags go with the clock, because
  // SetTimeScale refuses while either is set.
  world().clock().timeScale = 1;
  bPaushGameTime = false;
  LeaveCurrentMode();
  switch (type) {
    // The battle path starts its own load, so it returns here; the menu and the login share the
    // LoadScene call at the end.
    case eSceneType::eSceneType_battleCommon: GotoBattleScene(); return;
    case eSceneType::eSceneType_MainUI: {
      SceneBase* mode = MakeMode(type);
      if (!mode) {
        bSceneChange = false;
        return;
      }
      currentScene_ = mode;
      RemoveBattleUI();
      break;
    }
    case eSceneType::eSceneType_Login: {
      SceneBase* mode = MakeMode(type);
      currentScene_ = mode;
      // At start-up the login scene is already there: nothing loads, the mode starts by itself.
      if (world().sceneName() == mode->m_SceneName) {
        // No load means no sceneLoaded event, so the flag is cleared by hand.
        bSceneChange = false;
        return;
      }
      IsDebug = false;
      BrindleUI::EventManager::ClearListenr();
      if (auto& dispose = SceneSeams::Of().DisposeAllSounds) dispose();
      // The player and the HUD belong to the manager and would survive the switch, so they are
      // destroyed before the login scene loads.
      ReturnToLogin();
      break;
    }
    default:
      BLog::LogError("GotoScene 不支持的模式 {}", static_cast<int>(type));
      bSceneChange = false;
      return;
  }
  LoadScene({});
}

void SceneMgr::GotoBattleScene() {
  const uint32_t id = GetBattleSceneID();
  const auto* row = Table::DataCache::Get<Tablesublevels>(id);
  if (!row) {
    BLog::LogError("Tablesublevels 没有配置 ID:{}", id);
    bSceneChange = false;
    return;
  }
  const auto kind = static_cast<eSceneType>(row->LevelType);
  int subLevelIndex = 0;
  switch (kind) {
    case eSceneType::eSceneType_battleCommon:
    // Battle and Clean levels continue at the stage held in CurSceneIndex; the challenges start at
    // index 0.
    case eSceneType::eSceneType_Clean: subLevelIndex = CurSceneIndex; break;
    case eSceneType::eSceneType_TreeChallenge:
    case eSceneType::eSceneType_RandomChallenge:
    case eSceneType::eSceneType_BonusChallenge: subLevelIndex = 0; break;
    default:
      BLog::LogError("Tablesublevels LevelType 错误 ID:{} LevelType:{}", id, row->LevelType);
      bSceneChange = false;
      return;
  }
  SceneBase* mode = MakeMode(kind);
  if (!mode) {
    bSceneChange = false;
    return;
  }
  // InitData comes before LoadScene, because the load reads the scene name from the mode and
  // InitData is where a mode can still settle it.
  mode->InitData(id, subLevelIndex);
  // Set after InitData, so the kind from the table wins over anything set there.
  mode->m_CurrentType = kind;
  currentScene_ = mode;
  LoadScene({});
  if (auto& loading = SceneSeams::Of().LoadingStart) loading(row->SceneName);
}

// Enters a test level from a running game. The sub-level index is -1 here, not a stage number as
// in GotoBattleScene.
void SceneMgr::GotoTestScene(uint32_t testSceneID, uint32_t subSceneID, eSceneType type) {
  bSceneChange = true;
  LeaveCurrentMode();
  InitLevels(testSceneID);
  const eSceneType kind = TestSceneKind(type);
  SceneBase* mode = MakeMode(kind);
  bSceneChange = false;  // so that the player's loadout object can be made
  if (!mode) return;
  if (auto& skills = SceneSeams::Of().InitSkills) skills();
  mode->InitData(subSceneID, -1);
  // The mode was made from the mapped kind but keeps the requested type, and LoadSceneCallBack
  // branches on the latter.
  mode->m_CurrentType = type;
  currentScene_ = mode;
  MainPlayerComponent();
  if (auto& car = SceneSeams::Of().GiveTestSceneCar) car();
  LoadScene({});
}

// Starts a test level inside the scene that is already open, and does nothing once a mode exists.
// No load follows, so the render settings snapshot and InitLevel, otherwise the work of
// LoadSceneCallBack, happen here.
void SceneMgr::InitTestScene(uint32_t sceneID, uint32_t subSceneID, eSceneType type) {
  if (currentScene_) return;
  BrindleUI::PanelManager::Instance().GoToPanel(std::string(kLoadingPanel), {}, {});
  InitLevels(sceneID);
  if (auto& skills = SceneSeams::Of().InitSkills) skills();
  IsDebug = true;
  const eSceneType kind = TestSceneKind(type);
  SceneBase* mode = MakeMode(kind);
  if (!mode) return;
  mode->InitData(subSceneID, -1);
  mode->m_CurrentType = type;
  if (auto& read = SceneSeams::Of().ReadRenderSeting) read(m_RenderSetingInfo);
  currentScene_ = mode;
  MainPlayerComponent();
  if (auto& car = SceneSeams::Of().GiveTestSceneCar) car();
  mode->InitLevel();
  GamePool::I().EnableRecyle();
  GameEffectPool::I().EnableRecyle();
}

// The argument is unused: the scene name comes from the current mode, so currentScene_ has to be
// set before this call.
void SceneMgr::LoadScene(const std::string& /*scenename*/) {
  StartRoutine("StartLoadScene", StartLoadScene());
  BrindleUI::PanelManager::Instance().GoToPanel(std::string(kLoadingPanel), {}, {});
}

engine::Routine SceneMgr::StartLoadScene() {
  SceneBase* mode = currentScene_.Get();
  // Without a mode nothing is loaded, and no sceneLoaded event follows from here.
  if (!mode) co_return;
  auto load = world().LoadSceneAsync(mode->m_SceneName);
  co_await load;
}

engine::Routine SceneMgr::StartUnLoadScene() {
  // One scene is loaded at a time; unloading it is the next load's work.
  co_return;
}

void SceneMgr::LoadSceneCallBack(const std::string& /*scene*/) {
  // Cleared before InitLevel, since MainPlayerComponent makes no player while the flag is set.
  bSceneChange = false;
  IsGameOver = false;
  SceneBase* mode = currentScene_.Get();
  auto& panels = BrindleUI::PanelManager::Instance();
  auto& seams = SceneSeams::Of();
  // Keeps the scene's render settings so that ResetRenderSeting can bring them back. Where there
  // is an InitLevel call the snapshot follows it, and so includes what the level changed.
  auto snapshot = [&] {
    if (seams.ReadRenderSeting) seams.ReadRenderSeting(m_RenderSetingInfo);
  };
  // With no current mode the kind is None, which ends in the logged default branch; the steps
  // after the switch still run.
  const eSceneType kind = mode ? mode->m_CurrentType : eSceneType::eSceneType_None;
  switch (kind) {
    case eSceneType::eSceneType_Login:
      DeleteBattleUI();
      panels.UnloadPanel(std::string(kBaseWinPanel));
      snapshot();
      break;
    case eSceneType::eSceneType_MainUI:
      DeleteBattleUI();
      panels.UnloadPanel(std::string(kBattlePanel));
      panels.GoToPanel(std::string(kBaseWinPanel), {}, {});
      mode->InitLevel();
      snapshot();
      break;
    case eSceneType::eSceneType_battleCommon:
      panels.UnloadPanel(std::string(kBaseWinPanel));
      ResetSetCarPosition();
      mode->InitLevel();
      snapshot();
      break;
    case eSceneType::eSceneType_Clean:
    case eSceneType::eSceneType_TreeChallenge:
    case eSceneType::eSceneType_RandomChallenge:
    case eSceneType::eSceneType_BonusChallenge: {
      panels.UnloadPanel(std::string(kBaseWinPanel));
      ResetSetCarPosition();
      if (kind == eSceneType::eSceneType_Clean) GetNoviceGuideWeapon();
      if (seams.ShowWeaponRangeRender) seams.ShowWeaponRangeRender(true);
      mode->InitLevel();
      snapshot();
      // Asking for the HUD makes it if there is none yet. It stays hidden for now, because
      // BattleUIComponent passes bLoading as true.
      engine::Component* hud = BattleUIComponent();
      if (hud && seams.InitHudGuides && mode->subLevelProperty && mode->subLevelProperty->m_table)
        seams.InitHudGuides(*hud, mode->subLevelProperty->m_table->AddGuideUIs);
      break;
    }
    default: BLog::LogError("请处理该模式对应的的LoadSceneCallBack接口"); break;
  }
  BrindleUI::EventManager::DispatchEvent(BrindleUI::GameEventType::LevelInitEnd);
  BrindleUI::UiManager::Instance().AttachUICamera();
  // The mode is read again, because a LevelInitEnd listener may have switched it.
  if (SceneBase* current = currentScene_.Get()) current->PlayBackgroundMusic();
}

void SceneMgr::OnSceneInitEnd() {
  BrindleUI::UiManager::Instance().CloseWind(std::string(kLoadingWin));
  LoadEndEvent.Raise();
  engine::GameObject* cameras = world().Find("Cameras");
  if (SceneBase* mode = currentScene_.Get()) mode->InitLevelEnd();
  if (!cameras) {
    BLog::LogError("Cameras object not find!");
  } else if (auto& find = SceneSeams::Of().FindCameraSettings) {
    mainCamSettings_ = find(*cameras);
  }
  SceneBase* mode = currentScene_.Get();
  if (!mode) return;
  const eSceneType kind = mode->m_CurrentType;
  // Only Clean and BonusChallenge levels report their loading end and level start; the other modes
  // are done here.
  if (kind != eSceneType::eSceneType_Clean && kind != eSceneType::eSceneType_BonusChallenge) return;
  auto& seams = SceneSeams::Of();
  const std::string scene = mode->subLevelProperty ? mode->subLevelProperty->sceneName : mode->m_SceneName;
  if (seams.LoadingEnd) seams.LoadingEnd(scene);
  if (!seams.LevelStart) return;
  LevelStartInfo info = seams.ReadLevelStartInfo ? seams.ReadLevelStartInfo() : LevelStartInfo{};
  info.LevelName = scene;
  // Clean is reported as 0 and BonusChallenge as 1, the two kinds that get this far.
  info.gameType = kind == eSceneType::eSceneType_Clean ? 0 : 1;
  seams.LevelStart(info);
}

void SceneMgr::ReturnToLogin() {
  CurSceneIndex = 0;
  if (engine::Component* player = mainPlayer_.Get()) world().Destroy(&player->gameObject());
  if (engine::GameObject* hud = mainUIObject_.Get()) world().Destroy(hud);
  mainPlayer_ = nullptr;
  mainUI_ = nullptr;
  mainUIObject_ = nullptr;
}

engine::Component* SceneMgr::MainPlayerComponent() {
  // An existing player is returned even during a scene change; a new one is made only outside of
  // it.
  if (mainPlayer_ || bSceneChange) return mainPlayer_.Get();
  auto& add = SceneSeams::Of().AddMainPlayer;
  if (!add) return nullptr;
  engine::GameObject* object = world().CreateObject("MainPlayerLogic", &gameObject());
  mainPlayer_ = add(*object);
  return mainPlayer_.Get();
}

engine::Component* SceneMgr::BattleUIComponent() {
  SceneBase* mode = currentScene_.Get();
  // Outside a battle the answer is null, even if a HUD object is still around.
  if (!mode || !mode->IsBattleScene()) return nullptr;
  if (!mainUI_) InitBattleUI(true);
  return mainUI_.Get();
}

// Makes the HUD if needed, then sets it for one of two moments. While loading, its health bars are
// cleared and it is hidden; afterwards it is shown and handed to the car in a battle, and hidden
// in other modes.
void SceneMgr::InitBattleUI(bool bLoading) {
  auto& seams = SceneSeams::Of();
  SceneBase* mode = currentScene_.Get();
  if (!mainUI_ && mode && mode->subLevelProperty && mode->subLevelProperty->m_table && seams.FindBattleUI) {
    const std::string& path = mode->subLevelProperty->m_table->BattleUIModel;
    // The TakeBattleUI seam has precedence; without it the object comes from the general pool
    // under the same path.
    engine::GameObject* object = seams.TakeBattleUI ? seams.TakeBattleUI(path) : GamePool::I().GetObject(path);
    if (object) {
      mainUIObject_ = object;
      mainUI_ = seams.FindBattleUI(*object);
      // The HUD hangs from the manager and not from the mode, so destroying the mode's object
      // leaves it alone.
      object->transform().SetParent(&transform(), false);
      object->SetActive(true);
    }
  }
  engine::GameObject* hud = mainUIObject_.Get();
  if (!hud) return;
  if (bLoading) {
    if (seams.ClearHpBar && mainUI_) seams.ClearHpBar(*mainUI_.Get());
    hud->SetActive(false);
    return;
  }
  if (!mode) return;
  if (mode->IsBattleScene()) {
    hud->SetActive(true);
    if (seams.HandHudToCar && mainUI_) seams.HandHudToCar(*mainUI_.Get());
  } else {
    hud->SetActive(false);
  }
}

void SceneMgr::RemoveBattleUI() {
  engine::GameObject* hud = mainUIObject_.Get();
  if (!hud) return;
  hud->SetActive(false);
  GamePool::I().ReturnObjectToPool(kBattleUIPoolName, hud);
}

void SceneMgr::DeleteBattleUI() {
  // Unlike RemoveBattleUI, this destroys the HUD and empties both handles, so the next battle
  // makes a new one.
  if (engine::GameObject* hud = mainUIObject_.Get()) world().Destroy(hud);
  mainUIObject_ = nullptr;
  mainUI_ = nullptr;
}

// Setting both flags makes SetTimeScale refuse during the pause. Resuming sets the speed to 1
// whatever it was before: after SetTimeScale(0.5), a pause and a resume leave it at 1.
void SceneMgr::PaushGameTime(bool bPaush) {
  IsTake = bPaush;
  bPaushGameTime = bPaush;
  world().clock().timeScale = bPaush ? 0.0f : 1.0f;
}

bool SceneMgr::SetTimeScale(float scale, bool /*IsAllowTake*/) {
  if (bPaushGameTime || IsTake) return false;
  world().clock().timeScale = scale;
  return true;
}

void SceneMgr::ShowGameOver(bool bwin) {
  // The first result counts; later calls are ignored until the next scene load clears the flag.
  if (IsGameOver) return;
  IsGameOver = true;
  if (SceneBase* mode = currentScene_.Get()) mode->OnGameOver(bwin);
}

void SceneMgr::ResetRenderSeting() {
  const RenderSetingInfo& r = m_RenderSetingInfo;
  SetRenderSeting(r.SkyColor, r.EquatorColor, r.GroundColor, r.FogColor, r.FogStart, r.FogEnd);
}

void SceneMgr::SetRenderSeting(engine::Color SkyColor, engine::Color EquatorColor, engine::Color GroundColor,
                               engine::Color FogColor, float FogStart, float FogEnd) {
  auto& write = SceneSeams::Of().WriteRenderSeting;
  if (!write) return;
  write(RenderSetingInfo{SkyColor, EquatorColor, GroundColor, FogColor, FogStart, FogEnd});
}

void SceneMgr::OnFrame() {
  if (bSceneChange) return;
  BrindleUI::UiManager::Instance().UpdateUI();
  if (IsUseDebugCommand && BrindleUI::UiManager::Instance().ReturnPressed())
    if (auto& show = SceneSeams::Of().ShowDebugCommand) show();
}

void SceneMgr::OnApplicationPause(bool paused) {
  if (paused) {
    AppPauseTimeStame =
        std::chrono::duration_cast<std::chrono::seconds>(engine::WallClockNow().time_since_epoch()).count();
    return;
  }
  SceneBase* mode = currentScene_.Get();
  // The stamp is nonzero only after a real pause, so a resume signal at start-up does not set the
  // server time again. The login mode is left out as well.
  if (AppPauseTimeStame != 0 && mode && mode->m_CurrentType != eSceneType::eSceneType_Login)
    ServerTimeManager::I().InitServerTime();
}

void SceneMgr::OnDestroy() {
  // Stays set, so a late MainPlayerComponent call during teardown makes no new object.
  bSceneChange = true;
  mainPlayer_ = nullptr;
  currentScene_ = nullptr;
  mainUI_ = nullptr;
  mainUIObject_ = nullptr;
  vCamObject_ = nullptr;
  virtualCamera_ = nullptr;
  targetGroup_ = nullptr;
  // Undoes the subscription from OnCreate, so a later load does not call into a destroyed manager.
  world().sceneLoaded.Remove(this, &SceneMgr::LoadSceneCallBack);
}

namespace {
std::vector<SeamFiller>& SeamFillers() {
  // A static inside the function is built at first use, so fillers can register during static
  // initialisation whatever the order of the source files.
  static std::vector<SeamFiller> fillers;
  return fillers;
}
}  // namespace

bool RegisterSeamFiller(SeamFiller filler) {
  SeamFillers().push_back(filler);
  // The constant result lets a registration serve as the initialiser of a global variable.
  return true;
}

SceneSeams& SceneSeams::Of() { return Of(engine::Application::Current()); }

SceneSeams& SceneSeams::Of(engine::Application& app) {
  // Each application gets its own seams, made and filled at first use. A filler registered after
  // that has no effect on seams already made.
  if (SceneSeams* seams = app.FindService<SceneSeams>()) return *seams;
  SceneSeams& made = app.AddService<SceneSeams>();
  for (SeamFiller fill : SeamFillers()) fill(made);
  return made;
}
