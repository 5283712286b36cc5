/*
 * Runs two skills that place damaging objects: traps dropped by an emitter on the vehicle, and a
 * laser turret deployed by a standing robot. The fire trap skill only registers its trap on the
 * car record and switches the emitter; the emitter then reads that record each frame and decides
 * when to drop. The turret skill is a small state machine driven by Update, with separate timers
 * for its duration, its cooldown and its retract animation. Both hand their objects to the car
 * through AddPassiveSkillMould.
 */
#include "game/skills/passive/trap_laser_skills.h"

#include "engine/animation/animator.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/combat/zones/ground_collider_damage.h"
#include "game/core/game_pool.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/data/tables.h"
#include "game/player/loadout/car_property.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/vehicle/robot_info.h"
#include "game/player/vehicle/vehicle_controller.h"

namespace {

NewCarController* PlayerCar() {
  MainPlayerLogic* player = SceneMgr::I().MainPlayer();
  return player ? player->_CarController() : nullptr;
}

}  // namespace

// --- The trap emitter ----------------------------------------------------------------------------

void PlayerObjectEmitter::Describe(engine::Fields<PlayerObjectEmitter>& f) { (void)f; }
ENGINE_REGISTER_COMPONENT(PlayerObjectEmitter, "PlayerObjectEmitter");

namespace {
Property::CarProperty* TrapRecord() {
  NewCarController* car = PlayerCar();
  return car ? car->_CarProperty().get() : nullptr;
}
}  // namespace

// Repeating the current state returns early, so it neither clears the slots nor drops extra traps.
// A real change resizes both slot lists to the car's trap list before the forced pass, because
// DropTrap ignores an index without a slot.
void PlayerObjectEmitter::SetIsEnable(bool value) {
  if (value == isEnable_) return;
  if (Property::CarProperty* car = TrapRecord()) {
    LastEmittePos.assign(car->CarStateTrapModels.size(), engine::Vec3(0));
    EmiterTimers.assign(car->CarStateTrapModels.size(), 0);
    EmitterObject(true);
  } else {
    LastEmittePos.clear();
  }
  isEnable_ = value;
}

void PlayerObjectEmitter::OnFrame() {
  if (!isEnable_) return;
  // Runs before the normal pass so that a new trap has its slot. Its first drop stores the current
  // position, so the pass that follows measures a distance of 0 and does not drop a second one.
  GrowSlots();
  EmitterObject(false);
}

void PlayerObjectEmitter::GrowSlots() {
  Property::CarProperty* car = TrapRecord();
  if (!car || LastEmittePos.size() >= car->CarStateTrapModels.size()) return;
  const size_t first = LastEmittePos.size();
  // Both lists grow together, as DropTrap checks its index against LastEmittePos only and then
  // uses it for EmiterTimers too.
  LastEmittePos.resize(car->CarStateTrapModels.size(), engine::Vec3(0));
  EmiterTimers.resize(car->CarStateTrapModels.size(), 0);
  // Its first drop also teaches the emitter the trap's size.
  for (size_t i = first; i < LastEmittePos.size(); ++i) DropTrap(i, true);
}

void PlayerObjectEmitter::EmitterObject(bool init) {
  Property::CarProperty* car = TrapRecord();
  if (!car) return;
  const size_t count = std::min(car->CarStateTrapModels.size(), LastEmittePos.size());
  for (size_t i = 0; i < count; ++i) DropTrap(i, init);
}

// Works out whether trap i is due, by timer or by distance, then takes one from the pool and lays
// it at the emitter. With an interval of 0.5 and frames of 0.2 seconds, the timer reads 0.2, 0.4,
// 0.6 and the trap falls on the third frame; the timer restarts at 0, not at the 0.1 left over.
// Without an interval and with a depth of 3, it falls once the car is more than 3 away from the
// last drop.
void PlayerObjectEmitter::DropTrap(size_t i, bool init) {
  Property::CarProperty* car = TrapRecord();
  NewCarController* actor = PlayerCar();
  if (!car || i >= car->CarStateTrapModels.size() || i >= LastEmittePos.size()) return;
  const std::string& name = car->CarStateTrapModels[i];
  const auto known = dicMouldBoundSize.find(name);
  // A trap whose size is not known yet counts as 0 deep, so any movement makes it due.
  const engine::Vec3 bound = known == dicMouldBoundSize.end() ? engine::Vec3(0) : known->second;
  const float interval = i < car->CarStateTrapDuration.size() ? car->CarStateTrapDuration[i] : 0;
  const engine::Vec3 here = transform().position();
  bool due = false;
  if (interval > 0) {
    EmiterTimers[i] += world().clock().frameTime;
    if (EmiterTimers[i] >= interval) {
      due = true;
      EmiterTimers[i] = 0;
    }
  } else {
    due = engine::math::Distance(LastEmittePos[i], here) > bound.z;
  }
  if (!init && !due) return;
  engine::GameObject* trap = GameEffectPool::I().GetEffectObject(name, GameEffectType::GameEffectType_Normal);
  // LastEmittePos is left alone when the pool gives nothing, so a distance trap tries again next
  // frame, while a timed one has already restarted its timer and waits a full interval.
  if (!trap) return;
  if (init && known == dicMouldBoundSize.end())
    if (const auto* zone = trap->GetComponentInChildren<GroundColliderDamage>(true))
      dicMouldBoundSize[name] = zone->BoundSize;
  if (!trap->activeSelf()) trap->SetActive(true);
  trap->transform().SetPosition(here);
  trap->transform().SetRotation(transform().rotation());
  // The car arms the zone with its skill attack and restarts it where it now lies.
  if (actor) actor->AddPassiveSkillMould(trap, nullptr, false, false, false);
  LastEmittePos[i] = here;
}

