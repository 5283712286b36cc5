#pragma once
// Rows of the tables behind weapons, projectiles, buffs, accessories, in-battle rewards,
// the player's skills, destructible objects and traps.
// Each row's fields are exactly its table's columns, in column order; a column
// that a row leaves out keeps the default. Rows are shared and read-only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/fields.h"

// One buff kind with its level.
struct TableBuff {
  uint32_t ID = 0;                              // buff ID
  std::string buffName;                         // name (shown in the buff controller's log)
  int32_t buffType = 0;                         // the buff kind, a BuffType value
  int32_t buffIncomeType = 0;                   // arrival rule applied by the buff controller when the buff is added
  float buffCDTime = 0;                         // seconds before a buff of the same kind may be added again; 0 = none
  bool IsResetBuff = false;                     // a new copy of the buff resets the running one
  float hurtValue = 0;                          // damage (or effect amount) of each tick
  float range = 0;                              // effect radius
  float hurtTime = 0;                           // seconds between damage ticks; 0 or less = no ticks
  float triggerTime = 0;                        // seconds between periodic triggers; 0 or less = none
  float duration = 0;                           // lifetime in seconds; negative = endless
  float rate = 0;                               // chance from 0 to 1 that the buff takes effect; 1 or more = always
  int32_t ejectMax = 0;                         // most targets that a chaining buff (lightning, ejector, flame) reaches
  int32_t ejectEach = 0;                        // targets chosen per ejection (ejector buff)
  std::vector<int32_t> TriggerStartAddBuffIDs;  // buff IDs added when the buff starts
  std::vector<int32_t> TriggerEndAddBuffIDs;    // buff IDs added when it ends
  std::vector<int32_t> TriggerHurtAddBuffIDs;   // buff IDs added at each damage
  std::vector<int32_t> TriggerCritAddBuffIDs;   // buff IDs added at a critical hit
  std::vector<int32_t> TargetType;              // the unit kinds that may receive the buff (tested at creation)
  float tweenParam1 = 0;  // first kind-specific parameter (for example the lightning damage coefficient)
  // kind-specific parameter list (for example the three repel values; the property-change amount first)
  std::vector<float> tweenParam2;
  std::vector<uint32_t> ExclusionBuffIDs;  // buff IDs that this buff excludes on the same unit
  bool deadEndBuff = false;                // the buff ends when its unit dies
  std::string buffNodeName;                // attach node of the buff's effects on the unit
  std::string BuffGetHitTrigger;           // animation trigger of the buff's effect when the unit is hit
  std::string effctHurtModel;              // effect at each damage it deals
  std::string effctCritModel;              // effect at each critical damage
  std::string effctModel;                  // effect shown while the buff lasts; empty = none
  bool isAttachToNode = false;             // the effect follows the attach node
  std::string BulletAddEffect;             // effect attached to a projectile that carries the buff
  bool IsActive = false;                   // the buff is in force (weapon changes switch it off)
  int32_t BuffOriID = 0;      // the buff ID that this trigger buff takes the place of, when a weapon change adds it
  int32_t BuffNextID = 0;     // buff ID of the next level (buff level-up)
  int32_t ChangeMatType = 0;  // material change used by the lightning buff
  std::string AnimatorTriggerName;     // animation trigger played on the unit
  int32_t BuffAddMaxChangeBuffID = 0;  // buff ID that takes over when the stacks are full; 0 = none
  std::string BuffAddEffect;           // effect shown when a stack is added
  std::string BuffAddFunction;         // rule for the value added per stack; its first character selects the rule
  int32_t MaxBuffAddCount = 0;         // most stacks
  std::string buffDesc;                // copied with the row, not otherwise read

  static constexpr std::string_view kTableName = "TableBuff";
  static uint32_t KeyOf(const TableBuff& row) { return row.ID; }
  static void Describe(engine::Fields<TableBuff>& f) {
    f.Add("ID", &TableBuff::ID);
    f.Add("buffName", &TableBuff::buffName);
    f.Add("buffType", &TableBuff::buffType);
    f.Add("buffIncomeType", &TableBuff::buffIncomeType);
    f.Add("buffCDTime", &TableBuff::buffCDTime);
    f.Add("IsResetBuff", &TableBuff::IsResetBuff);
    f.Add("hurtValue", &TableBuff::hurtValue);
    f.Add("range", &TableBuff::range);
    f.Add("hurtTime", &TableBuff::hurtTime);
    f.Add("triggerTime", &TableBuff::triggerTime);
    f.Add("duration", &TableBuff::duration);
    f.Add("rate", &TableBuff::rate);
    f.Add("ejectMax", &TableBuff::ejectMax);
    f.Add("ejectEach", &TableBuff::ejectEach);
    f.Add("TriggerStartAddBuffIDs", &TableBuff::TriggerStartAddBuffIDs);
    f.Add("TriggerEndAddBuffIDs", &TableBuff::TriggerEndAddBuffIDs);
    f.Add("TriggerHurtAddBuffIDs", &TableBuff::TriggerHurtAddBuffIDs);
    f.Add("TriggerCritAddBuffIDs", &TableBuff::TriggerCritAddBuffIDs);
    f.Add("TargetType", &TableBuff::TargetType);
    f.Add("tweenParam1", &TableBuff::tweenParam1);
    f.Add("tweenParam2", &TableBuff::tweenParam2);
    f.Add("ExclusionBuffIDs", &TableBuff::ExclusionBuffIDs);
    f.Add("deadEndBuff", &TableBuff::deadEndBuff);
    f.Add("buffNodeName", &TableBuff::buffNodeName);
    f.Add("BuffGetHitTrigger", &TableBuff::BuffGetHitTrigger);
    f.Add("effctHurtModel", &TableBuff::effctHurtModel);
    f.Add("effctCritModel", &TableBuff::effctCritModel);
    f.Add("effctModel", &TableBuff::effctModel);
    f.Add("isAttachToNode", &TableBuff::isAttachToNode);
    f.Add("BulletAddEffect", &TableBuff::BulletAddEffect);
    f.Add("IsActive", &TableBuff::IsActive);
    f.Add("BuffOriID", &TableBuff::BuffOriID);
    f.Add("BuffNextID", &TableBuff::BuffNextID);
    f.Add("ChangeMatType", &TableBuff::ChangeMatType);
    f.Add("AnimatorTriggerName", &TableBuff::AnimatorTriggerName);
    f.Add("BuffAddMaxChangeBuffID", &TableBuff::BuffAddMaxChangeBuffID);
    f.Add("BuffAddEffect", &TableBuff::BuffAddEffect);
    f.Add("BuffAddFunction", &TableBuff::BuffAddFunction);
    f.Add("MaxBuffAddCount", &TableBuff::MaxBuffAddCount);
    f.Add("buffDesc", &TableBuff::buffDesc);
  }
};

