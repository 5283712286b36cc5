#pragma once
// The property-change buff: changes a stat of its carrier while in force (a heal,
// maximum hit points, attack, critical chance or fire rate), at once and again
// every triggerTime; with IsResetValue, what it applied is taken back at its end.
//
// On the player's vehicle it changes the car record and every mounted weapon's
// record; on an enemy, the enemy's stats record. Weapon amounts are taken back
// from the record they were applied to: a weapon swapped in meanwhile never loses
// what it never got.
#include <memory>
#include <string>
#include <vector>

#include "game/combat/buffs/base_buff.h"

namespace Property {
class WeaponProperty;
}
class EnemyController;
class NewCarController;

enum class PropertyType { None = -1, Hp = 0, MaxHp = 1, Atk = 2, Crit = 3, FireSpeed = 4, Max = 5 };
std::string PropertyTypeName(PropertyType type);

class ChangePropertyBuff : public BaseBuff {
 public:
  using BaseBuff::BaseBuff;
  // What one slot has applied: slot 0 the unit's own stat, one slot per weapon.
  struct AppliedValue {
    float amount = 0;
    std::weak_ptr<Property::WeaponProperty> weapon;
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
  void SaveValue(float value, size_t index, std::shared_ptr<Property::WeaponProperty> weapon = nullptr);

 private:
  float Amount(float base) const { return IsModifyByPercentage ? ChangeValue * base : ChangeValue; }
  // The carrier as the vehicle actor (with its car record) or as an enemy (with its
  // stats record); null otherwise.
  NewCarController* Vehicle() const;
  EnemyController* Enemy() const;
  // Takes `amount` of hit points back: never below 1, never above the maximum.
  static void TakeBackHp(BaseController& unit, float amount);
};
