/*
 * Boosts one number on the records of mounted weapons while a passive skill is active, and gives
 * it back afterwards. SetSkillActive leads to Apply or TakeBack; a subclass names the number
 * through Stat and its raised value through Boosted, and applied_ carries each change from one to
 * the other. The table from InitPassiveSkillData decides which weapon IDs may be boosted. Timed
 * boosts end themselves in Update, while the health and speed boosts switch both ways there. The
 * quick reload stands apart and takes nothing back.
 */
#include "game/skills/passive/weapon_stat_skills.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "game/data/tables.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/weapons/weapon_controller.h"
#include "game/player/weapons/weapon_property.h"

// --- The shared mechanism ------------------------------------------------------------------

void WeaponStatSkill::init(uint32_t id) {
  PassiveSkillBase::init(id);
  // Comes after the base init because Boosted reads property without a null check.
  InitPassiveSkillData();
}

void WeaponStatSkill::InitPassiveSkillData() {
  PassiveSkillDatas.clear();
  MainPlayerLogic* owner = player.Get();
  if (!owner) return;
  for (auto& [index, data] : owner->CarweaponDatas()) {
    if (!data.property) continue;
    // Apply uses only the ID from this entry; it works the boost out again from the live record.
    PassiveSkillDatas.push_back({Stat(*data.property), Boosted(*data.property), data.weaponID});
  }
}

void WeaponStatSkill::SetSkillActive(bool active) {
  PassiveSkillBase::SetSkillActive(active);
  // Follows bActive as the base call left it, not the argument.
  if (bActive)
    Apply();
  else
    TakeBack();
}

void WeaponStatSkill::Apply() {
  MainPlayerLogic* owner = player.Get();
  if (!owner) return;
  // Switching on twice must not stack: an interval of 1.0 at x0.8 goes back to 1.0 and then to
  // 0.8, not on to 0.64.
  TakeBack();
  auto& mounts = owner->CarweaponDatas();
  // Every weapon of one weapon ID takes the number worked out for the first of
  // them, so all targets are worked out before any is written.
  std::vector<std::pair<std::shared_ptr<Property::WeaponProperty>, float>> targets;
  for (auto& [index, data] : mounts) {
    if (data.weaponID == 0 || !data.property) continue;
    const bool known = std::any_of(PassiveSkillDatas.begin(), PassiveSkillDatas.end(),
                                   [&](const stPassiveSkilldata& pair) { return pair.id == data.weaponID; });
    if (!known) continue;
    // This finds an entry every time, since the weapon in hand matches its own test; first is
    // therefore dereferenced unchecked.
    auto first = std::find_if(mounts.begin(), mounts.end(), [&](const auto& entry) {
      return entry.second.weaponID == data.weaponID && entry.second.property;
    });
    targets.emplace_back(data.property, Boosted(*first->second.property));
  }
  for (auto& [record, target] : targets) {
    float& stat = Stat(*record);
    // Amounts are kept per record: two weapons of one ID at 10 and 12, with a target of 15, store
    // 5 and 3 and later return to 10 and 12.
    const float amount = WritesOutright() ? 0 : target - stat;
    stat = target;
    applied_.push_back({record, amount});
  }
  // Reached even when no weapon matched. A timed boost switched on again at 3 of 5 seconds
  // therefore runs 5 more.
  OnApplied();
}

void WeaponStatSkill::TakeBack() {
  for (const Applied& change : applied_) {
    const std::shared_ptr<Property::WeaponProperty> record = change.record.lock();
    if (!record) continue;
    // Subtracting keeps later changes: 10 boosted to 15, then raised by 2 elsewhere, goes from 17
    // to 12. An outright write has no amount and asks Restored instead.
    if (WritesOutright())
      Stat(*record) = Restored(*record);
    else
      Stat(*record) -= change.amount;
  }
  // With the list empty, a second TakeBack changes nothing.
  applied_.clear();
}

void WeaponStatSkill::OnEquipChange() {
  // Must run before the table is rebuilt, or boosted numbers would be read as the plain ones.
  TakeBack();
  InitPassiveSkillData();
  if (bActive) Apply();
}

void WeaponStatSkill::OnRemove() { SetSkillActive(false); }

// --- Timed boosts -------------------------------------------------------------------------------

void TimedWeaponStatSkill::init(uint32_t id) {
  PassiveSkillBase::init(id);
  // Sets the duration from the row before the first Update can compare against it.
  AddSkllData();
  InitPassiveSkillData();
}

// These two last the row's data seconds, whatever skillDuration says.
void TimedWeaponStatSkill::AddSkllData() {
  if (property && property->m_table) property->PassiveSkillDuration = property->m_table->data;
}

