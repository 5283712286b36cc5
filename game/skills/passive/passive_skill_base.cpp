/*
 * Holds the state and switching rules that passive skills share, and the factory that turns a type
 * into a skill object. init loads the record and takes the combat actor from player, so player has
 * to be set first. After that SetSkillActive moves bActive and AddCount folds in a re-pick; both
 * call virtual hooks through which derived classes do their own work. The effect helpers keep one
 * pooled object per skill, while Car and CarRecord look the owner up again at each call and give
 * null when there is none.
 */
#include "game/skills/passive/passive_skill_base.h"

#include <functional>

#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/core/blog.h"
#include "game/core/game_pool.h"
#include "game/data/tables.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/skills/passive/attached_object_skills.h"
#include "game/skills/passive/trap_laser_skills.h"
#include "game/skills/passive/vehicle_skills.h"
#include "game/skills/passive/weapon_stat_skills.h"

PassiveSkillBase::~PassiveSkillBase() = default;

// An ID of 0 only logs and leaves property unset, which is why the other methods test property
// before using it. A non-zero ID that has no row still creates a property, but one whose m_table
// is null, so code that reads the row has to check both.
void PassiveSkillBase::init(uint32_t id) {
  ID = id;
  if (id != 0) {
    property = std::make_unique<Property::PassiveSkillsProperty>();
    property->init(id);
    PassiveSkillDatas.clear();
    SkillCount = 1;
    if (MainPlayerLogic* owner = player.Get()) targetController = owner->_CarController();
  } else {
    BLog::LogError("初始化被动技能数据，ID不能为0！");
  }
  if (!player) BLog::LogError("初始化被动技能 角色为空!");
}

// OnReset runs only when an active skill is switched on again. An override of it may call
// SetSkillActive(false): that inner call has active false, so it cannot come back into the reset
// branch and recurse.
void PassiveSkillBase::SetSkillActive(bool active) {
  if (bActive && active) {
    // A reset may switch the skill off on the way; it ends active all the same.
    OnReset();
    bActive = true;
    return;
  }
  if (!bActive && !active) return;
  bActive = active;
}

// The record grows before the hooks run, so they already see the new total: with row data 0.2, the
// first re-pick makes SkillCount 2 and PassiveSkillData 0.4. A hook that wants only this pick's
// share must read m_table->data instead. For any other relation nothing changes and the caller
// gets false.
bool PassiveSkillBase::AddCount() {
  if (!property || property->eRelation != ePassiveSkillRelation::ePassiveSkillRelation_Add) return false;
  SkillCount += 1;
  property->AddData();
  OnEquipChange();
  if (HasTrigger(ePassiveSkillTriggerType::ePassiveSkillTriggerType_Buy)) AddSkllData();
  return true;
}

// Skills triggered by the pick are left out even when their row has an effectType, since they stay
// on for good.
bool PassiveSkillBase::IsShowEffect() const {
  return bActive && property && property->m_table &&
         !property->HasTriggerType(ePassiveSkillTriggerType::ePassiveSkillTriggerType_Buy) &&
         property->m_table->effectType > 0;
}

engine::GameObject* PassiveSkillBase::SkillEffectObj() {
  if (engine::GameObject* held = m_SkillEffectObj.Get()) return held;
  engine::GameObject* effect = nullptr;
  if (HasSkillEffect())
    effect = GameEffectPool::I().GetEffectObject(property->PassiveSkillEffect, GameEffectType::GameEffectType_Normal);
  if (!effect) {
    BLog::LogError("被动技能特效配置错误 ID:{}", ID);
    return nullptr;
  }
  MainPlayerLogic* owner = player.Get();
  engine::GameObject* car = owner ? owner->CarObject() : nullptr;
  // Pooled objects may carry a pose from earlier use, so the local pose is zeroed after parenting
  // to put the effect at the car's origin. Without a car it gets no parent.
  effect->transform().SetParent(car ? &car->transform() : nullptr, false);
  effect->transform().SetLocalPose(engine::Vec3(0), engine::math::Identity());
  m_SkillEffectObj = effect;
  return effect;
}

bool PassiveSkillBase::HasSkillEffect() const {
  return property && !property->PassiveSkillEffect.empty() && property->PassiveSkillEffect != "null";
}

