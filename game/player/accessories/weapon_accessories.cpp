/*
 * Applies a taken accessory by writing its result straight into the weapon's numbers, its own buff
 * copies and its projectile record. AddAccessories is the entry: it resolves the pick, lists it on
 * the weapon, sends it by kind to a handler and applies the secondary attribute last. Handlers
 * that grow with repeated picks count that list, so the pick has to be in it before they run. Some
 * changes add to the present value while others are worked out again from the table row and the
 * count, so the order of picks can matter.
 */
#include "game/player/accessories/weapon_accessories.h"

#include <algorithm>
#include <cmath>

#include "engine/base/value.h"
#include "game/combat/base_controller.h"  // the buff headers need the unit whole
#include "game/combat/buffs/buff_mgr.h"
#include "game/combat/buffs/damage_buffs.h"
#include "game/combat/projectiles/bullet_property.h"
#include "game/core/blog.h"
#include "game/core/scene_mgr.h"
#include "game/data/data_cache.h"
#include "game/data/tables.h"
#include "game/player/accessories/accessories_property.h"
#include "game/player/loadout/car_property.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/weapons/weapon_property.h"

namespace WeaponAccessories {

using Property::AccessoriesProperty;
using Property::eAccessoriesSecondaryAttribute;
using Property::eAccessoriesTriggerType;
using Property::eAccessoriesType;
using Property::eChangeBuffPropertyType;
using Property::eChangePropertyType;
using Property::WeaponProperty;

namespace {

// The accessories taken. The weapon makes its list on first use, which changes
// nothing a reader could see, so a reader may ask a const weapon.
const std::vector<std::shared_ptr<AccessoriesProperty>>& Taken(const WeaponProperty& weapon) {
  return const_cast<WeaponProperty&>(weapon).AccessoriesPropertys();
}

// Values that the tables write as floats but mean as whole numbers.
int Int(float value) { return static_cast<int>(value); }
// Half-way values go to the even neighbour.
int Nearest(float value) { return static_cast<int>(std::nearbyint(value)); }

// Unreadable text counts as 0, so where the number is added, as in LengthenRange, the old value
// stays.
float ParseNumber(std::string_view text) {
  float value = 0;
  return engine::ParseFloat(engine::Trim(text), value) ? value : 0;
}
int ParseWhole(std::string_view text) {
  int64_t value = 0;
  return engine::ParseInt(engine::Trim(text), value) ? static_cast<int>(value) : 0;
}

// The weapon's projectile record, or null for a weapon that hits at once: its
// projectile changes have nothing to change.
Property::BulletProperty* Projectile(WeaponProperty& weapon) {
  // BulletID decides, so a record on a weapon whose BulletID is 0 is not used.
  return weapon.BulletID == 0 ? nullptr : weapon.m_BulletProperty.get();
}

// The first pick sets times, attack value and effect; later picks raise only AttackValue and reset
// the running time and damage. With Param {1, 50, 3}, two picks give an attack value of 100 while
// the times stay 1 and 3. An existing record is changed in place, so every holder of the pointer
// sees it. Callers must have checked that Param has three values.
std::shared_ptr<Property::AccumulateInfo> StackAccumulate(std::shared_ptr<Property::AccumulateInfo> info,
                                                          const AccessoriesProperty& ap) {
  if (info) {
    info->AttackValue += ap.Param[1];
    info->AccumulateUpdateTime = 0;
    info->AccumulateDamage = 0;
    return info;
  }
  info = std::make_shared<Property::AccumulateInfo>();
  info->EnterAccumulateTime = ap.Param[0];
  info->AttackValue = ap.Param[1];
  info->MaxAccumulateTime = ap.Param[2];
  info->AccumulateEffectName = ap.stringParam;
  return info;
}

// The map is made on first use, so the pointer stays null until an accessory here needs it.
Property::WeightTypeKillValues& KillValues(WeaponProperty& weapon) {
  if (!weapon.WeightTypeKillValues) weapon.WeightTypeKillValues = std::make_shared<Property::WeightTypeKillValues>();
  return *weapon.WeightTypeKillValues;
}

// The weapon's own copy of an attack buff; null when it has none under that key.
TableBuff* HeldBuff(WeaponProperty& weapon, int key) { return weapon.GetAttackBuffByID(key).get(); }

// Puts a copy under `key`, in the place of the one held there or at the end.
void PutAttackBuff(WeaponProperty& weapon, int key, const TableBuff& row) {
  // The weapon gets its own copy because later accessories write into it, and the table row must
  // stay as it is for other users.
  auto copy = std::make_shared<TableBuff>(Property::PropertysExtents::Clone(row));
  for (auto& held : weapon.AttackBuffs)
    if (held.id == key) {
      // Replacing the row keeps the entry's place in the list, but a raw pointer from HeldBuff may
      // dangle afterwards.
      held.row = std::move(copy);
      return;
    }
  weapon.AttackBuffs.push_back({key, std::move(copy)});
}

void RemoveAttackBuff(WeaponProperty& weapon, int key) {
  std::erase_if(weapon.AttackBuffs, [key](const WeaponProperty::AttackBuff& held) { return held.id == key; });
}

// The text holds two lists, one number per range band: "1,2;3,4" adds 1 and 2 to the two values of
// rangeValue1, and 3 and 4 to those of rangeValue2.
void LengthenRange(WeaponProperty& weapon, const AccessoriesProperty& ap) {
  if (ap.stringParam.empty()) return;
  const std::vector<std::string_view> parts = engine::Split(ap.stringParam, ';');
  Property::WeaponRangeInfo* range = weapon.weaponRange.get();
  const size_t bands = range ? range->rangeValue1.size() : 0;
  std::vector<std::vector<std::string_view>> numbers;
  for (std::string_view part : parts) numbers.push_back(engine::Split(part, ','));
  // The number of lists is tested first, so numbers[1] is read only when it exists. A wrong count
  // of numbers is logged but does not stop the change; only a missing second list does.
  if (parts.size() != 2 || numbers[0].size() != bands || numbers[1].size() != bands)
    BLog::LogError("挂件<{}> 参数配置错误", ap.ID);
  if (parts.size() < 2) return;
  if (range) {
    // Both bounds are needed: surplus numbers are ignored, and bands without a number keep their
    // value.
    for (size_t i = 0; i < numbers[0].size() && i < range->rangeValue1.size(); ++i)
      range->rangeValue1[i] += ParseNumber(numbers[0][i]);
    for (size_t i = 0; i < numbers[1].size() && i < range->rangeValue2.size(); ++i)
      range->rangeValue2[i] += ParseNumber(numbers[1][i]);
  }
  // The level and the reset flag are set even for a weapon without range info.
  weapon.AttackDistanceLevel += 1;
  weapon.bResetWeaponRange = true;
}

// The held copy of a buff row is raised to its next level, carrying its trigger lists.
void UpgradeAttackBuff(WeaponProperty& weapon, int key) {
  const TableBuff* held = HeldBuff(weapon, key);
  if (!held) return;
  // The next level is asked for by the held row's own ID, not by the key. The key stays what it
  // was at the first pick, so later accessories still find the buff under it after several
  // upgrades.
  const int next = BuffMgr::BuffLevelUP(held->ID);
  if (next <= 0) return;
  BLog::LogError("buff升级 id:{}", next);
  const TableBuff* row = Table::DataCache::Get<TableBuff>(next);
  if (!row) return;
  TableBuff copy = *row;
  // These lists may hold buffs that accessories added to the held copy, which the table row of the
  // next level would not know about. They must be read before PutAttackBuff, which replaces the
  // row that held points to.
  copy.TriggerStartAddBuffIDs = held->TriggerStartAddBuffIDs;
  copy.TriggerEndAddBuffIDs = held->TriggerEndAddBuffIDs;
  copy.TriggerHurtAddBuffIDs = held->TriggerHurtAddBuffIDs;
  PutAttackBuff(weapon, key, copy);
}

void AddBuffs(WeaponProperty& weapon, const AccessoriesProperty& ap) {
  if (ap.TriggerType == eAccessoriesTriggerType::eAccessoriesTriggerType_CritTarget) {
    // Crit buffs are a plain list of IDs: nothing is looked up or upgraded, and a buff taken twice
    // stands in it twice.
    for (float value : ap.Param) weapon.CritBuff.push_back(Int(value));
    return;
  }
  if (ap.TriggerType != eAccessoriesTriggerType::eAccessoriesTriggerType_HitTarget) return;
  for (float value : ap.Param) {
    // The first time a buff is named it is added under its own ID; each further time raises the
    // held copy by one level. Param {500, 500} would thus add buff 500 and upgrade it at once. IDs
    // of 0 or below and IDs without a row are skipped.
    const int b = Int(value);
    const TableBuff* row = b > 0 ? Table::DataCache::Get<TableBuff>(b) : nullptr;
    if (!row) continue;
    if (!weapon.HasAttackBuffByID(b))
      PutAttackBuff(weapon, b, *row);
    else
      UpgradeAttackBuff(weapon, b);
  }
}

void ChangeBuffID(WeaponProperty& weapon, const AccessoriesProperty& ap) {
  if (ap.Param.size() != 2) return;
  const int from = Int(ap.Param[0]), to = Int(ap.Param[1]);
  if (from <= 0 || to <= 0 || weapon.AttackBuffs.empty()) return;
  if (!weapon.HasAttackBuffByID(from)) return;
  // The target row is looked up before anything is removed, so an unknown target leaves the weapon
  // with its old buff.
  const TableBuff* row = Table::DataCache::Get<TableBuff>(to);
  if (!row) return;
  RemoveAttackBuff(weapon, from);
  // A weapon already holding the target keeps its own (maybe upgraded) copy.
  if (!weapon.HasAttackBuffByID(to)) PutAttackBuff(weapon, to, *row);
}

// Param is the attack count, the buff ID and a flag that is on above 0. Each pick appends an
// effect of its own with its counter at the maximum; nothing is merged with earlier ones.
void AddAttackCountEffect(WeaponProperty& weapon, const AccessoriesProperty& ap) {
  if (ap.Param.size() != 3) return;
  if (!weapon.AttackCountEffects) weapon.AttackCountEffects.emplace();
  Property::AttackCountEffect effect;
  effect.CurCount = effect.MaxCount = Int(ap.Param[0]);
  effect.BuffID = static_cast<uint32_t>(Int(ap.Param[1]));
  effect.ExChangeAtkEffect = ap.Param[2] > 0;
  if (!ap.stringParam.empty()) effect.EffectModel = ap.stringParam;
  weapon.AttackCountEffects->push_back(std::move(effect));
}

// Param is the attack count, the projectile ID, the cut in the count for each repeated pick, and a
// flag that is on above 0. The flag and the effect model are taken from the pick that creates the
// entry.
void AddAttackCountBullet(WeaponProperty& weapon, const AccessoriesProperty& ap) {
  if (ap.Param.size() != 4) return;
  if (!weapon.AttackCountEffects) weapon.AttackCountEffects.emplace();
  const int found = GetAttackCountBullet(weapon, static_cast<uint32_t>(Int(ap.Param[1])));
  if (found < 0) {
    Property::AttackCountEffect effect;
    effect.Bullet = std::make_shared<Property::BulletProperty>();
    effect.Bullet->init(static_cast<uint32_t>(Int(ap.Param[1])));
    effect.CurCount = effect.MaxCount = Int(ap.Param[0]);
    effect.ExChangeAtkEffect = ap.Param[3] > 0;
    if (!ap.stringParam.empty()) effect.EffectModel = ap.stringParam;
    weapon.AttackCountEffects->push_back(std::move(effect));
    return;
  }
  // The same projectile again: it comes more often.
  Property::AttackCountEffect& effect = (*weapon.AttackCountEffects)[found];
  // With Param {5, 300, 2, 0} the picks give 5, 3, 1 and then stay at 1, the least allowed.
  effect.MaxCount = std::max(1, effect.MaxCount - Int(ap.Param[2]));
  // The counter starts again at the new maximum, otherwise it could stand above it.
  effect.CurCount = effect.MaxCount;
}

}  // namespace

std::shared_ptr<AccessoriesProperty> AddAccessories(WeaponProperty& weapon, uint32_t id, bool applyCarWide) {
  auto ap = std::make_shared<AccessoriesProperty>();
  ap->init(id);
  ap->InitData(weapon.InitialItemID);
  // The pick is listed before it is applied because the handlers count it: the first pick must be
  // counted as 1. One that did not resolve is listed too, and its kind None makes the switch do
  // nothing.
  weapon.AccessoriesPropertys().push_back(ap);
  switch (ap->AccessoriesType) {
    case eAccessoriesType::eAccessoriesType_AddBuff: AddBuffs(weapon, *ap); break;
    case eAccessoriesType::eAccessoriesType_ChangeWeaponProperty:
      // A property change tied to a kill is only kept in the list here; getKillRewardAccessories
      // hands it out.
      if (ap->TriggerType == eAccessoriesTriggerType::eAccessoriesTriggerType_KillTarget) break;
      // The armour change goes to the player's car and not to this weapon, so applying the same
      // pick again would add to the car a second time. Passing false for applyCarWide leaves it
      // out.
      if (!applyCarWide && ap->PropertyType == eChangePropertyType::eChangePropertyType_CarArmor) break;
      ChangeWeaponProperty(weapon, *ap);
      break;
    case eAccessoriesType::eAccessoriesType_ChangeBuffID: ChangeBuffID(weapon, *ap); break;
    case eAccessoriesType::eAccessoriesType_ChangeBuffProperty: ChangeBuffProperty(weapon, *ap); break;
    case eAccessoriesType::eAccessoriesType_AddAttackCountEffect: AddAttackCountEffect(weapon, *ap); break;
    case eAccessoriesType::eAccessoriesType_AddAttackCountBullet: AddAttackCountBullet(weapon, *ap); break;
    case eAccessoriesType::eAccessoriesType_AddTrap:
    case eAccessoriesType::eAccessoriesType_None: break;  // these act at a kill
  }
  // This runs for every kind, kill-triggered ones included, and after the main change, so it works
  // on the raised value. With a table hurt of 100, an AddDamage of 0.5 gives 150 and a secondary
  // 0.1 then gives 165.
  AddWeaponSecondaryAttribute(weapon, *ap);
  return ap;
}

// The accessory must already be in the weapon's list, since several cases use taken - 1 as the
// number of earlier picks. Most cases ask for a certain number of parameters and leave their
// values alone when it does not fit.
void ChangeWeaponProperty(WeaponProperty& weapon, const AccessoriesProperty& ap) {
  const std::vector<float>& p = ap.Param;
  const size_t n = p.size();
  const TableWeapon* row = weapon.m_WeaponCfg;
  Property::BulletProperty* shot = Projectile(weapon);
  // This counts by property type over all groups, so two different groups with the same type raise
  // each other's step.
  const int taken = GetAccessorieCountByType(weapon, ap.PropertyType);
  switch (ap.PropertyType) {
    case eChangePropertyType::eChangePropertyType_None:
    case eChangePropertyType::eChangePropertyType_KillReward: break;
    case eChangePropertyType::eChangePropertyType_CritHurt:
      if (n >= 1) weapon.CritHurt += p[0];
      break;
    case eChangePropertyType::eChangePropertyType_CritRate:
      if (n >= 1) weapon.CritRate += p[0];
      break;
    // Without a player or a car nothing happens. The ratio adds up on the car over all its
    // weapons.
    case eChangePropertyType::eChangePropertyType_CarArmor:
      if (n >= 1)
        if (MainPlayerLogic* player = SceneMgr::I().MainPlayer())
          if (Property::CarProperty* car = player->CarProperty()) car->ReduceDamageRatio += p[0];
      break;
    case eChangePropertyType::eChangePropertyType_ChangeRange:
      if (n >= 1) weapon.RangeId = Int(p[0]);
      break;
    case eChangePropertyType::eChangePropertyType_FireRate:
      if (n >= 1) {
        // The rate is multiplied, then held at the row's least value: 0.5 times 0.8 gives 0.4,
        // which a least of 0.45 lifts to 0.45. Without a weapon row the floor is 0. Landing
        // exactly on the floor is logged as well.
        weapon.FireRate *= p[0];
        const float least = row ? row->minFireRate : 0;
        if (weapon.FireRate <= least) {
          weapon.FireRate = least;
          BLog::LogError("挂件修改武器射速数值不能超过最小射速");
        }
      }
      break;
    case eChangePropertyType::eChangePropertyType_FlyTime:
      if (n >= 1) weapon.bulletFlyTime += p[0];
      break;
    case eChangePropertyType::eChangePropertyType_Capacity:
      if (n >= 1) weapon.Capacity += Int(p[0]);
      break;
    case eChangePropertyType::eChangePropertyType_ReloadTime:
      // Both times take the scaled ReloadTime, so 2.0 times 0.8 leaves both at 1.6, whatever
      // CurReloadTime was before.
      if (n >= 1) weapon.ReloadTime = weapon.CurReloadTime = weapon.ReloadTime * p[0];
      break;
    case eChangePropertyType::eChangePropertyType_Continuous:
      if (n == 2) {
        // The newest pick's rate replaces the old one, while the counts add up.
        weapon.continuousFireRate = p[0];
        weapon.continuous += Int(p[1]);
      }
      break;
    case eChangePropertyType::eChangePropertyType_CurReloadTime:
      // Only the current time moves, and it stops at 0; ReloadTime keeps its value.
      if (n >= 1) weapon.CurReloadTime = std::max(0.0f, weapon.CurReloadTime + p[0]);
      break;
    case eChangePropertyType::eChangePropertyType_MissileBoomEffect:
      // Effects collect in one comma-separated text: "a" and then "b" gives "a,b".
      if (shot)
        shot->bulletDeadEffect =
            shot->bulletDeadEffect.empty() ? ap.stringParam : shot->bulletDeadEffect + "," + ap.stringParam;
      break;
    case eChangePropertyType::eChangePropertyType_BulletScatter:
      // Four parameters are a start count, a start range and the step of each for every further
      // pick: {3, 20, 2, 5} gives 3 and 20 at first, then 5 and 25. The sum is cut to a whole
      // number only at the end, so a count step of 0.5 shows at every second further pick.
      if (n == 4) {
        weapon.ScatterShootCount = Int(p[0] + p[2] * static_cast<float>(taken - 1));
        weapon.ScatterShootRange = p[1] + p[3] * static_cast<float>(taken - 1);
      } else if (n == 2) {
        // Two parameters are steps on top of the table row, counted for every pick: a row count of
        // 3 with a step of 1 gives 5 after two picks. The row itself must already scatter.
        if (row && row->ScatterShootCount > 1) {
          weapon.ScatterShootCount = row->ScatterShootCount + taken * Int(p[0]);
          weapon.ScatterShootRange = row->ScatterShootRange + p[1] * static_cast<float>(taken);
        } else {
          BLog::LogError("修改武器分裂数量挂件出错，武器表中默认分裂数量不能为1");
        }
      }
      // These limits hold for both forms and also run when the parameter count fits neither: at
      // least one shot, and a range of 10 in place of a negative one.
      weapon.ScatterShootCount = std::max(1, weapon.ScatterShootCount);
      if (weapon.ScatterShootRange < 0) weapon.ScatterShootRange = 10;
      break;
    case eChangePropertyType::eChangePropertyType_CriticaAcross:
      if (n == 3) {
        // The type belongs to the weapon and is set even when there is no projectile record to
        // take the other two values.
        weapon.BulletAcrossType = static_cast<eBulletAcrossType>(Int(p[0]));
        if (shot) shot->SetCriteriaAcrossBulletID(p[1], p[2]);
      }
      break;
    case eChangePropertyType::eChangePropertyType_RangeCritical:
      if (n == 2) {
        // The distance is replaced by the newest pick, while the bonus adds up.
        weapon.RangeCriticalDis = Int(p[0]);
        weapon.RangeCriticalValue += p[1];
      }
      break;
    case eChangePropertyType::eChangePropertyType_BulletHitSplit:
      if (n == 4 && shot) {
        shot->SetHitCreateBulletID(p[0]);
        // The count is worked out from the number of picks, not from the present value: a count of
        // 2 with a step of 1 gives 4 at the third pick.
        shot->BulletSplitCount = Int(p[1]) + (taken - 1) * Int(p[3]);
        shot->BulletSplitAngle = Int(p[2]);
        // A given text replaces the whole layer list; an empty one keeps the layers the projectile
        // has.
        if (!ap.stringParam.empty()) {
          shot->bulletSplitHitLayers.clear();
          for (std::string_view layer : engine::Split(ap.stringParam, ','))
            shot->bulletSplitHitLayers.emplace_back(layer);
        }
      }
      break;
    case eChangePropertyType::eChangePropertyType_Fastlock:
      if (n == 1) weapon.FastLockValue += Int(p[0]);
      break;
    case eChangePropertyType::eChangePropertyType_WeightTypeKiller:
      // Param is read in pairs of weight class and bonus, so {1, 0.2, 4, 0.5} raises classes 1 and
      // 4. A last number without a partner is ignored.
      for (size_t i = 0; i + 1 < n; i += 2) {
        const auto type = static_cast<MonsterWeightType>(Int(p[i]));
        auto& values = KillValues(weapon);
        if (auto found = values.find(type); found != values.end())
          found->second.AddDamage += p[i + 1];
        else
          values[type].AddDamage = p[i + 1];
      }
      break;
    case eChangePropertyType::eChangePropertyType_AddAttackDistance: LengthenRange(weapon, ap); break;
    case eChangePropertyType::eChangePropertyType_AddAttackRange:
      if (n == 1) {
        weapon.EjectAngle += p[0];
        weapon.AttackRangeLevel += 1;
        weapon.bResetWeaponRange = true;
      }
      break;
    case eChangePropertyType::eChangePropertyType_AddBulletLifeTime:
      if (n == 1 && shot) shot->SetBulletDisappearTime(shot->bulletDisappearTime + p[0]);
      break;
    case eChangePropertyType::eChangePropertyType_AddBulletForceExplodedTime:
      BLog::LogError("改类型已经废弃,请检查挂件表 ID:{}", ap.ID);
      break;
    case eChangePropertyType::eChangePropertyType_KillEnemyAddGroundDamage:
      if (n >= 1 && !ap.stringParam.empty()) {
        auto& values = KillValues(weapon);
        // A missing class gets a new entry, while an existing one keeps its AddDamage. The newest
        // model replaces an older one.
        for (float value : p) values[static_cast<MonsterWeightType>(Int(value))].GroundDamageModel = ap.stringParam;
      }
      break;
    case eChangePropertyType::eChangePropertyType_HitTerrainRebound:
      if (n == 2 && shot) {
        // The test is on the projectile's present count, not on picks. From 0, Param {2, 1} gives
        // 2, then 3, then 4; a projectile that already rebounds gets the step of 1 from the first
        // pick on.
        if (shot->HitReboundMaxCount != 0) {
          shot->HitReboundMaxCount += Nearest(p[1]);
        } else {
          shot->HitReboundMaxCount = Nearest(p[0]);
          // The layer is filled in only when none is set, so one the projectile already has is
          // kept.
          if (shot->HitReboundLayer == 0) shot->SetHitReboundLayer();
        }
      }
      break;
    case eChangePropertyType::eChangePropertyType_HitTerrainEffect:
      if (!ap.stringParam.empty() && shot) shot->HitTerrainExplodedEffect = ap.stringParam;
      break;
    case eChangePropertyType::eChangePropertyType_TrackingTarget:
      if (n == 5 && shot) {
        // All the tracking values are replaced, TrackRange included, which the TrackTargetRange
        // case adds to.
        shot->IsTrackTarget = true;
        shot->DelayTrackTime = p[0];
        shot->LockTargetDeltaTime = p[1];
        shot->TrackRange = p[2];
        shot->RotateSpeed = p[3];
        shot->MaxTrackTime = p[4];
      }
      break;
    case eChangePropertyType::eChangePropertyType_MultpleShoot:
      if (n == 2) {
        weapon.ShootCount += Int(p[0]);
        weapon.MultpleShootBulletDistance = p[1];
      }
      break;
    case eChangePropertyType::eChangePropertyType_PriorityLockTarget:
      if (n >= 1) {
        // The newest pick's list replaces the earlier one and keeps the order given in Param.
        weapon.PriorityLockTargetTypes.clear();
        for (float value : p) weapon.PriorityLockTargetTypes.push_back(static_cast<MonsterWeightType>(Int(value)));
      }
      break;
    case eChangePropertyType::eChangePropertyType_AccumulateAttack:
      // The check for three parameters guards StackAccumulate, which reads Param[0] to Param[2]
      // unchecked.
      if (n == 3) weapon.AccumulateInfo = StackAccumulate(weapon.AccumulateInfo, ap);
      break;
    case eChangePropertyType::eChangePropertyType_TrackTargetRange:
      if (n == 1 && shot) shot->TrackRange += p[0];
      break;
    case eChangePropertyType::eChangePropertyType_AddRangeDamage:
      if (n == 3 && shot) {
        // Shots in flight share the record: a raised bonus is a new one.
        auto bonus = std::make_shared<ScopeBuffDamageAddInfo>();
        // The first pick gives the base plus one step, later ones a step each: {5, 0.1, 0.05}
        // gives 0.15, then 0.2, then 0.25. NeedCount stays as the existing bonus has it.
        if (shot->RangeDamageAddInfo) {
          *bonus = *shot->RangeDamageAddInfo;
          bonus->DamageRate += p[2];
        } else {
          bonus->NeedCount = Int(p[0]);
          bonus->DamageRate = p[1] + p[2];
        }
        shot->RangeDamageAddInfo = std::move(bonus);
      }
      break;
    case eChangePropertyType::eChangePropertyType_SetBulletFlyEffect:
      if (!ap.stringParam.empty() && shot) shot->BulletFlyEffect = ap.stringParam;
      break;
    case eChangePropertyType::eChangePropertyType_HoveringMissileFollowOwner:
      if (n >= 1 && shot) {
        shot->DelayFollowTime = p[0];
        shot->IsMissileFollowOwner = true;
      }
      break;
    case eChangePropertyType::eChangePropertyType_HoveringMissileAccumulate:
      if (n == 3 && shot) shot->BulletAccumulateInfo = StackAccumulate(shot->BulletAccumulateInfo, ap);
      break;
    case eChangePropertyType::eChangePropertyType_AddDamage:
      // The share is taken from the table's hurt, so equal picks add equal amounts: a row of 100
      // with 0.2 gives 120, then 140.
      if (n == 1 && row) weapon.BaseHurt += row->baseHurt * p[0];
      break;
    case eChangePropertyType::eChangePropertyType_BulletAlwaysAcross:
      if (n == 1 && shot) {
        shot->IsHitDisappear = false;
        shot->HitAcrossDisappearTime += p[0];
      }
      break;
    case eChangePropertyType::eChangePropertyType_AddFlySplitBullet:
      if (n == 4 && shot) shot->LevelUpFlySplitBullet(p[0], Int(p[1]), Int(p[2]), p[3]);
      break;
    case eChangePropertyType::eChangePropertyType_BulletThroughTheWall: weapon.bThroughTheWall = true; break;
    case eChangePropertyType::eChangePropertyType_HitTerrainReboundAndSplit:
      if (n == 4 && shot) {
        // Only a projectile that does not rebound yet gets the count from here. Further picks
        // raise the split count below, not the rebounds.
        if (shot->HitReboundMaxCount == 0) {
          shot->HitReboundMaxCount = Nearest(p[0]);
          if (shot->HitReboundLayer == 0) shot->SetHitReboundLayer();
        }
        shot->SetHitReboundBulletID(p[1]);
        shot->BulletHitReboundSplitCount = Int(p[2]) + (taken - 1) * Int(p[3]);
      }
      break;
    case eChangePropertyType::eChangePropertyType_ReduceShootingAccuracy:
      // The angle starts from the row each time: a row value of 1 with Param {2, 0.5} gives 3,
      // then 3.5.
      if (n == 2 && row)
        weapon.ShootingDeflectionAngle = row->ShootingDeflectionAngle + p[0] + p[1] * static_cast<float>(taken - 1);
      break;
  }
}

void AddWeaponSecondaryAttribute(WeaponProperty& weapon, const AccessoriesProperty& ap) {
  const float f = ap.SecondaryAttributeParam;
  switch (ap.SecondaryAttributeType) {
    case eAccessoriesSecondaryAttribute::eSecondaryAttributeNone: break;
    // The share is taken from the present value, so picks compound: 100 with 0.1 gives 110, then
    // 121. The other cases here work the same way.
    case eAccessoriesSecondaryAttribute::eAddWeaponHurt: weapon.BaseHurt += weapon.BaseHurt * f; break;
    case eAccessoriesSecondaryAttribute::eAddWeaponFireRate:
      weapon.FireRate += weapon.FireRate * f;
      // A negative parameter lowers the rate, so the row's least value is enforced here as well.
      if (weapon.m_WeaponCfg) weapon.FireRate = std::max(weapon.FireRate, weapon.m_WeaponCfg->minFireRate);
      break;
    case eAccessoriesSecondaryAttribute::eAddWeaponCritRate: weapon.CritRate += weapon.CritRate * f; break;
    case eAccessoriesSecondaryAttribute::eAddWeaponCritHurt: weapon.CritHurt += weapon.CritHurt * f; break;
    case eAccessoriesSecondaryAttribute::eAddBulletLifeTime:
      if (Property::BulletProperty* shot = Projectile(weapon)) {
        const float t = shot->bulletDisappearTime;
        shot->SetBulletDisappearTime(t + t * f);
      }
      break;
  }
}

void ChangeBuffProperty(WeaponProperty& weapon, const AccessoriesProperty& ap) {
  if (ap.Param.size() != 1) return;
  // This is the key in AttackBuffs, so a buff that was upgraded since is still found under its
  // first ID.
  const int buffID = Nearest(ap.Param[0]);
  if (buffID <= 0) return;
  switch (ap.ChangeBuffPropertyType) {
    case eChangeBuffPropertyType::eChangeBuffPropertyType_AddTriggerBuff:
      ChangeBuff_AddTriggerBuff(weapon, buffID, ap.stringParam);
      break;
    case eChangeBuffPropertyType::eChangeBuffPropertyType_GravityOverload:
      ChangeBuff_GravityOverload(weapon, buffID, ap.stringParam);
      break;
    case eChangeBuffPropertyType::eChangeBuffPropertyType_AddBuffRange: {
      TableBuff* buff = HeldBuff(weapon, buffID);
      if (!buff) break;
      // The text is a range step, then the effects by pick. With "2;a,b" the first pick adds 2 and
      // shows a, the second adds 2 and shows b, and a third adds 2 and keeps b.
      const std::vector<std::string_view> parts = engine::Split(ap.stringParam, ';');
      if (parts.size() != 2) break;
      buff->range += ParseNumber(parts[0]);
      const std::vector<std::string_view> effects = engine::Split(parts[1], ',');
      // Picks are counted by group here, not by property type, and the current pick is included.
      const int picks = GetAccessorieCountByID(weapon, ap.GroupID);
      // The group's n-th pick shows the n-th effect.
      if (picks >= 1 && picks <= static_cast<int>(effects.size())) buff->effctModel = std::string(effects[picks - 1]);
      break;
    }
    case eChangeBuffPropertyType::eChangeBuffPropertyType_Min: break;
  }
}

void ChangeBuff_AddTriggerBuff(WeaponProperty& weapon, int buffID, const std::string& stringParam) {
  TableBuff* buff = HeldBuff(weapon, buffID);
  if (!buff) return;
  // Each entry is a list number and a buff ID: "1,301;3,302" adds 301 to the start list and 302 to
  // the hurt list. A malformed entry is logged and the rest still apply.
  for (std::string_view entry : engine::Split(stringParam, ';')) {
    const std::vector<std::string_view> parts = engine::Split(entry, ',');
    if (parts.size() != 2) {
      BLog::LogError("添加BUFF触发的BUFF配置错误 id:{}", buffID);
      continue;
    }
    const int list = ParseWhole(parts[0]);
    const int added = ParseWhole(parts[1]);
    switch (list) {
      case 1: buff->TriggerStartAddBuffIDs = AddTriggerBuff(buff->TriggerStartAddBuffIDs, added); break;
      case 2: buff->TriggerEndAddBuffIDs = AddTriggerBuff(buff->TriggerEndAddBuffIDs, added); break;
      case 3: buff->TriggerHurtAddBuffIDs = AddTriggerBuff(buff->TriggerHurtAddBuffIDs, added); break;
      case 4: buff->TriggerCritAddBuffIDs = AddTriggerBuff(buff->TriggerCritAddBuffIDs, added); break;
      default: break;
    }
  }
}

void ChangeBuff_GravityOverload(WeaponProperty& weapon, int buffID, const std::string& stringParam) {
  TableBuff* buff = HeldBuff(weapon, buffID);
  if (!buff) return;
  // The three parts are the new hurt value, a buff for the hurt list and the projectile's hit
  // effect. The count is checked before any write, so bad text leaves the buff untouched.
  const std::vector<std::string_view> parts = engine::Split(stringParam, ',');
  if (parts.size() != 3) {
    BLog::LogError("重力过载属性配置错误");
    return;
  }
  buff->IsActive = false;
  buff->hurtValue = ParseNumber(parts[0]);
  buff->TriggerHurtAddBuffIDs = AddTriggerBuff(buff->TriggerHurtAddBuffIDs, ParseWhole(parts[1]));
  // A weapon without a projectile still gets the buff changes above.
  if (Property::BulletProperty* shot = Projectile(weapon)) shot->hitEffect = std::string(parts[2]);
}

// Returns a new list in which addBuff is either appended or, if one of its levels is already
// there, raised by one. If 301 levels up to 302, adding 301 to {301, 400} gives {400, 302}. The
// list passed in is not changed.
std::vector<int> AddTriggerBuff(const std::vector<int>& oriBuffs, int addBuff) {
  std::vector<int> result = oriBuffs;
  for (size_t i = 0; i < result.size(); ++i) {
    const TableBuff* row = Table::DataCache::Get<TableBuff>(result[i]);
    // Comparing BuffOriID and not the entry's own ID is what lets a raised entry be recognised.
    // Entries without a row stay in the list and are passed over.
    if (!row || row->BuffOriID != addBuff) continue;
    const int next = BuffMgr::BuffLevelUP(static_cast<uint32_t>(result[i]));
    // At the highest level the list comes back unchanged, so no second copy of the buff is added.
    if (next <= 0) return result;
    result.erase(result.begin() + static_cast<std::ptrdiff_t>(i));
    result.push_back(next);
    return result;
  }
  result.push_back(addBuff);
  return result;
}

std::vector<std::shared_ptr<AccessoriesProperty>> getKillRewardAccessories(const WeaponProperty& weapon) {
  std::vector<std::shared_ptr<AccessoriesProperty>> out;
  // The result shares the weapon's accessory objects, in the order they were taken, whatever their
  // kind.
  for (const auto& ap : Taken(weapon))
    if (ap->TriggerType == eAccessoriesTriggerType::eAccessoriesTriggerType_KillTarget) out.push_back(ap);
  return out;
}

int GetAccessorieCountByType(const WeaponProperty& weapon, eChangePropertyType type) {
  int count = 0;
  for (const auto& ap : Taken(weapon))
    if (ap->PropertyType == type) ++count;
  return count;
}

int GetAccessorieCountByID(const WeaponProperty& weapon, uint32_t id) {
  int count = 0;
  // GroupID is set by init, so a pick that found no row for the weapon is counted too.
  for (const auto& ap : Taken(weapon))
    if (ap->GroupID == id) ++count;
  return count;
}

int GetAttackCountBullet(const WeaponProperty& weapon, uint32_t bulletID) {
  if (bulletID == 0) {
    BLog::LogError("addAttackCountBullet bulletID == 0!");
    return -1;
  }
  if (!weapon.AttackCountEffects) return -1;
  const auto& effects = *weapon.AttackCountEffects;
  // The result is an index into AttackCountEffects and holds only while that list is unchanged.
  // Entries that carry just a buff have no Bullet and are skipped.
  for (size_t i = 0; i < effects.size(); ++i)
    if (effects[i].Bullet && effects[i].Bullet->bulletID == bulletID) return static_cast<int>(i);
  return -1;
}

int HasAttackCountEffect(const WeaponProperty& weapon, uint32_t buffid, const std::string& effectModel) {
  if (buffid == 0 && effectModel.empty()) {
    BLog::LogError("addAttackCountEffect buffid == 0 && effectModel is null");
    return -1;
  }
  if (!weapon.AttackCountEffects) return -1;
  const auto& effects = *weapon.AttackCountEffects;
  // Drops the last three characters, so "fx_01" and "fx_02" both become "fx" and count as the same
  // effect. A name shorter than that becomes empty.
  const auto stem = [](std::string_view name) { return name.substr(0, name.size() >= 3 ? name.size() - 3 : 0); };
  for (size_t i = 0; i < effects.size(); ++i) {
    // A buff ID other than 0 decides alone; the models are compared only when it is 0.
    const bool same = buffid == 0 ? stem(effects[i].EffectModel) == stem(effectModel) : effects[i].BuffID == buffid;
    if (same) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace WeaponAccessories
