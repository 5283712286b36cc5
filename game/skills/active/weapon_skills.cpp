/*
 * Carries out active skills on the robot's weapon points and on a pooled object near the vehicle.
 * The two timed kinds start in OnExcuteSkill, which sets TimeLeft and records or fetches what
 * OnExit later restores or hands back; OnStay does the work in between and calls OnExit once the
 * time is used up. The swap kind exchanges its points from OnEnter or a later OnStay, then exits
 * and leaves them exchanged. Robot and vehicle are looked up anew for each use, and a null one
 * skips that part of the work.
 */
#include "game/skills/active/weapon_skills.h"

#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/game_pool.h"
#include "game/player/vehicle/robot_info.h"
#include "game/player/vehicle/vehicle_controller.h"
#include "game/skills/active/skill_context.h"

namespace {

using Points = std::vector<engine::Ref<engine::Transform>>;

RobotInfo* Robot() {
  VehicleController* vehicle = active_skills::Vehicle();
  return vehicle ? vehicle->robotInfo.Get() : nullptr;
}

// The heading of a rotation: its angle about the vertical axis, in degrees.
float Heading(engine::Quat rotation) {
  // Only the x and z parts count, so pitch does not enter unless the direction tips past the
  // vertical. +z gives 0 and +x gives 90; the result lies between -180 and 180, which is why two
  // headings need HeadingGap rather than a plain difference.
  const engine::Vec3 f = rotation * engine::math::Forward();
  return glm::degrees(std::atan2(f.x, f.z));
}

// The shorter way round between two headings, 0 to 180. For 170 and -170 the plain difference is
// 340, so the result is 20.
float HeadingGap(float a, float b) {
  const float d = std::fmod(std::fabs(a - b), 360.0f);
  return d > 180 ? 360 - d : d;
}

// Exchanges two mount points' place, rotation and parent: the models under them go along.
bool SwapPoints(Points& points, int a, int b) {
  // Negative indexes are refused here too; the callers check only the upper bound.
  if (a < 0 || b < 0 || a >= static_cast<int>(points.size()) || b >= static_cast<int>(points.size())) return false;
  engine::Transform* first = points[a].Get();
  engine::Transform* second = points[b].Get();
  if (!first || !second) return false;
  // The first point's parent, position and rotation are saved before it moves, because the second
  // point needs them afterwards. The list entries stay where they are: points[a] is still the same
  // transform, now standing at the other mount.
  engine::Transform* firstParent = first->parent();
  const engine::Vec3 firstPos = first->position();
  const engine::Quat firstRot = first->rotation();
  first->SetParent(second->parent(), true);
  first->SetPositionAndRotation(second->position(), second->rotation());
  second->SetParent(firstParent, true);
  second->SetPositionAndRotation(firstPos, firstRot);
  return true;
}

}  // namespace

// OnExit is virtual, so the derived skill restores its ranges or gives back its object before the
// base handles the abort.
bool TimedSkill::OnAbort(const SkillArgs& args) {
  OnExit();
  return PlaySkillBase::OnAbort(args);
}

// Starts the time over instead of adding to it: with a duration of 5 and 1.2 left, TimeLeft
// becomes 5, not 6.2. Outside exec it refuses and changes nothing.
bool TimedSkill::Reset() {
  if (state != SkillState::exec) return false;
  TimeLeft = TimedDuration();
  return true;
}

// count is a share of the full duration: with a duration of 4, a count of 0.5 adds 2. The return
// value is 0 whether or not time was added.
float TimedSkill::AdditionSkill(float count) {
  if (state == SkillState::exec) TimeLeft += TimedDuration() * count;
  return 0;
}

// --- Weapons turn their ranges -------------------------------------------------------------------

WeaponForwardSkill::WeaponForwardSkill(std::shared_ptr<PlayerSkillProperty> pros) : TimedSkill(std::move(pros)) {
  _SkillType = SkillType::WeaponForward;
}

