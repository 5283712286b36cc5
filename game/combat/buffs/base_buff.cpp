/*
 * Carries a buff from start to end and deals its damage. Init copies numbers out of the row, finds
 * the carrier and fires the start triggers; Update then runs the UpdatePS and hurt ticks on two
 * timers until time or the carrier's death leads to SetEffective(false), which hands the effects
 * back and fires the end triggers. Start, hurt, crit and end triggers all meet in AdTriggerBuff,
 * which puts new buffs on a target, on the carrier or at a point in the world.
 */
#include "game/combat/buffs/base_buff.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/effects/particle_system.h"
#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/combat/base_controller.h"
#include "game/combat/buffs/buff_controller.h"
#include "game/combat/buffs/buff_mgr.h"
#include "game/core/blog.h"
#include "game/core/common_function.h"
#include "game/core/game_pool.h"
#include "game/core/particle_restart.h"
#include "game/core/scriptling_extents.h"
#include "game/data/data_cache.h"

namespace {
// How long the effect of a buff triggered at a point stays out.
constexpr float kWorldTriggerEffectSeconds = 5.0f;
}  // namespace

namespace BuffUtil {
const TableBuff* FindRow(int id) {
  // An ID below 1 means no buff. The check comes before the cast, since -1 would become 4294967295
  // as a uint32_t and be looked up like a real ID.
  if (id < 1) return nullptr;
  return Table::DataCache::Get<TableBuff>(static_cast<uint32_t>(id));
}

std::shared_ptr<const TableBuff> SharedRow(int id) {
  const TableBuff* row = FindRow(id);
  return row ? std::make_shared<const TableBuff>(*row) : nullptr;
}

float Random01() { return engine::Application::Current().random().Value01Exclusive(); }

int RandomBelow(int count) { return engine::Application::Current().random().Range(0, count); }

void RestartEffect(engine::GameObject* effect) {
  if (effect) Common::RestartParticles(*effect);
}

int LayerOf(std::string_view name) { return engine::Application::Current().world().layers().IndexOf(name); }

uint32_t LayerMask(std::initializer_list<std::string_view> names) {
  return engine::Application::Current().world().layers().Mask(names);
}

BaseController* UnitOf(engine::GameObject* object) {
  if (!object) return nullptr;
  if (object->layer() == LayerOf("Player")) return CombatSeamsOf().MainPlayerUnit.Get();
  return object->GetComponent<BaseController>();
}
}  // namespace BuffUtil

BaseBuff::BaseBuff(int id, engine::Vec3 initPos, engine::GameObject* parent) : buffId(id), InitPos(initPos) {
  // SetParent writes into this list at once, so it has to exist first.
  if (!hurtList) hurtList = std::make_shared<HurtList>();
  SetParent(parent);
}

void BaseBuff::SetParent(engine::GameObject* parent) {
  parent_ = parent;
  const engine::Ref<engine::GameObject> entry(parent);
  if (std::find(hurtList->begin(), hurtList->end(), entry) == hurtList->end()) hurtList->push_back(entry);
}

void BaseBuff::SetEffective(bool value) {
  if (value) {
    effective_ = true;
    return;
  }
  // Ending a buff again, or one that was not in force, stops here, so the callback and the end
  // triggers do not run a second time.
  if (!effective_) return;
  // Marked ended first: an end trigger that excludes this buff finds it ended.
  effective_ = false;
  if (BuffEndCallBack) BuffEndCallBack();
  DestroyEffect();
  OnBuffEnd();
}

void BaseBuff::Init() {
  buffType = static_cast<BuffType>(Cfg().buffType);
  range = Cfg().range;
  hurtValue = Cfg().hurtValue;
  IsLoop = Cfg().duration < 0;
  leftTime = Cfg().duration;
  // Sets _enemy, which the start triggers and InitEnd below reach through Carrier(); run before
  // this step, they would find no unit.
  CreateBuffEffect();
  effective_ = true;
  FireTriggers(Cfg().TriggerStartAddBuffIDs);
  InitEnd();
}

