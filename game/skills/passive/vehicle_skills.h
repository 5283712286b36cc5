#pragma once
// Passive skills on the car, its sprint and its survival: sprint charges, sprint
// damage and recharge, the sprint shield, damage reduction, invulnerability,
// maximum health, the car-state weapon, the end-of-transform shield and extra
// revives. Two hold a place in the list and do nothing.
#include <cstdint>

#include "game/skills/passive/passive_skill_base.h"

// Extra sprint charges.
class SkillAddDash : public PassiveSkillBase {
 public:
  void AddSkllData() override;
  void SetSkillActive(bool active) override;
  void OnRemove() override;
};

// Raises the sprint's damage rate.
class SkillDashDamage : public PassiveSkillBase {
 public:
  void init(uint32_t id) override;
  void AddSkllData() override;
  void SetSkillActive(bool active) override;
  void OnRemove() override;
};

// A timed shield of the car record's sprint armour: while it holds armour it
// absorbs whole hits that the sprint's own armour leaves through.
class SkillDashShield : public PassiveSkillBase {
 public:
  // One of the player's shields is up.
  static bool Holds(const MainPlayerLogic& player);
  void init(uint32_t id) override;
  void AddSkllData() override;
  void SetSkillActive(bool active) override;
  void Update() override;
  void OnRemove() override;
  float m_ActiveTime = 0;
};

// A faster sprint recharge.
class SkillAccelerateDashCD : public PassiveSkillBase {
 public:
  void init(uint32_t id) override;
  void SetSkillActive(bool active) override;
  void OnRemove() override;
};

// Raises the car's damage reduction by its data at the pick while active, and
// takes back only what it added, so armour accessories picked meanwhile stay.
class SkillReduceDamage : public PassiveSkillBase {
 public:
  void init(uint32_t id) override;
  void SetSkillActive(bool active) override;
  void OnRemove() override;

 private:
  void TakeBack();
  float boost_ = 0;
  bool applied_ = false;
};

// Takes a place in the list, and in its row's pick limit.
class SkillFreeRefresh : public PassiveSkillBase {};

// conditionData seconds vulnerable, skillDuration seconds invulnerable, over and over.
class SkillInvulnerable : public PassiveSkillBase {
 public:
  void SetSkillActive(bool active) override;
  void Update() override;
  void OnReset() override { SetSkillActive(false); }
  void OnRemove() override;
  float m_ActiveTime = 0;
  float m_UpdateTime = 0;
};

// Adds data x the car row's health to the maximum and current health at each activation.
class SkillChangeMaxHP : public PassiveSkillBase {
 public:
  void AddSkllData() override;
  void SetSkillActive(bool active) override;
  void OnRemove() override;
};

// Weapons fire on through the active skills that stop them.
class SkillActiveCarWeapon : public PassiveSkillBase {
 public:
  void SetSkillActive(bool active) override;
  void OnRemove() override;
};

// Seconds added to the shield after an active skill.
class SkillAddPlayerTransformShieldTime : public PassiveSkillBase {
 public:
  void AddSkllData() override;
  void SetSkillActive(bool active) override;
  void OnRemove() override;
};

// Revives in place, each with conditionData of the maximum health.
class SkillAddRebrith : public PassiveSkillBase {
 public:
  void AddSkllData() override;
  void SetSkillActive(bool active) override;
  void OnRemove() override;
};

// Switched off: it only says so when active.
class SkillAddWeaponAccessories : public PassiveSkillBase {
 public:
  void AddSkllData() override;
  void SetSkillActive(bool active) override;
};
