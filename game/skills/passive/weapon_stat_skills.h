#pragma once
// Passive skills that change a number of every mounted weapon: its shot interval,
// critical rate, damage or next reload, and the one that forces a reload of all.
//
// A boost works from the weapon's live number when it switches on and remembers
// how much it changed each weapon's record; switching off, an equipment change or
// the skill's removal takes exactly that amount back from that record. So
// accessories, buffs and other skills that changed the number meanwhile are kept,
// and a boost never compounds into the number it restores. Weapons with the same
// weapon ID take the result computed for the first of them (in mount order).
#include <cstdint>
#include <memory>
#include <vector>

#include "game/skills/passive/passive_skill_base.h"

namespace Property {
class WeaponProperty;
}

class WeaponStatSkill : public PassiveSkillBase {
 public:
  void init(uint32_t id) override;
  // Restores the weapons, rebuilds the table from the weapons now mounted and, when
  // active, applies itself to them.
  void OnEquipChange() override;
  void OnRemove() override;
  void SetSkillActive(bool active) override;
  // One pair per mounted weapon: its number now and the number the skill would make it.
  void InitPassiveSkillData();

 protected:
  // The weapon number this skill rewrites.
  virtual float& Stat(Property::WeaponProperty& weapon) const = 0;
  // What the number becomes while the skill is active, from the weapon as it is.
  virtual float Boosted(const Property::WeaponProperty& weapon) const = 0;
  // Writes the boost; the reload skill writes outright instead (WritesOutright).
  virtual bool WritesOutright() const { return false; }
  virtual float Restored(const Property::WeaponProperty& weapon) const {
    (void)weapon;
    return 0;
  }
  // Runs when a boost has just been written.
  virtual void OnApplied() {}

  void Apply();
  void TakeBack();

 private:
  struct Applied {
    std::weak_ptr<Property::WeaponProperty> record;
    float amount = 0;
  };
  std::vector<Applied> applied_;
};

// A boost that lasts the row's data seconds once switched on.
class TimedWeaponStatSkill : public WeaponStatSkill {
 public:
  void init(uint32_t id) override;
  void Update() override;
  void AddSkllData() override;
  void OnEquipChange() override;
  void OnReset() override;
  float m_ActiveTime = 0;

 protected:
  void OnApplied() override { m_ActiveTime = 0; }
};

// Shot interval x conditionData, not below the weapon row's minFireRate.
class SkillChangeFireSpeed : public TimedWeaponStatSkill {
 protected:
  float& Stat(Property::WeaponProperty& weapon) const override;
  float Boosted(const Property::WeaponProperty& weapon) const override;
};

// Critical rate raised by conditionData of itself.
class SkillDashCrit : public TimedWeaponStatSkill {
 protected:
  float& Stat(Property::WeaponProperty& weapon) const override;
  float Boosted(const Property::WeaponProperty& weapon) const override;
};

// Damage x data while health is at most conditionData of the maximum.
class SkillLowHealthHighDamage : public WeaponStatSkill {
 public:
  void Update() override;
  void OnReset() override { SetSkillActive(false); }

 protected:
  float& Stat(Property::WeaponProperty& weapon) const override;
  float Boosted(const Property::WeaponProperty& weapon) const override;
};

// Switched on while the car is at most conditionData km/h fast.
class LowSpeedWeaponStatSkill : public WeaponStatSkill {
 public:
  void Update() override;
  void OnReset() override { SetSkillActive(false); }
};

// Critical rate raised by data of itself while slow.
class SkillLowSpeedCritical : public LowSpeedWeaponStatSkill {
 protected:
  float& Stat(Property::WeaponProperty& weapon) const override;
  float Boosted(const Property::WeaponProperty& weapon) const override;
};

// Shot interval x data while slow.
class SkillLowSpeedFireSpeed : public LowSpeedWeaponStatSkill {
 protected:
  float& Stat(Property::WeaponProperty& weapon) const override;
  float Boosted(const Property::WeaponProperty& weapon) const override;
};

// The next reload takes ReloadTime x data; a finished reload is back to ReloadTime.
class SkillReverseReloadTime : public WeaponStatSkill {
 protected:
  float& Stat(Property::WeaponProperty& weapon) const override;
  float Boosted(const Property::WeaponProperty& weapon) const override;
  bool WritesOutright() const override { return true; }
  float Restored(const Property::WeaponProperty& weapon) const override;
};

// Empties every magazine and reloads all weapons in a moment.
class SkillReloadAll : public PassiveSkillBase {
 public:
  static constexpr float kQuickReloadSeconds = 0.3f;
  void SetSkillActive(bool active) override;
};