void WeaponForwardSkill::OnExcuteSkill() {
  TimeLeft = TimedDuration();
  OriginAngleRanges.clear();
  if (RobotInfo* robot = Robot())
    for (size_t i = 0; i < robot->WeaponPoints.size(); ++i) {
      engine::Transform* range = i < robot->WeaponRangePoints.size() ? robot->WeaponRangePoints[i].Get() : nullptr;
      // A weapon without a range still gets an entry, the identity rotation, so that index i means
      // the same weapon here, in OnStay and in OnExit.
      OriginAngleRanges.push_back(range ? range->rotation() : engine::Quat(1, 0, 0, 0));
    }
  PlaySkillBase::OnExcuteSkill();
}

void WeaponForwardSkill::OnStay() {
  if (RobotInfo* robot = Robot())
    for (size_t i = 0; i < OriginAngleRanges.size(); ++i) {
      engine::Transform* range = i < robot->WeaponRangePoints.size() ? robot->WeaponRangePoints[i].Get() : nullptr;
      engine::Transform* weapon = i < robot->WeaponPoints.size() ? robot->WeaponPoints[i].Get() : nullptr;
      if (!range || !weapon) continue;
      // Only the headings are compared, with one degree of tolerance, but the whole rotation is
      // copied. A difference in pitch alone therefore leaves the range as it is.
      if (HeadingGap(Heading(range->rotation()), Heading(weapon->rotation())) > 1)
        range->SetRotation(weapon->rotation());
    }
  if (TimeLeft <= 0) OnExit();
}

// Puts back the rotations recorded at the start. Clearing the list afterwards makes a second call
// restore nothing, and the double bound covers a robot that now has fewer range points.
void WeaponForwardSkill::OnExit() {
  TimeLeft = 0;
  if (RobotInfo* robot = Robot())
    for (size_t i = 0; i < OriginAngleRanges.size() && i < robot->WeaponRangePoints.size(); ++i)
      if (engine::Transform* range = robot->WeaponRangePoints[i].Get()) range->SetRotation(OriginAngleRanges[i]);
  OriginAngleRanges.clear();
  PlaySkillBase::OnExit();
}

// --- An object in front of the vehicle ------------------------------------------------------------

ShowMouldSkill::ShowMouldSkill(std::shared_ptr<PlayerSkillProperty> pros) : TimedSkill(std::move(pros)) {
  _SkillType = SkillType::ShowMould;
  const auto& effects = Pros->Effects;
  // The name stays empty when the row has no entry at the Tag index; OnExcuteSkill then fetches
  // nothing and the skill just runs out its time.
  if (effects.size() > static_cast<size_t>(EffectType::Tag)) MouldName = effects[static_cast<size_t>(EffectType::Tag)];
  if (!Pros->Args.empty()) SkillDistance = Pros->Args[0];
}

void ShowMouldSkill::OnExcuteSkill() {
  TimeLeft = TimedDuration();
  if (!MouldName.empty()) {
    engine::GameObject* object = GameEffectPool::I().GetEffectObject(MouldName, GameEffectType::GameEffectType_Normal);
    if (object) object->transform().SetParent(nullptr, true);
    Obj = engine::Ref<engine::GameObject>(object);
  }
  PlaySkillBase::OnExcuteSkill();
}

void ShowMouldSkill::OnStay() {
  VehicleController* vehicle = active_skills::Vehicle();
  if (vehicle && Obj) {
    engine::Transform* parent = vehicle->RobotParent.Get();
    // The direction comes from RobotParent when there is one, but the position is the vehicle's
    // own. With a SkillDistance of 10 the object stands 5 ahead, and it is placed again on each
    // call, so it follows the vehicle.
    const engine::Vec3 f = parent ? parent->forward() : vehicle->transform().forward();
    Obj->transform().SetPosition(vehicle->transform().position() + f * SkillDistance * 0.5f);
  }
  // On top of the base countdown of the same frame: the object shows for half the duration.
  TimeLeft -= active_skills::Clock().frameTime;
  if (TimeLeft <= 0) OnExit();
}

