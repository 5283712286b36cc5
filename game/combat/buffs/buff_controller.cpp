/*
 * Decides which buffs a unit takes on, ticks those it holds and hangs effects on its named nodes.
 * A request passes a row of checks in AddBuff, the last of which may refresh or stack a buff
 * already held instead of making a new one. OnFrame counts down the cooldowns, updates the held
 * buffs and then takes out the ended ones. Ending a buff can fire triggers that come back into
 * AddBuff, so where a buff is both removed and ended in one step, it leaves the list first.
 */
#include "game/combat/buffs/buff_controller.h"

#include <algorithm>

#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/combat/base_controller.h"
#include "game/combat/buffs/buff_mgr.h"
#include "game/combat/buffs/damage_buffs.h"
#include "game/combat/enemy_unit.h"
#include "game/core/blog.h"
#include "game/core/game_pool.h"
#include "game/core/particle_restart.h"

namespace {
bool IsControlKind(BuffType type) {
  return type == BuffType::Freeze || type == BuffType::Stun || type == BuffType::HitFly || type == BuffType::HitDown ||
         type == BuffType::SlowDown;
}
}  // namespace

void BuffController::Describe(engine::Fields<BuffController>& f) {
  f.Base<engine::Component>();
  f.Add("BuffNodes", &BuffController::BuffNodes);
}

void BuffController::OnCreate() {
  created_ = true;
  Nodes.clear();
  // A unit set up without nodes gets one child at its own origin, so that rows naming the default
  // node still find a place for their effect.
  if (BuffNodes.empty()) {
    engine::GameObject* node = world().CreateObject(std::string(kDefaultNodeName), &gameObject());
    node->transform().SetLocalPosition(engine::Vec3(0));
    Nodes.emplace(std::string(kDefaultNodeName), node);
    return;
  }
  // A repeated name keeps its first attach point.
  for (const engine::Ref<engine::GameObject>& node : BuffNodes)
    if (engine::GameObject* object = node.Get()) Nodes.emplace(object->name(), node);
}

std::shared_ptr<BaseBuff> BuffController::AddBuff(int buffId, float damage, engine::Vec3 position, float critRate,
                                                  float crtiHurt, ReleaserType releaserType, float buffDuration,
                                                  std::optional<engine::Vec3> BulletShootDir) {
  if (buffId <= 0) return nullptr;
  std::shared_ptr<const TableBuff> row = BuffUtil::SharedRow(buffId);
  if (!row) return nullptr;
  return AddBuff(std::move(row), damage, position, critRate, crtiHurt, releaserType, buffDuration, BulletShootDir);
}

std::shared_ptr<BaseBuff> BuffController::AddBuff(std::shared_ptr<const TableBuff> buffcfg, float damage,
                                                  engine::Vec3 position, float critRate, float crtiHurt,
                                                  ReleaserType releaserType, float buffDuration,
                                                  std::optional<engine::Vec3> BulletShootDir) {
  if (!buffcfg || clearing_) return nullptr;
  const BuffType type = static_cast<BuffType>(buffcfg->buffType);
  const int id = static_cast<int>(buffcfg->ID);
  if (CheckBuffColdDown(type)) return nullptr;
  if (!CheckBumpState(type)) return nullptr;
  if (!CheckIncomeType(static_cast<BuffIncomeType>(buffcfg->buffIncomeType))) return nullptr;
  if (CheckExclusionBuff(id)) return nullptr;
  // Stays last because it acts: a held buff may be reset or stacked here, which must not happen
  // for a request the other checks refuse. A null result can therefore mean that the held buff was
  // refreshed. During a cooldown of its kind, a repeat is turned away before it gets this far.
  if (CheckBuffExist(id, releaserType, true)) return nullptr;
  // Read now, because the next line moves buffcfg away.
  const float cdTime = buffcfg->buffCDTime;
  std::shared_ptr<BaseBuff> buff = BuffMgr::I().CreatBuff(std::move(buffcfg), position, &gameObject(), false);
  if (!buff) return nullptr;
  buff->releaserType = releaserType;
  buff->buffCritRate = critRate;
  buff->buffCritHurt = crtiHurt;
  buff->Damage = damage;
  buff->BulletShootDir = BulletShootDir;
  if (buffDuration > 0) buff->leftTime = buffDuration;
  // Scope buffs start no cooldown and push nothing out. The cooldown belongs to the kind, so it
  // also holds back other IDs of the same kind.
  if (type != BuffType::Scope) {
    if (cdTime > 0) _buffColdDownDic[type] = cdTime;
    ExclusionOtherBuff(*buff);
  }
  _buffList.push_back(buff);
  return buff;
}

