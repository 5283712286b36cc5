#pragma once
// One weapon accessory as a weapon holds it: the group the player picked, resolved
// to the accessory row that belongs to the weapon's base item.
//
//   auto acc = std::make_shared<Property::AccessoriesProperty>();
//   acc->init(groupID);          // the group row
//   acc->InitData(baseWeaponID); // the group's entry for that weapon
//
// An accessory that does not resolve keeps kind, property type and parameters at
// 0 or empty, so it changes nothing; it still counts as taken.
#include <cstdint>
#include <string>
#include <vector>

#include "game/combat/combat_types.h"
#include "game/data/property_base.h"

struct TableweaponAccessories;
struct TableAccessorieGroup;

namespace Property {

enum class eAccessoriesTriggerType {
  eAccessoriesTriggerType_None = 0,
  eAccessoriesTriggerType_HitTarget = 1,
  eAccessoriesTriggerType_CritTarget = 2,
  eAccessoriesTriggerType_KillTarget = 3,
};

enum class eAccessoriesType {
  eAccessoriesType_None = 0,
  eAccessoriesType_AddBuff = 1,
  eAccessoriesType_ChangeWeaponProperty = 2,
  eAccessoriesType_ChangeBuffID = 3,
  eAccessoriesType_ChangeBuffProperty = 4,
  eAccessoriesType_AddAttackCountEffect = 5,
  eAccessoriesType_AddAttackCountBullet = 6,
  eAccessoriesType_AddTrap = 7,
};

enum class eChangeBuffPropertyType {
  eChangeBuffPropertyType_Min = 0,
  eChangeBuffPropertyType_AddTriggerBuff = 1,
  eChangeBuffPropertyType_GravityOverload = 2,
  eChangeBuffPropertyType_AddBuffRange = 3,
};

enum class eAccessoriesSecondaryAttribute {
  eSecondaryAttributeNone = 0,
  eAddWeaponHurt = 1,
  eAddWeaponFireRate = 2,
  eAddWeaponCritRate = 3,
  eAddWeaponCritHurt = 4,
  eAddBulletLifeTime = 5,
};

// Which number of the weapon (or its projectile) a property change touches.
enum class eChangePropertyType {
  eChangePropertyType_None = 0,
  eChangePropertyType_CritHurt = 1,
  eChangePropertyType_CritRate = 2,
  eChangePropertyType_CarArmor = 3,
  eChangePropertyType_ChangeRange = 4,
  eChangePropertyType_FireRate = 5,
  eChangePropertyType_FlyTime = 6,
  eChangePropertyType_Capacity = 7,
  eChangePropertyType_ReloadTime = 8,
  eChangePropertyType_Continuous = 9,
  eChangePropertyType_CurReloadTime = 10,
  eChangePropertyType_MissileBoomEffect = 11,
  eChangePropertyType_BulletScatter = 12,
  eChangePropertyType_CriticaAcross = 13,
  eChangePropertyType_RangeCritical = 14,
  eChangePropertyType_BulletHitSplit = 15,
  eChangePropertyType_Fastlock = 16,
  eChangePropertyType_WeightTypeKiller = 17,
  eChangePropertyType_AddAttackDistance = 18,
  eChangePropertyType_AddAttackRange = 19,
  eChangePropertyType_AddBulletLifeTime = 20,
  eChangePropertyType_AddBulletForceExplodedTime = 21,
  eChangePropertyType_KillEnemyAddGroundDamage = 22,
  eChangePropertyType_HitTerrainRebound = 23,
  eChangePropertyType_HitTerrainEffect = 24,
  eChangePropertyType_TrackingTarget = 25,
  eChangePropertyType_MultpleShoot = 26,
  eChangePropertyType_PriorityLockTarget = 27,
  eChangePropertyType_AccumulateAttack = 28,
  eChangePropertyType_KillReward = 29,
  eChangePropertyType_TrackTargetRange = 30,
  eChangePropertyType_AddRangeDamage = 31,
  eChangePropertyType_SetBulletFlyEffect = 32,
  eChangePropertyType_HoveringMissileFollowOwner = 33,
  eChangePropertyType_HoveringMissileAccumulate = 34,
  eChangePropertyType_AddDamage = 35,
  eChangePropertyType_BulletAlwaysAcross = 36,
  eChangePropertyType_AddFlySplitBullet = 37,
  eChangePropertyType_BulletThroughTheWall = 38,
  eChangePropertyType_HitTerrainReboundAndSplit = 39,
  eChangePropertyType_ReduceShootingAccuracy = 40,
};

class AccessoriesProperty : public PropertyBase {
 public:
  const TableweaponAccessories* m_table = nullptr;
  const TableAccessorieGroup* m_GroupCfg = nullptr;
  uint32_t ID = 0;       // accessory row ID; 0 until resolved
  uint32_t GroupID = 0;  // the group picked
  eAccessoriesTriggerType TriggerType = eAccessoriesTriggerType::eAccessoriesTriggerType_None;
  eChangePropertyType PropertyType = eChangePropertyType::eChangePropertyType_None;
  eAccessoriesType AccessoriesType = eAccessoriesType::eAccessoriesType_None;
  int Quality = 0;  // display grade, from the group
  eChangeBuffPropertyType ChangeBuffPropertyType = eChangeBuffPropertyType::eChangeBuffPropertyType_Min;
  int MaxCount = 0;         // how often the group may be taken, from the group
  std::vector<float> Rate;  // trigger chance as a fraction: one value, or one per weight class Small..None
  std::string icon;         // from the group
  std::vector<float> Param;
  std::string stringParam;
  eAccessoriesSecondaryAttribute SecondaryAttributeType = eAccessoriesSecondaryAttribute::eSecondaryAttributeNone;
  float SecondaryAttributeParam = 0;

  // Keeps the group ID and looks its row up.
  void init(uint32_t id) override;
  // Resolves the group's accessory row for a weapon's base weapon ID.
  void InitData(uint32_t weaponID);
  // Copies the resolved row and the group's display values.
  void InitProperty();
  // The chance roll of a kill-triggered trap against a unit of that weight class.
  bool IsTrigger(MonsterWeightType weighttype) const;
};

}  // namespace Property