// One weapon at one level.
struct TableWeapon {
  bool isSell = false;                   // not read by the game
  uint32_t ID = 0;                       // weapon ID
  std::string Note;                      // not read by the game
  std::string weaponName;                // weapon name
  int32_t weaponSubType = 0;             // weapon family; the loadout keeps one weapon per family when it picks weapons
  uint32_t weaponBulletID = 0;           // Tablebullet ID of its projectile
  int32_t weaponBulletCount = 0;         // projectiles per shot
  float ChallengeWeaponRate = 0;         // damage factor in challenge levels
  int32_t rangeId = 0;                   // TableRange ID
  std::vector<int32_t> attackBuff;       // buff IDs carried by its hits
  int32_t weaponType = 0;                // weapon kind, a WeaponType value
  float baseHurt = 0;                    // damage at weapon level 0
  float levelHurtValue = 0;              // damage added per weapon level
  float carHurtCorrectionValue = 0;      // damage added per car level (scaled by the car's attack rate)
  float fireRate = 0;                    // seconds between shots
  float minFireRate = 0;                 // smallest shot interval that weapon changes may reach
  float critRate = 0;                    // critical-hit chance in percent
  float critHurt = 0;                    // extra damage factor of a critical hit (shown as (1 + critHurt) × 100 %)
  int32_t capacity = 0;                  // magazine size
  float ReloadTime = 0;                  // reload time in seconds
  float ejectAngle = 0;                  // ejection angle of the projectiles
  int32_t ScatterShootCount = 0;         // projectiles of a scatter shot
  float ScatterShootRange = 0;           // angle covered by a scatter shot
  int32_t ContinuousCount = 0;           // shots of a burst
  float ContinuousFireRate = 0;          // seconds between the shots of a burst
  int32_t AddShootCount = 0;             // extra parallel shots
  float MultpleShootBulletDistance = 0;  // spacing of parallel shots
  bool IsAutoAttack = false;             // fires without input
  bool IsAutoAim = false;                // aims at targets by itself
  bool IsLockTarget = false;             // keeps its target
  // chance that a kill by this weapon crushes the enemy; must be greater than 0 where crushing is configured
  float CrushRate = 0;
  int32_t CrushType = 0;              // kind of crush
  std::string TargetRandomValues;     // target-choice values, comma-separated
  float ShootingDeflectionAngle = 0;  // aim deviation angle
  // 1 = a player weapon (damage includes car and pilot bonuses); otherwise an enemy or object weapon
  int32_t weaponOwner = 0;
  int32_t WeaponLevel = 0;           // not read by the game
  uint32_t InitialWeaponID = 0;      // ID of the first level of this weapon line
  int32_t NextLevelNeedCoin = 0;     // coins for the next upgrade
  std::string LayeObstacleNames;     // comma-separated layer names that block its shots
  int32_t HitLevel = 0;              // strength of the hit reaction it causes on enemies
  int32_t WeaponSellPrice = 0;       // not read by the game
  int32_t WeaponBuyPrice = 0;        // not read by the game
  std::string weaponIcon;            // icon name in the UI package "01_Base"
  std::string weaponModel;           // object template of the mounted weapon
  std::string atkModel;              // attack (muzzle) effect
  std::string beHurtEffectNodeName;  // attach node of its hit effect
  std::string critEffectNodeName;    // attach node of its critical-hit effect
  std::string beHurtModel;           // hit effect
  std::string critModel;             // critical-hit effect
  std::string attackDesc;            // description text key
  std::string WeaponRangeModel;      // object template of the range display
  float RigModelDuration = 0;        // seconds the weapon's rig pose lasts