void BuffController::AddBuffs(const std::vector<int32_t>& buffs, float damage, engine::Vec3 position, float critRate,
                              float crtiHurt, ReleaserType releaserType, std::optional<engine::Vec3> BulletShootDir) {
  // Every ID faces the checks alone: a refused one does not stop the rest, but one just added may
  // exclude a later one.
  for (int32_t id : buffs) AddBuff(id, damage, position, critRate, crtiHurt, releaserType, 0, BulletShootDir);
}

void BuffController::AddBuff(const std::shared_ptr<BaseBuff>& buff) {
  if (!buff || CheckBuffExist(buff->buffId, buff->releaserType, false)) return;
  if (buff->buffType != BuffType::Flame) return;
  const auto& source = static_cast<const FlameBuff&>(*buff);
  std::shared_ptr<BaseBuff> made = AddBuff(buff->buffId, buff->Damage, transform().position(), buff->buffCritRate,
                                           buff->buffCritHurt, buff->releaserType, 0);
  if (!made) return;
  auto& link = static_cast<FlameBuff&>(*made);
  // The new link takes the chain's shared list in place of the one its constructor made, and an
  // index one higher, 0 becoming 1. InitEnd is called after both are set, so that it works with
  // the link's own values.
  link.hurtList = buff->hurtList;
  link.SetFlameIndex(source.FlameIndex() + 1);
  link.InitEnd();
  link.Damage = buff->Damage;
}

bool BuffController::CheckBuffExist(BuffType type) const {
  if (!created_) {
    BLog::LogError("_buffList is null name:" + gameObject().name());
    return false;
  }
  return std::any_of(_buffList.begin(), _buffList.end(), [type](const auto& b) { return b->buffType == type; });
}

// More than a query: finding the buff resets it or adds a stack, depending on its row, and
// IsResetBuff wins over stacking. With `reset` false a resettable buff is left as it is, but a
// stacking one still stacks. Scope buffs do not count as held, so several with one ID can run side
// by side.
bool BuffController::CheckBuffExist(int id, ReleaserType releaserType, bool reset) {
  auto found = std::find_if(_buffList.begin(), _buffList.end(),
                            [id](const auto& b) { return b->buffId == id && b->Effective(); });
  if (found == _buffList.end()) return false;
  std::shared_ptr<BaseBuff> held = *found;
  if (held->buffType == BuffType::Scope) return false;
  const TableBuff& row = held->Cfg();
  if (row.IsResetBuff) {
    if (reset) held->Reset();
    return true;
  }
  if (row.MaxBuffAddCount >= 2) {
    held->AddBuffCount();
    if (held->m_BuffAddCount >= row.MaxBuffAddCount && row.BuffAddMaxChangeBuffID >= 1) {
      // With MaxBuffAddCount 3 and BuffAddMaxChangeBuffID 20, the third add brings the count to 3
      // and swaps the buff for 20. The old one leaves the list first, or its exclusion list would
      // still be asked about 20. `held` keeps it and its row alive for the call below.
      std::erase(_buffList, held);
      held->SetEffective(false);
      AddBuff(row.BuffAddMaxChangeBuffID, held->Damage, held->InitPos, held->buffCritRate, held->buffCritHurt,
              releaserType, 0);
    }
  }
  return true;
}