void ShowMouldSkill::OnExit() {
  TimeLeft = 0;
  if (Obj) GameEffectPool::I().ReturnEffectObjectToPool(MouldName, Obj.Get(), GameEffectType::GameEffectType_Normal);
  // Dropping the reference keeps a second OnExit from returning the same object to the pool twice.
  Obj = {};
  PlaySkillBase::OnExit();
}

// --- Swapped mounts ---------------------------------------------------------------------------------

ChangeWeaponSkill::ChangeWeaponSkill(std::shared_ptr<PlayerSkillProperty> pros) : PlaySkillBase(std::move(pros)) {
  _SkillType = SkillType::ChangeWeapon;
  // A copy, because the delay is popped off below and Pros->Args must keep its values. Args of 0,
  // 1, 2, 3, 0.5 give a delay of 0.5 and the pairs (0,1) and (2,3); an even count means no delay,
  // and fewer than two values leave no pairs.
  std::vector<float> args = Pros->Args;
  if (args.size() < 2) return;
  if (args.size() % 2 == 1) {
    ChangeDelayTime = args.back();
    args.pop_back();
  }
  for (float value : args) WeaponIndexes.push_back(static_cast<int>(value));
}

void ChangeWeaponSkill::OnEnter(const SkillArgs& args) {
  if (ChangeDelayTime > 0) {
    timer = ChangeDelayTime;
    IsDelayExcute = true;
    PlaySkillBase::OnEnter(args);
    return;
  }
  // A row without a delay: entry, swap and exit in one call; after bullet time, on the
  // first frame of exec.
  PlaySkillBase::OnEnter(args);
  if (state == SkillState::exec)
    ExcuteChange();
  else
    IsDelayExcute = true;
}

void ChangeWeaponSkill::OnStay() {
  if (!IsDelayExcute) return;
  // The call that brings the timer to zero still returns, so the swap comes on the next one.
  // Without a delay the timer is already 0 and the first call swaps.
  if (timer > 0) {
    timer -= active_skills::Clock().frameTime;
    return;
  }
  IsDelayExcute = false;
  ExcuteChange();
}

void ChangeWeaponSkill::ExcuteChange() {
  // Pairs run in order and may share a point. With (0,1) and (1,2), point 0 ends at mount 1, point
  // 1 at mount 2 and point 2 at mount 0, so reordering the pairs changes the result. Each range is
  // exchanged along with its weapon.
  for (size_t i = 0; i + 1 < WeaponIndexes.size(); i += 2) {
    ChangeWeaponPoint(WeaponIndexes[i], WeaponIndexes[i + 1]);
    ChangeWeaponRange(WeaponIndexes[i], WeaponIndexes[i + 1]);
  }
  OnExit();
}

void ChangeWeaponSkill::ChangeWeaponPoint(int index1, int index2) {
  RobotInfo* robot = Robot();
  if (!robot || index1 >= static_cast<int>(robot->WeaponPoints.size()) ||
      index2 >= static_cast<int>(robot->WeaponPoints.size()))
    return;
  IsOriginal = !IsOriginal;
  SwapPoints(robot->WeaponPoints, index1, index2);
}

void ChangeWeaponSkill::ChangeWeaponRange(int index1, int index2) {
  RobotInfo* robot = Robot();
  if (!robot || index1 >= static_cast<int>(robot->WeaponRangePoints.size()) ||
      index2 >= static_cast<int>(robot->WeaponRangePoints.size()))
    return;
  IsOriginal = !IsOriginal;
  SwapPoints(robot->WeaponRangePoints, index1, index2);
}

bool ChangeWeaponSkill::Reset() {
  if (IsOriginal) return false;
  ExcuteChange();
  return true;
}

bool ChangeWeaponSkill::OnAbort(const SkillArgs& args) {
  const bool result = PlaySkillBase::OnAbort(args);
  // Displaced while its swap waits: the swap is dropped and the skill ends, so its
  // invincibility does not stay and the attach slot refills again.
  if (IsDelayExcute) {
    // Cleared before leaving, so that a later OnStay cannot carry out the dropped swap. An abort
    // after the swap does not come through here, and the points stay exchanged.
    IsDelayExcute = false;
    timer = 0;
    OnExit();
  }
  return result;
}
