#pragma once
// The enemy tree's conditions (distance, bearing, coordinate, health or armour,
// what hit it) and the small queries and actions beside them: the hit statuses
// into a tree list, a unit's health fraction, invulnerability. Those marked so
// first wait while the game is paused.
#include <memory>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/behaviour/task.h"
#include "engine/behaviour/variables.h"
#include "engine/scene/game_object.h"
#include "game/combat/base_controller.h"

class EnemyController;

// A tree list of hit statuses: the weapon records and buffs that hurt a unit,
// shared with whoever else still holds them. Null until a task fills it.
struct HitStatusList {
  std::shared_ptr<std::vector<HitSource>> items;
};

template <>
struct engine::FieldTraits<HitStatusList> {
  static bool Read(const Value& v, HitStatusList& out, ReadContext& ctx);
  static void Write(const HitStatusList&, Value& out) { out = Value(); }
  static void Copy(const HitStatusList&, HitStatusList& to, CopyContext&) { to = {}; }
};

// The three-way comparison result that means success.
class AIDistanceCompare : public engine::Task {
 public:
  enum class CompareType { Equal = 0, Less = -1, Greater = 1 };
  static void Describe(engine::Fields<AIDistanceCompare>& f);
  CompareType _CompareType = CompareType::Equal;
  engine::Shared<engine::Ref<engine::GameObject>> target;
  engine::Shared<float> CompareDistance{0};
  engine::TaskStatus OnTick() override;
};

// Inside TargetMinRangeRadius of the target (in its scaled units) and at a
// bearing from its front between the two angles, whichever is larger.
class AIDistanceAndDir : public engine::Task {
 public:
  static void Describe(engine::Fields<AIDistanceAndDir>& f);
  engine::Shared<engine::Ref<engine::GameObject>> target;
  float MinAngleTargetRange = 0;
  float MaxAngleTargetRange = 0;
  engine::Shared<float> TargetMinRangeRadius{5};
  engine::TaskStatus OnTick() override;
  // Bearing of a point in the target's local space: 0 in front, 90 right, [0, 360).
  static float Bearing(engine::Vec3 local);
};

class AICoordinateCompare : public engine::Task {
 public:
  enum class CoordType { x = 0, y = 1, z = 2 };
  static void Describe(engine::Fields<AICoordinateCompare>& f);
  CoordType _CompareType = CoordType::x;
  engine::Shared<engine::Vec3> targetPoint;
  AIDistanceCompare::CompareType RetrunType = AIDistanceCompare::CompareType::Equal;
  engine::TaskStatus OnTick() override;
};

class AICheckProperty : public engine::Task {
 public:
  enum class CheckPropertyType { Hp = 0, Armor = 1 };
  enum class CompareType { Greater = 0, GreaterOrEqual = 1, Equal = 2, LessOrEqual = 3, Less = 4 };
  static void Describe(engine::Fields<AICheckProperty>& f);
  engine::Shared<engine::Ref<engine::GameObject>> CheckObject;
  engine::Shared<float> CompareValue{0};
  CheckPropertyType propertyType = CheckPropertyType::Hp;
  CompareType compareType = CompareType::Greater;
  engine::Ref<EnemyController> ObjectController;  // taken when the tree is built
  void OnCreated() override;
  engine::TaskStatus OnTick() override;
};

// Did a weapon (or buff) of CompareID hit the unit lately? Searches the list that
// AIGetHitStatus filled.
class AICompareHitStatus : public engine::Task {
 public:
  enum class HitStatusCompareType { Buff = 0, Weapon = 1 };
  static void Describe(engine::Fields<AICompareHitStatus>& f);
  engine::Shared<bool> Result{false};
  int CompareID = 0;
  HitStatusCompareType CompareType = HitStatusCompareType::Buff;
  engine::Shared<HitStatusList> GetHitStatus;
  engine::Ref<BaseController> baseController;
  void OnStart() override;
  engine::TaskStatus OnTick() override;
};

// Moves the unit's queued hit statuses into a fresh tree list.
class AIGetHitStatus : public engine::Task {
 public:
  static void Describe(engine::Fields<AIGetHitStatus>& f);
  engine::Shared<HitStatusList> HitStatus;
  void OnStart() override;
  engine::TaskStatus OnTick() override { return engine::TaskStatus::Success; }
};

// The unit's health fraction (0 when dead) into TargetHP.
class AIGetTargetHp : public engine::Task {
 public:
  static void Describe(engine::Fields<AIGetTargetHp>& f);
  engine::Shared<engine::Ref<engine::GameObject>> TargetObject;
  engine::Shared<float> TargetHP{0};
  bool bSuccess = false;
  void OnStart() override;
  engine::TaskStatus OnTick() override;
};

class AIInvulnerable : public engine::Task {
 public:
  static void Describe(engine::Fields<AIInvulnerable>& f);
  engine::Shared<bool> IsInvulnerable{false};
  engine::Shared<engine::Ref<engine::GameObject>> InvulnerableObject;
  engine::Ref<EnemyController> controller;
  void OnStart() override;
  engine::TaskStatus OnTick() override;
};

template <>
struct engine::EnumNames<AIDistanceCompare::CompareType> {
  static constexpr bool kDefined = true;
  using E = AIDistanceCompare::CompareType;
  static constexpr std::pair<E, std::string_view> kNames[] = {
      {E::Equal, "Equal"}, {E::Less, "Less"}, {E::Greater, "Greater"}};
};
template <>
struct engine::EnumNames<AICoordinateCompare::CoordType> {
  static constexpr bool kDefined = true;
  using E = AICoordinateCompare::CoordType;
  static constexpr std::pair<E, std::string_view> kNames[] = {{E::x, "x"}, {E::y, "y"}, {E::z, "z"}};
};
template <>
struct engine::EnumNames<AICheckProperty::CheckPropertyType> {
  static constexpr bool kDefined = true;
  using E = AICheckProperty::CheckPropertyType;
  static constexpr std::pair<E, std::string_view> kNames[] = {{E::Hp, "Hp"}, {E::Armor, "Armor"}};
};
template <>
struct engine::EnumNames<AICheckProperty::CompareType> {
  static constexpr bool kDefined = true;
  using E = AICheckProperty::CompareType;
  static constexpr std::pair<E, std::string_view> kNames[] = {{E::Greater, "Greater"},
                                                              {E::GreaterOrEqual, "GreaterOrEqual"},
                                                              {E::Equal, "Equal"},
                                                              {E::LessOrEqual, "LessOrEqual"},
                                                              {E::Less, "Less"}};
};
template <>
struct engine::EnumNames<AICompareHitStatus::HitStatusCompareType> {
  static constexpr bool kDefined = true;
  using E = AICompareHitStatus::HitStatusCompareType;
  static constexpr std::pair<E, std::string_view> kNames[] = {{E::Buff, "Buff"}, {E::Weapon, "Weapon"}};
};
