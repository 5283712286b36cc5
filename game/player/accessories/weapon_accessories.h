#pragma once
// What accessories do to a weapon's live settings. A picked group is added to a
// weapon with AddAccessories; the accessory joins the weapon's list first, then
// acts: at once (property changes, buff changes, every-Nth-shot effects) or later
// (hit and critical buffs, kill rewards). Every kind ends with its secondary
// attribute. The changes last until the weapon's settings are rebuilt.
//
//   WeaponAccessories::AddAccessories(*weapon, groupID);
//
// Projectile changes on a weapon without a projectile (BulletID 0) are skipped:
// there is no projectile record to change.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/combat/combat_types.h"
#include "game/player/accessories/accessories_property.h"

namespace Property {
class WeaponProperty;
}  // namespace Property

namespace WeaponAccessories {

// Adds group `id` to the weapon and applies it; returns the accessory taken. A
// weapon that takes over the accessories of the one mounted before it passes
// applyCarWide false: the car-wide armour was given when the group was picked.
std::shared_ptr<Property::AccessoriesProperty> AddAccessories(Property::WeaponProperty& weapon, uint32_t id,
                                                              bool applyCarWide = true);
// One property change; also what a kill-triggered accessory repeats at each kill.
void ChangeWeaponProperty(Property::WeaponProperty& weapon, const Property::AccessoriesProperty& ap);
void AddWeaponSecondaryAttribute(Property::WeaponProperty& weapon, const Property::AccessoriesProperty& ap);
void ChangeBuffProperty(Property::WeaponProperty& weapon, const Property::AccessoriesProperty& ap);
void ChangeBuff_AddTriggerBuff(Property::WeaponProperty& weapon, int buffID, const std::string& stringParam);
void ChangeBuff_GravityOverload(Property::WeaponProperty& weapon, int buffID, const std::string& stringParam);
// `oriBuffs` with `addBuff` merged in: a held buff of the same line goes up a level
// (or stays at its last), a new line is appended. A new list.
std::vector<int> AddTriggerBuff(const std::vector<int>& oriBuffs, int addBuff);

// The kill-triggered accessories, in the order taken.
std::vector<std::shared_ptr<Property::AccessoriesProperty>> getKillRewardAccessories(
    const Property::WeaponProperty& weapon);
int GetAccessorieCountByType(const Property::WeaponProperty& weapon, Property::eChangePropertyType type);
int GetAccessorieCountByID(const Property::WeaponProperty& weapon, uint32_t id);
// Index of the every-Nth-shot entry firing that projectile; -1 when none (or for ID 0).
int GetAttackCountBullet(const Property::WeaponProperty& weapon, uint32_t bulletID);
// Index of the every-Nth-shot effect with that buff (or, for buff 0, that effect
// model up to its last three characters); -1 when none.
int HasAttackCountEffect(const Property::WeaponProperty& weapon, uint32_t buffid, const std::string& effectModel);

}  // namespace WeaponAccessories
