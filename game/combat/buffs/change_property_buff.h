#pragma once
// The property-change buff: changes a stat of its carrier while in force (a heal,
// maximum hit points, attack, critical chance or fire rate), at once and again
// every triggerTime; with IsResetValue, what it applied is taken back at its end.
//
// The carrier is reached through PropertyChangeCarrier, which the vehicle actor
// (car record and mounted weapons) and the enemy actor (its stats record)
// implement. Weapon amounts are taken back from the record they were applied to:
// a weapon swapped in meanwhile never loses what it never got.
#include <memory>
#include <string>
#include <vector>

#include "game/combat/buffs/base_buff.h"

enum class PropertyType { None = -1, Hp = 0, MaxHp = 1, Atk = 2, Crit = 3, FireSpeed = 4, Max = 5 };
std::string PropertyTypeName(PropertyType type);

// One mounted weapon's live settings: BaseHurt (Atk), CritRate (Crit), FireRate (FireSpeed).
class BuffWeaponStats {
 public:
  virtual ~BuffWeaponStats() = default;
  virtual float Get(PropertyType type) const = 0;
  virtual void Set(PropertyType type, float value) = 0;
  // InitialHurt, the row's critRate, the row's fireRate.
  virtual float Initial(PropertyType type) const = 0;
  virtual float MinFireRate() const = 0;
};

// The stats record of a carrier: Hp is its current hit points, MaxHp its maximum,
// Atk its damage value (enemies).
class PropertyChangeCarrier {
 public:
  virtual ~PropertyChangeCarrier() = default;
  virtual float Get(PropertyType type) const = 0;
  virtual void Set(PropertyType type, float value) = 0;
  // The initial maximum (Hp, MaxHp) and damage value (Atk) of its row.
  virtual float Initial(PropertyType type) const = 0;
  // The vehicle's weapons in the loadout's order, without empty mounts.
  virtual std::vector<std::shared_ptr<BuffWeaponStats>> MountedWeapons() { return {}; }
  // An enemy's damage boxes and weapons take its damage value.
  virtual void ResetDamage() {}
};

class ChangePropertyBuff : public BaseBuff {
 public:
  using BaseBuff::BaseBuff;
  // What one slot has applied: slot 0 the unit's own stat, one slot per weapon.
  struct AppliedValue {
    float amount = 0;
    std::weak_ptr<BuffWeaponStats> weapon;
  };

  PropertyType protertyType = PropertyType::None;
  float ChangeValue = 0;
  bool IsResetValue = false;
  bool IsModifyByPercentage = false;
  bool IsModifyByCurrent = false;
  std::vector<AppliedValue> values;

  void Init() override;
  void UpdatePS() override { ChangeProperty(true); }
  void Reset() override;
  bool AddBuffCount() override;
  // The end takes back what was applied, and only that.
  void OnBuffEnd() override { ChangeProperty(false); }

  void ChangeProperty(bool bChange);
  void ChangePlayerProperty();
  void ChangeNpcProperty();
  void ResetPlayerProperty();
  void ResetNpcProperty();
  void SaveValue(float value, size_t index, std::shared_ptr<BuffWeaponStats> weapon = nullptr);

 private:
  float Amount(float base) const { return IsModifyByPercentage ? ChangeValue * base : ChangeValue; }
  float ShareBase(const PropertyChangeCarrier& stats, PropertyType type) const;
  // Takes `amount` of hit points back from the record: never below 1, never above the maximum.
  static void TakeBackHp(PropertyChangeCarrier& stats, float amount);
  PropertyChangeCarrier* Stats() const;
};
