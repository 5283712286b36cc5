/*
 * Implements the buffs that slow, stun, protect, move or launch units. Carrier buffs switch an
 * effect on through a controller hook in Init or InitEnd and off again in OnBuffEnd, looking the
 * carrier up each time because it may be gone. Area buffs gather units around InitPos into _list
 * during UpdatePS and then move or launch them; the list holds references that are resolved again
 * before use.
 */
#include "game/combat/buffs/control_buffs.h"

#include <algorithm>

#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "game/combat/base_controller.h"
#include "game/combat/enemy_unit.h"
#include "game/core/blog.h"

namespace {
// Expected lengths of tweenParam2. A different length is only logged; reading stays within the
// real size.
constexpr size_t kAreaMoveValues = 3;
constexpr size_t kLaunchValues = 4;

engine::Vec3 Horizontal(engine::Vec3 v) { return engine::Vec3(v.x, 0, v.z); }

engine::Vec3 UnitTowards(engine::Vec3 from, engine::Vec3 to) {
  const engine::Vec3 d = to - from;
  const float length = glm::length(d);
  // Coinciding points give a zero direction instead of a division by 0.
  return length > 0 ? d / length : engine::Vec3(0);
}
}  // namespace

// Freeze and Slowdown ------------------------------------------------------------

void SlowBuffBase::Init() {
  // Read before the base Init: its InitEnd already slows the carrier.
  slowDownValue = Cfg().tweenParam1;
  BaseBuff::Init();
}

void SlowBuffBase::InitEnd() {
  SlowDown();
  BaseBuff::InitEnd();
}

void SlowBuffBase::SlowDown() {
  BaseController* carrier = Carrier();
  if (!carrier) return;
  // The clamp is written back to the field, so later stacking and GetSlowValue start from 0 too.
  if (!OnlySlow() && slowDownValue < 0) slowDownValue = 0;
  carrier->SlowDownAction(slowDownValue, OnlySlow(), false);
}

bool SlowBuffBase::AddBuffCount() {
  const bool stacked = BaseBuff::AddBuffCount();
  if (stacked && m_BuffAddCount >= 2) {
    // From the second stack on, the already stacked value is the input, so the effect of stacks is
    // cumulative.
    slowDownValue = CalculationBuffAddValue(slowDownValue);
    SlowDown();
  }
  return stacked;
}

void SlowBuffBase::OnBuffEnd() {
  // Freeze ends with IsEnd set; Slowdown, as it always has, with IsEnd clear.
  if (BaseController* carrier = Carrier()) carrier->SlowDownAction(1, OnlySlow(), !OnlySlow());
  BaseBuff::OnBuffEnd();
}

float SlowBuffBase::GetSlowValue(const engine::GameObject* obj) const {
  return obj ? slowDownValue * GetBuffRatio(obj) : slowDownValue;
}

// Stun, StunBreakSkill, Invincible, CancelTransform ----------------------------

void StunBuff::Init() {
  BaseBuff::Init();
  BaseController* carrier = Carrier();
  if (!carrier) return;
  // Kept in the field because the end call has to pass the same choice as the start.
  StopAnimator = Cfg().tweenParam1 > 0;
  carrier->StunAction(false, StopAnimator);
}

void StunBuff::OnBuffEnd() {
  if (BaseController* carrier = Carrier()) carrier->StunAction(true, StopAnimator);
  BaseBuff::OnBuffEnd();
}

void StunBreakSkillBuff::Init() {
  // The plain stun is applied first and the skill break on top. The end is inherited from
  // StunBuff, so StunAction alone finishes both.
  StunBuff::Init();
  BaseController* carrier = Carrier();
  if (!carrier) return;
  StopAnimator = Cfg().tweenParam1 > 0;
  carrier->StunAndBreakSkillAction(false, StopAnimator);
}

void InvincibleBuff::Init() {
  BaseBuff::Init();
  if (BaseController* carrier = Carrier()) carrier->SetIsInvulnerable(true);
}

void InvincibleBuff::OnBuffEnd() {
  if (BaseController* carrier = Carrier()) carrier->SetIsInvulnerable(false);
  BaseBuff::OnBuffEnd();
}

void CancelTransformBuff::Init() {
  BaseBuff::Init();
  BaseController* carrier = Carrier();
  if (!carrier) return;
  if (carrier->GetControllerType() != eControllerType::eControllerType_Player)
    BLog::LogError("取消变形BUFF只能对玩家生效,此处是不是出错了 object:" + carrier->gameObject().name());
  carrier->CancelTransformAndStun(false);
}

void CancelTransformBuff::OnBuffEnd() {
  if (BaseController* carrier = Carrier()) carrier->CancelTransformAndStun(true);
  BaseBuff::OnBuffEnd();
}

// Repel and Gravity ---------------------------------------------------------------

