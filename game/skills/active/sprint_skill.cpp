/*
 * Runs a sprint from entry through car mode to its end, and then the refill of its charge. While
 * it runs, sprint armour doubles as the clock: UpdateProcess drains it over the sprint's time,
 * hits can use it up sooner, and UpdateTimeLeft derives the time from what is left. The end
 * arrives through the vehicle's SprintStatusChanged handler or OnAbort, and both lead to OnExit,
 * with ended_ keeping it to one pass. After that a jump attack may delay the restoring of control,
 * and an end shield may keep part of the armour for a while.
 */
#include "game/skills/active/sprint_skill.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/base/value.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/battle_ui/battle_ui.h"
#include "game/core/scene_mgr.h"
#include "game/player/input/input_controller.h"
#include "game/player/input/joystick.h"
#include "game/player/loadout/car_property.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/vehicle/robot_info.h"
#include "game/player/vehicle/vehicle_controller.h"
#include "game/player/weapons/weapon_controller.h"
#include "game/services/analytics_services.h"
#include "game/skills/active/player_skill_mgr.h"
#include "game/skills/active/skill_context.h"

using active_skills::CarAnimator;
using active_skills::ClearTrigger;
using active_skills::FireTrigger;
using active_skills::RobotAnimator;

namespace {

// Steering speed of a row that leaves it 0.
constexpr float kDefaultSteerSpeed = 100;
// The curve key sits in entry 6, but only a row of at least 8 entries names one.
constexpr size_t kCurveKeyEntry = 6;
constexpr size_t kCurveRowLength = 8;

void ShowStopButton(bool show) {
  InputController* input = InputController::Current();
  Joystick* joystick = input ? input->_Joystick.Get() : nullptr;
  StopSprintButton* button = joystick ? joystick->StopButtons.Get() : nullptr;
  if (!button) return;
  if (show)
    button->Show();
  else
    button->Hiden();
}

// Id 0 means no trigger: the constructor stores it for a missing or empty name.
void ResetAnimatorId(engine::Animator* animator, int id) {
  if (animator && id != 0) animator->ResetTrigger(id);
}

void SetAnimatorId(engine::Animator* animator, int id) {
  if (animator && id != 0) animator->SetTrigger(id);
}

void ReportTransformEnd() {
  float damage = 0;
  PlayCounter::Instance().EndEndTrans(damage);
  AnalyticsServices::I().TransformEnd(1, damage);
}

// Reparents without keeping the world pose and then zeroes the local one, so the weapon sits
// exactly on the point with no rotation and unit scale.
void MoveUnder(engine::GameObject* weapon, engine::Transform* point) {
  if (!weapon || !point) return;
  engine::Transform& t = weapon->transform();
  t.SetParent(point, false);
  t.SetLocalPosition(engine::Vec3(0));
  t.SetLocalRotation(engine::Quat(1, 0, 0, 0));
  t.SetLocalScale(engine::Vec3(1));
}

}  // namespace

SprintSkill::SprintSkill(std::shared_ptr<PlayerSkillProperty> pros) : PlaySkillBase(std::move(pros)) {
  _SkillType = SkillType::Sprint;
  const std::vector<float>& args = Pros->Args;
  // A row without Args stops here, so Args1 and Args2 are not read either and their fields keep
  // their defaults.
  if (args.empty()) return;
  SprintSpeed = args[0];
  if (args.size() > 1) IsLockSteer = args[1] == 1;
  if (args.size() > 2) IsTransform = args[2] == 1;
  if (args.size() > 3) DisableHitSpeed = args[3] == 1;
  if (args.size() > 4) SteerSpeed = args[4] == 0 ? kDefaultSteerSpeed : args[4];
  if (args.size() >= kCurveRowLength)
    if (MainPlayerLogic* loadout = active_skills::Loadout()) {
      auto found = loadout->CurveDatas.find(static_cast<int>(args[kCurveKeyEntry]));
      // Points into the loadout's own map instead of copying the curve, so that entry has to
      // outlive this skill's use of it. Left null, the sprint runs at constant speed.
      if (found != loadout->CurveDatas.end()) CurveData = &found->second;
    }
  const std::vector<float>& args1 = Pros->Args1;
  // Missing entries fall back to neutral values: factors of 1, no hit deduction, and a shield
  // duration of 0, which means no end shield.
  auto entry = [&args1](size_t i, float fallback) { return i < args1.size() ? args1[i] : fallback; };
  HPFactor = entry(0, 1);
  SkillFactor = entry(1, 1);
  IsHitDeduct = entry(2, 0) > 0;
  EndArmorFactor = entry(3, 1);
  EndArmorDuration = entry(4, 0);
  const std::vector<std::string>& names = Pros->Args2;
  auto id = [&names](size_t i) {
    return i < names.size() && !names[i].empty() ? engine::Animator::ParameterId(names[i]) : 0;
  };
  EndSheildBron = id(0);
  EndSheildGetHit = id(1);
  EndSheildDeath = id(2);
}

