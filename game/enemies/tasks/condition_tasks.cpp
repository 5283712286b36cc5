/*
 * Gives enemy behaviour trees their tests on distance, bearing, position, health and recent hits,
 * plus tasks that fetch a value or set invulnerability. Those with an OnTick here return Running
 * while GamePaused() holds, and otherwise turn the outcome into Success or Failure. The fetching
 * tasks do their work in OnStart and publish it through a tree variable. Hits travel that way:
 * AIGetHitStatus takes them from the unit into a shared list, and AICompareHitStatus then searches
 * it, so the first must run before the second on the same variable.
 */
#include "game/enemies/tasks/condition_tasks.h"

#include <cmath>

#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/combat/buffs/base_buff.h"
#include "game/core/scene_mgr.h"
#include "game/data/tables.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/tasks/movement_tasks.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/weapons/weapon_property.h"

ENGINE_REGISTER_VARIABLE_TYPE(HitStatusList, "HitStatuses");

// A null value or a zero-length string is accepted as an empty list. Anything else is reported
// through ctx, and out stays as it was.
bool engine::FieldTraits<HitStatusList>::Read(const Value& v, HitStatusList& out, ReadContext& ctx) {
  // A tree declares the list empty; only tasks fill it.
  if (!v.IsNull() && !(v.IsString() && v.StringRef().empty())) {
    ctx.Error(v, "a hit-status list starts empty");
    return false;
  }
  out = {};
  return true;
}

namespace {
using enemy_tasks::GamePaused;
using engine::TaskStatus;

TaskStatus Result(bool ok) { return ok ? TaskStatus::Success : TaskStatus::Failure; }

// Gives -1, 0 or 1 for less, equal or greater. Callers compare this with their enum cast to int,
// so those enumerators must keep these values. A distance of 5 against 8 gives -1; a NaN on either
// side gives 0 and so counts as equal.
int ThreeWay(float a, float b) { return a < b ? -1 : (a > b ? 1 : 0); }
}  // namespace

// ---- distance ---------------------------------------------------------------------------

void AIDistanceCompare::Describe(engine::Fields<AIDistanceCompare>& f) {
  f.Base<engine::Task>();
  f.Add("_CompareType", &AIDistanceCompare::_CompareType);
  f.Add("target", &AIDistanceCompare::target);
  f.Add("CompareDistance", &AIDistanceCompare::CompareDistance);
}

TaskStatus AIDistanceCompare::OnTick() {
  if (GamePaused()) return TaskStatus::Running;
  const engine::GameObject* other = target->Get();
  if (!other) return TaskStatus::Failure;
  const float d = engine::math::Distance(transform().position(), other->transform().position());
  // The equal case needs the two floats to match exactly, which a moving object will rarely do.
  return Result(ThreeWay(d, *CompareDistance) == static_cast<int>(_CompareType));
}

ENGINE_REGISTER_TASK(AIDistanceCompare, "AIDistanceCompare");

// ---- distance and bearing -----------------------------------------------------------------

void AIDistanceAndDir::Describe(engine::Fields<AIDistanceAndDir>& f) {
  f.Base<engine::Task>();
  f.Add("target", &AIDistanceAndDir::target);
  f.Add("MinAngleTargetRange", &AIDistanceAndDir::MinAngleTargetRange);
  f.Add("MaxAngleTargetRange", &AIDistanceAndDir::MaxAngleTargetRange);
  f.Add("TargetMinRangeRadius", &AIDistanceAndDir::TargetMinRangeRadius);
}

// Turns a point in the target's space into degrees clockwise from its forward axis, seen from
// above: ahead is 0, right 90, behind 180, left 270.
float AIDistanceAndDir::Bearing(engine::Vec3 local) {
  if (engine::math::SqrLength(local) <= 0) return 0;  // on the target itself: straight ahead
  // About the down axis, so a point on the target's right comes out positive.
  const float angle = engine::math::SignedAngle(local, engine::Vec3{0, 0, 1}, engine::Vec3{0, -1, 0});
  // The signed angle runs from -180 to 180, so a point on the left comes in as -90 and leaves as
  // 270.
  return angle < 0 ? angle + 360.0f : angle;
}

