// The tutorial's and the story's level components.
#include "game/levels/triggers/guide_triggers.h"

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/base/math.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/battle_ui/battle_ui.h"
#include "game/core/blog.h"
#include "game/core/scene_mgr.h"
#include "game/core/ui_manager.h"
#include "game/data/server_progress_datas.h"
#include "game/levels/level_links.h"
#include "game/levels/level_objects.h"
#include "game/player/input/input_controller.h"
#include "game/player/input/joystick.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/vehicle/player_skill_seams.h"
#include "game/player/vehicle/robot_info.h"
#include "game/player/vehicle/vehicle_controller.h"

ENGINE_REGISTER_COMPONENT(ShowUITrigger, "ShowUITrigger");
ENGINE_REGISTER_COMPONENT(ShowDialogTrigger, "ShowDialogTrigger");
ENGINE_REGISTER_COMPONENT(ColliderEnableTower, "ColliderEnableTower");
ENGINE_REGISTER_COMPONENT(ColliderTowerGuid, "ColliderTowerGuid");

namespace {
// An element below the battle HUD by its path; null without a HUD or element.
engine::Transform* FindHudElement(const std::string& path) {
  engine::Component* hud = SceneMgr::I().BattleUIComponent();
  return hud ? hud->transform().Find(path) : nullptr;
}

RobotInfo* Robot() {
  NewCarController* car = LevelLinks::Car();
  return car && car->vp ? car->vp->robotInfo.Get() : nullptr;
}

// Whether the battle tutorial's fort lesson has been learnt already.
bool FortLessonLearnt() {
  // The robot carries the step from which the lesson counts as learnt; without a robot the
  // threshold is 1. With TowerModeGuideStep 4, a saved step of 3 still runs the lesson, while 4 or
  // more skips it.
  const RobotInfo* robot = Robot();
  const int step = robot ? robot->TowerModeGuideStep : 1;
  return SceneMgr::I().newGuideData().GuideStep >= step;
}

engine::CameraView* MainCamera() { return dynamic_cast<engine::CameraView*>(SceneMgr::I().MainCam.Get()); }

// The engine's rotation equality: equal up to a tiny angle.
bool SameRotation(engine::Quat a, engine::Quat b) { return engine::math::Angle(a, b) < 1e-3f; }
}  // namespace

// --- ShowUITrigger ----------------------------------------------------------------------------------

void ShowUITrigger::Describe(engine::Fields<ShowUITrigger>& f) {
  f.Base<LogicTriggerBase>();
  f.Add("UIName", &ShowUITrigger::UIName);
  f.Add("AnimatorTriggerName", &ShowUITrigger::AnimatorTriggerName);
  f.Add("AnimatorHideTriggerName", &ShowUITrigger::AnimatorHideTriggerName);
  f.Add("IsSprintChangedHideUI", &ShowUITrigger::IsSprintChangedHideUI);
  f.Add("IsNewGuid", &ShowUITrigger::IsNewGuid);
  f.Add("IsDestroyTriggerAfterHideUI", &ShowUITrigger::IsDestroyTriggerAfterHideUI);
}

void ShowUITrigger::OnStart() {
  IsEnterTrigger = false;
  if (UIName.empty()) return;
  UITransform = FindHudElement(UIName);
  if (!UITransform) {
    BLog::LogError("ShowUITrigger UI对象没有找到 name:{}", UIName);
    return;
  }
  if (NewCarController* car = LevelLinks::Car()) {
    if (IsNewGuid) {
      // Removing first keeps the handler registered once even if OnStart runs again; the same goes
      // for the sprint handler below.
      car->NewGuidShowUI.Remove(this, &ShowUITrigger::OnSprintChanged);
      car->NewGuidShowUI.Add(this, &ShowUITrigger::OnSprintChanged);
      subscribedGuide_ = true;
    }
    if (IsSprintChangedHideUI) {
      car->MaintianStatusChanged.Remove(this, &ShowUITrigger::OnSprintChanged);
      car->MaintianStatusChanged.Add(this, &ShowUITrigger::OnSprintChanged);
      subscribedSprint_ = true;
    }
  }
  // The animator is looked up only when a show trigger is named. With AnimatorHideTriggerName
  // alone UiAni stays null, and HideUI switches the element off directly.
  if (!AnimatorTriggerName.empty()) {
    UiAni = UITransform->gameObject().GetComponent<engine::Animator>();
    if (!UiAni) BLog::LogError("ShowUITrigger UI对象没有Animator name:{}", UIName);
  }
}

