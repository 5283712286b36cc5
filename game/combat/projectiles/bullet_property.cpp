/*
 * Turns one Tablebullet row into the record a projectile flies with, and lets a weapon alter that
 * record afterwards. Build looks the row up and initProperty copies its columns; the ID columns
 * then go through the same setters that later changes use, and those for sub-projectiles build
 * nested records through MakeSubRecord. Building is therefore recursive, and depth_ travels down
 * the chain to bound it. A missing row is logged and no settings are copied, so Cfg() has to be
 * tested before the row is read.
 */
#include "game/combat/projectiles/bullet_property.h"

#include <algorithm>
#include <string_view>

#include "engine/scene/application.h"
#include "engine/scene/world.h"
#include "game/core/blog.h"
#include "game/core/scriptling_extents.h"
#include "game/data/data_cache.h"

namespace Property {
namespace {

// Rows that name one another deeper than this form a cycle; the chain stops there.
constexpr int kMaxSubRecordDepth = 8;

// The parts are copied into strings of their own, so the list does not depend on how long `text`
// lives.
std::vector<std::string> SplitNames(std::string_view text) {
  std::vector<std::string> names;
  for (std::string_view part : ScriptlingExtents::Split(text, ',')) names.emplace_back(part);
  return names;
}

// Reads past the end as T{}, so table columns of unequal length can be walked with one index.
template <class T>
T At(const std::vector<T>& list, size_t i) {
  return i < list.size() ? list[i] : T{};
}

}  // namespace

void AccumulateInfo::UpdateDamage() {
  if (AccumulateUpdateTime < EnterAccumulateTime) return;
  // Counted time starts at EnterAccumulateTime and is capped. With an entry of 1 s, a cap of 3 s
  // and 0.5 per second, 2.5 s of charging gives 0.75 and 10 s gives 1.5.
  AccumulateDamage = AttackValue * std::min(MaxAccumulateTime, AccumulateUpdateTime - EnterAccumulateTime);
}

void BulletProperty::init(uint32_t id) { Build(id, depth_); }

// depth_ has to be set before initProperty runs, because the setters pass depth_ + 1 on to the
// sub-records. The row must be known to exist by then too, since initProperty dereferences it
// untested.
void BulletProperty::Build(uint32_t id, int depth) {
  PropertyBase::init(id);
  depth_ = depth;
  bulletID = id;
  m_BulletCfg = Table::DataCache::Get<Tablebullet>(id);
  if (!m_BulletCfg) {
    BLog::LogError("Tablebullet row missing: ID:" + std::to_string(id));
    return;
  }
  initProperty();
}

// A setter that later replaces a sub-record on the original leaves earlier clones with the old
// one, which their shared_ptr keeps alive.
std::shared_ptr<BulletProperty> BulletProperty::Clone() const { return std::make_shared<BulletProperty>(*this); }

void BulletProperty::initProperty() {
  const Tablebullet& row = *m_BulletCfg;
  BulletType = static_cast<eBulletType>(row.bulletType);
  CollisionType = static_cast<eBulletCollisionType>(row.bulletCollisionType);
  bulletDisappearTime = row.bulletDisappearTime;
  hitDuration = row.hitDuration;
  bulletDeadEffect = row.bulletDeadEffect;
  bulletModel = row.bulletModel;
  hitEffect = row.hitEffect;
  IsTrackTarget = row.IsTrackTarget;
  IsHitDisappear = row.IsHitDisappear;
  BulletSplitCount = row.bulletSplitCount;
  BulletSplitAngle = row.bulletSplitAngle;
  HitReboundMaxCount = row.HitReboundCount;

  LayerNames = SplitNames(row.LayeName);
  TerrainLayerName = SplitNames(row.TerrainLayerName);
  bulletSplitHitLayers = SplitNames(row.bulletSplitHitLayer);

  HitTerrainExplodedEffect = row.HitTerrainExplodedEffect;
  DelayTrackTime = row.DelayTrackTime;
  LockTargetDeltaTime = row.LockTargetDeltaTime;
  MaxTrackTime = row.MaxTrackTime;
  IsChangeTrackTarget = row.IsChangeTrackTarget;
  TrackRange = row.TrackRange;
  RotateSpeed = row.RotateSpeed;
  HitAcrossDisappearTime = row.BulletHitAcrossDisappearTime;
  // Following the owner is not a row setting: a build switches it off, and both fields have to be
  // set after init to use it.
  IsMissileFollowOwner = false;
  DelayFollowTime = 0;

  RangeCfg = Table::DataCache::Get<TableRange>(row.RangeID);
  InitRange();
  // Needs TerrainLayerName, filled above.
  if (HitReboundMaxCount > 0) SetHitReboundLayer();

  SetHitCreateBulletID(static_cast<uint32_t>(row.HitCreateBulletID));
  SetCriteriaAcrossBulletID(row.CriteriaAcrossBulletID, 0);
  SetFlySplitBulletID(row.FlyCreateBulletID, row.FlySplitCount, row.FlySplitAngle, row.FlyCreateBulletTime);
  SetFlyCreateTrapModel(row.FlyCreateTrapModel, row.FlyCreateTrapTime);
}

void BulletProperty::InitRange() {
  HitRange.Ranges.clear();
  if (!RangeCfg) {
    // The row names a range that is not there: the projectile simply has no bands.
    BLog::LogError("TableRange row missing for Tablebullet ID:" + std::to_string(bulletID));
    return;
  }
  const TableRange& range = *RangeCfg;
  // rangeValue1 decides the number of bands; a shorter companion list is filled up with default
  // values. With lengths 3, 2 and 3 the third band gets 0 as its second value.
  for (size_t i = 0; i < range.rangeValue1.size(); ++i)
    HitRange.Ranges.push_back({At(range.rangeValue1, i), At(range.rangeValue2, i), At(range.dampValue, i)});
}

void BulletProperty::SetBulletDisappearTime(float time) {
  const float shortest = m_BulletCfg ? m_BulletCfg->bulletMinDisappearTime : 0.0f;
  bulletDisappearTime = std::max(time, shortest);
}

void BulletProperty::SetHitReboundLayer() {
  const engine::Layers& layers = engine::Application::Current().world().layers();
  for (const std::string& name : TerrainLayerName) {
    const int layer = layers.IndexOf(name);
    // Layers are ORed in one at a time: 3 and 5 give 8 | 32 = 40.
    HitReboundLayer |= 1 << (layer & 31);
  }
}

// When a row at depth 0 names itself, records are nested at depths 1 to 7, and the request for
// depth 8 is logged and gives null. An ID without a row still gives a record, one whose Cfg() is
// null.
std::shared_ptr<BulletProperty> BulletProperty::MakeSubRecord(uint32_t id, int depth) {
  if (id == 0) return nullptr;
  if (depth >= kMaxSubRecordDepth) {
    BLog::LogError("Tablebullet rows name each other in a cycle at ID:" + std::to_string(id));
    return nullptr;
  }
  auto record = std::make_shared<BulletProperty>();
  record->Build(id, depth);
  return record;
}

// ID 0 or a refused depth leaves the present record in place, so this cannot clear the slot.
void BulletProperty::SetHitCreateBulletID(uint32_t id) {
  if (auto record = MakeSubRecord(id, depth_ + 1)) HitSplitBullet = std::move(record);
}

void BulletProperty::SetHitReboundBulletID(uint32_t id) {
  if (auto record = MakeSubRecord(id, depth_ + 1)) HitReboundBullet = std::move(record);
}

void BulletProperty::SetCriteriaAcrossBulletID(uint32_t id, float lifetime) {
  if (HitAcrossBullet) {
    // Adds to the current time: 2 s with a lifetime of 1.5 becomes 3.5 s.
    if (lifetime > 0) SetBulletDisappearTime(bulletDisappearTime + lifetime);
    return;
  }
  if (auto record = MakeSubRecord(id, depth_ + 1)) HitAcrossBullet = std::move(record);
}

void BulletProperty::SetFlySplitBulletID(uint32_t id, const std::vector<int32_t>& splitCounts,
                                         const std::vector<int32_t>& splitAngles,
                                         const std::vector<float>& createTimes) {
  if (id == 0 || splitCounts.empty()) return;
  // The lists are parallel, one index per stage, so unequal lengths are refused as a whole.
  // Nothing is assigned until the sub-record exists as well, which keeps old stages together with
  // their old record.
  if (splitCounts.size() != splitAngles.size() || splitCounts.size() != createTimes.size()) return;
  auto record = MakeSubRecord(id, depth_ + 1);
  if (!record) return;
  FlySplitBullet = std::move(record);
  BulletFlySplitCount = splitCounts;
  BulletFlySplitAngle = splitAngles;
  BulletFlyCreateTime = createTimes;
}

void BulletProperty::SetFlyCreateTrapModel(const std::string& model, const std::vector<float>& createTimes) {
  if (model.empty() || createTimes.empty()) return;
  FlyCreateTrapModel = model;
  FlyCreateTrapTime = createTimes;
}

// With stages at 0.5 and 1.2 s, a createTime of 0.3 adds one at 1.5 s; the first stage of a new
// record counts from 0. Once a record exists, `id` only has to be non-zero and is not used
// further.
void BulletProperty::LevelUpFlySplitBullet(uint32_t id, int splitCount, int splitAngle, float createTime) {
  if (id == 0) return;
  float baseTime = 0;
  if (FlySplitBullet) {
    if (!BulletFlyCreateTime.empty()) baseTime = BulletFlyCreateTime.back();
  } else {
    FlySplitBullet = MakeSubRecord(id, depth_ + 1);
    if (!FlySplitBullet) return;
    BulletFlySplitCount.clear();
    BulletFlySplitAngle.clear();
    BulletFlyCreateTime.clear();
  }
  BulletFlySplitCount.push_back(splitCount);
  BulletFlySplitAngle.push_back(splitAngle);
  BulletFlyCreateTime.push_back(baseTime + createTime);
}

}  // namespace Property
