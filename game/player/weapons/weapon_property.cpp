/*
 * Builds one weapon's live settings by copying its weapon row and range row, then answers damage,
 * critical and buff questions about them. init must find the row before initProperty runs, because
 * that method reads through m_WeaponCfg without a check. A build and a level change both go
 * through ResetWeaponHurt, and PlayerHurt serves it and GetWeaponDPS alike, so a change to that
 * formula moves both numbers.
 */
#include "game/player/weapons/weapon_property.h"

#include <algorithm>
#include <string_view>

#include "engine/base/math.h"
#include "game/core/blog.h"
#include "game/core/common_function.h"
#include "game/core/scriptling_extents.h"
#include "game/data/data_cache.h"
#include "game/data/server_data_manager.h"
#include "game/data/server_main_player_data.h"

namespace Property {
namespace {

// The weapons whose damage grows with the car, the pilot and the weapon level.
constexpr int kPlayerWeaponOwner = 1;

// What the loadout adds to a player weapon's damage, read at the moment of asking.
struct LoadoutBonus {
  float carLevel = 0;
  float carWeaponAttackRate = 0;
  float carGrowth = 0;
  float pilotAttack = 0;
};

// With no current role the bonus stays all zero, and PlayerHurt comes down to the base and level
// parts.
LoadoutBonus ReadLoadoutBonus() {
  LoadoutBonus bonus;
  if (const auto& role = ServerDataManager::I().MainPlayerData().CurrentRole())
    bonus.carLevel = static_cast<float>(role->CarLevel);
  return bonus;
}

// The damage of a player weapon at `level`; 32-bit float in the written order.
float PlayerHurt(const TableWeapon& w, int level, const LoadoutBonus& b) {
  // A base of 10 with 2 per level gives 16 at level 3, before the loadout terms. Float sums depend
  // on their order, so regrouping these lines can change the last digits.
  float hurt = w.baseHurt + w.levelHurtValue * static_cast<float>(level);
  hurt = hurt + w.carHurtCorrectionValue * b.carLevel * b.carWeaponAttackRate;
  hurt = hurt + b.carGrowth * w.carHurtCorrectionValue;
  hurt = hurt + b.pilotAttack * w.carHurtCorrectionValue;
  return hurt;
}

}  // namespace

void WeaponProperty::init(uint32_t id) {
  PropertyBase::init(id);
  PriorityLockTargetTypes.clear();
  m_WeaponID = id;
  // The pointer is kept, not a copy: ResetWeaponHurt and GetWeaponDPS read the row again later, so
  // it has to outlive this record.
  m_WeaponCfg = Table::DataCache::Get<TableWeapon>(id);
  if (!m_WeaponCfg) {
    BLog::LogError("武器表读取错误：ID:" + std::to_string(id) + "没找到");
    return;
  }
  InitRange(m_WeaponCfg->rangeId);
  initProperty();
}

void WeaponProperty::InitRange(int rangeID) {
  const TableRange* range = Table::DataCache::Get<TableRange>(static_cast<uint32_t>(rangeID));
  if (!range) {
    BLog::LogError("tableRange表读取错误：ID:" + std::to_string(rangeID) + "没找到");
    // Drops the shape of an earlier build, so an old range can't pass for the new one. init
    // carries on after this, and the rest of the weapon is still built.
    weaponRange.reset();
    return;
  }
  // A fresh object each time: whoever still holds the previous shape keeps it unchanged.
  auto info = std::make_shared<WeaponRangeInfo>();
  info->ID = range->ID;
  info->offset = range->offset;
  info->horizontal = range->horizontal;
  info->segments = range->segments;
  info->vertical = range->vertical;
  info->MaxhorizontalRange = range->MaxhorizontalRange;
  info->MinhorizontalRange = range->MinhorizontalRange;
  // Copies throughout: range accessories add to the bands, never to the table.
  info->dampValue = range->dampValue;
  info->rangeValue1 = range->rangeValue1;
  info->rangeValue2 = range->rangeValue2;
  weaponRange = std::move(info);
}

void WeaponProperty::initProperty() {
  const TableWeapon& w = *m_WeaponCfg;
  for (std::string_view name : ScriptlingExtents::Split(w.LayeObstacleNames, ','))
    ObstacleLayerNames.emplace_back(name);
  WeaponName = w.weaponName;
  WeaponModel = w.weaponModel;
  AtkModel = w.atkModel;
  BulletID = w.weaponBulletID;
  BeHurtModel = w.beHurtModel;
  CritModel = w.critModel;
  BeHurtNodeName = w.beHurtEffectNodeName;
  CritNodeName = w.critEffectNodeName;
  FireRate = w.fireRate;
  CritRate = w.critRate;
  CritHurt = w.critHurt;
  RangeId = w.rangeId;
  Capacity = w.capacity;
  CurBulletCount = w.capacity;
  ReloadTime = w.ReloadTime;
  CurReloadTime = w.ReloadTime;
  eWeaponType = static_cast<WeaponType>(w.weaponType);
  EjectAngle = w.ejectAngle;
  CritBuff.clear();
  AttackDesc = w.attackDesc;
  // Set before ResetWeaponHurt below, which feeds the level into the damage.
  weaponLevel = 1;
  continuous = w.ContinuousCount;
  continuousFireRate = w.ContinuousFireRate;
  isAutoAttack = w.IsAutoAttack;
  isAutoAim = w.IsAutoAim;
  isLockTarget = w.IsLockTarget;
  ScatterShootCount = w.ScatterShootCount;
  ScatterShootRange = w.ScatterShootRange;
  TargetRandomValues = w.TargetRandomValues;
  bThroughTheWall = false;
  ScopeBuffRangeScale = 1;

  ResetWeaponHurt();
  nextLevelNeedCoin = w.NextLevelNeedCoin;
  ShootCount = w.AddShootCount;
  ShootingDeflectionAngle = w.ShootingDeflectionAngle;
  MultpleShootBulletDistance = w.MultpleShootBulletDistance;
  RigModelDuration = w.RigModelDuration;
  if (BulletID != 0) {
    m_BulletProperty = std::make_shared<BulletProperty>();
    m_BulletProperty->init(BulletID);
  }

  AttackBuffs.clear();
  for (int32_t id : w.attackBuff) {
    // A list of 0, 7, 7 leaves one entry for 7. The duplicate test looks at the list being filled,
    // which is why it is cleared first.
    if (id <= 0 || HasAttackBuffByID(id)) continue;  // a repeated ID keeps its first entry
    const TableBuff* row = Table::DataCache::Get<TableBuff>(static_cast<uint32_t>(id));
    if (!row) continue;
    AttackBuffs.push_back({id, std::make_shared<TableBuff>(Common::CommonFunction::CopyBuff(*row))});
  }
}

void WeaponProperty::ResetWeaponHurt() {
  if (!m_WeaponCfg) return;
  const TableWeapon& w = *m_WeaponCfg;
  // Other owners' weapons take the row's base as it is, so level and loadout don't change their
  // damage.
  BaseHurt = w.weaponOwner == kPlayerWeaponOwner ? PlayerHurt(w, weaponLevel, ReadLoadoutBonus()) : w.baseHurt;
  InitialHurt = BaseHurt;
}

void WeaponProperty::SetWeaponLevel(int level) {
  weaponLevel = level;
  ResetWeaponHurt();
}

float WeaponProperty::GetCritRate(engine::Vec3 oriPos, engine::Vec3 targetPos) const {
  // The sign picks the side: 10 gives the bonus at 10 and farther, -5 at 5 and nearer, both limits
  // included. 0 turns it off.
  if (RangeCriticalDis == 0) return CritRate;
  const float d = engine::math::Distance(oriPos, targetPos);
  const bool bonus =
      RangeCriticalDis >= 1 ? d >= static_cast<float>(RangeCriticalDis) : d <= static_cast<float>(-RangeCriticalDis);
  return bonus ? CritRate + RangeCriticalValue : CritRate;
}

float WeaponProperty::GetWeaponDPS() const {
  if (!m_WeaponCfg) return 0;
  const TableWeapon& w = *m_WeaponCfg;
  if (w.weaponOwner != kPlayerWeaponOwner) {
    BLog::LogError("怪物武器不统计秒伤");
    return 0;
  }
  if (w.fireRate <= 0) return 0;  // a row without a fire rate would divide by zero
  const float h = w.ChallengeWeaponRate * PlayerHurt(w, weaponLevel, ReadLoadoutBonus());
  const float c = w.critRate / 100.0f;
  // Averages normal and critical hits. With h 100, a 20 percent chance and critHurt 0.5 that is 80
  // + 0.2 x 150 = 110; two bullets every 0.5 s make 440.
  return (h * (1 - c) + c * (h + w.critHurt * h)) * static_cast<float>(w.weaponBulletCount) / w.fireRate;
}

// The list is new but the rows are shared: changing a row through it changes this weapon's buff.
std::vector<std::shared_ptr<TableBuff>> WeaponProperty::GetAttackBuffs() const {
  std::vector<std::shared_ptr<TableBuff>> rows;
  rows.reserve(AttackBuffs.size());
  for (const AttackBuff& buff : AttackBuffs) rows.push_back(buff.row);
  return rows;
}

std::shared_ptr<TableBuff> WeaponProperty::GetAttackBuffByID(int id) const {
  for (const AttackBuff& buff : AttackBuffs)
    if (buff.id == id) return buff.row;
  return nullptr;
}

bool WeaponProperty::HasAttackBuffByID(int buffid) const { return GetAttackBuffByID(buffid) != nullptr; }

std::vector<std::shared_ptr<AccessoriesProperty>>& WeaponProperty::AccessoriesPropertys() {
  if (!accessories_) accessories_.emplace();
  return *accessories_;
}

}  // namespace Property
