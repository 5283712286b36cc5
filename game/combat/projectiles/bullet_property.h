#pragma once
// The settings a projectile flies with, built from one Tablebullet row:
//
//   auto shell = std::make_shared<Property::BulletProperty>();
//   shell->init(bulletID);                       // sub-projectile rows are built too
//   std::shared_ptr<Property::BulletProperty> shot = shell->Clone();   // per shot
//
// A weapon keeps one record for its normal shot and changes it in place when the
// player picks accessories. Each shot gets a shallow copy: the copy's numbers and
// flags are its own, while the sub-projectile records, the layer and stage lists,
// the area bonus and the charge stay shared with the weapon's. (The lists are
// copied, which shows no difference: nothing changes a list in place.)
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/core/common_function.h"
#include "game/data/property_base.h"
#include "game/data/tables/weapon_rows.h"

struct ScopeBuffDamageAddInfo;

// The kind of flight; it chooses the projectile component. Only 1 to 4 fly.
enum class eBulletType {
  eBulletType_None = 0,
  eBulletType_Parabola = 1,
  eBulletType_Fly = 2,
  eBulletType_Hovering = 3,
  eBulletType_Boomerang = 4,
  eBulletType_Max = 5,
};

// The collider shape a row names; kept for reference, the flight code reads none.
enum class eBulletCollisionType {
  eBulletCollisionType_None = 0,
  eBulletCollisionType_Box = 1,
  eBulletCollisionType_Sphere = 2,
  eBulletCollisionType_Line = 3,
};

// Distance bands of a weapon or projectile range.
struct LimitRange {
  float HorizontalAngle = 0;
  float VerticalAngle = 0;
  std::vector<RangeValue> Ranges;
  int segments = 0;
};

namespace Property {

// A charge that raises a shot's damage: the weapon's while it aims, a hovering
// missile's while it hovers. Its owner steps it; see Step.
struct AccumulateInfo {
  float EnterAccumulateTime = 0;   // s of charging before the charge counts
  float AccumulateUpdateTime = 0;  // s charged so far
  float AccumulateDamage = 0;      // damage added, as a fraction: the multiplier is 1 + this
  float AttackValue = 0;           // fraction added per counted second
  float MaxAccumulateTime = 0;     // most counted seconds
  std::string AccumulateEffectName;

  // The charge damage for the time charged so far; unchanged before the charge counts.
  void UpdateDamage();
  // One step of charging: the timer advances by dt, then the damage follows.
  void Step(float dt) {
    AccumulateUpdateTime += dt;
    UpdateDamage();
  }
};

class BulletProperty;

// An effect a weapon fires on every MaxCount-th attack: a buff, or a projectile
// that stands in for the normal volley.
struct AttackCountEffect {
  int CurCount = 0;  // attacks left in the cycle; due at 0
  int MaxCount = 0;
  uint32_t BuffID = 0;                     // 0 for a projectile effect
  std::shared_ptr<BulletProperty> Bullet;  // null for a buff effect
  bool ExChangeAtkEffect = false;          // its model replaces the normal muzzle effect
  std::string EffectModel;

  // After an attack: a finished cycle starts again, then one attack is counted.
  void CountAttack() {
    if (CurCount < 1) CurCount = MaxCount;
    --CurCount;
  }
  bool Due() const { return CurCount == 0; }
};

class BulletProperty : public PropertyBase {
 public:
  BulletProperty() = default;

  void init(uint32_t id) override;
  // A member-wise copy: shared records stay shared (see the top of this file).
  virtual std::shared_ptr<BulletProperty> Clone() const;

  // The row copied into the fields; called by init.
  void initProperty();
  // The range bands from RangeCfg; called by initProperty.
  void InitRange();
  // Never below the row's shortest lifetime.
  void SetBulletDisappearTime(float time);
  // Every terrain layer joins the bounce ray's mask.
  void SetHitReboundLayer();
  void SetHitCreateBulletID(uint32_t id);
  void SetHitReboundBulletID(uint32_t id);
  // With a pass-through record already there, a positive lifetime lengthens this
  // record's and the id is ignored; without one, a non-zero id makes it.
  void SetCriteriaAcrossBulletID(uint32_t id, float lifetime);
  // Only with a non-zero id and three lists of one non-zero length.
  void SetFlySplitBulletID(uint32_t id, const std::vector<int32_t>& splitCounts,
                           const std::vector<int32_t>& splitAngles, const std::vector<float>& createTimes);
  void SetFlyCreateTrapModel(const std::string& model, const std::vector<float>& createTimes);
  // One more fly-split stage, `createTime` s after the last one.
  void LevelUpFlySplitBullet(uint32_t id, int splitCount, int splitAngle, float createTime);

  // The row, or null when the id named none (the record then stays empty).
  const Tablebullet* Cfg() const { return m_BulletCfg; }

  const Tablebullet* m_BulletCfg = nullptr;
  uint32_t bulletID = 0;
  const TableRange* RangeCfg = nullptr;
  eBulletType BulletType = eBulletType::eBulletType_None;
  eBulletCollisionType CollisionType = eBulletCollisionType::eBulletCollisionType_None;
  float bulletDisappearTime = 0;  // s
  float hitDuration = 0;          // s; no hit effect unless above 0
  std::string bulletModel;        // template path, also its pool key
  std::string hitEffect;
  std::string bulletDeadEffect;  // comma-separated
  std::vector<std::string> LayerNames;
  std::vector<std::string> TerrainLayerName;
  std::string FlyCreateTrapModel;
  int HitReboundMaxCount = 0;
  int HitReboundCount = 0;  // bounces left in this flight
  bool IsTrackTarget = false;
  bool IsHitDisappear = false;
  std::shared_ptr<BulletProperty> HitSplitBullet;
  std::shared_ptr<BulletProperty> HitAcrossBullet;
  std::shared_ptr<BulletProperty> FlySplitBullet;
  std::shared_ptr<BulletProperty> HitReboundBullet;
  std::vector<int32_t> BulletFlySplitCount;
  std::vector<int32_t> BulletFlySplitAngle;  // degrees
  std::vector<float> BulletFlyCreateTime;    // s, ascending
  std::vector<float> FlyCreateTrapTime;      // s, ascending
  int BulletSplitCount = 0;
  int BulletSplitAngle = 0;  // degrees
  int BulletHitReboundSplitCount = 0;
  int BulletHitReboundSplitAngle = 0;
  std::vector<std::string> bulletSplitHitLayers;
  int HitReboundLayer = 0;  // layer mask
  std::string HitTerrainExplodedEffect;
  std::string BulletFlyEffect;
  float DelayTrackTime = 0;       // s
  float LockTargetDeltaTime = 0;  // s; 0: no re-lock
  float MaxTrackTime = 0;         // s
  bool IsChangeTrackTarget = false;
  float TrackRange = 0;   // m
  float RotateSpeed = 0;  // interpolation factor per second
  bool IsMissileFollowOwner = false;
  float DelayFollowTime = 0;         // s
  float HitAcrossDisappearTime = 0;  // s; 0: no cut
  std::shared_ptr<const ScopeBuffDamageAddInfo> RangeDamageAddInfo;
  std::shared_ptr<AccumulateInfo> BulletAccumulateInfo;
  LimitRange HitRange;  // read by nothing in the combat code

 private:
  // A fresh record built from `id`, or null for id 0.
  static std::shared_ptr<BulletProperty> MakeSubRecord(uint32_t id, int depth);
  void Build(uint32_t id, int depth);
  // How deep this record sits in a chain of sub-projectile rows.
  int depth_ = 0;
};

}  // namespace Property
