/*
 * Turns buff table rows into live buff objects and ticks the ones it keeps itself. Creation checks
 * the carrier against the row's target types, picks a maker from a table indexed by buffType,
 * hands the row over and runs Init. Buffs created with addToList go into _buffList, which OnFrame
 * updates with the frame time and clears of those no longer effective; the others are left to
 * whoever receives the returned pointer.
 */
#include "game/combat/buffs/buff_mgr.h"

#include <functional>

#include "engine/scene/world.h"
#include "game/combat/base_controller.h"
#include "game/combat/buffs/change_property_buff.h"
#include "game/combat/buffs/control_buffs.h"
#include "game/combat/buffs/damage_buffs.h"
#include "game/combat/enemy_unit.h"
#include "game/core/blog.h"

namespace {
using BuffMaker = std::shared_ptr<BaseBuff> (*)(int, engine::Vec3, engine::GameObject*);

template <class T>
std::shared_ptr<BaseBuff> Make(int id, engine::Vec3 pos, engine::GameObject* parent) {
  return std::make_shared<T>(id, pos, parent);
}

// The class each BuffType value builds, by value.
constexpr BuffMaker kMakers[kBuffTypeCount + 1] = {
    nullptr,
    Make<FlameBuff>,
    Make<FreezeBuff>,
    Make<Repelbuff>,
    Make<GravityBuff>,
    Make<EjectorBuff>,
    Make<StunBuff>,
    Make<ScopeBuff>,
    Make<VulnerableBuff>,
    Make<HitFlyBuff>,
    Make<InvincibleBuff>,
    Make<UnBreakSkillBuff>,
    Make<UnPushBuff>,
    Make<UnSelectBuff>,
    Make<UnHitDownBuff>,
    Make<LightningBuff>,
    Make<HitDownBuff>,
    Make<HitFlyEx>,
    Make<SlowdownBuff>,
    Make<DamageAddBuff>,
    Make<CancelTransformBuff>,
    Make<StunBreakSkillBuff>,
    Make<ChangePropertyBuff>,
};

// Environment objects are known by controller type and the player by tag. Other values are
// compared with the enemy's weight class, so the numbers in TargetType and MonsterWeightType have
// to stay in step.
bool AcceptsTarget(const engine::GameObject& target, int32_t type) {
  switch (type) {
    case eBuffTargetType_EnvObject: {
      const BaseController* unit = target.GetComponent<BaseController>();
      return unit && unit->GetControllerType() == eControllerType::eControllerType_HitObject;
    }
    case eBuffTargetType_Player: return target.CompareTag("Player");
    default: {
      if (target.layer() != BuffUtil::LayerOf("Enemy") || target.CompareTag("Player")) return false;
      const EnemyUnit* enemy = target.GetComponent<EnemyUnit>();
      return enemy && static_cast<int32_t>(enemy->EnemyWeightType()) == type;
    }
  }
}
}  // namespace

std::shared_ptr<BaseBuff> BuffMgr::CreatBuff(std::shared_ptr<const TableBuff> buffcfg, engine::Vec3 initPos,
                                             engine::GameObject* parent, bool addToList) {
  if (!buffcfg || !CheckTarget(parent, buffcfg->TargetType)) return nullptr;
  // Entry 0 of kMakers is null and the table ends at kBuffTypeCount, so both bounds must hold
  // before the call through it.
  if (buffcfg->buffType <= 0 || buffcfg->buffType > kBuffTypeCount) return nullptr;
  std::shared_ptr<BaseBuff> buff = kMakers[buffcfg->buffType](static_cast<int>(buffcfg->ID), initPos, parent);
  // The row must be in place before Init, which reads it through Cfg().
  buff->buffCfg = std::move(buffcfg);
  buff->Init();
  if (addToList) _buffList.push_back(buff);
  return buff;
}

std::shared_ptr<BaseBuff> BuffMgr::CreatBuff(int buffId, engine::Vec3 initPos, engine::GameObject* parent,
                                             bool addToList) {
  std::shared_ptr<const TableBuff> row = BuffUtil::SharedRow(buffId);
  return row ? CreatBuff(std::move(row), initPos, parent, addToList) : nullptr;
}

// One matching type is enough. An empty list rejects everything, even a null target, while a null
// target passes on the first entry whatever its type.
bool BuffMgr::CheckTarget(const engine::GameObject* target, const std::vector<int32_t>& types) {
  for (int32_t type : types) {
    if (type == eBuffTargetType_All || !target) return true;
    if (AcceptsTarget(*target, type)) return true;
  }
  return false;
}

std::vector<engine::Collider*> BuffMgr::TypeFilter(const std::vector<engine::Collider*>& collection,
                                                   const std::vector<int32_t>& types) {
  std::vector<engine::Collider*> out;
  for (engine::Collider* collider : collection)
    if (collider && CheckTarget(&collider->gameObject(), types)) out.push_back(collider);
  return out;
}

int BuffMgr::BuffLevelUP(uint32_t buffID) {
  const TableBuff* row = BuffUtil::FindRow(static_cast<int>(buffID));
  const int next = row ? row->BuffNextID : 0;
  BLog::LogError("buff升级 原ID：" + std::to_string(buffID) + " 下一级ID：" + std::to_string(next));
  return next;
}

void BuffMgr::OnFrame() {
  if (_buffList.empty()) return;
  const float dt = world().clock().frameTime;
  // Walks by index and holds its own pointer, since an Update that creates a listed buff can
  // reallocate _buffList; a buff added that way is reached in this same pass.
  for (size_t i = 0; i < _buffList.size(); ++i) {
    std::shared_ptr<BaseBuff> buff = _buffList[i];
    buff->Update(dt);
    // Removal waits until the pass is over, so no element shifts under the index and gets skipped.
    if (!buff->Effective()) _removeList.push_back(buff);
  }
  for (const std::shared_ptr<BaseBuff>& buff : _removeList) std::erase(_buffList, buff);
  _removeList.clear();
}