// 0 stands for no limit; callers test for it before they clamp, since clamping to 0 would wipe out
// the sprint.
float SprintSkill::SprintMaxLimit() const {
  Property::CarProperty* record = active_skills::CarRecord();
  return record ? record->SprintMaxLimit : 0;
}

float SprintSkill::GetSprintArmor() const {
  NewCarController* car = carCtrller();
  Property::CarProperty* record = active_skills::CarRecord();
  if (!car || !record) return 0;
  // With 1000 MaxHP, HPFactor 0.5, SkillAttack 200 and SkillFactor 2 this gives 500 + 400 = 900
  // armour.
  return car->MaxHP() * HPFactor + record->SkillAttack * SkillFactor;
}

// The share of the longest allowed sprint that one full charge fills: a Duration of 5 under a
// limit of 20 gives 0.25. ProcessValue is measured on this scale, so a full charge is 0.25 there
// and not 1.
float SprintSkill::GetProcessNormalized() {
  const float limit = SprintMaxLimit();
  return limit > 0 ? Duration / limit : 1;
}

// --- Entering ----------------------------------------------------------------------------------

void SprintSkill::OnEnter(const SkillArgs& args) {
  NewCarController* car = carCtrller();
  // Releases the control lock that the jump attack of an earlier end may still hold.
  if (car) car->SetLockOpreate(false, false);
  PlayCounter::Instance().LogZoneTrans(1);
  if (car) car->IsSpintHitDeduct = IsHitDeduct;
  tmpDurationRate = 1;
  if (SkillArgsHaveBool(args)) {
    const float a = GetProcessNormalized();
    // Progress already refilled lengthens the new sprint: with a at 0.25 and ProcessValue at 0.125
    // the rate becomes 1.5, half a charge on top of the full one.
    tmpDurationRate = (a > 0 ? ProcessValue / a : 0) + 1;
  }
  bool flag = false;
  if (SkillArgIsBool(args, 1, &flag)) notVisual = flag;
  // Cleared before the base class runs, because SprintEnd and OnAbort ignore a sprint whose ended_
  // is still set.
  ended_ = false;
  PlaySkillBase::OnEnter({});
  HPBarAnim(true);
}

void SprintSkill::OnExcuteSkill() {
  PlaySkillBase::OnExcuteSkill();
  IsDisCurve = false;
  VehicleController* vehicle = vp();
  NewCarController* car = carCtrller();
  if (vehicle) {
    vehicle->EnableAngleLimit = IsLockSteer;
    vehicle->CarSteer = SteerSpeed;
    // With a curve the speed is written by OnStay instead, as the curve's value times SprintSpeed.
    if (!CurveData) vehicle->CarSpeed = SprintSpeed;
    vehicle->SetDisableHitSpeed(DisableHitSpeed);
  }
  if (Duration != 0) {
    TimeLeft = Duration * DurationRate * tmpDurationRate;
    // A shield left from an earlier sprint has to go before the new armour is set, because
    // EndArmorDelay zeroes both armour values.
    if (car && car->EnableVisualSprintEnd) EndArmorDelay();
    if (car) {
      car->SetMaxSprintArmor(GetSprintArmor());
      car->SetCurSprintArmor(car->MaxSprintArmor());
    }
    if (const float limit = SprintMaxLimit(); limit > 0) TimeLeft = std::min(TimeLeft, limit);
    // Holds the real length relative to Duration, after the limit has been applied. With a
    // Duration of 5, DurationRate 1 and tmpDurationRate 1.5, TimeLeft is 7.5 and the rate 1.5, so
    // the drain in UpdateProcess also takes 7.5 seconds.
    AdditionRate = TimeLeft / Duration * DurationRate;
    if (vehicle) vehicle->ChangeCarMode(true, TimeLeft);
  } else {
    // An untimed row (the guide) drives until aborted, with no drain and no armour.
    TimeLeft = 0;
    if (vehicle) vehicle->ChangeCarMode(false, 0);
  }
  if (vehicle) {
    // The handler holds a shared pointer, so the sprint stays alive as long as the vehicle keeps
    // the handler, even after AddSkill has replaced it in the manager's map.
    std::shared_ptr<PlaySkillBase> self = shared_from_this();
    vehicle->SprintStatusChanged = [self](bool status) { static_cast<SprintSkill&>(*self).SprintEnd(status); };
  }
}