void ShowUITrigger::ShowUI() {
  if (!UITransform) return;
  UITransform->gameObject().SetActive(true);
  LevelObjects::Refire(UiAni.Get(), AnimatorTriggerName);
}

// The animated way returns early, leaving the element active and passing over
// IsDestroyTriggerAfterHideUI. The direct way deactivates the element and then obeys that flag,
// which is also reached when no element was found.
void ShowUITrigger::HideUI() {
  if (UITransform) {
    if (!AnimatorHideTriggerName.empty() && UiAni) {
      // The hide animation ends the element's showing; the trigger stays for the next time.
      LevelObjects::Refire(UiAni.Get(), AnimatorHideTriggerName);
      return;
    }
    UITransform->gameObject().SetActive(false);
  }
  if (IsDestroyTriggerAfterHideUI) DestroyTrigger();
}

// Serves both the guide's and the maintain-status notification. It does not ask whether the player
// is inside, so either can show the element from outside the volume.
void ShowUITrigger::OnSprintChanged(bool bchange) {
  if (bchange)
    HideUI();
  else
    ShowUI();
}

void ShowUITrigger::OnEnter(engine::Collider& /*other*/) {
  if (!UITransform || IsNewGuid) return;
  IsEnterTrigger = true;
  ShowUI();
}

void ShowUITrigger::OnExit(engine::Collider& /*other*/) {
  IsEnterTrigger = false;
  HideUI();
}

// Shows the element again when something else has deactivated it while the player is still inside.
// The sprint-following mode is left out, since otherwise the next frame would undo the hiding done
// by OnSprintChanged(true).
void ShowUITrigger::OnFrame() {
  if (!IsEnterTrigger || IsNewGuid || IsSprintChangedHideUI) return;
  if (UITransform && !UITransform->gameObject().activeSelf()) ShowUI();
}

// The flags limit removal to handlers that OnStart really added. The car is looked up afresh and
// may be gone by now, in which case there is nothing to remove from.
void ShowUITrigger::Unsubscribe() {
  NewCarController* car = LevelLinks::Car();
  if (!car) return;
  if (subscribedGuide_) car->NewGuidShowUI.Remove(this, &ShowUITrigger::OnSprintChanged);
  if (subscribedSprint_) car->MaintianStatusChanged.Remove(this, &ShowUITrigger::OnSprintChanged);
  subscribedGuide_ = subscribedSprint_ = false;
}

void ShowUITrigger::OnDestroy() { Unsubscribe(); }

// --- ShowDialogTrigger ------------------------------------------------------------------------------

void ShowDialogTrigger::Describe(engine::Fields<ShowDialogTrigger>& f) {
  f.Base<LogicTriggerBase>();
  f.Add("DialogID", &ShowDialogTrigger::DialogID);
  f.Add("IsExitHideDialog", &ShowDialogTrigger::IsExitHideDialog);
}

void ShowDialogTrigger::OnEnter(engine::Collider& /*other*/) { BrindleUI::UiManager::Instance().ShowDialog(DialogID); }

void ShowDialogTrigger::OnExit(engine::Collider& /*other*/) {
  // HideDialog takes no id, so the call is not tied to the DialogID shown on entry.
  if (IsExitHideDialog) BrindleUI::UiManager::Instance().HideDialog();
}

// --- ColliderEnableTower ----------------------------------------------------------------------------

void ColliderEnableTower::Describe(engine::Fields<ColliderEnableTower>& f) {
  f.Add("ShowLayer", &ColliderEnableTower::ShowLayer);
  f.Add("LockDuration", &ColliderEnableTower::LockDuration);
  f.Add("CamTriger", &ColliderEnableTower::CamTriger);
  f.Add("RobotTrigger", &ColliderEnableTower::RobotTrigger);
  f.Add("EnableWorldlings", &ColliderEnableTower::EnableWorldlings);
  f.Add("DisableWorldlings", &ColliderEnableTower::DisableWorldlings);
  f.Add("DatumPoint", &ColliderEnableTower::DatumPoint);
  f.Add("MoveSpeed", &ColliderEnableTower::MoveSpeed);
  f.Add("RotationSpeed", &ColliderEnableTower::RotationSpeed);
  f.Add("ManageTowerDuration", &ColliderEnableTower::ManageTowerDuration);
  f.Add("EndSkillDelayTime", &ColliderEnableTower::EndSkillDelayTime);
}

