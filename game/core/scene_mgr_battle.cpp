// The scene manager's part in a battle: placing the player, the revive and the result windows.
#include "engine/base/value.h"
#include "engine/camera/virtual_camera.h"
#include "engine/graphics/graphics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/core/blog.h"
#include "game/core/panel_manager.h"
#include "game/core/scene_mgr.h"
#include "game/core/scene_seams.h"
#include "game/core/sub_level_property.h"
#include "game/core/ui_manager.h"
#include "game/data/tables.h"

namespace {
// The end types the analytics level-end event reports.
constexpr int kEndLost = 0;
constexpr int kEndLostAfterRevive = 1;
constexpr int kEndQuit = 2;
constexpr int kEndPassed = 3;
}  // namespace

// Order matters: the car is built first, because SetPlayerPosition and SetCameraTarget both fetch
// it through CarObject and can only act on one that exists. A tree-challenge branch may impose a
// trial car; in other modes branch stays null and the saved car is built.
void SceneMgr::ResetSetCarPosition() {
  auto& seams = SceneSeams::Of();
  SceneBase* mode = CurrentScene();
  const Tabletreebranch* branch = nullptr;
  if (mode && mode->m_CurrentType == eSceneType::eSceneType_TreeChallenge)
    if (auto* tree = dynamic_cast<Property::TreeChallengeLevelProperty*>(levelProperty.get()))
      branch = tree->TreeBranchCfg;
  bool saved = !branch || branch->LevelLimitRole.empty();
  if (!saved) {
    // LevelLimitRole is read as "car,skin": "12,3" gives car 12 with skin 3, while "12" alone has
    // one part and falls back to the saved car.
    const auto parts = engine::Split(branch->LevelLimitRole, ',');
    int64_t car = 0, skin = 0;
    if (parts.size() != 2 || !engine::ParseInt(parts[0], car) || !engine::ParseInt(parts[1], skin)) {
      // The trial car cannot be read: the player's own car takes its place.
      BLog::LogError("树状关卡配置表错误 关卡限定角色配置错误:{}", branch->LevelLimitRole);
      saved = true;
    } else if (seams.BuildTempCar) {
      seams.BuildTempCar(static_cast<uint32_t>(car), static_cast<int>(skin), branch->LevelLimitWeaponID,
                         branch->LevelLimitEquip);
    }
  }
  if (saved && seams.BuildSavedCar) seams.BuildSavedCar();
  if (engine::GameObject* start = world().Find("LevelStart")) SetPlayerPosition(&start->transform(), true);
  // The camera objects are looked up only while no virtual camera is held. If the lookup fails,
  // the method ends before SetCameraTarget, with the car already placed.
  if (!vCamObject_) {
    engine::GameObject* vcam = world().Find("CM_VCam");
    if (!vcam) {
      BLog::LogError("虚拟相机没有找到！");
      return;
    }
    vCamObject_ = vcam;
    virtualCamera_ = vcam->GetComponent<engine::VirtualCamera>();
    if (engine::GameObject* main = world().FindWithTag("MainCamera"))
      MainCam = main->GetComponent<engine::CameraView>();
  }
  SetCameraTarget();
}

void SceneMgr::SetPlayerPosition(engine::Transform* position, bool isSetParent) {
  if (!position) return;
  auto& seams = SceneSeams::Of();
  engine::GameObject* car = seams.CarObject ? seams.CarObject() : nullptr;
  if (!car) return;
  if (isSetParent) car->transform().SetParent(position, true);
  // Written after the parenting, so the car ends on the marker with or without a new parent.
  // Movement is enabled last, once the car stands in place.
  car->transform().SetPosition(position->position());
  if (seams.EnableCarMovement) seams.EnableCarMovement();
}

void SceneMgr::MainPlayerRebirth(float hprate) {
  if (auto& rebirth = SceneSeams::Of().Rebirth) rebirth(hprate);
  // Reopens the gate of ShowGameOver, which counts only its first call since this flag was
  // cleared.
  IsGameOver = false;
  InitBattleUI(false);
  RebirthCount += 1;
}

void SceneMgr::ShowFinalWin(bool bPass) {
  IsTake = true;
  // The clock is written directly because SetTimeScale refuses while the game is paused or the
  // scale is held, and both flags are set here.
  world().clock().timeScale = 0;
  bPaushGameTime = true;
  // The result owns the screen. The game-over paths have hidden the HUD already, but the
  // vehicle's head bar (and the numbers rising from it) is a canvas of its own over the car.
  auto& seams = SceneSeams::Of();
  if (seams.HidePlayerHpBar) seams.HidePlayerHpBar();
  SceneBase* mode = CurrentScene();
  const eSceneType kind = mode ? mode->m_CurrentType : eSceneType::eSceneType_None;
  const char* window = kind == eSceneType::eSceneType_RandomChallenge  ? "RandomScoreWin"
                       : kind == eSceneType::eSceneType_TreeChallenge  ? "TreeChallengeScoreWin"
                       : kind == eSceneType::eSceneType_BonusChallenge ? "SmallLevelFinalScoreWin"
                                                                       : "FinalScoreWin";
  BrindleUI::PanelManager::Instance().GoToPanel("BattlePanel", {}, window);
  if (BrindleUI::UiBase* win = BrindleUI::UiManager::Instance().GetWindow(window))
    if (seams.SetLevelPass) seams.SetLevelPass(*win, bPass);
  // The first match wins: a pass gives 3 whatever else happened, a loss with HandFinal set gives 2
  // even after a revive, and a loss with RebirthCount 1 and no HandFinal gives 1.
  const int endType = bPass ? kEndPassed : HandFinal ? kEndQuit : RebirthCount > 0 ? kEndLostAfterRevive : kEndLost;
  if (seams.LevelEnd && mode && mode->subLevelProperty)
    seams.LevelEnd(mode->subLevelProperty->sceneName, mode->subLevelProperty->gameTimeSec, endType);
  if (bPass) return;
  // Cleared only after endType has been worked out, since it reads both values.
  HandFinal = false;
  RebirthCount = 0;
}