// --- Running -------------------------------------------------------------------------------------

void SprintSkill::UpdateTimeLeft() {
  // Turns the armour left back into time: 450 of 900 armour with a Duration of 5 and an
  // AdditionRate of 1.5 leaves 3.75 seconds. Armour lost to hits shortens the sprint this way.
  NewCarController* car = carCtrller();
  if (Duration == 0 || !car || car->MaxSprintArmor() <= 0) return;
  TimeLeft = car->CurSprintArmor() * (Duration * AdditionRate) / car->MaxSprintArmor();
}

void SprintSkill::OnStay() {
  // In the end state the only work left is the jump attack's slow motion.
  if (state == SkillState::end) {
    EndATKUpdate();
    return;
  }
  // Once AdditionSkill or Reset has set IsDisCurve, CarSpeed is no longer written here and stays
  // at the last value it got.
  if (IsDisCurve || !CurveData) return;
  if (VehicleController* vehicle = vp()) vehicle->CarSpeed = CurveData->Evaluate(Elapsed) * SprintSpeed;
}

// Has two jobs, chosen by state: during exec it drains the armour and reports what is left, and
// after the end it refills the charge until CurCount reaches MaxCount.
void SprintSkill::UpdateProcess(float dt) {
  NewCarController* car = carCtrller();
  const float a = GetProcessNormalized();
  if (state == SkillState::exec) {
    if (Duration == 0 || !car || car->MaxSprintArmor() <= 0) return;
    // Armour per second that empties the full amount in exactly the sprint's length: 900 over 5 *
    // 1.5 seconds is 120.
    const float drain = car->MaxSprintArmor() / (Duration * AdditionRate);
    car->SetCurSprintArmor(car->CurSprintArmor() - drain * dt);
    // Puts the remaining armour on the scale of GetProcessNormalized: with a at 0.25, an
    // AdditionRate of 1.5 and half the armour left, the bar gets 0.1875.
    const float v = a * AdditionRate * car->CurSprintArmor() / car->MaxSprintArmor();
    if (v <= 0) {
      // Subtracting dt makes the timer value negative even when v is exactly 0.
      if (VehicleController* vehicle = vp()) vehicle->UpdateCarModeTimer(v - dt);
      ProcessValue = 0;
    }
    if (ElapseCallBack) ElapseCallBack(v);
    return;
  }
  if (state != SkillState::end || CurCount >= MaxCount) return;
  const float period = RestoreTime * RestoreTimeRate;
  // A refill from 0 to a takes one period: with a at 0.25 and a period of 10 seconds, each second
  // adds 0.025. A period of 0 fills the charge in one step.
  ProcessValue += period > 0 ? a * dt / period : a;
  // Rescaled so that the callback receives 0 to 1 whatever the size of a; 0.125 of 0.25 is
  // reported as 0.5.
  if (ProcessCallBack) ProcessCallBack(a > 0 ? ProcessValue / a : 1);
  if (ProcessValue < a) return;
  ProcessValue = a;
  if (ProcessFinCallBack) ProcessFinCallBack(a);
  if (ElapseCallBack) ElapseCallBack(a);
  // Raised after the callbacks, so while they run CurCount does not yet include the new charge.
  CurCount += 1;
}