  static constexpr std::string_view kTableName = "TableWeapon";
  static uint32_t KeyOf(const TableWeapon& row) { return row.ID; }
  static void Describe(engine::Fields<TableWeapon>& f) {
    f.Add("isSell", &TableWeapon::isSell);
    f.Add("ID", &TableWeapon::ID);
    f.Add("Note", &TableWeapon::Note);
    f.Add("weaponName", &TableWeapon::weaponName);
    f.Add("weaponSubType", &TableWeapon::weaponSubType);
    f.Add("weaponBulletID", &TableWeapon::weaponBulletID);
    f.Add("weaponBulletCount", &TableWeapon::weaponBulletCount);
    f.Add("ChallengeWeaponRate", &TableWeapon::ChallengeWeaponRate);
    f.Add("rangeId", &TableWeapon::rangeId);
    f.Add("attackBuff", &TableWeapon::attackBuff);
    f.Add("weaponType", &TableWeapon::weaponType);
    f.Add("baseHurt", &TableWeapon::baseHurt);
    f.Add("levelHurtValue", &TableWeapon::levelHurtValue);
    f.Add("carHurtCorrectionValue", &TableWeapon::carHurtCorrectionValue);
    f.Add("fireRate", &TableWeapon::fireRate);
    f.Add("minFireRate", &TableWeapon::minFireRate);
    f.Add("critRate", &TableWeapon::critRate);
    f.Add("critHurt", &TableWeapon::critHurt);
    f.Add("capacity", &TableWeapon::capacity);
    f.Add("ReloadTime", &TableWeapon::ReloadTime);
    f.Add("ejectAngle", &TableWeapon::ejectAngle);
    f.Add("ScatterShootCount", &TableWeapon::ScatterShootCount);
    f.Add("ScatterShootRange", &TableWeapon::ScatterShootRange);
    f.Add("ContinuousCount", &TableWeapon::ContinuousCount);
    f.Add("ContinuousFireRate", &TableWeapon::ContinuousFireRate);
    f.Add("AddShootCount", &TableWeapon::AddShootCount);
    f.Add("MultpleShootBulletDistance", &TableWeapon::MultpleShootBulletDistance);
    f.Add("IsAutoAttack", &TableWeapon::IsAutoAttack);
    f.Add("IsAutoAim", &TableWeapon::IsAutoAim);
    f.Add("IsLockTarget", &TableWeapon::IsLockTarget);
    f.Add("CrushRate", &TableWeapon::CrushRate);
    f.Add("CrushType", &TableWeapon::CrushType);
    f.Add("TargetRandomValues", &TableWeapon::TargetRandomValues);
    f.Add("ShootingDeflectionAngle", &TableWeapon::ShootingDeflectionAngle);
    f.Add("weaponOwner", &TableWeapon::weaponOwner);
    f.Add("WeaponLevel", &TableWeapon::WeaponLevel);
    f.Add("InitialWeaponID", &TableWeapon::InitialWeaponID);
    f.Add("NextLevelNeedCoin", &TableWeapon::NextLevelNeedCoin);
    f.Add("LayeObstacleNames", &TableWeapon::LayeObstacleNames);
    f.Add("HitLevel", &TableWeapon::HitLevel);
    f.Add("WeaponSellPrice", &TableWeapon::WeaponSellPrice);
    f.Add("WeaponBuyPrice", &TableWeapon::WeaponBuyPrice);
    f.Add("weaponIcon", &TableWeapon::weaponIcon);
    f.Add("weaponModel", &TableWeapon::weaponModel);
    f.Add("atkModel", &TableWeapon::atkModel);
    f.Add("beHurtEffectNodeName", &TableWeapon::beHurtEffectNodeName);
    f.Add("critEffectNodeName", &TableWeapon::critEffectNodeName);
    f.Add("beHurtModel", &TableWeapon::beHurtModel);
    f.Add("critModel", &TableWeapon::critModel);
    f.Add("attackDesc", &TableWeapon::attackDesc);
    f.Add("WeaponRangeModel", &TableWeapon::WeaponRangeModel);
    f.Add("RigModelDuration", &TableWeapon::RigModelDuration);
  }
};

// One weapon or projectile range shape.
struct TableRange {
  uint32_t ID = 0;                 // range ID
  std::string weapon;              // not read by the game
  std::string offset;              // origin offset of the range, a vector
  std::string hitSize;             // not read by the game
  float MaxhorizontalRange = 0;    // largest horizontal reach
  float MinhorizontalRange = 0;    // smallest horizontal reach
  float horizontal = 0;            // horizontal angle of the range fan
  float vertical = 0;              // vertical angle of the range fan
  int32_t segments = 0;            // segments of the drawn range fan
  std::vector<float> rangeValue1;  // first range parameter list (by range kind)
  std::vector<float> rangeValue2;  // second range parameter list (the item window shows its reach)
  std::vector<float> dampValue;    // damage fall-off values over the range

  static constexpr std::string_view kTableName = "TableRange";
  static uint32_t KeyOf(const TableRange& row) { return row.ID; }
  static void Describe(engine::Fields<TableRange>& f) {
    f.Add("ID", &TableRange::ID);
    f.Add("weapon", &TableRange::weapon);
    f.Add("offset", &TableRange::offset);
    f.Add("hitSize", &TableRange::hitSize);
    f.Add("MaxhorizontalRange", &TableRange::MaxhorizontalRange);
    f.Add("MinhorizontalRange", &TableRange::MinhorizontalRange);
    f.Add("horizontal", &TableRange::horizontal);
    f.Add("vertical", &TableRange::vertical);
    f.Add("segments", &TableRange::segments);
    f.Add("rangeValue1", &TableRange::rangeValue1);
    f.Add("rangeValue2", &TableRange::rangeValue2);
    f.Add("dampValue", &TableRange::dampValue);
  }
};

