#include "game/player/input/input_controller.h"

#include "engine/animation/animator.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/core/scene_mgr.h"
#include "game/core/scene_seams.h"
#include "game/core/scriptling_extents.h"
#include "game/player/input/joystick.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/vehicle/player_skill_seams.h"
#include "game/player/vehicle/vehicle_controller.h"
#include "game/player/vehicle/vehicle_links.h"

namespace {

// Double clicks come back this long after the steering stick is switched on.
constexpr float kDoubleClickDelay = 0.2f;

engine::GameObject* VehicleObject(engine::Ref<engine::GameObject>& cached) {
  if (!cached) {
    const auto& carObject = SceneSeams::Of().CarObject;
    if (carObject) cached = carObject();
  }
  return cached.Get();
}

void ResetJoystick(Joystick* joystick) {
  if (!joystick) return;
  joystick->ResetStick();
  joystick->DisableDoubleClick = true;
}

engine::Color WithAlpha(engine::Color c, float alpha) {
  c.a = alpha;
  return c;
}

}  // namespace

engine::Vec3 StickToWorld(engine::Vec2 axis) {
  float yaw = 0;
  if (engine::Component* camera = SceneMgr::I().MainCam.Get()) yaw = camera->transform().eulerAngles().y;
  const engine::Vec3 dir = engine::math::AngleAxis(yaw, engine::math::Up()) * engine::Vec3(axis.x, 0, axis.y);
  return engine::math::Normalize(dir);
}

// --- The battle stick -------------------------------------------------------------------------------------

void InputController::Describe(engine::Fields<InputController>& f) {
  f.Add("NewGuidTimeScale", &InputController::NewGuidTimeScale);
  f.Add("ScaleLerpTime", &InputController::ScaleLerpTime);
}
ENGINE_REGISTER_COMPONENT(InputController, "InputController");

InputController* InputController::Current() {
  return static_cast<InputController*>(SceneMgr::I()._InputController.Get());
}

void InputController::OnCreate() {
  SceneMgr::I()._InputController = this;
  _Joystick = gameObject().GetComponent<Joystick>();
  if (Joystick* joystick = _Joystick.Get()) {
    joystick->onJoystickDoubleClickEvent = [](engine::Vec2) {};
    joystick->onJoystickUpEvent = [](engine::Vec2) {};
  }
}

void InputController::OnDestroy() {
  if (SceneMgr::HasInstance() && SceneMgr::I()._InputController == this) SceneMgr::I()._InputController = nullptr;
}

engine::Vec3 InputController::GetSteerDir() const {
  const Joystick* joystick = _Joystick.Get();
  return joystick ? StickToWorld(joystick->Axis) : engine::Vec3(0);
}

void InputController::OnFrame() {
  NewCarController* actor = vehicle_links::MainActor();
  const PlayerSkillSeams& skills = PlayerSkillSeams::Of();
  if (SceneMgr::I().bPaushGameTime || !actor || !actor->IsAlive) {
    if (actor) actor->CarStop(false);
    return;
  }
  Joystick* joystick = _Joystick.Get();
  if (!joystick || !VehicleObject(m_CarInfo)) return;
  // Any held stick drives: the stick has no dead zone.
  if (joystick->joystickHeld) {
    if (skills.InputHeld) skills.InputHeld();
    if (skills.GuideUI) skills.GuideUI(false, NewGuidTimeScale, ScaleLerpTime);
    actor->CarDriver(false);
    actor->CarSteerToDir(GetSteerDir());
    return;
  }
  if (skills.InputReleased) skills.InputReleased(ScaleLerpTime);
  if (skills.GuideUI) skills.GuideUI(true, NewGuidTimeScale, ScaleLerpTime);
  VehicleController* vehicle = actor->vp.Get();
  if (!vehicle || !vehicle->IsSprint()) actor->CarStop(false);
}

void InputController::OnDisable() {
  if (!SceneMgr::HasInstance()) return;
  SceneBase* scene = SceneMgr::I().CurrentScene();
  if (!scene || scene->m_CurrentType == eSceneType::eSceneType_Login) return;
  NewCarController* actor = vehicle_links::MainActor();
  if (!scene->IsBattleScene()) {
    if (const auto& abort = PlayerSkillSeams::Of().AbortDC) abort(0);
    if (actor) actor->CarStop(true);
  }
  if (actor && actor->vp && !actor->vp->IsSprint()) actor->CarStop(false);
  ResetJoystick(_Joystick.Get());
}