void SprintSkill::TickEndShield(float dt) {
  NewCarController* car = carCtrller();
  // The timer is above 0 only in the sprint that raised the shield, so ticking any other sprint
  // has no effect.
  if (!car || !car->EnableVisualSprintEnd || EndArmorDurationTimer <= 0) return;
  EndArmorDurationTimer -= dt;
  if (EndArmorDurationTimer <= 0) EndArmorDelay();
}

// Extends a running, timed sprint by count times its normal length and fills the armour again.
// With 3.75 seconds left, a Duration of 5, a count of 0.5 and both rates at 1, TimeLeft becomes
// 6.25.
float SprintSkill::AdditionSkill(float count) {
  if (state != SkillState::exec || Duration == 0) return 0;
  TimeLeft += Duration * count * DurationRate * tmpDurationRate;
  if (const float limit = SprintMaxLimit(); limit > 0) TimeLeft = std::min(TimeLeft, limit);
  if (NewCarController* car = carCtrller()) {
    car->SetMaxSprintArmor(GetSprintArmor());
    car->SetCurSprintArmor(car->MaxSprintArmor());
  }
  // Has to follow the new TimeLeft, because the drain rate and UpdateTimeLeft both build on it;
  // 6.25 seconds over a Duration of 5 gives 1.25.
  AdditionRate = TimeLeft / Duration * DurationRate;
  if (VehicleController* vehicle = vp()) vehicle->UpdateCarModeTimer(TimeLeft);
  IsDisCurve = true;
  return 0;
}

// Puts the time back to its starting length, and answers false when no sprint is running.
bool SprintSkill::Reset() {
  if (state != SkillState::exec) return false;
  TimeLeft = Duration * DurationRate * tmpDurationRate;
  if (VehicleController* vehicle = vp()) vehicle->UpdateCarModeTimer(TimeLeft);
  IsDisCurve = true;
  return true;
}

bool SprintSkill::AllowTimeScale() {
  // Slow motion from the input needs a running sprint, a row that permits it, and more than
  // delayByScale of elapsed time.
  return state == SkillState::exec && Elapsed > Pros->delayByScale && Pros->AllowInputScale;
}

// --- Ending ------------------------------------------------------------------------------------------

void SprintSkill::SprintEnd(bool status) {
  // Two sprint-stopping hits in one step end car mode twice; the sprint ends once.
  if (status || ended_) return;
  VehicleController* vehicle = vp();
  // Asked before OnExit, whose callbacks and vehicle changes could otherwise come between the
  // timeout and this question.
  const bool byTimer = vehicle && vehicle->CarModeTimedOut();
  OnExit();
  // A sprint used up to its end refunds nothing, whichever of timer and armour ran out
  // first; one stopped early (the button, a ram hit that stops it) keeps its progress.
  if (byTimer) ProcessValue = 0;
  ReportTransformEnd();
}

// Answers true only if the car was still in car mode. A sprint that has already ended is not ended
// again and answers false.
bool SprintSkill::OnAbort(const SkillArgs& args) {
  bool flag = false;
  if (SkillArgIsBool(args, 1, &flag)) notVisual = flag;
  if (ended_) return false;
  VehicleController* vehicle = vp();
  // Kept in a variable because EndCarMode changes the vehicle's state before the result is
  // returned.
  bool inCarMode = vehicle && vehicle->IsSprint();
  if (inCarMode) {
    vehicle->EndCarMode();
    // The vehicle's handler may belong to another sprint by now.
    if (!ended_) SprintEnd(false);
  } else {
    // Without car mode there is no vehicle event to wait for, so the exit and the report are made
    // directly.
    OnExit();
    ReportTransformEnd();
  }
  return inCarMode;
}