// One projectile kind.
struct Tablebullet {
  uint32_t ID = 0;                         // projectile ID
  std::string dest;                        // not read by the game
  int32_t bulletType = 0;                  // projectile kind, an eBulletType value
  bool IsScopeDamage = false;              // its end deals area damage
  float bulletDamageRate = 0;              // damage factor
  float bulletDisappearTime = 0;           // lifetime in seconds
  float bulletMinDisappearTime = 0;        // shortest lifetime
  float BulletHitAcrossDisappearTime = 0;  // lifetime left after passing through a target
  int32_t bulletCollisionType = 0;         // collision kind, an eBulletCollisionType value
  uint32_t RangeID = 0;                    // TableRange ID
  int32_t HitReboundCount = 0;             // most rebounds
  bool IsHitDisappear = false;             // disappears at its first hit
  std::string HitTerrainExplodedEffect;    // effect when it explodes on terrain
  std::string TerrainLayerName;            // comma-separated terrain layer names
  std::string LayeName;                    // comma-separated layer names it hits
  float hitDuration = 0;                   // duration of its hit
  std::string hitEffect;                   // hit effect
  std::string bulletDisappearEffect;       // effect when its lifetime runs out
  std::string HitTerrainEffect;            // effect when it hits terrain
  std::string bulletModel;                 // object template
  std::string bulletDeadEffect;            // effect when it ends
  std::string FlyCreateTrapModel;          // trap template dropped in flight
  std::vector<float> FlyCreateTrapTime;    // flight times at which traps are dropped
  bool IsTrackTarget = false;              // homes on a target
  float MaxTrackTime = 0;                  // longest homing time
  float DelayTrackTime = 0;                // delay before homing starts
  float LockTargetDeltaTime = 0;           // seconds between target searches
  bool IsChangeTrackTarget = false;        // may switch targets
  float TrackRange = 0;                    // homing search radius
  float RotateSpeed = 0;                   // turning speed
  uint32_t CriteriaAcrossBulletID = 0;     // projectile ID created when it passes through a target
  int32_t HitCreateBulletID = 0;           // projectile ID created at a hit
  uint32_t FlyCreateBulletID = 0;          // projectile ID split off in flight
  std::vector<int32_t> FlySplitCount;      // projectiles per in-flight split
  std::vector<int32_t> FlySplitAngle;      // angles of the in-flight splits
  std::vector<float> FlyCreateBulletTime;  // flight times of the splits
  std::string bulletSplitHitLayer;         // comma-separated layer names that cause a split
  int32_t bulletSplitCount = 0;            // projectiles of a hit split
  int32_t bulletSplitAngle = 0;            // angle of a hit split

  static constexpr std::string_view kTableName = "Tablebullet";
  static uint32_t KeyOf(const Tablebullet& row) { return row.ID; }
  static void Describe(engine::Fields<Tablebullet>& f) {
    f.Add("ID", &Tablebullet::ID);
    f.Add("dest", &Tablebullet::dest);
    f.Add("bulletType", &Tablebullet::bulletType);
    f.Add("IsScopeDamage", &Tablebullet::IsScopeDamage);
    f.Add("bulletDamageRate", &Tablebullet::bulletDamageRate);
    f.Add("bulletDisappearTime", &Tablebullet::bulletDisappearTime);
    f.Add("bulletMinDisappearTime", &Tablebullet::bulletMinDisappearTime);
    f.Add("BulletHitAcrossDisappearTime", &Tablebullet::BulletHitAcrossDisappearTime);
    f.Add("bulletCollisionType", &Tablebullet::bulletCollisionType);
    f.Add("RangeID", &Tablebullet::RangeID);
    f.Add("HitReboundCount", &Tablebullet::HitReboundCount);
    f.Add("IsHitDisappear", &Tablebullet::IsHitDisappear);
    f.Add("HitTerrainExplodedEffect", &Tablebullet::HitTerrainExplodedEffect);
    f.Add("TerrainLayerName", &Tablebullet::TerrainLayerName);
    f.Add("LayeName", &Tablebullet::LayeName);
    f.Add("hitDuration", &Tablebullet::hitDuration);
    f.Add("hitEffect", &Tablebullet::hitEffect);
    f.Add("bulletDisappearEffect", &Tablebullet::bulletDisappearEffect);
    f.Add("HitTerrainEffect", &Tablebullet::HitTerrainEffect);
    f.Add("bulletModel", &Tablebullet::bulletModel);
    f.Add("bulletDeadEffect", &Tablebullet::bulletDeadEffect);
    f.Add("FlyCreateTrapModel", &Tablebullet::FlyCreateTrapModel);
    f.Add("FlyCreateTrapTime", &Tablebullet::FlyCreateTrapTime);
    f.Add("IsTrackTarget", &Tablebullet::IsTrackTarget);
    f.Add("MaxTrackTime", &Tablebullet::MaxTrackTime);
    f.Add("DelayTrackTime", &Tablebullet::DelayTrackTime);
    f.Add("LockTargetDeltaTime", &Tablebullet::LockTargetDeltaTime);
    f.Add("IsChangeTrackTarget", &Tablebullet::IsChangeTrackTarget);
    f.Add("TrackRange", &Tablebullet::TrackRange);
    f.Add("RotateSpeed", &Tablebullet::RotateSpeed);
    f.Add("CriteriaAcrossBulletID", &Tablebullet::CriteriaAcrossBulletID);
    f.Add("HitCreateBulletID", &Tablebullet::HitCreateBulletID);
    f.Add("FlyCreateBulletID", &Tablebullet::FlyCreateBulletID);
    f.Add("FlySplitCount", &Tablebullet::FlySplitCount);
    f.Add("FlySplitAngle", &Tablebullet::FlySplitAngle);
    f.Add("FlyCreateBulletTime", &Tablebullet::FlyCreateBulletTime);
    f.Add("bulletSplitHitLayer", &Tablebullet::bulletSplitHitLayer);
    f.Add("bulletSplitCount", &Tablebullet::bulletSplitCount);
    f.Add("bulletSplitAngle", &Tablebullet::bulletSplitAngle);
  }
};

