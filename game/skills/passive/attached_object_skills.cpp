/*
 * Turns the switching of passive skills into calls on the car's controller. Where init is
 * overridden, it reads the skill's table row after the base has run; SetSkillActive then hands
 * buffs, blades, boxes or effect objects to the car and passes the switch on to the base. The car
 * is looked up at each call and may be null, which skips the car's part. Effect objects come from
 * the shared pool: most are taken anew for each use, while the shadow car holds one through
 * KeptEffect until it is removed.
 */
#include "game/skills/passive/attached_object_skills.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/scene/game_object.h"
#include "engine/scene/routine.h"
#include "engine/scene/transform.h"
#include "game/core/common_function.h"
#include "game/core/game_pool.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/data/tables.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/vehicle/robot_info.h"
#include "game/player/vehicle/vehicle_controller.h"

namespace {

// Reads one text column of the skill's row, chosen by member pointer. Without a row it returns the
// static empty string, so the reference stays valid after the call and callers need only test for
// empty.
const std::string& RowText(const PassiveSkillBase& skill, std::string Tablepassiveskills::*column) {
  static const std::string kNone;
  return skill.property && skill.property->m_table ? skill.property->m_table->*column : kNone;
}

// The vehicle's transform, or null when either the car or its vehicle is gone.
engine::Transform* MovementRoot(NewCarController* car) {
  VehicleController* vehicle = car ? car->vp.Get() : nullptr;
  return vehicle ? &vehicle->transform() : nullptr;
}

}  // namespace

// --- Kept effects --------------------------------------------------------------------------------

engine::GameObject* KeptEffect::Take(const std::string& name) {
  // A held object of the same name comes back as it is, perhaps still parked, so a caller that
  // wants it visible must also call Show.
  if (engine::GameObject* held = object_.Get(); held && name == name_) return held;
  name_ = name;
  engine::GameObject* object = GameEffectPool::I().GetEffectObject(name, GameEffectType::GameEffectType_Normal);
  object_ = object;
  // A newly taken object counts as shown, so the next PutAway does stop it and a Show before that
  // does not restart it. When the pool gave none, the next Take tries again.
  shown_ = object != nullptr;
  return object;
}

void KeptEffect::Show() {
  engine::GameObject* object = object_.Get();
  if (!object || shown_) return;
  GameEffectPool::EnableEffect(object, true);
  shown_ = true;
}

void KeptEffect::PutAway() {
  engine::GameObject* object = object_.Get();
  if (!object || !shown_) return;
  GameEffectPool::EnableEffect(object, false);
  // Detached before it is moved, so that its former parent no longer carries it away from the
  // parking place.
  object->transform().SetParent(nullptr, true);
  object->transform().SetPosition(Common::CommonFunction::RemovePos);
  shown_ = false;
}

// Works for a parked object as well as a shown one, and uses the name it was taken under. The
// cleared reference makes a second call do nothing.
void KeptEffect::Return() {
  if (engine::GameObject* object = object_.Get())
    GameEffectPool::I().ReturnEffectObjectToPool(name_, object, GameEffectType::GameEffectType_Normal);
  object_ = nullptr;
  shown_ = false;
}

// --- Area buffs at the car -----------------------------------------------------------------------

void SkillPlayerTransformAddRangeBuff::init(uint32_t id) {
  PassiveSkillBase::init(id);
  if (!property) return;
  const auto buff = static_cast<uint32_t>(property->PassiveSkillConditionData);
  // The id is added only once, even if init runs again or the list already holds it.
  if (std::find(buffIDs.begin(), buffIDs.end(), buff) == buffIDs.end()) buffIDs.push_back(buff);
}

void SkillPlayerTransformAddRangeBuff::SetSkillActive(bool active) {
  // Only switching on drops buffs; switching off goes straight to the base.
  if (NewCarController* car = Car(); car && active && !buffIDs.empty()) car->AddPassiveSkillBuffs(buffIDs);
  PassiveSkillBase::SetSkillActive(active);
}

// --- Blades --------------------------------------------------------------------------------------

void SkillDashBlade::SetSkillActive(bool active) {
  if (NewCarController* car = Car()) car->AddPassiveSkillBlade(active, index);
  PassiveSkillBase::SetSkillActive(active);
}

// --- Wider ram boxes -----------------------------------------------------------------------------

void SkillDashBroaden::SetSkillActive(bool active) {
  const std::string& effect = RowText(*this, &Tablepassiveskills::stringData);
  // Without an effect name the whole switch is ignored, the base's part included. A missing car,
  // in contrast, skips only the boxes and the base still switches.
  if (effect.empty()) return;
  const engine::Vec3 halfExtents = ScriptlingExtents::StringToVector3(RowText(*this, &Tablepassiveskills::TypeOfDate));
  if (NewCarController* car = Car()) car->AddPassiveSkillBroaden(halfExtents, effect, active);
  PassiveSkillBase::SetSkillActive(active);
}

// --- A damaging object ---------------------------------------------------------------------------

void SkillTransEndAddMould::SetSkillActive(bool active) {
  const std::string& name = RowText(*this, &Tablepassiveskills::stringData);
  if (name.empty()) return;
  NewCarController* car = Car();
  // active is not consulted, so on and off each take an object. The pool is asked only when there
  // is a car to receive it.
  if (car)
    car->AddPassiveSkillMould(GameEffectPool::I().GetEffectObject(name, GameEffectType::GameEffectType_Normal),
                              MovementRoot(car), true, true, true);
  PassiveSkillBase::SetSkillActive(active);
}