float AreaMoveBuff::ByWeight(const std::vector<float>& values, const EnemyUnit& enemy) {
  // Values {5, 3, 1} give 3 for a Middle unit; a list of just {5} gives it 0.
  size_t index = 0;
  switch (enemy.EnemyWeightType()) {
    case MonsterWeightType::Small: index = 0; break;
    case MonsterWeightType::Middle: index = 1; break;
    case MonsterWeightType::Big: index = 2; break;
    default: return 0;
  }
  return index < values.size() ? values[index] : 0.0f;
}

void AreaMoveBuff::SelectMovable(bool aliveOnly) {
  _list.clear();
  UpdateColliders(InitPos, range, BuffUtil::LayerMask({"Enemy"}));
  for (const engine::Ref<engine::Collider>& collider : Colliders) {
    EnemyUnit* enemy = collider ? collider->gameObject().GetComponent<EnemyUnit>() : nullptr;
    if (!enemy || enemy->CurCamp != Camp::Enemy || !enemy->CanTranslate()) continue;
    if (aliveOnly && !enemy->IsAlive) continue;
    _list.emplace_back(enemy);
  }
}

void Repelbuff::Init() {
  BaseBuff::Init();
  if (Cfg().tweenParam2.size() != kAreaMoveValues) BLog::LogError("击退BUFF配置错误 tweenParam2");
  repelValue = Cfg().tweenParam2;
}

engine::Vec3 Repelbuff::GetRepelValue(const engine::GameObject* target, engine::Vec3 dir) const {
  const EnemyUnit* enemy = target ? target->GetComponent<EnemyUnit>() : nullptr;
  if (!enemy) return engine::Vec3(0);
  // Returns the new position, not an offset, and dir points back towards the source: a unit at x
  // 10 with dir -1 on x and a value of 3 lands at x 13. UpdatePS rules out non-enemies first, as
  // those would yield the zero vector.
  return target->transform().position() - dir * ByWeight(repelValue, *enemy);
}

engine::Vec3 Repelbuff::GetVector3Offset(const engine::GameObject* obj) const {
  if (!obj) return engine::Vec3(0);
  // A bullet's direction is reversed so that, after the subtraction, the unit is pushed along the
  // flight. Flattening comes after normalising, so a height difference shortens the push: (0.6,
  // 0.8, 0) leaves 0.6 of it.
  const engine::Vec3 dir = BulletShootDir ? -*BulletShootDir : UnitTowards(obj->transform().position(), InitPos);
  return GetRepelValue(obj, Horizontal(dir));
}

void Repelbuff::UpdatePS() {
  engine::GameObject* parent = Parent();
  // With a carrier the buff moves at most that one unit; without one it searches the area.
  if (parent && Carrier()) {
    // Only an enemy is pushed; the vehicle and scenery stay where they are.
    if (parent->GetComponent<EnemyUnit>()) parent->transform().SetPosition(GetVector3Offset(parent));
    return;
  }
  SelectTargets();
  for (const engine::Ref<EnemyUnit>& unit : _list)
    if (EnemyUnit* enemy = unit.Get()) enemy->transform().SetPosition(GetVector3Offset(&enemy->gameObject()));
}

void GravityBuff::Init() {
  BaseBuff::Init();
  if (Cfg().tweenParam2.size() != kAreaMoveValues) BLog::LogError("引力BUFF配置错误 tweenParam2");
  gravityValue = Cfg().tweenParam2;
}

float GravityBuff::GetSlowValue(const engine::GameObject* obj) const {
  const EnemyUnit* enemy = obj ? obj->GetComponent<EnemyUnit>() : nullptr;
  return enemy ? ByWeight(gravityValue, *enemy) : 0.0f;
}

engine::Vec3 GravityBuff::GetVector3Offset(const engine::GameObject* obj) const {
  if (!obj) return engine::Vec3(0);
  // Unlike the repel version this is a true offset, which UpdatePS adds to the position.
  return UnitTowards(obj->transform().position(), InitPos) * GetSlowValue(obj);
}

void GravityBuff::UpdatePS() {
  // Selection comes before the IsActive check because UpdateHurt works on the same _list even when
  // nothing is pulled.
  SelectTargets();
  if (!Cfg().IsActive) return;
  for (const engine::Ref<EnemyUnit>& unit : _list) {
    EnemyUnit* enemy = unit.Get();
    if (!enemy) continue;
    tempVec = Horizontal(GetVector3Offset(&enemy->gameObject()));
    enemy->transform().SetPosition(enemy->transform().position() + tempVec);
  }
}

void GravityBuff::UpdateHurt() {
  // Units may have died since the list was built, hence the new check. The index keeps the loop
  // valid should a hurt or a triggered buff change _list.
  for (size_t i = 0; i < _list.size(); ++i) {
    EnemyUnit* enemy = _list[i].Get();
    if (!enemy || !enemy->IsAlive) continue;
    OnBuffHurt(enemy, 1);
    FireTriggers(Cfg().TriggerHurtAddBuffIDs, enemy);
  }
}

