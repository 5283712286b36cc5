#pragma once
// What the combat core needs of an enemy. The enemy actor derives from this and
// overrides the reactions; the defaults here are those of a unit that has none.
#include <memory>

#include "game/combat/base_controller.h"

class EnemyUnit : public BaseController {
 public:
  // Chosen as an Ejector jump target.
  bool beSelect = false;

  // The weight class of its stats record.
  virtual MonsterWeightType EnemyWeightType() const { return getWeightType(); }
  // Not being launched or knocked down.
  virtual bool CanTranslate() const {
    return BumpState() != eCarBumpState::eCarBumpState_HitFly && BumpState() != eCarBumpState::eCarBumpState_HitDown;
  }
  // Alive, not flying, at most Middle and without an UnBreakSkill buff.
  virtual bool CanHitFly() const {
    if (!IsAlive || BumpState() == eCarBumpState::eCarBumpState_HitFly) return false;
    if (static_cast<int>(getWeightType()) > static_cast<int>(MonsterWeightType::Middle)) return false;
    return !HasBuff(BuffType::UnBreakSkill);
  }
  virtual void HitDown() {}
  // The launch: damage, then a flight away from initPos.
  virtual void OnHitCollision(float damage, float /*distance*/, float /*highvalue*/, float /*rotateValue*/,
                              engine::Vec3 initPos, eStrikeAttackType attackType) {
    OnHit(damage, attackType, 0, false, nullptr, initPos);
  }
  // Its damage boxes and weapons take its current damage value.
  virtual void ResetDamage() {}
  // Hands a spreading buff to its container.
  void AddBuff(const std::shared_ptr<BaseBuff>& buff);
  bool HasBuff(BuffType type) const override;
};