void TimedWeaponStatSkill::Update() {
  if (!bActive || !property) return;
  m_ActiveTime += StepTime();
  if (m_ActiveTime < property->PassiveSkillDuration) return;
  m_ActiveTime = 0;
  SetSkillActive(false);
}

// A change of weapons ends a timed boost: the weapons get their numbers back and the
// table is built anew from those now mounted.
void TimedWeaponStatSkill::OnEquipChange() {
  OnReset();
  InitPassiveSkillData();
}

void TimedWeaponStatSkill::OnReset() {
  SetSkillActive(false);
  m_ActiveTime = 0;
}

// --- Self-switching boosts ----------------------------------------------------------------------

void SkillLowHealthHighDamage::Update() {
  BaseController* actor = targetController.Get();
  if (!actor || !property) return;
  // With conditionData 0.3 and a maximum of 200, the boost is on at 60 health or less.
  const bool low = actor->CurHP() <= actor->MaxHP() * property->PassiveSkillConditionData;
  // Acts only on a crossing, so the boost is not taken back and written again at each step.
  if (low != bActive) SetSkillActive(low);
}

void LowSpeedWeaponStatSkill::Update() {
  NewCarController* car = Car();
  if (!car || !property) return;
  const bool slow = car->GetCarSpeed() <= property->PassiveSkillConditionData;
  if (slow != bActive) SetSkillActive(slow);
}

// --- What each one rewrites ---------------------------------------------------------------------

float& SkillChangeFireSpeed::Stat(Property::WeaponProperty& weapon) const { return weapon.FireRate; }
float SkillChangeFireSpeed::Boosted(const Property::WeaponProperty& weapon) const {
  const float floor = weapon.m_WeaponCfg ? weapon.m_WeaponCfg->minFireRate : 0;
  // A smaller interval fires faster: 0.5 x 0.6 gives 0.3, but a minFireRate of 0.35 holds it at
  // 0.35.
  return std::max(weapon.FireRate * property->PassiveSkillConditionData, floor);
}

float& SkillDashCrit::Stat(Property::WeaponProperty& weapon) const { return weapon.CritRate; }
float SkillDashCrit::Boosted(const Property::WeaponProperty& weapon) const {
  // A rate of 0.2 with conditionData 0.5 becomes 0.3; a rate of 0 stays 0.
  return weapon.CritRate + weapon.CritRate * property->PassiveSkillConditionData;
}

float& SkillLowHealthHighDamage::Stat(Property::WeaponProperty& weapon) const { return weapon.BaseHurt; }
float SkillLowHealthHighDamage::Boosted(const Property::WeaponProperty& weapon) const {
  return weapon.BaseHurt * property->PassiveSkillData;
}

float& SkillLowSpeedCritical::Stat(Property::WeaponProperty& weapon) const { return weapon.CritRate; }
float SkillLowSpeedCritical::Boosted(const Property::WeaponProperty& weapon) const {
  // The share comes from data here, because conditionData already holds the speed limit.
  return weapon.CritRate + weapon.CritRate * property->PassiveSkillData;
}

float& SkillLowSpeedFireSpeed::Stat(Property::WeaponProperty& weapon) const { return weapon.FireRate; }
float SkillLowSpeedFireSpeed::Boosted(const Property::WeaponProperty& weapon) const {
  return weapon.FireRate * property->PassiveSkillData;
}

float& SkillReverseReloadTime::Stat(Property::WeaponProperty& weapon) const { return weapon.CurReloadTime; }
float SkillReverseReloadTime::Boosted(const Property::WeaponProperty& weapon) const {
  // Starts from ReloadTime, not the number being rewritten, so repeated activation cannot
  // compound: 3 seconds x 0.5 is 1.5 each time.
  return weapon.ReloadTime * property->PassiveSkillData;
}
float SkillReverseReloadTime::Restored(const Property::WeaponProperty& weapon) const { return weapon.ReloadTime; }

// --- The quick reload ---------------------------------------------------------------------------

void SkillReloadAll::SetSkillActive(bool active) {
  PassiveSkillBase::SetSkillActive(active);
  MainPlayerLogic* owner = player.Get();
  // Switching off does nothing, as no change is recorded to undo.
  if (!bActive || !owner) return;
  for (auto& [index, ref] : owner->Carweapons()) {
    engine::GameObject* weapon = ref.Get();
    WeaponController* ctrl = weapon ? weapon->GetComponent<WeaponController>() : nullptr;
    if (!ctrl || !ctrl->_WeaponProperty) continue;
    ctrl->_WeaponProperty->CurBulletCount = 0;
    ctrl->_WeaponProperty->CurReloadTime = kQuickReloadSeconds;
  }
}