TaskStatus AIDistanceAndDir::OnTick() {
  if (GamePaused()) return TaskStatus::Running;
  const engine::GameObject* other = target->Get();
  if (!other) return TaskStatus::Failure;
  // The task's own object is placed in the target's space, so the bearing follows the way the
  // target faces, not the way this object does.
  const engine::Vec3 local = other->transform().InverseTransformPoint(transform().position());
  // Despite its name, TargetMinRangeRadius is the outer limit: anything farther away fails before
  // the bearing is looked at.
  if (engine::math::Length(local) > *TargetMinRangeRadius) return TaskStatus::Failure;
  const float bearing = Bearing(local);
  // The bounds may be given in either order. 350 and 10 therefore mean 10 to 350, and a window
  // cannot wrap through straight ahead.
  const float lo = std::min(MinAngleTargetRange, MaxAngleTargetRange);
  const float hi = std::max(MinAngleTargetRange, MaxAngleTargetRange);
  return Result(bearing >= lo && bearing <= hi);
}

ENGINE_REGISTER_TASK(AIDistanceAndDir, "AIDistanceAndDir");

// ---- coordinate ---------------------------------------------------------------------------

void AICoordinateCompare::Describe(engine::Fields<AICoordinateCompare>& f) {
  f.Base<engine::Task>();
  f.Add("_CompareType", &AICoordinateCompare::_CompareType);
  f.Add("targetPoint", &AICoordinateCompare::targetPoint);
  f.Add("RetrunType", &AICoordinateCompare::RetrunType);
}

TaskStatus AICoordinateCompare::OnTick() {
  if (GamePaused()) return TaskStatus::Running;
  // The enum value is used directly as the vector index, so its enumerators must stay in x, y, z
  // order from 0.
  const int axis = static_cast<int>(_CompareType);
  const engine::Vec3 own = transform().position();
  return Result(ThreeWay(own[axis], (*targetPoint)[axis]) == static_cast<int>(RetrunType));
}

ENGINE_REGISTER_TASK(AICoordinateCompare, "AICoordinateCompare");

// ---- health or armour -----------------------------------------------------------------------

void AICheckProperty::Describe(engine::Fields<AICheckProperty>& f) {
  f.Base<engine::Task>();
  f.Add("CheckObject", &AICheckProperty::CheckObject);
  f.Add("CompareValue", &AICheckProperty::CompareValue);
  f.Add("propertyType", &AICheckProperty::propertyType);
  f.Add("compareType", &AICheckProperty::compareType);
}

// The enemy is looked up once, at creation; a later change of CheckObject is not followed.
void AICheckProperty::OnCreated() {
  if (engine::GameObject* object = CheckObject->Get()) ObjectController = object->GetComponent<EnemyController>();
}

TaskStatus AICheckProperty::OnTick() {
  if (GamePaused()) return TaskStatus::Running;
  const EnemyController* enemy = ObjectController.Get();
  // Without an enemy the check stays Running instead of failing, so it gives no answer about a
  // missing object.
  if (!enemy) return TaskStatus::Running;
  // Every property type other than Hp reads the armour.
  const float value = propertyType == CheckPropertyType::Hp ? enemy->CurHP() : enemy->CurArmor();
  const float reference = *CompareValue;
  switch (compareType) {
    case CompareType::Greater: return Result(value > reference);
    case CompareType::GreaterOrEqual: return Result(value >= reference);
    case CompareType::Equal: return Result(value == reference);
    case CompareType::LessOrEqual: return Result(value <= reference);
    case CompareType::Less: return Result(value < reference);
  }
  // Reached only if compareType holds none of the five values above.
  return TaskStatus::Failure;
}

ENGINE_REGISTER_TASK(AICheckProperty, "AICheckProperty");

// ---- what hit it ----------------------------------------------------------------------------

void AICompareHitStatus::Describe(engine::Fields<AICompareHitStatus>& f) {
  f.Base<engine::Task>();
  f.Add("Result", &AICompareHitStatus::Result);
  f.Add("CompareID", &AICompareHitStatus::CompareID);
  f.Add("CompareType", &AICompareHitStatus::CompareType);
  f.Add("GetHitStatus", &AICompareHitStatus::GetHitStatus);
}

void AICompareHitStatus::OnStart() { baseController = gameObject().GetComponent<BaseController>(); }

// The member Result hides the file's helper of the same name in this class, so the statuses are
// written out in full.
TaskStatus AICompareHitStatus::OnTick() {
  if (GamePaused()) return TaskStatus::Running;
  // Cleared before the checks, so each exit without a match leaves false behind. During a pause
  // the previous value stays.
  Result.Set(false);
  const std::shared_ptr<std::vector<HitSource>>& list = GetHitStatus->items;
  const BaseController* unit = baseController.Get();
  // A filled list is not enough: the unit must also be marked as hit at this moment.
  if (!list || !unit || !unit->IsHit) return TaskStatus::Failure;
  // The ids in the entries are compared as unsigned, so a CompareID of -1 becomes 4294967295.
  const auto id = static_cast<uint32_t>(CompareID);
  for (const HitSource& entry : *list) {
    bool match = false;
    if (CompareType == HitStatusCompareType::Weapon) {
      // An entry holds either a weapon or a buff. get_if gives null for the other kind, so a
      // weapon and a buff with equal ids are not confused.
      if (const auto* weapon = std::get_if<std::shared_ptr<const Property::WeaponProperty>>(&entry))
        match = *weapon && (*weapon)->m_WeaponID == id;
    } else if (const auto* buff = std::get_if<std::shared_ptr<BaseBuff>>(&entry)) {
      match = *buff && (*buff)->buffCfg && (*buff)->buffCfg->ID == id;
    }
    if (match) {
      Result.Set(true);
      return TaskStatus::Success;
    }
  }
  return TaskStatus::Failure;
}

