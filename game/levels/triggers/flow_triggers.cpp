/*
 * Turns entry into a trigger volume into level flow: passing a level, moving on to the next,
 * opening a boss fight, starting waves, swapping objects and advancing the guide. Every type here
 * does its work in OnEnter and reaches the scene, player, camera and HUD through SceneMgr and
 * LevelLinks, keeping only its own progress flags. TriggerPassLevel takes control from the player
 * and starts the guided drive; TriggerPassLevelEnd, when it is not the level's end, gives control
 * back in two delayed steps. TriggerActiveBoss instead runs its own timeline on physics steps.
 */
#include "game/levels/triggers/flow_triggers.h"

#include "engine/animation/animator.h"
#include "engine/assets/asset_cache.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/battle_ui/battle_ui.h"
#include "game/core/blog.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/levels/entry/guide_drive.h"
#include "game/levels/level_links.h"
#include "game/levels/terrain_logic.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"

ENGINE_REGISTER_COMPONENT(TriggerPassLevel, "TriggerPassLevel");
ENGINE_REGISTER_COMPONENT(TriggerPassLevelEnd, "TriggerPassLevelEnd");
ENGINE_REGISTER_COMPONENT(TriggerActiveBoss, "TriggerActiveBoss");
ENGINE_REGISTER_COMPONENT(TriggerNextLevelProgress, "TriggerNextLevelProgress");
ENGINE_REGISTER_COMPONENT(TriggerUpdateEnemy, "TriggerUpdateEnemy");
ENGINE_REGISTER_COMPONENT(TriggerActiveObject, "TriggerActiveObject");
ENGINE_REGISTER_COMPONENT(TriggerGuideEnd, "TriggerGuideEnd");
ENGINE_REGISTER_COMPONENT(TriggerCutdownTempWeapon, "TriggerCutdownTempWeapon");

namespace {
// The focus slot of the battle camera's target group.
constexpr int kFocusSlot = 2;
// Seconds the camera takes back from a level transition.
constexpr float kTransitionCameraBack = 1.0f;

void SetActive(const std::vector<engine::Ref<engine::GameObject>>& objects, bool active) {
  for (const auto& object : objects)
    if (object) object->SetActive(active);
}

// An empty name means no animation is wanted. The reset drops a request of the same name that is
// still pending, so the set counts as a new one.
void CameraTrigger(const std::string& name) {
  if (name.empty()) return;
  if (engine::Animator* animator = LevelLinks::CameraAnimator()) {
    animator->ResetTrigger(name);
    animator->SetTrigger(name);
  }
}

// Fills the focus slot first and then raises its weight over the given seconds, so the blend heads
// for the new group. Without a group the camera stays as it is.
void FocusCamera(engine::Transform* group, float seconds) {
  if (!group) return;
  SceneMgr& scenes = SceneMgr::I();
  scenes.SetTargetToCMCamera(group, kFocusSlot);
  scenes.SmoothCameraTargetGroupWeight(true, seconds);
}
}  // namespace

// --- The pass point ---------------------------------------------------------------------------

void TriggerPassLevel::Describe(engine::Fields<TriggerPassLevel>& f) {
  f.Base<LogicTriggerBase>();
  f.Add("CameraTargetGroup", &TriggerPassLevel::CameraTargetGroup);
  f.Add("CameraEnterTime", &TriggerPassLevel::CameraEnterTime);
  f.Add("EnableGuideUI", &TriggerPassLevel::EnableGuideUI);
}

// Leaves the player locked and the guided drive running when it destroys its own object. Nothing
// here undoes that; TriggerPassLevelEnd::EndTransition does, so the two belong together on a
// level's way out.
void TriggerPassLevel::OnEnter(engine::Collider& /*other*/) {
  if (SceneBase* mode = SceneMgr::I().CurrentScene()) mode->KillAllEnemys();
  FocusCamera(CameraTargetGroup.Get(), CameraEnterTime);
  LevelLinks::LockPlayer(true, false);
  LevelLinks::SteerPlayer(engine::Vec3(0, 0, 1));
  GuideDrive::Start(EnableGuideUI);
  world().Destroy(&gameObject());
}

// --- The level end and the level transition -----------------------------------------------------

void TriggerPassLevelEnd::Describe(engine::Fields<TriggerPassLevelEnd>& f) {
  f.Base<LogicTriggerBase>();
  f.Add("CameraTargetGroup", &TriggerPassLevelEnd::CameraTargetGroup);
  f.Add("ScreenFlashTime", &TriggerPassLevelEnd::ScreenFlashTime);
  f.Add("CameraSmoothTime", &TriggerPassLevelEnd::CameraSmoothTime);
  f.Add("IsLevelEnd", &TriggerPassLevelEnd::IsLevelEnd);
}