void SprintSkill::OnExit() {
  // Set first: what follows may lock control, which aborts the current skill again.
  state = SkillState::end;
  ended_ = true;
  EndBulletEarly();
  NewCarController* car = carCtrller();
  if (VehicleController* vehicle = vp()) {
    vehicle->EnableAngleLimit = false;
    vehicle->SetDisableHitSpeed(false);
  }
  // A start trigger not yet consumed would otherwise play the transformation after the sprint is
  // over.
  if (auto found = dicAniParams.find(AnimType::Start); found != dicAniParams.end())
    ClearTrigger(RobotAnimator(), found->second);
  ShowStopButton(false);
  active_skills::SetTimeScale(1);
  // Copied now because OnVisual clears notVisual further down.
  const bool handOver = notVisual;
  bool shieldBegun = false;
  if (!notVisual) {
    ++endSequence_;
    // The routine gets a weak pointer and this end's number, so it neither keeps the skill alive
    // nor acts for a later end.
    if (SceneMgr::HasInstance()) SceneMgr::I().StartRoutine(DelayEndSkill(weak_from_this(), endSequence_));
    if (EndArmorDuration > 0 && EndArmorFactor > 0) {
      BeginArmorDelay();
      shieldBegun = true;
    }
  }
  // Left-over armour without a shield of its own would go on absorbing whole hits.
  if (car && !shieldBegun && !handOver && !car->EnableVisualSprintEnd) {
    car->SetMaxSprintArmor(0);
    car->SetCurSprintArmor(0);
  }
  OnVisual(false);
  if (StateCallBack) StateCallBack(SkillState::end);
  // Caps the kept progress so that a refill always takes some time. With a RestoreTime of 10 and a
  // MinRestoreTime of 2 the cap is 0.8, which leaves 2 seconds of waiting where a full charge is
  // 1.
  if (RestoreTime > 0) ProcessValue = std::min(ProcessValue, 1 - MinRestoreTime / RestoreTime);
  Elapsed = 0;
  OnCollider(false);
}

// Runs straight after the end, or from FinishPendingEnd once a jump attack is over, so until then
// the end buffs are held back and the invincibility is not lifted.
void SprintSkill::SkillEndRestoreStatus() {
  if (BattleUI* hud = active_skills::Hud()) hud->SprintUIAnimation(false);
  AddBuff(Pros->EndBuffs);
  Invincible(false);
}

namespace {

// Null when the car names no curve or the loadout lacks it; the jump attack then ends by waiting,
// without slow motion.
const engine::Curve* JumpCurve(const NewCarController& car) {
  MainPlayerLogic* loadout = active_skills::Loadout();
  if (!loadout || car.TransJumpCurveData == 0) return nullptr;
  auto found = loadout->CurveDatas.find(car.TransJumpCurveData);
  return found == loadout->CurveDatas.end() ? nullptr : &found->second;
}

bool JumpAttackActive(const NewCarController* car) {
  return car && car->ActiveTransJumpATK && !car->TransJumpTrigger.empty();
}

}  // namespace

// Restores the player after the end in one of three ways: at once without a jump attack, after
// TransJumpWait when there is no curve, or through EndATKUpdate when there is one.
engine::Routine SprintSkill::DelayEndSkill(std::weak_ptr<PlaySkillBase> self, int sequence) {
  auto* sprint = dynamic_cast<SprintSkill*>(self.lock().get());
  if (!sprint) co_return;
  NewCarController* car = active_skills::Car();
  if (!JumpAttackActive(car)) {
    sprint->SkillEndRestoreStatus();
    co_await engine::NextFrame();
    co_return;
  }
  sprint->EndPending = true;
  const bool hasCurve = JumpCurve(*car) != nullptr;
  // OnStay has to keep running past the end, because EndATKUpdate is called from there and is what
  // finishes a jump attack with a curve.
  if (hasCurve) sprint->ContinueOnStay = true;
  // Control stays locked for the jump attack; FinishPendingEnd releases it.
  car->SetLockOpreate(true, true);
  // Read before the routine suspends, and car is not used again after the wait.
  const float wait = car->TransJumpWait;
  co_await engine::Seconds(wait);
  // The skill, the vehicle or the battle may be gone, or a later sprint may own the sequence.
  auto alive = self.lock();
  sprint = dynamic_cast<SprintSkill*>(alive.get());
  if (!sprint || sprint->endSequence_ != sequence || !sprint->EndPending) co_return;
  active_skills::SetTimeScale(1);
  if (!hasCurve) sprint->FinishPendingEnd();
}

