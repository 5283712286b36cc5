#pragma once
// The numbers a Tablepassiveskills row uses to say what a passive skill is, how a
// second pick of it merges with the one held, and what switches it on and off.
#include <cstdint>

// Tablepassiveskills.type: which class a row makes. 0, 14 and anything above 28 make none.
enum class ePassiveSkillType : int32_t {
  ePassiveSkillType_None = 0,
  ePassiveSkillType_SprintCount = 1,
  ePassiveSkillType_ReloadAll = 2,
  ePassiveSkillType_SprintCrit = 3,
  ePassiveSkillType_SprintDamageUp = 4,
  ePassiveSkillType_DashShield = 5,
  ePassiveSkillType_AccelerateDashCD = 6,
  ePassiveSkillType_ReduceDamage = 7,
  ePassiveSkillType_FreeRefresh = 8,
  ePassiveSkillType_LowHealthHighDamage = 9,
  ePassiveSkillType_Invulnerable = 10,
  ePassiveSkillType_LowSpeedCrit = 11,
  ePassiveSkillType_ReverseReloadTime = 12,
  ePassiveSkillType_ChangeMaxHP = 13,
  ePassiveSkillType_CloseDistanceHighDamage = 14,
  ePassiveSkillType_ActiveCarWeapon = 15,
  ePassiveSkillType_CarAddFireTrap = 16,
  ePassiveSkillType_ChangeFireSpeed = 17,
  ePassiveSkillType_AddTransformShieldTime = 18,
  ePassiveSkillType_LowSpeedFireSpeed = 19,
  ePassiveSkillType_AddRebirthCount = 20,
  ePassiveSkillType_AddWeaponAccessories = 21,
  ePassiveSkillType_TransformAddRangeBuff = 22,
  ePassiveSkillType_DashBlade = 23,
  ePassiveSkillType_Broaden = 24,
  ePassiveSkillType_Mould = 25,
  ePassiveSkillType_TransJumpATK = 26,
  ePassiveSkillType_ShadowCar = 27,
  ePassiveSkillType_LaserGun = 28,
};

// Tablepassiveskills.relation: what a second pick of a held skill does.
enum class ePassiveSkillRelation : int32_t {
  ePassiveSkillRelation_None = 0,     // a second instance joins the list
  ePassiveSkillRelation_Add = 1,      // the held one counts one more pick and grows by the row's data
  ePassiveSkillRelation_UseMore = 2,  // the larger data stays
  ePassiveSkillRelation_UseLess = 3,  // the smaller data stays
  ePassiveSkillRelation_UseNew = 4,   // the new pick replaces the held one
};

// Tablepassiveskills.condition. Only RobotTransform and Reverse are switched from
// outside; the others label skills that switch themselves.
enum class ePassiveSkillCondition : int32_t {
  ePassiveSkillCondition_None = 0,
  ePassiveSkillCondition_RobotTransform = 1,
  ePassiveSkillCondition_Speed = 2,
  ePassiveSkillCondition_Reverse = 3,
  ePassiveSkillCondition_HpChange = 4,
  ePassiveSkillCondition_AfterTime = 5,
};

// Tablepassiveskills.TriggerType entries.
enum class ePassiveSkillTriggerType : int32_t {
  ePassiveSkillTriggerType_None = 0,
  ePassiveSkillTriggerType_Buy = 1,                // on for good from the pick
  ePassiveSkillTriggerType_TriggerIn = 2,          // follows the condition's state
  ePassiveSkillTriggerType_TriggerInTimeOut = 3,   // on when the condition begins, off by its own timer
  ePassiveSkillTriggerType_TriggerOutTimeOut = 4,  // on when the condition ends, off by its own timer
  ePassiveSkillTriggerType_Time = 5,
};

// One number a skill rewrote: what it was, what the skill made it, and the weapon
// (its weapon table ID) it belongs to; 0 for a number of the car or of the sprint.
struct stPassiveSkilldata {
  float basicdata = 0;
  float changedata = 0;
  uint32_t id = 0;
};