// --- The fire trap -------------------------------------------------------------------------------

PlayerObjectEmitter* SkillCarStateAddFireTrap::Emitter() const {
  NewCarController* car = Car();
  VehicleController* vehicle = car ? car->vp.Get() : nullptr;
  return vehicle ? dynamic_cast<PlayerObjectEmitter*>(vehicle->playerObjectEmitter.Get()) : nullptr;
}

// The trap goes on the car record at the pick, before any switch, so the emitter finds it in the
// list when it sizes its slots.
void SkillCarStateAddFireTrap::init(uint32_t id) {
  PassiveSkillBase::init(id);
  Property::CarProperty* car = CarRecord();
  if (car && property && property->m_table)
    car->AddCarStateTrap(property->m_table->stringData, property->m_table->data);
}

void SkillCarStateAddFireTrap::SetSkillActive(bool active) {
  PassiveSkillBase::SetSkillActive(active);
  if (PlayerObjectEmitter* emitter = Emitter()) emitter->SetIsEnable(active);
}

void SkillCarStateAddFireTrap::OnRemove() {
  PassiveSkillBase::OnRemove();
  if (Property::CarProperty* car = CarRecord()) car->ClearCarStateTrap();
}

// --- The stand-still laser -----------------------------------------------------------------------

void SkillStopWalkLaserGun::init(uint32_t id) {
  PassiveSkillBase::init(id);
  NewCarController* car = Car();
  RobotInfo* robot = car && car->vp ? car->vp->robotInfo.Get() : nullptr;
  mount = robot ? robot->LaserMount.Get() : nullptr;
  if (!property || !property->m_table) return;
  const std::string& text = property->m_table->TypeOfDate;
  const std::vector<std::string_view> parts =
      text.empty() ? std::vector<std::string_view>{} : ScriptlingExtents::Split(text, ',');
  auto part = [&](size_t i) { return i < parts.size() ? std::string(parts[i]) : std::string(); };
  auto number = [&](size_t i) { return i < parts.size() ? ScriptlingExtents::ParseFloat(parts[i]) : 0.0f; };
  InTrigger = part(0);
  OutTrigger = part(1);
  DeathAniLength = number(2);
  CD = number(3);
  Duration = number(4);
  mouldName = property->m_table->stringData;
  if (mouldName.empty()) return;
  if (engine::GameObject* turret = mould.Take(mouldName)) animator = turret->GetComponent<engine::Animator>();
  mould.PutAway();
}

bool SkillStopWalkLaserGun::RobotInFortStand() const {
  NewCarController* car = Car();
  RobotInfo* robot = car && car->vp ? car->vp->robotInfo.Get() : nullptr;
  return robot && robot->TowerStatus;
}

// A retracting turret blocks everything else, including the cooldown, until it is put away.
// Otherwise the skill is either waiting to deploy or deployed and counting down. The cooldown
// starts at deployment: with CD 20 and Duration 8, a turret that runs out still has 12 seconds to
// wait.
void SkillStopWalkLaserGun::Update() {
  NewCarController* car = Car();
  if (!car || !property) return;
  const float t = StepTime();
  const float speed = car->GetCarSpeed();
  const float limit = property->PassiveSkillConditionData;
  if (DyingTimer > 0) {
    DyingTimer -= t;
    if (DyingTimer <= 0) {
      DyingTimer = 0;
      mould.PutAway();
    }
    return;
  }
  // Running out of time does not clear IsExcute, so a robot that never moves gets one deployment;
  // it has to exceed the speed limit before the next.
  if (speed > limit && IsExcute) IsExcute = false;
  if (cdTimer > 0) cdTimer = std::max(0.0f, cdTimer - t);
  if (!bActive && !IsExcute) {
    if (RobotInFortStand() && cdTimer == 0 && speed <= limit) Deploy();
    return;
  }
  if (durationTimer > 0) durationTimer = std::max(0.0f, durationTimer - t);
  // The exact comparison with 0 works because the timers are clamped to 0 and never step past it.
  if (durationTimer == 0) {
    SetSkillActive(false);
    mould.PutAway();
    return;
  }
  if (speed <= limit) return;
  SetSkillActive(false);
  engine::Animator* a = animator.Get();
  if (!a) {
    // Nothing would ever retract a turret that cannot animate: put it away now.
    mould.PutAway();
    return;
  }
  a->ResetTrigger(InTrigger);
  a->SetTrigger(OutTrigger);
  DyingTimer = DeathAniLength;
}

// Called only while the skill is off, so SetSkillActive(true) takes the plain path and does not
// trigger OnReset. The timers start even when no turret could be taken.
void SkillStopWalkLaserGun::Deploy() {
  IsExcute = true;
  engine::GameObject* turret = mould.Take(mouldName);
  if (turret) {
    if (!animator) animator = turret->GetComponent<engine::Animator>();
    mould.Show();
    turret->transform().SetRotation(engine::math::Identity());
    if (NewCarController* car = Car())
      car->AddPassiveSkillMould(turret, mount ? &mount->transform() : nullptr, false, true, false);
  }
  SetSkillActive(true);
  if (engine::Animator* a = animator.Get()) {
    // The opposite trigger is cleared first, so that a leftover retract request does not follow
    // straight after the deployment.
    a->ResetTrigger(OutTrigger);
    a->SetTrigger(InTrigger);
  }
  cdTimer = CD;
  durationTimer = Duration;
}

void SkillStopWalkLaserGun::OnReset() {
  PassiveSkillBase::OnReset();
  SetSkillActive(false);
}

void SkillStopWalkLaserGun::OnRemove() {
  PassiveSkillBase::OnRemove();
  SetSkillActive(false);
  mould.Return();
}
