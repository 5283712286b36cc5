#pragma once
// Steps through which a skill hurts, hinders or multiplies.
//   Summon(start, index, count, centre, followRotation, minRange, maxRange, minAngle, maxAngle, interval)
//   SetTrap(start, template, node, count, randomRange, inWorld, diesWithSkill, onTarget)
//   DamageBox(start, lifeTime, box[, breakOnHit])
//   Bullet(start, autoFireTime, weapon)
//   AddBuff(start, buffID, 1 caster | 2 target, duration)
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "game/skills/scripted/skill_base.h"

struct TableNpc;
class ColliderDamage;
class WeaponController;
class EnemyController;

namespace Skill {

class SummonBehavior : public SkillBehaviorOf<SummonBehavior> {
 public:
  enum class SummonTargetType { None = -1, Self = 0, Target = 1, EnemyPoint = 2, Max = 3 };

  uint32_t EnemyID = 0;
  int32_t SummonIndex = 0;
  int32_t count = 0;
  int32_t SummonCount = 0;
  bool IsFollowTargetRotate = false;
  int32_t TargetType = 0;
  float MinRandomRange = 0;
  float MaxRandomRange = 0;
  float MinRandomAngle = 0;
  float MaxRandomAngle = 0;
  float SummonTime = 0;
  float updateTime = 0;
  const engine::GameObject* EnemyModel = nullptr;  // a template: lives as long as the library
  const TableNpc* EnemyCfg = nullptr;

  void Init(std::string_view args) override;
  void Update(float deltaTime) override;
  void OnBehaviorStart() override;
  void OnBehaviorEnd() override;

 private:
  // Resolves the summoned row for this caster's own row (again when it differs).
  void ResolveSummon(const EnemyController& caster);
  // One attempt; true when an enemy was summoned.
  bool TrySummon();
  std::optional<engine::Vec3> SummonPoint(const EnemyController& caster);
  const TableNpc* resolvedFor_ = nullptr;  // the caster row EnemyCfg was resolved from
};

class SetTrapBehavior : public SkillBehaviorOf<SetTrapBehavior> {
 public:
  std::string TrapName;
  std::string nodename;
  int32_t count = 0;
  float randomrange = 0;
  bool isWorldPlace = false;
  bool isDeadwithSkillEnd = false;
  bool IsOnTarget = false;
  std::vector<engine::Ref<engine::GameObject>> TrapObjects;

  void Init(std::string_view args) override;
  void Update(float) override {}
  void OnBehaviorStart() override;
  void OnBehaviorEnd() override;
};

class DamageBoxBehavior : public SkillBehaviorOf<DamageBoxBehavior> {
 public:
  std::string m_BoxName;
  float m_LifeTime = 0;
  float m_UpdateTime = 0;
  bool m_HitBreak = false;
  bool m_Enable = false;
  engine::Ref<ColliderDamage> m_Damage;

  void Init(std::string_view args) override;
  void Update(float deltaTime) override;
  void OnBehaviorStart() override;
  void OnBehaviorEnd() override;
  // The box hit a unit.
  void OnBoxHit(ColliderDamage& box, BaseController& unit);

 private:
  engine::Ref<engine::GameObject> box_;
  // Tells the box's callback that this step object is gone (steps live in the skill).
  std::shared_ptr<DamageBoxBehavior*> alive_;
};

class BulletBehavior : public SkillBehaviorOf<BulletBehavior> {
 public:
  engine::Ref<WeaponController> m_Weapon;
  std::string m_WeaponName;
  float m_AutoFireTime = 0;
  float m_UpdateTime = 0;
  bool m_Enable = false;

  void Init(std::string_view args) override;
  void Update(float deltaTime) override;
  void OnBehaviorStart() override;
  void OnBehaviorEnd() override;
};

class AddBuffBehavior : public SkillBehaviorOf<AddBuffBehavior> {
 public:
  uint32_t m_BuffID = 0;
  int32_t m_TargetType = 0;
  float m_BuffDuration = 0;

  void Init(std::string_view args) override;
  void Update(float) override {}
  void OnBehaviorStart() override;
  void OnBehaviorEnd() override {}
};

}  // namespace Skill