std::shared_ptr<BaseBuff> BuffController::GetBuffByType(BuffType type) const {
  if (!created_) {
    BLog::LogError("_buffList is null name:" + gameObject().name());
    return nullptr;
  }
  for (const auto& buff : _buffList)
    if (buff->buffType == type) return buff;
  return nullptr;
}

std::shared_ptr<BaseBuff> BuffController::GetBuffByID(int buffID) const {
  if (buffID <= 0) return nullptr;
  for (const auto& buff : _buffList)
    if (buff->buffId == buffID) return buff;
  return nullptr;
}

void BuffController::EndAndRemoveFirst(int buffID) {
  auto found =
      std::find_if(_buffList.begin(), _buffList.end(), [buffID](const auto& b) { return b->buffId == buffID; });
  if (found == _buffList.end()) return;
  std::shared_ptr<BaseBuff> buff = *found;
  // Erased before it is ended: end triggers may add to the list, which would leave `found`
  // invalid. The local pointer keeps the buff alive meanwhile.
  _buffList.erase(found);
  buff->SetEffective(false);
}

void BuffController::RemoveBuffByID(int buffID) {
  if (buffID <= 0) return;
  if (std::shared_ptr<BaseBuff> buff = GetBuffByID(buffID)) buff->leftTime = 0;
  EndAndRemoveFirst(buffID);
}

// Ends the buffs but leaves them in the list until OnFrame sweeps them out. Up to then
// GetBuffByType and CheckExclusionBuff still see them, unlike after RemoveBuffByID, which takes
// its buff out at once.
void BuffController::RemoveBuffs(const std::vector<const TableBuff*>& buffs) {
  for (const TableBuff* row : buffs)
    if (row)
      if (std::shared_ptr<BaseBuff> buff = GetBuffByID(static_cast<int>(row->ID))) buff->SetEffective(false);
}

void BuffController::ClearAllBuff() {
  clearing_ = true;
  std::vector<std::shared_ptr<BaseBuff>> ending;
  // Swapped out before any buff is ended, so end handling meets an empty list, and clearing_ turns
  // away whatever its triggers try to add. A tick loop running further up the stack reads size 0
  // and stops.
  ending.swap(_buffList);
  for (const std::shared_ptr<BaseBuff>& buff : ending) buff->SetEffective(false);
  clearing_ = false;
}

// Looks one way: does a held buff list the newcomer? If 5 is held and lists 7, then 7 is refused.
// If just 7 lists 5 and 7 is admitted, ExclusionOtherBuff ends 5, unless 7 is a Scope buff. When
// both list each other, the one already held stays.
bool BuffController::CheckExclusionBuff(int buffID) const {
  return std::any_of(_buffList.begin(), _buffList.end(),
                     [buffID](const auto& b) { return b->CheckExclusionBuff(buffID); });
}

bool BuffController::CheckBuffColdDown(BuffType type) const { return _buffColdDownDic.count(type) != 0; }

std::optional<float> BuffController::ColdDownLeft(BuffType type) const {
  auto found = _buffColdDownDic.find(type);
  if (found == _buffColdDownDic.end()) return std::nullopt;
  return found->second;
}

bool BuffController::CheckBumpState(BuffType type) const {
  if (!IsControlKind(type)) return true;
  const BaseController* unit = gameObject().GetComponent<BaseController>();
  return !unit || unit->BumpState() == eCarBumpState::eCarBumpState_None;
}

bool BuffController::CheckIncomeType(BuffIncomeType type) const {
  return type != BuffIncomeType::BuffIncomeType_decrease || !GetBuffByType(BuffType::Invincible);
}

void BuffController::ExclusionOtherBuff(const BaseBuff& buff) {
  for (uint32_t id : buff.Cfg().ExclusionBuffIDs) EndAndRemoveFirst(static_cast<int>(id));
}

void BuffController::OnBuffGetHit() {
  // By index and with a copied pointer, so a handler that changes the list cannot leave a dangling
  // iterator or free the buff being called.
  for (size_t i = 0; i < _buffList.size(); ++i) {
    std::shared_ptr<BaseBuff> buff = _buffList[i];
    if (buff->Effective()) buff->OnBuffGetHit();
  }
}