// --- The steering-only stick ---------------------------------------------------------------------------------

void SkillIputController::Describe(engine::Fields<SkillIputController>& f) {
  f.Add("_JoystickTolerance", &SkillIputController::_JoystickTolerance);
  f.Add("JoyStickRing", &SkillIputController::JoyStickRing);
  f.Add("ProcessBar", &SkillIputController::ProcessBar);
  f.Add("RingPressAlpha", &SkillIputController::RingPressAlpha);
  f.Add("ThumbPressAlpha", &SkillIputController::ThumbPressAlpha);
}
ENGINE_REGISTER_COMPONENT(SkillIputController, "SkillIputController");

void SkillIputController::SetAlphas(float ring, float thumb) {
  if (engine::canvas::Image* image = JoyStickRing.Get()) image->color = WithAlpha(RingColor, ring);
  if (Joystick* joystick = _Joystick.Get(); joystick && joystick->Thumb)
    joystick->Thumb->color = WithAlpha(ThumbColor, thumb);
}

void SkillIputController::OnCreate() {
  _Joystick = gameObject().GetComponent<Joystick>();
  Joystick* joystick = _Joystick.Get();
  if (!joystick) return;
  if (joystick->Thumb) {
    ThumbColor = joystick->Thumb->color;
    thumbAlpha = ThumbColor.a;
  }
  if (engine::canvas::Image* ring = JoyStickRing.Get()) {
    RingColor = ring->color;
    ringAlpha = RingColor.a;
  }
  joystick->onJoystickDownEvent = [this](engine::Vec2) {
    if (!SceneMgr::I().IsGameOver) SetAlphas(RingPressAlpha, ThumbPressAlpha);
  };
  joystick->onJoystickUpEvent = [this](engine::Vec2) {
    if (!SceneMgr::I().IsGameOver) SetAlphas(ringAlpha, thumbAlpha);
  };
}

engine::Vec3 SkillIputController::GetSteerDir() const {
  const Joystick* joystick = _Joystick.Get();
  return joystick ? StickToWorld(joystick->Axis) : engine::Vec3(0);
}

void SkillIputController::OnFrame() {
  Joystick* joystick = _Joystick.Get();
  if (!joystick || !joystick->joystickHeld || !VehicleObject(m_CarInfo)) return;
  if (joystick->NormalizeValue <= _JoystickTolerance) return;
  if (NewCarController* actor = vehicle_links::MainActor()) actor->CarSteerToDir(GetSteerDir());
}

void SkillIputController::OnEnable() { StartRoutine(AllowDoubleClickLater()); }

engine::Routine SkillIputController::AllowDoubleClickLater() {
  co_await engine::Seconds(kDoubleClickDelay);
  if (Joystick* joystick = _Joystick.Get()) joystick->DisableDoubleClick = false;
}

void SkillIputController::OnDisable() {
  if (!SceneMgr::HasInstance() || !SceneMgr::I().CurrentScene()) return;
  ResetJoystick(_Joystick.Get());
}

// --- The stop button -------------------------------------------------------------------------------------------

void StopSprintButton::Describe(engine::Fields<StopSprintButton>& f) {
  f.Add("ActiveAnimator", &StopSprintButton::ActiveAnimator);
  f.Add("EnablePressDelay", &StopSprintButton::EnablePressDelay);
}
ENGINE_REGISTER_COMPONENT(StopSprintButton, "StopSprintButton");

void StopSprintButton::Show() {
  if (!gameObject().activeSelf()) gameObject().SetActive(true);
  if (engine::Animator* animator = ActiveAnimator.Get()) animator->keepStateOnDisable = true;
  DelayTimer = EnablePressDelay;
}

void StopSprintButton::Hiden() {
  if (gameObject().activeSelf()) gameObject().SetActive(false);
}

void StopSprintButton::OnPointerClick(const engine::canvas::PointerEvent&) {
  if (IsPress) return;
  IsPress = true;
  if (const auto& abort = PlayerSkillSeams::Of().AbortDC) abort(0);
}

// The press delay re-arms the button once after each Show: one click per sprint.
void StopSprintButton::OnFrame() {
  if (DelayTimer <= 0) return;
  DelayTimer -= world().clock().frameTime;
  if (DelayTimer > 0) return;
  DelayTimer = 0;
  IsPress = false;
}
