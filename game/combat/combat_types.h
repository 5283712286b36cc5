#pragma once
// The enumerations that travel with hits and describe a unit's state, with the
// numbers they are stored under in the tables.
#include <cstdint>
#include <map>
#include <string>

enum class eStrikeAttackType {
  eStrikeAttackType_None = 0,
  eStrikeAttackType_CarWeapon = 1,
  eStrikeAttackType_BuffHurt = 2,
  eStrikeAttackType_CarBumb = 3,
  eStrikeAttackType_CarSprint = 4,
  eStrikeAttackType_Npc = 5,
  eStrikeAttackType_Ground = 6,
  eStrikeAttackType_BuffAdd = 7,
  eStrikeAttackType_EvnObjectHit = 8,
  eStrikeAttackType_ColliderDamageHit = 9,
};

enum class eDamagePowerType {
  eDamageType_Common = 0,
  eDamageType_Group = 1,
  eDamageType_Small = 2,
  eDamageType_Mid = 3,
  eDamageType_Big = 4,
};

enum class ReleaserType { eNpc = 0, ePlayerSkill = 1, eWeapon = 2, eEvnObject = 3 };

enum class eHurtNumType {
  eHurtNumType_None = 0,
  eHurtNumType_Normal = 1,
  eHurtNumType_Crit = 2,
  eHurtNumType_Health = 3,
  eHurtNumType_Invincible = 4,
  eHurtNumType_Environment = 5,
};

enum class eCarBumpState {
  eCarBumpState_None = 0,
  eCarBumpState_Push = 1,
  eCarBumpState_HitFly = 2,
  eCarBumpState_HitDown = 3,
  eCarBumpState_HitShake = 4,
};

enum class Camp { None = 0, Enemy = 1, Player = 2 };

enum class eControllerType {
  eControllerType_None = 0,
  eControllerType_Player = 1,
  eControllerType_GroupEnemy = 2,
  eControllerType_MidEnemy = 3,
  eControllerType_BigEnemy = 4,
  eControllerType_StaticEnemy = 5,
  eControllerType_HitObject = 6,
};

enum class MonsterWeightType { Error = 0, Small = 1, Middle = 2, Big = 3, None = 4, EnvObject = 5 };

enum class eGroundDamageType { eGroundDamageType_Fire = 0, eGroundDamageType_Daze = 1 };

// The buff kinds; each value builds one class (see buff_mgr.h).
enum class BuffType {
  None = 0,
  Flame = 1,
  Freeze = 2,
  Repel = 3,
  Gravity = 4,
  Ejector = 5,
  Stun = 6,
  Scope = 7,
  Vulnerable = 8,
  HitFly = 9,
  Invincible = 10,
  UnBreakSkill = 11,
  UnPush = 12,
  UnSelect = 13,
  UnHitDown = 14,
  Lightning = 15,
  HitDown = 16,
  HitFlyEx = 17,
  SlowDown = 18,
  DamageAdd = 19,
  CancelTransform = 20,
  StunBreakSkill = 21,
  ChangeProperty = 22,
};
inline constexpr int kBuffTypeCount = 22;

enum class BuffIncomeType {
  BuffIncomeType_None = 0,
  BuffIncomeType_Increase = 1,
  BuffIncomeType_decrease = 2,
  BuffIncomeType_Max = 3,
};

enum eBuffTargetType {
  eBuffTargetType_All = -1,
  eBuffTargetType_Player = 0,
  eBuffTargetType_EnemySmall = 1,
  eBuffTargetType_EnemyMid = 2,
  eBuffTargetType_EnemyBig = 3,
  eBuffTargetType_EnemyStatic = 4,
  eBuffTargetType_EnvObject = 5,
};

// A ground zone's cooldown on one unit, per kind of zone.
struct stGroundDamageData {
  bool bGroundHit = false;
  void Reset() { bGroundHit = false; }
};

namespace Property {
// A weapon's bonus against one weight class, and the trap it leaves at a kill.
struct WeightTypeKillInfo {
  float AddDamage = 0;
  std::string GroundDamageModel;
};
using WeightTypeKillValues = std::map<MonsterWeightType, WeightTypeKillInfo>;
class WeaponProperty;
}  // namespace Property