engine::Transform* BuffController::FindNode(std::string_view name) const {
  auto found = name.empty() ? Nodes.end() : Nodes.find(name);
  engine::GameObject* node = found == Nodes.end() ? nullptr : found->second.Get();
  return node ? &node->transform() : nullptr;
}

engine::Transform* BuffController::GetNodeByName(std::string_view name) const {
  engine::Transform* node = FindNode(name);
  if (!node)
    BLog::LogError("没有找到合适的特效挂点 GetNodeByName:" + std::string(name) + " ObjectName:" + gameObject().name());
  return node;
}

engine::GameObject* BuffController::AddEffect(std::string_view effect, std::string_view nodeName,
                                              bool isAttachToNode) const {
  if (effect.empty() || nodeName.empty()) return nullptr;
  return AddEffectToBuffNode(effect, nodeName, this, isAttachToNode);
}

engine::GameObject* AddEffectToBuffNode(std::string_view effect, std::string_view nodeName,
                                        const BuffController* controller, bool attach) {
  if (effect.empty() || !controller) return nullptr;
  engine::GameObject* made = GameEffectPool::I().GetEffectObject(effect, GameEffectType::GameEffectType_Normal);
  engine::Transform* node = controller->GetNodeByName(nodeName);
  if (!made) BLog::LogError("添加特效到BuffNode失败特效没找到,effectname:" + std::string(effect));
  if (!node) BLog::LogError("添加特效到BuffNode失败 Buffnode没找到,nodename:" + std::string(nodeName));
  // Without a node the effect is still handed back, unplaced, so that the caller can keep its
  // handle and return it to the pool later.
  if (!made || !node) return made;
  engine::Transform& placed = made->transform();
  if (attach) {
    placed.SetParent(node, false);
    placed.SetLocalPose(engine::Vec3(0), engine::math::Identity());
  } else {
    placed.SetPosition(node->position());
    placed.SetRotation(node->localRotation());
  }
  const engine::Vec3 scale = node->localScale();
  placed.SetLocalScale(scale);
  Common::RestartParticles(*made, attach ? nullptr : &scale);
  return made;
}

void BuffController::OnFrame() {
  const float dt = world().clock().frameTime;
  if (!_buffColdDownDic.empty()) {
    // The kinds are copied out first because the loop below erases from the map. With a cooldown
    // of 0.5 and dt 0.2, the third frame goes below 0 and frees the kind.
    _buffColdDownTempList.clear();
    for (const auto& [type, left] : _buffColdDownDic) _buffColdDownTempList.push_back(type);
    for (BuffType type : _buffColdDownTempList) {
      float& left = _buffColdDownDic[type];
      left -= dt;
      if (left <= 0) _buffColdDownDic.erase(type);
    }
  }
  if (_buffList.empty()) return;
  // By index with the count read each step: ticks append (triggered buffs, ticked
  // at once) and may clear the list (a tick that kills the carrier).
  for (size_t i = 0; i < _buffList.size(); ++i) {
    tempBuff = _buffList[i];
    tempBuff->Update(dt);
    if (!tempBuff->Effective()) _removeBuffs.push_back(tempBuff);
  }
  tempBuff.reset();
  for (const std::shared_ptr<BaseBuff>& buff : _removeBuffs) {
    // Looked up again, since a later tick may already have cleared the list or removed this buff.
    auto found = std::find(_buffList.begin(), _buffList.end(), buff);
    if (found != _buffList.end()) _buffList.erase(found);
  }
  _removeBuffs.clear();
}

ENGINE_REGISTER_COMPONENT(BuffController, "BuffController");

// A unit without a container ignores the buff, and HasBuff below answers false for it.
void EnemyUnit::AddBuff(const std::shared_ptr<BaseBuff>& buff) {
  if (buffCtr) buffCtr->AddBuff(buff);
}

bool EnemyUnit::HasBuff(BuffType type) const { return buffCtr && buffCtr->CheckBuffExist(type); }