void SprintSkill::EndATKUpdate() {
  NewCarController* car = carCtrller();
  if (!car || JumpATKTimer >= car->TransJumpAniLen) return;
  const engine::Curve* curve = JumpCurve(*car);
  // Counts real time, because the curve changes the time scale itself and a scaled clock would
  // stretch the animation's length.
  JumpATKTimer += active_skills::Clock().realFrameTime;
  // The position on the curve from 0 to 1: 0.5 real seconds into a TransJumpAniLen of 2 gives
  // 0.25.
  const float f = car->TransJumpAniLen > 0 ? JumpATKTimer / car->TransJumpAniLen : 1;
  if (f < 1) {
    if (curve) active_skills::SetTimeScale(curve->Evaluate(f));
    return;
  }
  FinishPendingEnd();
}

void SprintSkill::FinishPendingEnd() {
  // Both the routine and EndATKUpdate can get here; the flag lets only the first call per end
  // restore the player.
  if (!EndPending) return;
  EndPending = false;
  JumpATKTimer = 0;
  ContinueOnStay = false;
  if (NewCarController* car = carCtrller()) car->SetLockOpreate(false, false);
  SkillEndRestoreStatus();
  active_skills::SetTimeScale(1);
}

// --- The end shield ------------------------------------------------------------------------------------

void SprintSkill::BeginArmorDelay() {
  NewCarController* car = carCtrller();
  if (!car) return;
  EndArmorDurationTimer = EndArmorDuration;
  // The shield replaces the armour left over instead of adding to it: a maximum of 900 with a
  // factor of 0.3 gives 270, however much the sprint had used.
  car->SetCurSprintArmor(car->MaxSprintArmor() * EndArmorFactor);
  car->SprintEndGetHitTrigger = EndSheildGetHit;
  // While this is set, OnExit leaves the armour alone, and the next timed sprint first calls
  // EndArmorDelay.
  car->EnableVisualSprintEnd = true;
  PlayerSkillMgr::I().EndShieldOwner = weak_from_this();
  engine::Animator* robot = RobotAnimator();
  // All three are reset first, so a hit or death request left from an earlier shield cannot play
  // over the new one.
  for (int id : {EndSheildBron, EndSheildGetHit, EndSheildDeath}) ResetAnimatorId(robot, id);
  SetAnimatorId(robot, EndSheildBron);
}

void SprintSkill::EndArmorDelay() {
  NewCarController* car = carCtrller();
  if (!car) return;
  // The death animation is requested only for a shield that still has armour, as when its time
  // runs out or a new sprint replaces it.
  if (car->CurSprintArmor() > 0) {
    engine::Animator* robot = RobotAnimator();
    for (int id : {EndSheildBron, EndSheildGetHit, EndSheildDeath}) ResetAnimatorId(robot, id);
    SetAnimatorId(robot, EndSheildDeath);
  }
  car->SetMaxSprintArmor(0);
  car->SetCurSprintArmor(0);
  EndArmorDurationTimer = 0;
  car->EnableVisualSprintEnd = false;
  // Whichever sprint raised the shield, it is gone now.
  PlayerSkillMgr& skills = PlayerSkillMgr::I();
  // The owner may be a different sprint from this one. Its timer is zeroed too, or it would run on
  // and take down a shield raised later.
  if (auto owner = skills.EndShieldOwner.lock())
    if (auto* sprint = dynamic_cast<SprintSkill*>(owner.get())) sprint->EndArmorDurationTimer = 0;
  skills.EndShieldOwner.reset();
}

// --- Visuals ---------------------------------------------------------------------------------------------