void ColliderEnableTower::OnCreate() {
  boxcollider = gameObject().GetComponent<engine::BoxCollider>();
  CamTrigerHash = engine::Animator::ParameterId(CamTriger);
  RobotTriggerHash = engine::Animator::ParameterId(RobotTrigger);
}

// Only the collider is switched off. The component itself must stay active, because OnFrame still
// has the drive and both timers to run.
void ColliderEnableTower::DisableVolume() {
  if (boxcollider) boxcollider->SetEnabled(false);
}

void ColliderEnableTower::OnTriggerEnter(engine::Collider& other) {
  if (!LevelObjects::OnLayer(other, "Player")) return;
  if (FortLessonLearnt()) {
    DisableVolume();
    return;
  }
  const auto& state = PlayerSkillSeams::Of().SprintState;
  const std::optional<SkillState> sprint = state ? state() : std::nullopt;
  // An unset hook or an empty result counts as no sprint, and the lesson starts at once. A sprint
  // in any state but end is given EndSkillDelayTime first.
  if (sprint && *sprint != SkillState::end)
    StartRoutine("DelayEnalbeTower", DelayEnalbeTower());
  else
    ExcuteEnableTower();
  // The lock is taken on both paths, so the player is held during the delay as well. OnFrame
  // releases it when DurationTimer runs out.
  LevelLinks::LockPlayer(true, true);
}

engine::Routine ColliderEnableTower::DelayEnalbeTower() {
  co_await engine::Seconds(EndSkillDelayTime);
  ExcuteEnableTower();
}

// Begins the drive, which OnFrame then carries out step by step. The camera's layers are saved
// before ShowCameraFilter replaces them, and the volume is closed so that a later entry cannot
// save the lesson's own list as the original.
void ColliderEnableTower::ExcuteEnableTower() {
  if (engine::CameraView* camera = MainCamera()) orimask = camera->cullingLayers;
  BeginMove = true;
  if (RobotInfo* robot = Robot()) robot->ManagedAndSetTower(true);
  // This timer starts with the drive, not on arrival. With the default 5 and a drive of 2 seconds,
  // the managed state ends 3 seconds after arrival.
  ManageTowerTimer = ManageTowerDuration;
  DisableVolume();
}

void ColliderEnableTower::ExcuteOpreate() {
  for (const auto& object : EnableWorldlings)
    if (object) object->SetActive(true);
  for (const auto& object : DisableWorldlings)
    if (object) object->SetActive(false);
  if (engine::Animator* camera = LevelLinks::CameraAnimator()) camera->SetTrigger(CamTrigerHash);
  if (RobotInfo* robot = Robot()) robot->EnableTowerControl(RobotTriggerHash);
  ShowCameraFilter(true);
}

// Passing false puts back orimask, so ExcuteEnableTower must have saved it first; before that the
// list is empty.
void ColliderEnableTower::ShowCameraFilter(bool bShow) {
  if (engine::CameraView* camera = MainCamera()) camera->cullingLayers = bShow ? ShowLayer : orimask;
}