ENGINE_REGISTER_TASK(AICompareHitStatus, "AICompareHitStatus");

void AIGetHitStatus::Describe(engine::Fields<AIGetHitStatus>& f) {
  f.Base<engine::Task>();
  f.Add("HitStatus", &AIGetHitStatus::HitStatus);
}

void AIGetHitStatus::OnStart() {
  BaseController* unit = gameObject().GetComponent<BaseController>();
  // Without a controller the variable keeps whatever list it had before.
  if (!unit) return;
  // Each start builds a new list, so one that is still held from an earlier run does not change.
  auto list = std::make_shared<std::vector<HitSource>>();
  list->assign(std::make_move_iterator(unit->GetHitStatus.begin()), std::make_move_iterator(unit->GetHitStatus.end()));
  // The moved-from entries are still in the unit's container until this call. Clearing it also
  // means that a second task reading the same unit gets only the hits that came in between.
  unit->GetHitStatus.clear();
  HitStatus.Set(HitStatusList{std::move(list)});
}

ENGINE_REGISTER_TASK(AIGetHitStatus, "AIGetHitStatus");

// ---- health fraction --------------------------------------------------------------------------

void AIGetTargetHp::Describe(engine::Fields<AIGetTargetHp>& f) {
  f.Base<engine::Task>();
  f.Add("TargetObject", &AIGetTargetHp::TargetObject);
  f.Add("TargetHP", &AIGetTargetHp::TargetHP);
}

void AIGetTargetHp::OnStart() {
  // Reset first, so an early return below cannot leave the success of an earlier run standing.
  bSuccess = false;
  engine::GameObject* object = TargetObject->Get();
  if (!object) return;
  BaseController* unit = nullptr;
  // For an object on the Player layer the health comes from the main player's car controller, not
  // from a component on the object itself.
  if (world().layers().NameOf(object->layer()) == "Player") {
    MainPlayerLogic* player = SceneMgr::I().MainPlayer<MainPlayerLogic>();
    unit = player ? player->_CarController() : nullptr;
  } else {
    unit = object->GetComponent<BaseController>();
  }
  if (!unit) return;
  // 150 of 600 gives 0.25. A dead unit, or one with no maximum, gives 0 without dividing, and the
  // task still succeeds.
  TargetHP.Set(unit->IsAlive && unit->MaxHP() > 0 ? unit->CurHP() / unit->MaxHP() : 0.0f);
  bSuccess = true;
}

// The fraction is not refreshed here; it stays as it was when the task started.
TaskStatus AIGetTargetHp::OnTick() {
  if (GamePaused()) return TaskStatus::Running;
  return Result(bSuccess);
}

ENGINE_REGISTER_TASK(AIGetTargetHp, "AIGetTargetHp");

// ---- invulnerability --------------------------------------------------------------------------

void AIInvulnerable::Describe(engine::Fields<AIInvulnerable>& f) {
  f.Base<engine::Task>();
  f.Add("IsInvulnerable", &AIInvulnerable::IsInvulnerable);
  f.Add("InvulnerableObject", &AIInvulnerable::InvulnerableObject);
}

void AIInvulnerable::OnStart() {
  engine::GameObject* object = InvulnerableObject->Get();
  if (!object) return;
  controller = object->GetComponent<EnemyController>();
  // The flag is set once per start and only on a living enemy. OnStart does not look at the pause,
  // so it takes effect even while OnTick is held at Running.
  if (EnemyController* enemy = controller.Get(); enemy && enemy->IsAlive) enemy->SetIsInvulnerable(*IsInvulnerable);
}

TaskStatus AIInvulnerable::OnTick() {
  if (GamePaused()) return TaskStatus::Running;
  const EnemyController* enemy = controller.Get();
  // Life is checked again here, so an enemy that dies after the start turns the result into
  // Failure.
  return Result(enemy && enemy->IsAlive);
}

ENGINE_REGISTER_TASK(AIInvulnerable, "AIInvulnerable");