void BaseBuff::InitEnd() {
  ChangeMaterial(true);
  PlayAnimator(true);
}

void BaseBuff::OnBuffEnd() {
  FireTriggers(Cfg().TriggerEndAddBuffIDs);
  PlayAnimator(false);
  ChangeMaterial(false);
}

// Goes back to one stack and a full term without firing the start triggers. Clearing bInit makes
// the next Update run UpdatePS and UpdateHurt at once. The term comes from the row, so a duration
// passed to AddBuff does not survive a reset.
void BaseBuff::Reset() {
  bInit = false;
  timer = hurtTimer = 0;
  effective_ = true;
  leftTime = Cfg().duration;
  m_BuffAddCount = 1;
  RePlayEffect();
}

// Restarts the term even when the stack is full; the result says whether the count grew. With
// MaxBuffAddCount 3 the count goes 1, 2, 3, and a further call returns false.
bool BaseBuff::AddBuffCount() {
  bool stacked = false;
  if (m_BuffAddCount < Cfg().MaxBuffAddCount) {
    ++m_BuffAddCount;
    ActiveBuffAddEffect();
    stacked = true;
  }
  bInit = false;
  timer = hurtTimer = 0;
  leftTime = Cfg().duration;
  RePlayEffect();
  return stacked;
}

void BaseBuff::OnBuffGetHit() {
  if (Cfg().BuffGetHitTrigger.empty()) return;
  engine::GameObject* effect = buffEffect.Get();
  engine::Animator* animator = effect ? effect->GetComponent<engine::Animator>() : nullptr;
  if (!animator) return;
  animator->ResetTrigger(Cfg().BuffGetHitTrigger);
  animator->SetTrigger(Cfg().BuffGetHitTrigger);
}

void BaseBuff::Update(float dt) {
  if (!effective_) return;
  // The first tick comes before the end test, so a buff with duration 0 still hurts once and then
  // ends in the same frame.
  if (!bInit) {
    UpdatePS();
    UpdateHurt();
    bInit = true;
  }
  // The first tick may have ended the buff (its carrier's death clears its list).
  if (!effective_) return;
  if (CheckBuffEnd() || (!IsLoop && leftTime <= 0)) {
    SetEffective(false);
    return;
  }
  // The end test above sees the time left by the previous frame. With duration 1, hurtTime 0.5 and
  // dt 0.25, hits land on updates 1 (the first tick), 2 and 4, and update 5 ends the buff.
  leftTime -= dt;
  if (Cfg().triggerTime > 0) {
    timer += dt;
    if (timer >= Cfg().triggerTime) {
      UpdatePS();
      timer = 0;
    }
  }
  if (Cfg().hurtTime > 0) {
    hurtTimer += dt;
    if (hurtTimer >= Cfg().hurtTime) {
      UpdateHurt();
      hurtTimer = 0;
    }
  }
}

void BaseBuff::UpdateHurt() {
  BaseController* carrier = Carrier();
  if (!carrier || !carrier->IsAlive) return;
  OnBuffHurt(carrier, 1);
  FireTriggers(Cfg().TriggerHurtAddBuffIDs);
}

// Leaving the weight rate aside, hurtValue 0.5 and Damage 200 give 100; a crit with buffCritHurt
// 1.5 adds 150, and DamageCoefficient 0.5 turns the 250 into 125. The buff must be owned by a
// shared_ptr, since the hit carries shared_from_this().
void BaseBuff::OnBuffHurt(BaseController* target, float DamageCoefficient) {
  const float base = hurtValue * Damage;
  float d = base;
  if (d <= 0 || !target) return;
  if (WeightTypeKillValues) d = target->AddWeightKillerDamageRate(WeightTypeKillValues.get(), d);
  const float r = BuffUtil::Random01();
  // The rate is a percentage: at 25, a roll up to 0.25 is a crit. Asking for a rate above 0 keeps
  // a roll of exactly 0 from passing at rate 0.
  const bool critical = buffCritRate > 0 && buffCritRate >= r * 100 && buffCritHurt > 0;
  if (critical) {
    if (!Cfg().effctCritModel.empty())
      target->ShowHitEffect(Cfg().effctCritModel, Cfg().buffNodeName, target->GetObjectPosition());
    FireTriggers(Cfg().TriggerCritAddBuffIDs);
    d += buffCritHurt * (Damage * hurtValue);
  } else if (!Cfg().effctHurtModel.empty()) {
    target->ShowHitEffect(Cfg().effctHurtModel, Cfg().buffNodeName, target->GetObjectPosition());
  }
  if (OwnerWeapon) target->AddHitStatus(OwnerWeapon);
  target->OnHit(d * DamageCoefficient, eStrikeAttackType::eStrikeAttackType_BuffHurt, static_cast<uint32_t>(buffId),
                critical, shared_from_this());
  if (!target->IsAlive && WeightTypeKillValues)
    target->CheckWeaponKillAddTrap(WeightTypeKillValues.get(), hurtValue * Damage);
}