// One weapon accessory effect.
struct TableweaponAccessories {
  uint32_t ID = 0;                     // accessory ID
  std::string type;                    // not read by the game
  int32_t TriggerType = 0;             // when the effect applies, a Property.eAccessoriesTriggerType value
  int32_t ChangeBuffPropertyType = 0;  // which buff property it changes, an eChangeBuffPropertyType value
  int32_t PropertyType = 0;            // which weapon property it changes, a Property.eChangePropertyType value
  int32_t AccessoriesType = 0;         // accessory kind, a Property.eAccessoriesType value
  std::vector<float> Rate;             // rate values
  std::vector<float> Param;            // parameter values
  std::string StringParam;             // text parameter (form given in)
  int32_t SecondaryAttributeType = 0;  // secondary attribute kind, a Property.eAccessoriesSecondaryAttribute value
  float SecondaryAttributeParam = 0;   // secondary attribute value

  static constexpr std::string_view kTableName = "TableweaponAccessories";
  static uint32_t KeyOf(const TableweaponAccessories& row) { return row.ID; }
  static void Describe(engine::Fields<TableweaponAccessories>& f) {
    f.Add("ID", &TableweaponAccessories::ID);
    f.Add("type", &TableweaponAccessories::type);
    f.Add("TriggerType", &TableweaponAccessories::TriggerType);
    f.Add("ChangeBuffPropertyType", &TableweaponAccessories::ChangeBuffPropertyType);
    f.Add("PropertyType", &TableweaponAccessories::PropertyType);
    f.Add("AccessoriesType", &TableweaponAccessories::AccessoriesType);
    f.Add("Rate", &TableweaponAccessories::Rate);
    f.Add("Param", &TableweaponAccessories::Param);
    f.Add("StringParam", &TableweaponAccessories::StringParam);
    f.Add("SecondaryAttributeType", &TableweaponAccessories::SecondaryAttributeType);
    f.Add("SecondaryAttributeParam", &TableweaponAccessories::SecondaryAttributeParam);
  }
};

// One group of weapon accessories.
struct TableAccessorieGroup {
  uint32_t AccGroupID = 0;  // group ID
  int32_t Quality = 0;      // rarity; the slot machine plays the animation "Level" followed by this number
  int32_t MaxCount = 0;     // most accessories of this group the player may hold
  std::string AccID;        // accessory row per base weapon: ";"-separated "weaponID,accessoryID" entries
  std::string icon;         // sprite name
  std::string name;         // name text key
  std::string dest;         // description text key

  static constexpr std::string_view kTableName = "TableAccessorieGroup";
  static uint32_t KeyOf(const TableAccessorieGroup& row) { return row.AccGroupID; }
  static void Describe(engine::Fields<TableAccessorieGroup>& f) {
    f.Add("AccGroupID", &TableAccessorieGroup::AccGroupID);
    f.Add("Quality", &TableAccessorieGroup::Quality);
    f.Add("MaxCount", &TableAccessorieGroup::MaxCount);
    f.Add("AccID", &TableAccessorieGroup::AccID);
    f.Add("icon", &TableAccessorieGroup::icon);
    f.Add("name", &TableAccessorieGroup::name);
    f.Add("dest", &TableAccessorieGroup::dest);
  }
};

// The in-battle accessory and passive-skill reward pools.
struct TableBattleItemPool {
  std::string PoolName;                     // not read by the game
  uint32_t ID = 0;                          // pool ID
  int32_t MaxPresentCount = 0;              // not read by the game
  bool LowPoolIsAllowePresent = false;      // the low list may make the level's presents
  int32_t LowPoolCompensateRate = 0;        // chance of a jackpot present from it, in 1/10000
  int32_t LowPoolCompensateCount = 0;       // not read by the game
  std::string LowAccessoriesAndSkillPool;   // low-grade pool: ";"-separated entries, each ","-separated fields
  bool HighPoolIsAllowePresent = false;     // the high list may make the level's presents
  int32_t HighPoolCompensateRate = 0;       // chance of a jackpot present from it, in 1/10000
  int32_t HighPoolCompensateCount = 0;      // not read by the game
  std::string highAccessoriesAndSkillPool;  // high-grade pool, same form