void TriggerPassLevelEnd::OnEnter(engine::Collider& /*other*/) {
  if (bEnter) return;
  SceneMgr& scenes = SceneMgr::I();
  if (IsLevelEnd) {
    // The scene manager takes only the first game over, so a second entry does nothing.
    scenes.ShowGameOver(true);
    return;
  }
  // Set only for a transition, and never cleared here, so one trigger starts a single chain of
  // delayed steps.
  bEnter = true;
  if (auto* own = gameObject().GetComponent<engine::Collider>()) own->SetEnabled(false);
  if (BattleUI* hud = scenes.GetBattleUI()) hud->OnScreenFlash();
  app().assets().ReleaseUnused();
  // The player's collider stays off while the old scene is cleared and the flash lasts; EndFlash
  // turns it on again.
  LevelLinks::EnablePlayerCollider(false);
  BLog::Log("character.enabled = false");
  if (SceneBase* mode = scenes.CurrentScene()) mode->ClearScene();
  // Changes only the slot's target. The weight is left alone until EndTransition lowers it.
  scenes.SetTargetToCMCamera(CameraTargetGroup.Get(), kFocusSlot);
  // The two waits add up: with ScreenFlashTime 0.5 and CameraSmoothTime 2, the collider is back
  // after 0.5 seconds and control after 2.5.
  ScriptlingExtents::ToInvokeDo(
      this, [this] { EndFlash(); }, ScreenFlashTime);
}

void TriggerPassLevelEnd::EndFlash() {
  if (BattleUI* hud = SceneMgr::I().GetBattleUI()) hud->HideScreenFlash();
  LevelLinks::EnablePlayerCollider(true);
  ScriptlingExtents::ToInvokeDo(
      this, [this] { EndTransition(); }, CameraSmoothTime);
}

// Undoes what TriggerPassLevel::OnEnter set up: the drive is aborted, the player unlocked and the
// focus weight faded out.
void TriggerPassLevelEnd::EndTransition() {
  SceneMgr& scenes = SceneMgr::I();
  GuideDrive::Abort();
  LevelLinks::LockPlayer(false, false);
  scenes.SmoothCameraTargetGroupWeight(false, kTransitionCameraBack);
  scenes.SetCameraTarget();
}

// --- The boss-fight opening ------------------------------------------------------------------------

void TriggerActiveBoss::Describe(engine::Fields<TriggerActiveBoss>& f) {
  f.Base<LogicTriggerBase>();
  f.Add("IsStopAllAI", &TriggerActiveBoss::IsStopAllAI);
  f.Add("CameraEnterTime", &TriggerActiveBoss::CameraEnterTime);
  f.Add("CameraExitTime", &TriggerActiveBoss::CameraExitTime);
  f.Add("CameraEnterAni", &TriggerActiveBoss::CameraEnterAni);
  f.Add("CameraExitAni", &TriggerActiveBoss::CameraExitAni);
  f.Add("BGM", &TriggerActiveBoss::BGM);
  f.Add("CameraTargetGroup", &TriggerActiveBoss::CameraTargetGroup);
  f.Add("ActiveObject", &TriggerActiveBoss::ActiveObject);
  f.Add("EndTime", &TriggerActiveBoss::EndTime);
}

void TriggerActiveBoss::OnStart() {
  bUpdate = false;
  IsEnter = false;
  SetActive(ActiveObject, false);
}

void TriggerActiveBoss::OnEnter(engine::Collider& /*other*/) {
  // IsEnter stays set after the sequence ends, so the opening plays once until OnStart clears it.
  if (IsEnter) return;
  SceneMgr& scenes = SceneMgr::I();
  SceneBase* mode = scenes.CurrentScene();
  if (IsStopAllAI && mode) mode->PaushScene(true);
  if (BattleUI* hud = scenes.GetBattleUI()) hud->SetPaushBtnVisible(false);
  CameraTrigger(CameraEnterAni);
  if (!BGM.empty() && mode) mode->ChangeBackgroundMusic(BGM);
  SetActive(ActiveObject, true);
  if (CameraTargetGroup) {
    FocusCamera(CameraTargetGroup.Get(), CameraEnterTime);
    bExit = false;
    // The blend back is timed to finish as the sequence does: EndTime 5 and CameraExitTime 1 give
    // 4, so it runs from second 4 to second 5. If CameraExitTime exceeds EndTime the result is
    // negative and the blend starts on the first step.
    exitTime = EndTime - CameraExitTime;
  }
  LevelLinks::LockPlayer(true, true);
  updateTime = 0;
  bUpdate = true;
  IsEnter = true;
}