void ColliderEnableTower::OnFrame() {
  const float dt = world().clock().frameTime;
  if (BeginMove) {
    engine::GameObject* car = LevelLinks::CarObject();
    RobotInfo* robot = Robot();
    if (car && DatumPoint) {
      engine::Transform& body = car->transform();
      const engine::Vec3 spot = DatumPoint->position();
      // The goal keeps the body's own height, so the drive is horizontal: a DatumPoint at (10, 5,
      // 20) and a body at height 2 give (10, 2, 20).
      const engine::Vec3 target(spot.x, body.position().y, spot.z);
      body.SetPosition(engine::math::MoveTowards(body.position(), target, MoveSpeed * dt));
      engine::Transform& turning = robot ? robot->transform() : body;
      turning.SetRotation(engine::math::RotateTowards(turning.rotation(), DatumPoint->rotation(), RotationSpeed * dt));
      if (glm::length(body.position() - target) < 0.1f && SameRotation(turning.rotation(), DatumPoint->rotation())) {
        BeginMove = false;
        ExcuteOpreate();
        // Counting starts with the next frame, as the countdown sits in the other branch of
        // BeginMove. With a LockDuration of 4 and a drive of 2 seconds, the player is freed about
        // 6 seconds after the drive began.
        DurationTimer = LockDuration;
      }
    } else {
      BeginMove = false;
    }
  } else if (DurationTimer > 0) {
    DurationTimer -= dt;
    if (DurationTimer <= 0) {
      DurationTimer = 0;
      ShowCameraFilter(false);
      LevelLinks::LockPlayer(false, false);
    }
  }
  if (ManageTowerTimer > 0) {
    ManageTowerTimer -= dt;
    if (ManageTowerTimer <= 0) {
      ManageTowerTimer = 0;
      if (RobotInfo* robot = Robot()) robot->ManagedAndSetTower(false);
    }
  }
}

// --- ColliderTowerGuid ------------------------------------------------------------------------------

void ColliderTowerGuid::Describe(engine::Fields<ColliderTowerGuid>& f) {
  f.Add("IsDestory", &ColliderTowerGuid::IsDestory);
  f.Add("TimeOut", &ColliderTowerGuid::TimeOut);
  f.Add("UIName", &ColliderTowerGuid::UIName);
  f.Add("AniShowTriggerName", &ColliderTowerGuid::AniShowTriggerName);
  f.Add("AniHideTriggerName", &ColliderTowerGuid::AniHideTriggerName);
  f.Add("timeScale", &ColliderTowerGuid::timeScale);
}

void ColliderTowerGuid::OnStart() {
  if (!UIName.empty()) {
    UITransform = FindHudElement(UIName);
    if (UITransform) {
      UiAni = UITransform->gameObject().GetComponent<engine::Animator>();
      // ShowOrHideGuid switches the element's object off and on, so the animator has to keep its
      // state across that.
      if (UiAni) UiAni->keepStateOnDisable = true;
    }
  }
  AniShowTriggerNameHash = engine::Animator::ParameterId(AniShowTriggerName);
  AniHideTriggerNameHash = engine::Animator::ParameterId(AniHideTriggerName);
  EnableGuid = false;
}

void ColliderTowerGuid::OnTriggerEnter(engine::Collider& other) {
  if (!LevelObjects::OnLayer(other, "Player") || FortLessonLearnt()) return;
  EnableGuid = true;
  timer = 0;
}

bool ColliderTowerGuid::JoystickHeld() const {
  InputController* input = dynamic_cast<InputController*>(SceneMgr::I()._InputController.Get());
  return input && input->_Joystick && input->_Joystick->joystickHeld;
}

void ColliderTowerGuid::OnFrame() {
  if (!EnableGuid || timer > TimeOut) return;
  const bool held = JoystickHeld();
  if (held) {
    if (!CurStatus) ShowOrHideGuid(true);
    // Holding time adds up over separate holds, and in real time because the hint slows the game.
    // With TimeOut 3, holds of 2 and 1.5 seconds end the hint during the second; at timeScale 0.3,
    // those 3 real seconds are only 0.9 of game time.
    timer += world().clock().realFrameTime;
    if (timer > TimeOut) {
      // Hiding also sets the time scale back to 1, so it has to happen before the component goes;
      // without it the game would stay slowed.
      ShowOrHideGuid(false);
      if (IsDestory) world().Destroy(&gameObject());
    }
  } else if (CurStatus) {
    ShowOrHideGuid(false);
  }
  // Remembering the last state makes show and hide fire on a change of the stick, not in every
  // frame of a hold.
  CurStatus = held;
}

void ColliderTowerGuid::ShowOrHideGuid(bool IsShow) {
  if (!UITransform) return;
  UITransform->gameObject().SetActive(IsShow);
  // Without an animator the element is only switched on or off, and the game's speed is left alone
  // too.
  if (!UiAni) return;
  SceneMgr::I().SetTimeScale(IsShow ? timeScale : 1);
  UiAni->SetTrigger(IsShow ? AniShowTriggerNameHash : AniHideTriggerNameHash);
}
