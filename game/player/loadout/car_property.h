#pragma once
// The stats of the car the player drives. The player's actor keeps one record for
// its whole life and re-binds it with init(carID) for every car model it builds.
// HP and skill attack are sums over the car row, the car level, the equipment, the
// car's growth and the current pilot, read from the loadout when computed:
//
//   MaxHP       = MaxHp + LevelHpValue x level + equipment Hp + growth Hp + pilot HP
//   SkillAttack = SkillAttack + LevelSkillHurtValue x level + equipment + growth + pilot skill
//
// A pilot must be chosen before init. Coins of the battle, armour, invulnerability
// and the car-mode traps are the battle's and survive init.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "game/data/property_base.h"

struct TableCar;
class MainPlayerLogic;

namespace Property {

class HurtNumInfo;

class CarProperty : public PropertyBase {
 public:
  const TableCar* m_carCfg = nullptr;  // null when no row has CarID
  uint32_t CarID = 0;
  int GoldCionCount = 0;  // coins picked up this battle; the result window cashes them
  float HealthHpValue = 0;
  float CurArmor = 0;  // the actor and buffs change it
  float MaxArmor = 0;
  float CurSprintArmor = 0;
  float MaxSprintArmor = 0;
  float MaxSpeedLimit = 0;  // robot walking speed, km/h
  float SteerSpeed = 0;     // robot turn rate
  float ReduceDamageRatio = 0;
  float WeaponAttackRate = 0;
  float SkillAttack = 0;
  bool IsInvulnerable = false;
  int WeaponMountPointCount = 0;
  float InitialMaxHP = 0;  // before any in-battle change
  bool IsAlive = false;
  uint32_t SkillID = 0;
  engine::Vec3 CarSize{0};
  std::shared_ptr<HurtNumInfo> hurtNumInfo;
  bool ActiveCarStateWeapon = false;            // weapons fire on through a skill that stops them
  float AddTransformShieldTime = 0;             // seconds added to the shield after a skill
  std::vector<float> CarStateTrapDuration;      // parallel to CarStateTrapModels
  std::vector<std::string> CarStateTrapModels;  // no empty and no repeated name
  float SprintMaxLimit = 0;

  float CurHP() const { return curHP_; }
  void SetCurHP(float value) { curHP_ = value; }
  float MaxHP() const { return maxHP_; }
  void SetMaxHP(float value) { maxHP_ = value; }
  // The saved current car's level; 1 without a current car.
  int CarLevel() const;

  void init(uint32_t id) override;
  void initProperty();
  void InitHurtNumInfo();
  float GetInitialMaxHP() const;
  // A full heal at the new maximum.
  void ResetHp();
  void ResetSkillAttack();
  void AddCarStateTrap(const std::string& trapModel, float duration);
  void ClearCarStateTrap();

 private:
  float curHP_ = 0;
  float maxHP_ = 0;
};

}  // namespace Property
