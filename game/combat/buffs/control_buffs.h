#pragma once
// The buffs that control units: slows, stuns, invincibility and the forced car
// form act on their carrier through its hooks at start and end; pushes, pulls and
// launches act on the units around the buff's point (or on the carrier) on the
// first tick and every triggerTime. The four marker kinds only mark their carrier.
#include <vector>

#include "game/combat/buffs/base_buff.h"

class EnemyUnit;

// Freeze and Slowdown: a speed factor applied at the start and on each stack.
class SlowBuffBase : public BaseBuff {
 public:
  using BaseBuff::BaseBuff;
  float slowDownValue = 0;

  void SlowDown();
  float GetSlowValue(const engine::GameObject* obj) const;
  void Init() override;
  void InitEnd() override;
  bool AddBuffCount() override;
  void OnBuffEnd() override;

 protected:
  // Freeze slows movement and animation and never goes below 0; Slowdown only movement.
  virtual bool OnlySlow() const = 0;
};

class FreezeBuff : public SlowBuffBase {
 public:
  using SlowBuffBase::SlowBuffBase;

 protected:
  bool OnlySlow() const override { return false; }
};

class SlowdownBuff : public SlowBuffBase {
 public:
  using SlowBuffBase::SlowBuffBase;

 protected:
  bool OnlySlow() const override { return true; }
};

class StunBuff : public BaseBuff {
 public:
  using BaseBuff::BaseBuff;
  bool StopAnimator = false;
  void Init() override;
  void OnBuffEnd() override;
};

class StunBreakSkillBuff : public StunBuff {
 public:
  using StunBuff::StunBuff;
  void Init() override;
};

class InvincibleBuff : public BaseBuff {
 public:
  using BaseBuff::BaseBuff;
  void Init() override;
  void OnBuffEnd() override;
};

class CancelTransformBuff : public BaseBuff {
 public:
  using BaseBuff::BaseBuff;
  bool StopAnimator = false;
  void Init() override;
  void OnBuffEnd() override;
};

// Repel and Gravity: three values by weight class (Small, Middle, Big).
class AreaMoveBuff : public BaseBuff {
 public:
  using BaseBuff::BaseBuff;
  std::vector<engine::Ref<EnemyUnit>> _list;
  engine::Vec3 tempVec{0};

 protected:
  // The entry for the unit's weight class; 0 for other classes and missing entries.
  static float ByWeight(const std::vector<float>& values, const EnemyUnit& enemy);
  void SelectMovable(bool aliveOnly);
};

class Repelbuff : public AreaMoveBuff {
 public:
  using AreaMoveBuff::AreaMoveBuff;
  std::vector<float> repelValue;

  engine::Vec3 GetRepelValue(const engine::GameObject* target, engine::Vec3 dir) const;
  engine::Vec3 GetVector3Offset(const engine::GameObject* obj) const override;
  void SelectTargets() { SelectMovable(false); }
  void Init() override;
  void UpdatePS() override;
};

class GravityBuff : public AreaMoveBuff {
 public:
  using AreaMoveBuff::AreaMoveBuff;
  std::vector<float> gravityValue;

  float GetSlowValue(const engine::GameObject* obj) const;
  engine::Vec3 GetVector3Offset(const engine::GameObject* obj) const override;
  void SelectTargets() { SelectMovable(true); }
  void Init() override;
  void UpdatePS() override;
  void UpdateHurt() override;
};

// HitFly and HitFlyEx: how far and how high a launch goes.
class LaunchBuffBase : public BaseBuff {
 public:
  using BaseBuff::BaseBuff;
  float minDistance = 1;
  float maxDistance = 20;
  float minHighValue = 0.1f;
  float maxHighValue = 1.5f;
  float rotateSpeed = 0.5f;

 protected:
  // Reads the four values of tweenParam2; a short list is reported and its missing
  // entries keep the values above.
  void ReadLaunchValues();
  // Nearer `from` means further and higher.
  void GetValues(const engine::GameObject* obj, engine::Vec3 from, float& distance, float& high) const;
};

class HitFlyBuff : public LaunchBuffBase {
 public:
  using LaunchBuffBase::LaunchBuffBase;
  std::vector<engine::Ref<BaseController>> _list;

  void SelectTargets();
  void GetValues(const engine::GameObject* obj, float& distance, float& high) const {
    LaunchBuffBase::GetValues(obj, InitPos, distance, high);
  }
  void Init() override;
  void UpdatePS() override;
};

class HitFlyEx : public LaunchBuffBase {
 public:
  using LaunchBuffBase::LaunchBuffBase;
  engine::Ref<EnemyUnit> enemy;

  // Measured from the player's vehicle.
  void GetValues(const engine::GameObject* obj, float& distance, float& high) const;
  void Init() override;
  void UpdatePS() override;
};

class HitDownBuff : public BaseBuff {
 public:
  using BaseBuff::BaseBuff;
  engine::Ref<EnemyUnit> enemy;
  void Init() override;
  void UpdatePS() override;
};

// Markers: units ask for them by kind.
class UnBreakSkillBuff : public BaseBuff {
 public:
  using BaseBuff::BaseBuff;
};
class UnPushBuff : public BaseBuff {
 public:
  using BaseBuff::BaseBuff;
};
class UnSelectBuff : public BaseBuff {
 public:
  using BaseBuff::BaseBuff;
};
class UnHitDownBuff : public BaseBuff {
 public:
  using BaseBuff::BaseBuff;
};