void PassiveSkillBase::ShowSkillEffect(bool show) {
  if (!HasSkillEffect()) return;
  if (engine::GameObject* effect = SkillEffectObj()) effect->SetActive(show);
}

void PassiveSkillBase::DestroySkillEffect() {
  // Asking HasSkillEffect first keeps a row without an effect from logging a configuration error
  // on removal.
  engine::GameObject* effect = HasSkillEffect() ? SkillEffectObj() : nullptr;
  if (effect && effect->IsAlive()) engine::Application::Current().world().Destroy(effect);
  m_SkillEffectObj = nullptr;
}

bool PassiveSkillBase::HasTrigger(ePassiveSkillTriggerType type) const {
  return property && property->HasTriggerType(type);
}

NewCarController* PassiveSkillBase::Car() const {
  MainPlayerLogic* owner = player.Get();
  return owner ? owner->_CarController() : nullptr;
}

Property::CarProperty* PassiveSkillBase::CarRecord() const {
  MainPlayerLogic* owner = player.Get();
  return owner ? owner->CarProperty() : nullptr;
}

float PassiveSkillBase::StepTime() { return engine::Application::Current().world().clock().physicsStep; }

// The object comes back bare, with no player and no property, so it does nothing useful until
// init. A type that came from a table cast can hold any number; those without a case end in
// default, and the caller has to handle the null.
std::shared_ptr<PassiveSkillBase> CreatePassPassiveSkill(ePassiveSkillType type) {
  using enum ePassiveSkillType;
  switch (type) {
    case ePassiveSkillType_SprintCount: return std::make_shared<SkillAddDash>();
    case ePassiveSkillType_ReloadAll: return std::make_shared<SkillReloadAll>();
    case ePassiveSkillType_SprintCrit: return std::make_shared<SkillDashCrit>();
    case ePassiveSkillType_SprintDamageUp: return std::make_shared<SkillDashDamage>();
    case ePassiveSkillType_DashShield: return std::make_shared<SkillDashShield>();
    case ePassiveSkillType_AccelerateDashCD: return std::make_shared<SkillAccelerateDashCD>();
    case ePassiveSkillType_ReduceDamage: return std::make_shared<SkillReduceDamage>();
    case ePassiveSkillType_FreeRefresh: return std::make_shared<SkillFreeRefresh>();
    case ePassiveSkillType_LowHealthHighDamage: return std::make_shared<SkillLowHealthHighDamage>();
    case ePassiveSkillType_Invulnerable: return std::make_shared<SkillInvulnerable>();
    case ePassiveSkillType_LowSpeedCrit: return std::make_shared<SkillLowSpeedCritical>();
    case ePassiveSkillType_ReverseReloadTime: return std::make_shared<SkillReverseReloadTime>();
    case ePassiveSkillType_ChangeMaxHP: return std::make_shared<SkillChangeMaxHP>();
    case ePassiveSkillType_ActiveCarWeapon: return std::make_shared<SkillActiveCarWeapon>();
    case ePassiveSkillType_CarAddFireTrap: return std::make_shared<SkillCarStateAddFireTrap>();
    case ePassiveSkillType_ChangeFireSpeed: return std::make_shared<SkillChangeFireSpeed>();
    case ePassiveSkillType_AddTransformShieldTime: return std::make_shared<SkillAddPlayerTransformShieldTime>();
    case ePassiveSkillType_LowSpeedFireSpeed: return std::make_shared<SkillLowSpeedFireSpeed>();
    case ePassiveSkillType_AddRebirthCount: return std::make_shared<SkillAddRebrith>();
    case ePassiveSkillType_AddWeaponAccessories: return std::make_shared<SkillAddWeaponAccessories>();
    case ePassiveSkillType_TransformAddRangeBuff: return std::make_shared<SkillPlayerTransformAddRangeBuff>();
    case ePassiveSkillType_DashBlade: return std::make_shared<SkillDashBlade>();
    case ePassiveSkillType_Broaden: return std::make_shared<SkillDashBroaden>();
    case ePassiveSkillType_Mould: return std::make_shared<SkillTransEndAddMould>();
    case ePassiveSkillType_TransJumpATK: return std::make_shared<SkillTransEndJumpATK>();
    case ePassiveSkillType_ShadowCar: return std::make_shared<SkillDashShadowCar>();
    case ePassiveSkillType_LaserGun: return std::make_shared<SkillStopWalkLaserGun>();
    default: return nullptr;
  }
}