// HitFly, HitFlyEx, HitDown ----------------------------------------------------------

void LaunchBuffBase::ReadLaunchValues() {
  const std::vector<float>& values = Cfg().tweenParam2;
  if (values.size() != kLaunchValues) BLog::LogError("击飞BUFF配置错误 tweenParam2");
  // Fixes the order of the four table entries; extra entries in a longer list are ignored.
  float* fields[kLaunchValues] = {&minDistance, &maxDistance, &minHighValue, &maxHighValue};
  for (size_t i = 0; i < kLaunchValues && i < values.size(); ++i) *fields[i] = values[i];
}

void LaunchBuffBase::GetValues(const engine::GameObject* obj, engine::Vec3 from, float& distance, float& high) const {
  distance = minDistance;
  high = minHighValue;
  // Range 0 would divide by zero below, so the minimums stand.
  if (Cfg().range == 0 || !obj) return;
  // f falls from 1 at the source to 0 at the edge and goes negative beyond it. With range 10,
  // distance 4 and the default fields, f is 0.6: top is 12, high is 0.9, and a random 0.5 gives a
  // distance of 6.5. From the edge outwards both results are the minimums.
  const float f = 1 - glm::distance(from, obj->transform().position()) / Cfg().range;
  const float top = std::max(minDistance, maxDistance * f);
  distance = minDistance + engine::Application::Current().random().Value() * (top - minDistance);
  high = std::max(f * maxHighValue, minHighValue);
}

void HitFlyBuff::Init() {
  BaseBuff::Init();
  ReadLaunchValues();
}

void HitFlyBuff::SelectTargets() {
  _list.clear();
  UpdateColliders(InitPos, range, BuffUtil::LayerMask({"Enemy"}));
  for (const engine::Ref<engine::Collider>& collider : Colliders) {
    BaseController* unit = collider ? collider->gameObject().GetComponent<BaseController>() : nullptr;
    if (unit && unit->IsAlive) _list.emplace_back(unit);
  }
}

void HitFlyBuff::UpdatePS() {
  SelectTargets();
  const int enemyLayer = BuffUtil::LayerOf("Enemy");
  for (const engine::Ref<BaseController>& unit : _list) {
    auto* enemy = dynamic_cast<EnemyUnit*>(unit.Get());
    if (!enemy || enemy->gameObject().layer() != enemyLayer || !enemy->IsAlive) continue;
    // A unit already in a bump state is left alone, so a later tick does not launch it again.
    if (enemy->BumpState() != eCarBumpState::eCarBumpState_None) continue;
    // Relies on the enum's order: only classes up to Middle are launched.
    if (static_cast<int>(enemy->EnemyWeightType()) > static_cast<int>(MonsterWeightType::Middle)) continue;
    float distance = 0;
    float high = 0;
    GetValues(&enemy->gameObject(), distance, high);
    enemy->OnHitCollision(0, distance, high, rotateSpeed, InitPos, eStrikeAttackType::eStrikeAttackType_None);
  }
}

void HitFlyEx::Init() {
  BaseBuff::Init();
  // Without a parent, enemy stays empty and UpdatePS does nothing.
  if (engine::GameObject* parent = Parent()) enemy = parent->GetComponent<EnemyUnit>();
  ReadLaunchValues();
}

void HitFlyEx::GetValues(const engine::GameObject* obj, float& distance, float& high) const {
  const BaseController* player = CombatSeamsOf().MainPlayerUnit.Get();
  // Without a player unit the distance is measured from the buff's own point.
  LaunchBuffBase::GetValues(obj, player ? player->transform().position() : InitPos, distance, high);
}

void HitFlyEx::UpdatePS() {
  EnemyUnit* unit = enemy.Get();
  if (!unit || !unit->CanHitFly()) return;
  float distance = 0;
  float high = 0;
  GetValues(&unit->gameObject(), distance, high);
  unit->OnHitCollision(0, distance, high, rotateSpeed, InitPos, eStrikeAttackType::eStrikeAttackType_None);
}

void HitDownBuff::Init() {
  BaseBuff::Init();
  if (engine::GameObject* parent = Parent()) enemy = parent->GetComponent<EnemyUnit>();
}

void HitDownBuff::UpdatePS() {
  EnemyUnit* unit = enemy.Get();
  if (!unit || unit->EnemyWeightType() != MonsterWeightType::Big || !unit->IsAlive) return;
  // The UnHitDown marker is looked up on each tick, so one gained after this buff began still
  // counts.
  if (unit->HasBuff(BuffType::UnHitDown) || unit->BumpState() != eCarBumpState::eCarBumpState_None) return;
  unit->HitDown();
}
