#pragma once
// The live settings of one weapon, built from its TableWeapon row and TableRange row:
//
//   auto gun = std::make_shared<Property::WeaponProperty>();
//   gun->init(weaponID);          // logs and stays unbuilt for an unknown ID
//   gun->SetWeaponLevel(3);       // recomputes BaseHurt
//
// The weapon component reads it every frame; projectiles, buffs and the damage
// pipeline read its damage, critical and buff settings when a hit lands, often
// after the weapon itself is gone, so the record is shared. Accessories, passive
// skills and enemies change its numbers in place for the rest of a battle; the
// next ResetWeaponHurt discards what they did to BaseHurt.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "game/combat/combat_types.h"
#include "game/combat/projectiles/bullet_controller.h"
#include "game/combat/projectiles/bullet_property.h"
#include "game/data/property_base.h"
#include "game/data/tables/weapon_rows.h"

namespace Property {

class AccessoriesProperty;

// Values of TableWeapon.weaponType.
enum class WeaponType {
  None = 0,
  Gun = 1,
  Missile = 2,  // launches projectiles; its instant hits carry no hit position
  Jet = 3,      // hands its range levels to an every-Nth-shot muzzle effect
  CloseIn = 4,
};

// The weapon's range shape, copied from its TableRange row.
struct WeaponRangeInfo {
  uint32_t ID = 0;
  std::string offset;  // display offset from the muzzle, "x,y,z"
  float horizontal = 0;
  float MaxhorizontalRange = 0;  // degrees: turning limit and range display width
  float MinhorizontalRange = 0;  // degrees: aiming limit of rig-aimed weapons
  float vertical = 0;
  int segments = 0;
  std::vector<float> rangeValue1;  // band minimum distances; accessories add to these
  std::vector<float> rangeValue2;  // band maximum distances; accessories add to these
  std::vector<float> dampValue;
};

// Kill-reward settings; nothing in play reads them.
struct WeaponKillRewardInfo {
  float KillRewardFireRateValue = 2;
  float ChangeSpeedTime = 1;
  std::vector<MonsterWeightType> KillWeightTypes{MonsterWeightType::Error};
};

class WeaponProperty : public PropertyBase {
 public:
  WeaponProperty() = default;

  void init(uint32_t id) override;
  void InitRange(int rangeID);
  void initProperty();
  // BaseHurt and InitialHurt from the row, the level and the loadout.
  void ResetWeaponHurt();
  void SetWeaponLevel(int level);
  // Critical chance in percent for a hit from oriPos on targetPos.
  float GetCritRate(engine::Vec3 oriPos, engine::Vec3 targetPos) const;
  // Damage per second from the row alone; 0 for a weapon that is not the player's.
  float GetWeaponDPS() const;
  std::vector<std::shared_ptr<TableBuff>> GetAttackBuffs() const;
  std::shared_ptr<TableBuff> GetAttackBuffByID(int id) const;
  bool HasAttackBuffByID(int buffid) const;
  // Created empty on first use.
  std::vector<std::shared_ptr<AccessoriesProperty>>& AccessoriesPropertys();

  // Built: the row was found.
  bool IsBuilt() const { return m_WeaponCfg != nullptr; }
  WeaponType Kind() const { return eWeaponType; }

  // Attack buffs in the order the row lists them; each a private copy of the buff
  // row that accessories may change.
  struct AttackBuff {
    int id = 0;
    std::shared_ptr<TableBuff> row;
  };

  const TableWeapon* m_WeaponCfg = nullptr;
  uint32_t m_WeaponID = 0;
  uint32_t InitialItemID = 0;
  std::vector<std::string> ObstacleLayerNames;
  std::string WeaponName;
  std::string WeaponModel;
  std::string AtkModel;
  uint32_t BulletID = 0;  // 0: instant hits, no projectile
  std::string BeHurtModel;
  std::string CritModel;
  std::string BeHurtNodeName;
  std::string CritNodeName;
  float BaseHurt = 0;
  float InitialHurt = 0;
  float FireRate = 0;  // s between shots; the aiming phase of a weapon without auto-aim
  float CritRate = 0;  // percent
  float CritHurt = 0;  // a critical hit deals damage + damage x CritHurt
  int RangeId = 0;
  int Capacity = 0;  // 0: never reloads
  int CurBulletCount = 0;
  float CurReloadTime = 0;  // s
  float ReloadTime = 0;     // s
  WeaponType eWeaponType = WeaponType::None;
  float EjectAngle = 0;  // degrees
  std::vector<AttackBuff> AttackBuffs;
  std::vector<int> CritBuff;
  std::string AttackDesc;
  std::shared_ptr<WeaponRangeInfo> weaponRange;  // null after a missing range row
  int weaponLevel = 1;
  int nextLevelNeedCoin = 0;
  float bulletFlyTime = 0;
  int continuous = 0;            // extra shots of a burst
  float continuousFireRate = 0;  // s between the shots of a burst
  bool isAutoAttack = false;
  bool isAutoAim = false;
  bool isLockTarget = false;
  int ScatterShootCount = 0;
  float ScatterShootRange = 0;  // degrees
  int ShootCount = 0;           // extra parallel rows
  float MultpleShootBulletDistance = 0;
  float ImproveSubBulletCirtRate = 0;
  int RangeCriticalDis = 0;  // >= 1: bonus from that distance on; <= -1: bonus up to it
  float RangeCriticalValue = 0;
  eBulletAcrossType BulletAcrossType = eBulletAcrossType::eBulletAcrossType_None;
  float ScopeBuffRangeScale = 1;
  int FastLockValue = 0;  // percent added to the turning speed
  std::string TargetRandomValues;
  float ShootingDeflectionAngle = 0;                         // degrees
  std::shared_ptr<Property::AccumulateInfo> AccumulateInfo;  // charge settings; null without
  WeaponKillRewardInfo KillRewardInfo;
  float RigModelDuration = 0;  // s
  int AttackDistanceLevel = 0;
  int AttackRangeLevel = 0;
  bool bResetWeaponRange = false;
  bool bThroughTheWall = false;
  std::vector<MonsterWeightType> PriorityLockTargetTypes;
  // Per weight class bonus and kill trap; null until an accessory needs it.
  std::shared_ptr<Property::WeightTypeKillValues> WeightTypeKillValues;
  std::optional<std::vector<AttackCountEffect>> AttackCountEffects;
  std::shared_ptr<BulletProperty> m_BulletProperty;  // null for BulletID 0

 private:
  std::optional<std::vector<std::shared_ptr<AccessoriesProperty>>> accessories_;
};

}  // namespace Property