void TriggerActiveBoss::OnPhysicsStep() {
  if (!bUpdate) return;
  SceneMgr& scenes = SceneMgr::I();
  updateTime += world().clock().physicsStep;
  // bExit lets the blend start once, although the time condition stays true on each later step.
  if (exitTime <= updateTime && !bExit) {
    scenes.SmoothCameraTargetGroupWeight(false, CameraExitTime);
    bExit = true;
  }
  // Everything below runs on the first step at or past EndTime and reverses the entry: player
  // lock, camera, pause button and scene pause.
  if (updateTime < EndTime) return;
  CameraTrigger(CameraExitAni);
  LevelLinks::LockPlayer(false, false);
  scenes.SetCameraTarget();
  if (BattleUI* hud = scenes.GetBattleUI()) hud->SetPaushBtnVisible(true);
  if (SceneBase* mode = scenes.CurrentScene()) mode->PaushScene(false);
  bUpdate = false;
  SetEnabled(false);
}

// --- Small flow triggers ------------------------------------------------------------------------------

void TriggerNextLevelProgress::Describe(engine::Fields<TriggerNextLevelProgress>& f) { f.Base<LogicTriggerBase>(); }

void TriggerNextLevelProgress::OnEnter(engine::Collider& /*other*/) {
  if (IsEnter) return;
  SceneMgr& scenes = SceneMgr::I();
  SceneBase* mode = scenes.CurrentScene();
  if (mode && mode->m_CurrentType == eSceneType::eSceneType_Clean)
    if (BattleUI* hud = scenes.GetBattleUI()) hud->CarMoveNext();
  // Used up by the first entry in any mode, even when the HUD was not advanced.
  IsEnter = true;
  SetEnabled(false);
}

void TriggerUpdateEnemy::Describe(engine::Fields<TriggerUpdateEnemy>& f) {
  f.Base<LogicTriggerBase>();
  f.Add("Terrain", &TriggerUpdateEnemy::Terrain);
}

void TriggerUpdateEnemy::OnEnter(engine::Collider& /*other*/) {
  // Without a segment the trigger reports the error and stays in place; otherwise it is destroyed
  // after starting the waves once.
  if (!Terrain) {
    BLog::LogError("TriggerUpdateEnemy脚本Terrain不能为空！");
    return;
  }
  Terrain->EnableEnemyPoints();
  DestroyTrigger();
}

void TriggerActiveObject::Describe(engine::Fields<TriggerActiveObject>& f) {
  f.Base<LogicTriggerBase>();
  f.Add("ActiveObjectArrays", &TriggerActiveObject::ActiveObjectArrays);
  f.Add("DisableObjectArrays", &TriggerActiveObject::DisableObjectArrays);
  f.Add("GuideStep", &TriggerActiveObject::GuideStep);
  f.Add("WaitTime", &TriggerActiveObject::WaitTime);
}

void TriggerActiveObject::OnStart() {
  // Only the objects to be shown are hidden up front; those in DisableObjectArrays keep their
  // state until Activate.
  if (SceneMgr::I().CurrentScene()) SetActive(ActiveObjectArrays, false);
}

void TriggerActiveObject::OnEnter(engine::Collider& /*other*/) {
  if (bEnter) return;
  // Set before the wait, so a second entry during WaitTime cannot schedule Activate again.
  bEnter = true;
  if (WaitTime > 0)
    ScriptlingExtents::ToInvokeDo(
        this, [this] { Activate(); }, WaitTime);
  else
    Activate();
}

void TriggerActiveObject::Activate() {
  // GuideStep counts from 1 and 0 means no guide: a value of 3 asks for step 2. If the step is
  // refused, the trigger goes away and both object lists stay untouched.
  if (GuideStep > 0 && !SceneMgr::I().OnGuideNextStep(GuideStep - 1)) {
    DestroyTrigger();
    return;
  }
  SetActive(ActiveObjectArrays, true);
  // Runs second, so an object in both lists ends up inactive.
  SetActive(DisableObjectArrays, false);
  SetEnabled(false);
}

void TriggerGuideEnd::Describe(engine::Fields<TriggerGuideEnd>& f) {
  f.Base<LogicTriggerBase>();
  f.Add("GuideStep", &TriggerGuideEnd::GuideStep);
}

void TriggerGuideEnd::OnEnter(engine::Collider& /*other*/) {
  // Same numbering as in TriggerActiveObject: 1 ends step 0, and 0 ends nothing. The trigger is
  // destroyed either way.
  if (GuideStep > 0) SceneMgr::I().OnGuideEnd(GuideStep - 1);
  DestroyTrigger();
}

void TriggerCutdownTempWeapon::Describe(engine::Fields<TriggerCutdownTempWeapon>& f) {
  f.Base<LogicTriggerBase>();
  f.Add("count", &TriggerCutdownTempWeapon::count);
}

// Keeps no entered flag and does not remove itself, so each call takes count again.
void TriggerCutdownTempWeapon::OnEnter(engine::Collider& /*other*/) {
  if (MainPlayerLogic* loadout = LevelLinks::Loadout()) loadout->ReduceTempWeaponUseCount(count);
}