// An ID goes to the target's container, else to the carrier's, else into the world at InitPos, and
// the new buff inherits this one's Damage and crit values. With rates 1, 0.3 and 1 and a roll of
// 0.5, the first buff is added and the other two are dropped.
void BaseBuff::AdTriggerBuff(const std::vector<int32_t>& buffs, ReleaserType releaser, BaseController* target) {
  for (int32_t id : buffs) {
    const TableBuff* row = BuffUtil::FindRow(id);
    if (!row) continue;
    // A failed roll drops the rest of the list too.
    if (row->rate < 1 && BuffUtil::Random01() > row->rate) return;
    BuffController* targetBuffs = target ? target->GetComponent<BuffController>() : nullptr;
    if (targetBuffs) {
      targetBuffs->AddBuff(id, Damage, InitPos, buffCritRate, buffCritHurt, releaser, 0);
      continue;
    }
    if (BaseController* carrier = Carrier()) {
      if (BuffController* own = carrier->GetComponent<BuffController>())
        own->AddBuff(id, Damage, InitPos, buffCritRate, buffCritHurt, releaser, 0);
      continue;
    }
    std::shared_ptr<BaseBuff> made = BuffMgr::I().CreatBuff(id, InitPos, nullptr, true);
    if (!made) continue;
    made->Damage = Damage;
    made->buffCritRate = buffCritRate;
    made->buffCritHurt = buffCritHurt;
    made->releaserType = releaserType;
    if (!made->Cfg().effctModel.empty()) {
      if (engine::GameObject* effect = GameEffectPool::I().GetEffectObjectDelayDestroy(
              made->Cfg().effctModel, kWorldTriggerEffectSeconds, false))
        effect->transform().SetPosition(InitPos);
    }
  }
}

void BaseBuff::UpdateColliders(engine::Vec3 pos, float radius, uint32_t layer) {
  Colliders.clear();
  std::vector<engine::Collider*> accepted;
  for (engine::Collider* collider : Common::CommonFunction::OverlapSphere(pos, radius, static_cast<int>(layer)))
    if (collider && BuffMgr::CheckTarget(&collider->gameObject(), Cfg().TargetType)) accepted.push_back(collider);
  BuffMgr::SortRandom(accepted);
  for (engine::Collider* collider : accepted) Colliders.emplace_back(collider);
}

// The formula is an operator followed by a number: "*1.5" turns 10 into 15. The stack count is a
// gate and not a factor, so counts 2 and 5 give the same result for the same orivalue. An empty
// formula gives 0, not orivalue.
float BaseBuff::CalculationBuffAddValue(float orivalue) const {
  const std::string& formula = Cfg().BuffAddFunction;
  if (formula.empty()) return 0;
  const float operand = ScriptlingExtents::ParseFloat(std::string_view(formula).substr(1));
  if (m_BuffAddCount < 2) {
    BLog::LogError("计算Buff叠加公式时，Buff叠加数量不能小于2");
    return 0;
  }
  switch (formula.front()) {
    case '+': return orivalue + operand;
    case '-': return orivalue - operand;
    case '/': return orivalue / operand;
    case '*': return orivalue * operand;
    default:
      BLog::LogError("Buff叠加公式提取错误，buffID：" + std::to_string(buffId) + " function:" + formula);
      return 0;
  }
}