  static constexpr std::string_view kTableName = "TableBattleItemPool";
  static uint32_t KeyOf(const TableBattleItemPool& row) { return row.ID; }
  static void Describe(engine::Fields<TableBattleItemPool>& f) {
    f.Add("PoolName", &TableBattleItemPool::PoolName);
    f.Add("ID", &TableBattleItemPool::ID);
    f.Add("MaxPresentCount", &TableBattleItemPool::MaxPresentCount);
    f.Add("LowPoolIsAllowePresent", &TableBattleItemPool::LowPoolIsAllowePresent);
    f.Add("LowPoolCompensateRate", &TableBattleItemPool::LowPoolCompensateRate);
    f.Add("LowPoolCompensateCount", &TableBattleItemPool::LowPoolCompensateCount);
    f.Add("LowAccessoriesAndSkillPool", &TableBattleItemPool::LowAccessoriesAndSkillPool);
    f.Add("HighPoolIsAllowePresent", &TableBattleItemPool::HighPoolIsAllowePresent);
    f.Add("HighPoolCompensateRate", &TableBattleItemPool::HighPoolCompensateRate);
    f.Add("HighPoolCompensateCount", &TableBattleItemPool::HighPoolCompensateCount);
    f.Add("highAccessoriesAndSkillPool", &TableBattleItemPool::highAccessoriesAndSkillPool);
  }
};

// One in-battle passive skill.
struct Tablepassiveskills {
  uint32_t ID = 0;          // passive skill ID
  std::string Note;         // not read by the game
  int32_t Quality = 0;      // rarity; the slot machine plays the animation "Level" followed by this number
  std::string name;         // name text key
  std::string dest;         // description text key
  int32_t buyPrice = 0;     // not read by the game
  int32_t type = 0;         // skill kind, an ePassiveSkillType value
  int32_t relation = 0;     // relation kind, an ePassiveSkillRelation value
  std::string TypeOfDate;   // text parameter of some skills (a vector (three comma-separated numbers) or a name)
  float data = 0;           // main value
  float conditionData = 0;  // value of the condition
  std::string stringData;   // text parameter (the car-state fire trap reads its template from it)
  std::vector<int32_t> TriggerType;  // trigger kinds (ePassiveSkillTriggerType values)
  int32_t condition = 0;             // condition kind, an ePassiveSkillCondition value
  int32_t useTarget = 0;             // not read by the game
  float skillDuration = 0;           // duration in seconds
  std::string skillEffect;           // effect name
  int32_t maxnum = 0;                // most copies the player may hold
  std::string icon;                  // sprite name
  int32_t effectType = 0;            // effect kind; greater than 0 shows the skill's effect

  static constexpr std::string_view kTableName = "Tablepassiveskills";
  static uint32_t KeyOf(const Tablepassiveskills& row) { return row.ID; }
  static void Describe(engine::Fields<Tablepassiveskills>& f) {
    f.Add("ID", &Tablepassiveskills::ID);
    f.Add("Note", &Tablepassiveskills::Note);
    f.Add("Quality", &Tablepassiveskills::Quality);
    f.Add("name", &Tablepassiveskills::name);
    f.Add("dest", &Tablepassiveskills::dest);
    f.Add("buyPrice", &Tablepassiveskills::buyPrice);
    f.Add("type", &Tablepassiveskills::type);
    f.Add("relation", &Tablepassiveskills::relation);
    f.Add("TypeOfDate", &Tablepassiveskills::TypeOfDate);
    f.Add("data", &Tablepassiveskills::data);
    f.Add("conditionData", &Tablepassiveskills::conditionData);
    f.Add("stringData", &Tablepassiveskills::stringData);
    f.Add("TriggerType", &Tablepassiveskills::TriggerType);
    f.Add("condition", &Tablepassiveskills::condition);
    f.Add("useTarget", &Tablepassiveskills::useTarget);
    f.Add("skillDuration", &Tablepassiveskills::skillDuration);
    f.Add("skillEffect", &Tablepassiveskills::skillEffect);
    f.Add("maxnum", &Tablepassiveskills::maxnum);
    f.Add("icon", &Tablepassiveskills::icon);
    f.Add("effectType", &Tablepassiveskills::effectType);
  }
};

// One level of a player (pilot or car) skill.
struct TablePlayerSkills {
  uint32_t ID = 0;                    // skill ID
  std::string Note;                   // not read by the game
  uint32_t SkillLevel = 0;            // skill level
  uint32_t NextLevel = 0;             // ID of the next level's row
  uint32_t SkillType = 0;             // skill kind
  std::vector<float> Args;            // parameters
  std::vector<float> Args1;           // more parameters
  std::string Args2;                  // comma-separated text parameters
  float SkillDuration = 0;            // duration
  int32_t RestoreType = 0;            // how charges come back
  std::vector<float> RestoreArgs;     // parameters of the restore
  int32_t MaxCount = 0;               // most charges
  float DamageRate = 0;               // damage factor
  bool WeaponStop = false;            // weapons stop firing during the skill
  float WeaponStopDelay = 0;          // delay before they resume
  int32_t InvincibleBuff = 0;         // buff ID of the invincibility during the skill (taken off at its end)
  int32_t EndInvincibleBuff = 0;      // buff ID of the invincibility after the skill
  std::vector<float> InvincibleArgs;  // invincibility parameters
  std::vector<uint32_t> StartBuffs;   // buff IDs at the start
  std::vector<uint32_t> EndBuffs;     // buff IDs at the end
  bool IsRender = false;              // the vehicle stays visible
  bool IsCollider = false;            // the vehicle keeps its collider
  std::string CheckLayer;             // comma-separated layer names tested
  std::string Triggers;               // comma-separated animation triggers
  std::string TransStateConf;         // transformation-state setting (comma-separated)
  std::string Effects;                // comma-separated effects
  std::string VolumeStatus;           // post-processing volume state
  bool EnableBulletTime = false;      // uses slow motion
  bool AllowInputScale = false;       // input follows the slow motion
  float InputScaleDelay = 0;          // delay of that
  std::string BulletAniParam;         // animation parameter during slow motion
  float TimeScale = 0;                // time scale of the slow motion
  float EnterBulletTime = 0;          // seconds to enter slow motion
  float ExitBulletTime = 0;           // seconds to leave it
  float continueTime = 0;             // seconds it lasts
  bool AutoExitBullet = false;        // leaves slow motion by itself
  bool ExitBulletExec = false;        // acts when leaving slow motion
  std::string SkillIcon;              // icon name in the UI package "01_Base"
  std::string SkillName;              // name text key
  std::string SkillDes;               // description text key