void SprintSkill::OnVisual(bool IsEnter) {
  // The effects switch in every case; notVisual holds back only the animations and the weapon
  // move, and only for one call.
  EffectOpreate(EffectType::Start, IsEnter);
  EffectOpreate(EffectType::Stay, IsEnter);
  if (notVisual) {
    notVisual = false;
    return;
  }
  auto name = [this](AnimType type) {
    auto found = dicAniParams.find(type);
    return found == dicAniParams.end() ? std::string() : found->second;
  };
  const std::string start = name(AnimType::Start), end = name(AnimType::End);
  NewCarController* car = carCtrller();
  // When the jump attack applies, its trigger takes the place of the robot's End trigger, while
  // the car's animator still gets End.
  const bool jumpCounts = JumpAttackActive(car);
  engine::Animator* robot = RobotAnimator();
  engine::Animator* carAnimator = CarAnimator();
  std::string fire;
  if (IsEnter) {
    // Triggers of the opposite direction are dropped first, so a leftover one cannot reverse the
    // transformation just begun.
    ClearTrigger(robot, end);
    ClearTrigger(carAnimator, end);
    if (jumpCounts) ClearTrigger(robot, car->TransJumpTrigger);
    fire = start;
  } else {
    ClearTrigger(robot, start);
    ClearTrigger(carAnimator, start);
    fire = jumpCounts ? car->TransJumpTrigger : end;
  }
  if (car)
    if (engine::Component* strike = car->PlayerStrike()) strike->Call("SetAllowAnimator", engine::Value(!IsEnter));
  WeaponOpreate(IsEnter);
  // Such a row enters by playing the named state directly instead of firing the Start trigger;
  // leaving still uses the trigger.
  if (IsEnter && Pros->IsUseTransState) {
    if (robot) robot->Play(Pros->TransStates);
  } else {
    FireTrigger(robot, fire);
  }
  if (!IsTransform) return;
  VehicleController* vehicle = vp();
  // The car model is activated before the trigger is fired, so the request does not go to an
  // inactive object.
  if (vehicle && vehicle->carInfo && !vehicle->carInfo->gameObject().activeSelf())
    vehicle->carInfo->gameObject().SetActive(true);
  FireTrigger(carAnimator, IsEnter ? start : end);
}

// Moves the weapons between robot and car: the points being left are switched off first, and the
// callback reparents the weapons and then switches on the new points.
void SprintSkill::WeaponOpreate(bool IsEnter) {
  VehicleController* vehicle = vp();
  MainPlayerLogic* loadout = active_skills::Loadout();
  if (!vehicle) return;
  RobotInfo* robot = vehicle->robotInfo.Get();
  CarInfo* carInfo = vehicle->carInfo.Get();
  // Here the weapons stay on the robot, and its points just switch off for the sprint and on again
  // afterwards.
  if (IsStopWeapon) {
    if (robot) robot->ActiveWeaponPoints(!IsEnter, nullptr);
    return;
  }
  if (!robot || !carInfo || !loadout) return;
  // The callbacks may run after the vehicle has been rebuilt, so they hold checked references and
  // look the loadout up again instead of capturing it.
  engine::Ref<RobotInfo> robotRef(robot);
  engine::Ref<CarInfo> carRef(carInfo);
  if (IsEnter) {
    robot->ActiveWeaponPoints(false, [robotRef, carRef] {
      MainPlayerLogic* owner = active_skills::Loadout();
      if (!carRef || !owner) return;
      auto& weapons = owner->Carweapons();
      auto& controllers = owner->CarWeaponCtrlers();
      // The index of a point is also the weapon's key in the map; a point without a weapon is
      // skipped.
      for (int i = 0; i < static_cast<int>(carRef->WeaponPoints.size()); ++i) {
        auto found = weapons.find(i);
        if (found == weapons.end() || !found->second) continue;
        if (auto c = controllers.find(i); c != controllers.end() && c->second) c->second->IsUseRigAim = false;
        MoveUnder(found->second.Get(), carRef->WeaponPoints[i].Get());
      }
      carRef->ActiveWeaponPoints(true, nullptr);
    });
    return;
  }
  // The way back mirrors the entry: the car's points go off, each weapon returns to the robot
  // point with its number, and then the robot's points go on.
  carInfo->ActiveWeaponPoints(false, [robotRef] {
    MainPlayerLogic* owner = active_skills::Loadout();
    if (!robotRef || !owner) return;
    auto& weapons = owner->Carweapons();
    for (int i = 0; i < static_cast<int>(robotRef->WeaponPoints.size()); ++i) {
      auto found = weapons.find(i);
      if (found == weapons.end() || !found->second) continue;
      MoveUnder(found->second.Get(), robotRef->WeaponPoints[i].Get());
    }
    robotRef->ActiveWeaponPoints(true, nullptr);
  });
}
