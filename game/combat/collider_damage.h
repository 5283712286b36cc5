#pragma once
// A damage box: trigger colliders that hurt the units touching them. Enemies carry
// named boxes for their attacks (switched on and off by their skills and armed with
// the enemy's damage value); effects and traps carry them too, and whoever drops
// one sets its BaseDamage.
//
//   ColliderDamage
//     hitLayer GetHit
//     DamagePowerType 2
//     HitDistance 3
//     IsSendHitEvent true       # skill steps hear the hit
//     DamageValueString "1,1,1,0.5,0.25,2"   # player, None, Small, Middle, Big, scenery
//
// A pooled effect's box is switched on when the effect pool hands the effect out
// and off when it takes it back; a box is armed only from its first run on.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "game/combat/combat_types.h"
#include "game/core/game_pool.h"

namespace engine {
class Collider;
}
class BaseController;

class ColliderDamage : public engine::Component, public PooledEffectPart {
 public:
  std::vector<std::string> hitLayer;  // layer names the box reacts to
  engine::Ref<engine::GameObject> Owner;
  eStrikeAttackType AttackType = eStrikeAttackType::eStrikeAttackType_Npc;
  eDamagePowerType DamagePowerType = eDamagePowerType::eDamageType_Common;
  std::string HitEffectName;
  engine::Vec3 HitEffectScale{1};
  bool IsSendHitEvent = false;
  bool IsAccidentalinjury = true;  // also hits enemies of its own camp (same tag)
  bool IsEnableHit = true;
  float HitDistance = 0;
  float dizzyTime = 0;
  float HitSpeed = 20;
  std::string UnableAttackIDString;  // enemy ids never hit
  std::vector<uint32_t> UnableAttackIDs;
  std::string AddBuffIDStr;
  std::vector<int32_t> AddBuffIDs;
  std::vector<engine::Ref<engine::Collider>> AttackRanges;  // none: the object's own colliders
  // Raised for each hit when IsSendHitEvent is set.
  engine::Event<ColliderDamage&, BaseController&> OnColliderDamageHit;
  // Factors by target: the player, then enemies of class None, Small, Middle, Big,
  // then destructible scenery (which takes nothing without a sixth entry).
  std::string DamageValueString;
  std::vector<float> DamageValues;
  float BaseDamage = 1;

  // Takes the owning enemy's damage value and the factor list.
  void InitData();
  virtual void InitHitBox();
  void InitAddBuff();
  // UnableAttackIDs from the text, when there is one.
  void ParseUnableAttackIDs();
  virtual void ReStart() { IsEnableHit = true; }
  virtual void RemoveToPool() { IsEnableHit = false; }
  // The factor by target class; 1 without a list of five or more.
  void AddBuff(BaseController& unit, float damage, ReleaserType releaserType) const;
  float GetDamage(bool IsPlayer, MonsterWeightType weightType) const;
  void EnableHitEffect(engine::Collider& e);
  void TriggerEnter(int index, engine::Collider& e);

  // The box on `effect` or below it, given `damage` as its BaseDamage; null for none.
  static ColliderDamage* ArmEffect(engine::GameObject* effect, float damage);

  void OnEffectEnable(bool bEnable) override;
  void OnStart() override;
  void OnTriggerEnter(engine::Collider& other) override;
  static void Describe(engine::Fields<ColliderDamage>& f);
};