// --- The jump attack -----------------------------------------------------------------------------

namespace {

// The landing object comes down a while after the transform ends; by then the
// skill, the car or the battle may be gone.
engine::Routine DelayShowMould(std::weak_ptr<SkillTransEndJumpATK> skill, float seconds) {
  // The routine holds only a weak pointer during the wait, so it does not keep a removed skill
  // alive. The lock afterwards holds the skill just for the length of ShowMould.
  co_await engine::Seconds(seconds);
  if (std::shared_ptr<SkillTransEndJumpATK> held = skill.lock()) held->ShowMould();
}

}  // namespace

void SkillTransEndJumpATK::init(uint32_t id) {
  PassiveSkillBase::init(id);
  NewCarController* car = Car();
  // The parts are views into this text, which belongs to the row or to the static empty string and
  // so outlasts them. For example "jump,1.5,0.3,7" gives the trigger "jump", 1.5 for both the
  // length and its wait, 0.3 for the second wait, and curve 7. Parts left out become empty or 0.
  const std::string& text = RowText(*this, &Tablepassiveskills::TypeOfDate);
  const std::vector<std::string_view> parts =
      text.empty() ? std::vector<std::string_view>{} : ScriptlingExtents::Split(text, ',');
  if (car) {
    car->ActiveTransJumpATK = true;
    car->TransJumpTrigger = parts.empty() ? std::string() : std::string(parts[0]);
    car->TransJumpAniLen = parts.size() > 1 ? ScriptlingExtents::ParseFloat(parts[1]) : 0;
    car->TransJumpAniWait = car->TransJumpAniLen;
    car->TransJumpWait = parts.size() > 2 ? ScriptlingExtents::ParseFloat(parts[2]) : 0;
    car->TransJumpCurveData = 0;
    if (MainPlayerLogic* owner = player.Get(); owner && parts.size() > 3) {
      const int key = static_cast<int>(ScriptlingExtents::ParseFloat(parts[3]));
      // A key the player has no curve for leaves 0 in place, as does a missing player.
      if (owner->CurveDatas.contains(key)) car->TransJumpCurveData = key;
    }
  }
  // Set outside the car check, so the landing delay is known even if there was no car at init.
  if (property) waitShowMould = property->PassiveSkillConditionData;
}

void SkillTransEndJumpATK::SetSkillActive(bool active) {
  if (RowText(*this, &Tablepassiveskills::stringData).empty()) return;
  // Each switch-off starts its own routine, and switching on again does not cancel it.
  // weak_from_this needs the skill to be owned by a shared_ptr; otherwise the pointer is empty and
  // nothing lands.
  if (!active) SceneMgr::I().StartRoutine(DelayShowMould(weak_from_this(), waitShowMould));
  PassiveSkillBase::SetSkillActive(active);
}

void SkillTransEndJumpATK::ShowMould() {
  NewCarController* car = Car();
  engine::Transform* root = MovementRoot(car);
  // A root exists only if the car does, so this one test also covers the use of car below. It
  // comes before the pool call, so no object is taken without a place to put it.
  if (!root) return;
  const std::string& name = RowText(*this, &Tablepassiveskills::stringData);
  car->AddPassiveSkillMould(GameEffectPool::I().GetEffectObject(name, GameEffectType::GameEffectType_Normal), root,
                            false, true, true);
}

void SkillTransEndJumpATK::OnRemove() {
  // Only the flag is cleared; the trigger and the times written by init stay on the car. A landing
  // that is still waiting is not cancelled here and happens if the skill is still alive by then.
  if (NewCarController* car = Car()) car->ActiveTransJumpATK = false;
  PassiveSkillBase::OnRemove();
}

// --- The shadow car ------------------------------------------------------------------------------

void SkillDashShadowCar::init(uint32_t id) {
  PassiveSkillBase::init(id);
  ActiveName = RowText(*this, &Tablepassiveskills::TypeOfDate);
  mouldName = RowText(*this, &Tablepassiveskills::stringData);
  if (mouldName.empty()) return;
  // Taken and parked at once, so the object and its animator are ready before the first
  // activation. If the pool has none, PutAway does nothing and SetSkillActive asks again.
  if (engine::GameObject* object = mould.Take(mouldName)) animator = object->GetComponent<engine::Animator>();
  mould.PutAway();
}

void SkillDashShadowCar::SetSkillActive(bool active) {
  if (engine::Animator* a = animator.Get()) a->SetBool(ActiveName, active);
  if (active && !mouldName.empty()) {
    NewCarController* car = Car();
    ::CarInfo* model = car && car->vp ? car->vp->carInfo.Get() : nullptr;
    engine::GameObject* ghost = model ? model->GhostMount.Get() : nullptr;
    // Normally the parked object from init; a new one only if that was destroyed or never
    // obtained. In that case Show has nothing to do, because Take already counts it as shown.
    engine::GameObject* object = mould.Take(mouldName);
    if (object && !animator) animator = object->GetComponent<engine::Animator>();
    mould.Show();
    // Called even when the object or the ghost mount is null; only a missing car prevents it.
    if (car) car->AddPassiveSkillMould(object, ghost ? &ghost->transform() : nullptr, true, true, true);
  } else if (!active) {
    mould.PutAway();
  }
  PassiveSkillBase::SetSkillActive(active);
}

void SkillDashShadowCar::OnRemove() {
  PassiveSkillBase::OnRemove();
  // The object goes back after the base's removal, so it is still held while that runs.
  mould.Return();
}