  static constexpr std::string_view kTableName = "TablePlayerSkills";
  static uint32_t KeyOf(const TablePlayerSkills& row) { return row.ID; }
  static void Describe(engine::Fields<TablePlayerSkills>& f) {
    f.Add("ID", &TablePlayerSkills::ID);
    f.Add("Note", &TablePlayerSkills::Note);
    f.Add("SkillLevel", &TablePlayerSkills::SkillLevel);
    f.Add("NextLevel", &TablePlayerSkills::NextLevel);
    f.Add("SkillType", &TablePlayerSkills::SkillType);
    f.Add("Args", &TablePlayerSkills::Args);
    f.Add("Args1", &TablePlayerSkills::Args1);
    f.Add("Args2", &TablePlayerSkills::Args2);
    f.Add("SkillDuration", &TablePlayerSkills::SkillDuration);
    f.Add("RestoreType", &TablePlayerSkills::RestoreType);
    f.Add("RestoreArgs", &TablePlayerSkills::RestoreArgs);
    f.Add("MaxCount", &TablePlayerSkills::MaxCount);
    f.Add("DamageRate", &TablePlayerSkills::DamageRate);
    f.Add("WeaponStop", &TablePlayerSkills::WeaponStop);
    f.Add("WeaponStopDelay", &TablePlayerSkills::WeaponStopDelay);
    f.Add("InvincibleBuff", &TablePlayerSkills::InvincibleBuff);
    f.Add("EndInvincibleBuff", &TablePlayerSkills::EndInvincibleBuff);
    f.Add("InvincibleArgs", &TablePlayerSkills::InvincibleArgs);
    f.Add("StartBuffs", &TablePlayerSkills::StartBuffs);
    f.Add("EndBuffs", &TablePlayerSkills::EndBuffs);
    f.Add("IsRender", &TablePlayerSkills::IsRender);
    f.Add("IsCollider", &TablePlayerSkills::IsCollider);
    f.Add("CheckLayer", &TablePlayerSkills::CheckLayer);
    f.Add("Triggers", &TablePlayerSkills::Triggers);
    f.Add("TransStateConf", &TablePlayerSkills::TransStateConf);
    f.Add("Effects", &TablePlayerSkills::Effects);
    f.Add("VolumeStatus", &TablePlayerSkills::VolumeStatus);
    f.Add("EnableBulletTime", &TablePlayerSkills::EnableBulletTime);
    f.Add("AllowInputScale", &TablePlayerSkills::AllowInputScale);
    f.Add("InputScaleDelay", &TablePlayerSkills::InputScaleDelay);
    f.Add("BulletAniParam", &TablePlayerSkills::BulletAniParam);
    f.Add("TimeScale", &TablePlayerSkills::TimeScale);
    f.Add("EnterBulletTime", &TablePlayerSkills::EnterBulletTime);
    f.Add("ExitBulletTime", &TablePlayerSkills::ExitBulletTime);
    f.Add("continueTime", &TablePlayerSkills::continueTime);
    f.Add("AutoExitBullet", &TablePlayerSkills::AutoExitBullet);
    f.Add("ExitBulletExec", &TablePlayerSkills::ExitBulletExec);
    f.Add("SkillIcon", &TablePlayerSkills::SkillIcon);
    f.Add("SkillName", &TablePlayerSkills::SkillName);
    f.Add("SkillDes", &TablePlayerSkills::SkillDes);
  }
};

// One destructible object type.
struct TableHitObject {
  uint32_t ID = 0;                  // object ID
  std::string Name;                 // not read by the game
  std::string HitLayer;             // comma-separated layer names that can hit it
  float MaxHp = 0;                  // health
  float DamageValue = 0;            // damage it deals
  float HitDeathRate = 0;           // chance used for its destruction effect; greater than 0 enables it
  std::vector<int32_t> SelfBuff;    // buff IDs it carries
  std::vector<int32_t> attackBuff;  // buff IDs its hits carry
  std::vector<float> MinSpeed;      // lower bounds of the speed bands
  std::vector<float> MaxSpeed;      // upper bounds of the speed bands (parallel to MinSpeed)
  std::vector<float> dampFactor;    // damping per speed band
  float DeadDelayHide = 0;          // seconds before the destroyed object is hidden
  bool DelayCloseColl = false;      // its collider closes late
  std::string DeadEffect;           // destruction effect
  std::string HitEffect;            // hit effect
  std::string HitAni;               // hit animation
  std::vector<float> HpStatus;      // health ratios at which its look changes
  std::string StatusModels;         // comma-separated models, one per health ratio