bool BaseBuff::CheckExclusionBuff(int id) const {
  const auto& ids = Cfg().ExclusionBuffIDs;
  return std::find(ids.begin(), ids.end(), static_cast<uint32_t>(id)) != ids.end();
}

// Key() tells a carrier that is gone from one that was never set: a world buff holds 0 there and
// goes on.
bool BaseBuff::CheckBuffEnd() const {
  if (!Cfg().deadEndBuff) return false;
  if (const BaseController* carrier = _enemy.Get()) return !carrier->IsAlive;
  // A carrier that has gone altogether has died too.
  return _enemy.Key() != 0;
}

// Gives 0 at InitPos and 1 at the edge of the range, and more beyond it: distance 4 with range 10
// is 0.4. A range of 0 skips the division.
float BaseBuff::GetBuffRatio(const engine::GameObject* obj) const {
  if (Cfg().range == 0 || !obj) return 1;
  return glm::distance(InitPos, obj->transform().position()) / Cfg().range;
}

void BaseBuff::PlayAnimator(bool bBuffStart) {
  BaseController* carrier = Carrier();
  if (Cfg().AnimatorTriggerName.empty() || !carrier) return;
  const std::vector<std::string_view> parts = ScriptlingExtents::Split(Cfg().AnimatorTriggerName, ',');
  if (parts.size() != 2) return;
  carrier->PlayAnimationTrigger(bBuffStart ? parts[0] : parts[1]);
}

void BaseBuff::ChangeMaterial(bool BuffStart) {
  BaseController* carrier = Carrier();
  if (Cfg().ChangeMatType != 0 && carrier) carrier->ChangeMaterial(Cfg().ChangeMatType, !BuffStart);
}

void BaseBuff::CreateBuffEffect() {
  engine::GameObject* parent = Parent();
  // A Scope buff gets no carrier here even when it has a parent; its effect stands at InitPos
  // instead.
  if (parent && buffType != BuffType::Scope) {
    _enemy = BuffUtil::UnitOf(parent);
    BuffController* container = parent->GetComponent<BuffController>();
    if (container && !Cfg().effctModel.empty()) {
      DestroyEffect();
      buffEffect = container->AddEffect(Cfg().effctModel, Cfg().buffNodeName, Cfg().isAttachToNode);
    }
    return;
  }
  if (Cfg().effctModel.empty()) return;
  engine::GameObject* effect =
      GameEffectPool::I().GetEffectObject(Cfg().effctModel, GameEffectType::GameEffectType_Normal);
  if (effect) effect->transform().SetPosition(InitPos);
  buffEffect = effect;
}

void BaseBuff::DestroyEffect() {
  if (!GameEffectPool::HasInstance()) {
    buffEffect.Reset();
    buffAddCountEffect.Reset();
    return;
  }
  if (engine::GameObject* effect = buffEffect.Get())
    GameEffectPool::I().ReturnEffectObjectToPool(Cfg().effctModel, effect, GameEffectType::GameEffectType_Normal);
  if (engine::GameObject* effect = buffAddCountEffect.Get())
    GameEffectPool::I().ReturnEffectObjectToPool(Cfg().BuffAddEffect, effect, GameEffectType::GameEffectType_Normal);
  buffEffect.Reset();
  buffAddCountEffect.Reset();
}

void BaseBuff::RePlayEffect() { Common::CommonFunction::ResetEffect(buffEffect.Get()); }

void BaseBuff::ActiveBuffAddEffect() {
  BaseController* carrier = Carrier();
  // One stack effect serves the whole stack: while it is out, further stacks add no second one.
  if (Cfg().BuffAddEffect.empty() || !carrier || buffAddCountEffect.Get()) return;
  buffAddCountEffect = AddEffectToBuffNode(Cfg().BuffAddEffect, Cfg().buffNodeName, carrier->buffCtr, true);
}