  static constexpr std::string_view kTableName = "TableHitObject";
  static uint32_t KeyOf(const TableHitObject& row) { return row.ID; }
  static void Describe(engine::Fields<TableHitObject>& f) {
    f.Add("ID", &TableHitObject::ID);
    f.Add("Name", &TableHitObject::Name);
    f.Add("HitLayer", &TableHitObject::HitLayer);
    f.Add("MaxHp", &TableHitObject::MaxHp);
    f.Add("DamageValue", &TableHitObject::DamageValue);
    f.Add("HitDeathRate", &TableHitObject::HitDeathRate);
    f.Add("SelfBuff", &TableHitObject::SelfBuff);
    f.Add("attackBuff", &TableHitObject::attackBuff);
    f.Add("MinSpeed", &TableHitObject::MinSpeed);
    f.Add("MaxSpeed", &TableHitObject::MaxSpeed);
    f.Add("dampFactor", &TableHitObject::dampFactor);
    f.Add("DeadDelayHide", &TableHitObject::DeadDelayHide);
    f.Add("DelayCloseColl", &TableHitObject::DelayCloseColl);
    f.Add("DeadEffect", &TableHitObject::DeadEffect);
    f.Add("HitEffect", &TableHitObject::HitEffect);
    f.Add("HitAni", &TableHitObject::HitAni);
    f.Add("HpStatus", &TableHitObject::HpStatus);
    f.Add("StatusModels", &TableHitObject::StatusModels);
  }
};

// One trap or mechanism type.
struct TableMechworks {
  uint32_t ID = 0;    // ID
  std::string Name;   // not read by the game
  std::string Bound;  // size of its trigger box, a vector (three comma-separated numbers); empty = from the object
  bool IsUseLevelDamageRate = false;      // its damage follows the level's damage rate
  std::string HitLayer;                   // comma-separated layer names it hits
  float AutoHideTime = 0;                 // seconds before it hides itself
  bool TriggerHide = false;               // hides after triggering
  float TriggerHideDelay = 0;             // delay of that hiding
  bool IsTargetDamageFre = false;         // damage repeats per target
  std::vector<int32_t> attackBuff;        // buff IDs its hits carry
  std::vector<int32_t> SelfBuff;          // buff IDs it carries
  std::vector<uint32_t> UnableAttackIDs;  // unit IDs it does not hit
  float MaxHp = 0;                        // health
  float DamageValue = 0;                  // damage
  std::vector<float> DamageFactor;        // damage factors
  float DamageFre = 0;                    // seconds between damages
  float ExcuteDelayTime = 0;              // delay before it acts
  std::string ExcuteAni;                  // acting animation
  std::string ExcuteEffect;               // acting effect
  std::string ExcuteMat;                  // acting material
  std::string IdleAni;                    // idle animation
  std::string IdleEffect;                 // idle effect
  std::string IdleMat;                    // idle material
  std::string InitAni;                    // start animation
  std::string InitEffect;                 // start effect
  std::string InitMat;                    // start material

  static constexpr std::string_view kTableName = "TableMechworks";
  static uint32_t KeyOf(const TableMechworks& row) { return row.ID; }
  static void Describe(engine::Fields<TableMechworks>& f) {
    f.Add("ID", &TableMechworks::ID);
    f.Add("Name", &TableMechworks::Name);
    f.Add("Bound", &TableMechworks::Bound);
    f.Add("IsUseLevelDamageRate", &TableMechworks::IsUseLevelDamageRate);
    f.Add("HitLayer", &TableMechworks::HitLayer);
    f.Add("AutoHideTime", &TableMechworks::AutoHideTime);
    f.Add("TriggerHide", &TableMechworks::TriggerHide);
    f.Add("TriggerHideDelay", &TableMechworks::TriggerHideDelay);
    f.Add("IsTargetDamageFre", &TableMechworks::IsTargetDamageFre);
    f.Add("attackBuff", &TableMechworks::attackBuff);
    f.Add("SelfBuff", &TableMechworks::SelfBuff);
    f.Add("UnableAttackIDs", &TableMechworks::UnableAttackIDs);
    f.Add("MaxHp", &TableMechworks::MaxHp);
    f.Add("DamageValue", &TableMechworks::DamageValue);
    f.Add("DamageFactor", &TableMechworks::DamageFactor);
    f.Add("DamageFre", &TableMechworks::DamageFre);
    f.Add("ExcuteDelayTime", &TableMechworks::ExcuteDelayTime);
    f.Add("ExcuteAni", &TableMechworks::ExcuteAni);
    f.Add("ExcuteEffect", &TableMechworks::ExcuteEffect);
    f.Add("ExcuteMat", &TableMechworks::ExcuteMat);
    f.Add("IdleAni", &TableMechworks::IdleAni);
    f.Add("IdleEffect", &TableMechworks::IdleEffect);
    f.Add("IdleMat", &TableMechworks::IdleMat);
    f.Add("InitAni", &TableMechworks::InitAni);
    f.Add("InitEffect", &TableMechworks::InitEffect);
    f.Add("InitMat", &TableMechworks::InitMat);
  }
};
