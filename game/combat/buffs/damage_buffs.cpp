/*
 * Carries out the damage buffs' work over their life and draws the jagged line between lightning
 * strikes. Init sets a buff up, UpdatePS does the work of a tick, and OnBuffEnd undoes the buff
 * or, for the ejector, makes it jump. Targets come from an UpdateColliders query filtered into
 * lists of refs, which are read again before use because a hit may remove a unit. Flame and
 * Ejector search around their parent, so callers test Parent() before SelectTargets. Lightning
 * sets both end points on its ChainLightning before asking it to draw.
 */
#include "game/combat/buffs/damage_buffs.h"

#include <algorithm>

#include "engine/effects/lines.h"
#include "engine/scene/transform.h"
#include "game/combat/base_controller.h"
#include "game/combat/enemy_unit.h"
#include "game/core/blog.h"
#include "game/core/game_pool.h"

namespace {
template <class T, class U>
bool Holds(const std::vector<engine::Ref<T>>& list, const U* item) {
  return std::any_of(list.begin(), list.end(), [item](const engine::Ref<T>& r) { return r.Get() == item; });
}

bool InHurtList(const HurtList& list, const engine::GameObject* object) { return Holds(list, object); }
}  // namespace

// Flame -----------------------------------------------------------------------

void FlameBuff::Init() {
  BaseBuff::Init();
  flameRates = Cfg().tweenParam2;
  MaxNumber = Cfg().ejectMax;
  flameRange = Cfg().range;
  flameHurt = Cfg().hurtValue;
  reduceValue = Cfg().tweenParam1;
  // Has to follow the assignments of flameRates and MaxNumber, which SetFlameIndex reads; ahead of
  // them a fresh buff would get rate 0.
  SetFlameIndex(0);
}

// A link at or past MaxNumber gets rate 0. A rate list shorter than the chain repeats its last
// entry: with rates 0.5 and 0.3 and MaxNumber 4, links 0 to 3 get 0.5, 0.3, 0.3 and 0.3.
void FlameBuff::SetFlameIndex(int k) {
  flameIndex_ = k;
  if (k >= MaxNumber) {
    flameRate = 0;
    return;
  }
  if (flameRates.empty()) {
    flameRate = 0;
    return;
  }
  flameRate = flameRates[std::min(static_cast<size_t>(k), flameRates.size() - 1)];
}

void FlameBuff::UpdatePS() {
  // The last link does not spread, because the next index would reach MaxNumber: with 3, links 0
  // and 1 go on and link 2 stops here. SelectTargets relies on the parent test.
  if (Damage <= 0 || flameRate <= 0 || flameIndex_ + 1 >= MaxNumber || !Parent()) return;
  SelectTargets();
  const int enemyLayer = BuffUtil::LayerOf("Enemy");
  // Each chosen unit is rolled again at every spread until the buff ends.
  for (size_t i = 0; i < selectList.size(); ++i) {
    // Layer and camp are tested on every tick, since a unit stays listed from earlier ticks and
    // may have changed meanwhile.
    auto* enemy = dynamic_cast<EnemyUnit*>(selectList[i].Get());
    if (!enemy || enemy->gameObject().layer() != enemyLayer || enemy->CurCamp != Camp::Enemy) continue;
    if (flameRate >= BuffUtil::Random01()) enemy->AddBuff(shared_from_this());
  }
}

// Appends without clearing, so selectList grows over the buff's life; the Holds test keeps a unit
// from being listed twice.
void FlameBuff::SelectTargets() {
  engine::GameObject* parent = Parent();
  UpdateColliders(parent->transform().position(), range, BuffUtil::LayerMask({"Enemy"}));
  for (const engine::Ref<engine::Collider>& collider : Colliders) {
    if (!collider) continue;
    engine::GameObject& object = collider->gameObject();
    BaseController* unit = object.GetComponent<BaseController>();
    if (!unit || &object == parent || !unit->IsAlive || Holds(selectList, unit) || InHurtList(*hurtList, &object))
      continue;
    selectList.emplace_back(unit);
  }
}

// The first application keeps the configured hurtValue; from a count of 2 on, each stack is
// calculated from the value the last one left.
bool FlameBuff::AddBuffCount() {
  const bool stacked = BaseBuff::AddBuffCount();
  if (stacked && m_BuffAddCount >= 2) hurtValue = CalculationBuffAddValue(hurtValue);
  return stacked;
}

void FlameBuff::OnBuffEnd() {
  selectList.clear();
  hurtList->clear();
  BaseBuff::OnBuffEnd();
}

// Scope -----------------------------------------------------------------------

void ScopeBuff::Init() {
  BaseBuff::Init();
  layer = BuffUtil::LayerMask({"Enemy", "GetHit", "CanAimed", "InteractiveObject"});
}

void ScopeBuff::SelectTargets() {
  _list.clear();
  UpdateColliders(InitPos, range, layer);
  const int getHitLayer = BuffUtil::LayerOf("GetHit");
  const BaseController* player = CombatSeamsOf().MainPlayerUnit.Get();
  bool playerFound = false;
  for (const engine::Ref<engine::Collider>& collider : Colliders) {
    if (!collider) continue;
    BaseController* unit = nullptr;
    if (collider->gameObject().layer() == getHitLayer) {
      const GetHitBox* box = collider->gameObject().GetComponent<GetHitBox>();
      if (!box) continue;
      unit = box->baseController.Get();
      // The vehicle has several hit boxes; only the first counts.
      if (unit && (box->IsPlayer || unit == player)) {
        if (playerFound) continue;
        playerFound = true;
      }
    } else {
      unit = collider->gameObject().GetComponent<BaseController>();
    }
    if (unit && unit->IsAlive) _list.emplace_back(unit);
  }
}

void ScopeBuff::UpdatePS() {
  // Makes the blast happen once. The flag is set even when no unit was found, so later ticks do
  // not search again.
  if (hit) return;
  SelectTargets();
  // The count is taken before the first hit, so kills during the loop do not change the factor.
  // With NeedCount 2 and DamageRate 1.5, two units are hit with 1.5 each, three with 1.
  const float factor =
      DamageAddInfo && static_cast<int>(_list.size()) <= DamageAddInfo->NeedCount ? DamageAddInfo->DamageRate : 1.0f;
  for (size_t i = 0; i < _list.size(); ++i) {
    BaseController* unit = _list[i].Get();
    if (!unit || !unit->IsAlive) continue;
    FireTriggers(Cfg().TriggerHurtAddBuffIDs, unit);
    OnBuffHurt(unit, factor);
  }
  hit = true;
}

// Ejector ---------------------------------------------------------------------

void EjectorBuff::Init() {
  reduceValue = Cfg().tweenParam1;
  EjectNumber = Cfg().ejectMax;
  BaseBuff::Init();
}

// Takes up to ejectEach enemies in collider order. The beSelect mark sits on the enemy itself, so
// one marked by another ejector buff is passed over too, until a ClearData lowers the flag.
void EjectorBuff::SelectTargets() {
  engine::GameObject* parent = Parent();
  UpdateColliders(parent->transform().position(), range, BuffUtil::LayerMask({"Enemy"}));
  for (const engine::Ref<engine::Collider>& collider : Colliders) {
    if (static_cast<int>(selectList.size()) >= Cfg().ejectEach) break;
    if (!collider) continue;
    engine::GameObject& object = collider->gameObject();
    EnemyUnit* enemy = object.GetComponent<EnemyUnit>();
    if (!enemy || &object == parent || !enemy->IsAlive || Holds(selectList, enemy) || InHurtList(*hurtList, &object))
      continue;
    if (enemy->beSelect) continue;
    enemy->beSelect = true;
    selectList.emplace_back(enemy);
  }
}

void EjectorBuff::OnBuffEnd() {
  BaseBuff::OnBuffEnd();
  // Emptied first, because SelectTargets counts entries already in the list against ejectEach.
  selectList.clear();
  engine::GameObject* parent = Parent();
  if (EjectNumber > 0 && parent) {
    // Both values drop before the targets are hit: hurtValue 10, reduceValue 3 and EjectNumber 2
    // become 7 and 1 for this jump.
    hurtValue -= reduceValue;
    EjectNumber -= 1;
    SelectTargets();
    for (size_t i = 0; i < selectList.size(); ++i) {
      EnemyUnit* enemy = selectList[i].Get();
      if (!enemy || !enemy->IsAlive) continue;
      if (!Cfg().effctModel.empty()) {
        engine::GameObject* effect =
            GameEffectPool::I().GetEffectObject(Cfg().effctModel, GameEffectType::GameEffectType_Normal);
        if (EffectController* flying = effect ? effect->GetComponent<EffectController>() : nullptr)
          flying->Shoot(parent->transform(), enemy->transform());
      }
      OnBuffHurt(enemy, 1);
      // The container passes on Flame buffs only: the target takes the hit, not the buff.
      enemy->AddBuff(shared_from_this());
    }
  }
  // Runs even when no jump took place, so marks on enemies in hurtList are lowered either way.
  ClearData();
}

// The flags must be lowered before the lists are emptied, as the lists are how the marked enemies
// are found again.
void EjectorBuff::ClearData() {
  for (const engine::Ref<engine::GameObject>& object : *hurtList)
    if (engine::GameObject* o = object.Get())
      if (EnemyUnit* enemy = o->GetComponent<EnemyUnit>()) enemy->beSelect = false;
  for (const engine::Ref<EnemyUnit>& enemy : selectList)
    if (EnemyUnit* e = enemy.Get()) e->beSelect = false;
  hurtList->clear();
  selectList.clear();
}

// Lightning -------------------------------------------------------------------

void LightningBuff::Init() {
  BaseBuff::Init();
  engine::GameObject* effect = buffEffect.Get();
  LightningEffect = effect ? effect->GetComponent<ChainLightning>() : nullptr;
  // Only reported: later uses of LightningEffect test for null, so the strikes go on without a
  // line.
  if (!LightningEffect) BLog::LogError("闪电BUFF 特效预设配置错误，应该带有ChainLightning 脚本！");
  HitIndex = 0;
  selectMaxCount = Cfg().ejectMax;
  DamageCoefficient = Cfg().tweenParam1;
  HideEffect();
  if (engine::GameObject* parent = Parent()) {
    selectList.clear();
    // The carrier is the first target, so the first tick strikes it without a search or a line.
    CurrentEnemy = parent->GetComponent<BaseController>();
  }
}

void LightningBuff::HideEffect() {
  if (engine::GameObject* effect = buffEffect.Get()) effect->SetActive(false);
}

void LightningBuff::UpdatePS() {
  // The carrier's death may have emptied this under the tick.
  if (HitIndex >= Cfg().ejectMax || !CurrentEnemy.Get()) {
    HideEffect();
    return;
  }
  if (HitIndex > 0) {
    SelectTarget(LastPosition);
    BaseController* next = CurrentEnemy.Get();
    if (!next) {
      HideEffect();
      OnBuffEnd();
      return;
    }
    if (ChainLightning* line = LightningEffect.Get()) {
      line->StartPosition = LastPosition;
      line->EndPostion = next->GetObjectPosition();
      line->gameObject().SetActive(true);
      line->DarwLightning();
    }
  }
  BaseController* struck = CurrentEnemy.Get();
  // Each hop is weaker: with DamageCoefficient 0.2 the factors run 1, 0.8, 0.6.
  OnBuffHurt(struck, 1 - DamageCoefficient * static_cast<float>(HitIndex));
  // Read again because the damage may end this buff, and OnBuffEnd resets CurrentEnemy; in that
  // case the strike is not counted and nothing more is touched.
  if (!(struck = CurrentEnemy.Get())) return;
  LastPosition = struck->GetObjectPosition();
  if (Cfg().ChangeMatType > 0 && Carrier()) struck->ChangeMaterial(Cfg().ChangeMatType, false);
  HitIndex += 1;
}

// Takes the first living unit in the order of Colliders, without comparing distances. Only the
// current target is excluded, so two enemies standing alone are struck in turn. Finding none
// empties CurrentEnemy, which UpdatePS takes as the end of the chain.
void LightningBuff::SelectTarget(engine::Vec3 lastPos) {
  UpdateColliders(lastPos, range, BuffUtil::LayerMask({"Enemy"}));
  const BaseController* current = CurrentEnemy.Get();
  for (const engine::Ref<engine::Collider>& collider : Colliders) {
    BaseController* unit = collider ? collider->gameObject().GetComponent<BaseController>() : nullptr;
    if (unit && unit->IsAlive && unit != current) {
      CurrentEnemy = unit;
      return;
    }
  }
  CurrentEnemy.Reset();
}

bool LightningBuff::CompareSortingOrder(const BaseController* c1, const BaseController* c2) const {
  const engine::GameObject* parent = Parent();
  if (!parent) return false;
  const engine::Vec3 centre = parent->transform().position();
  return glm::distance(centre, c1->GetObjectPosition()) < glm::distance(centre, c2->GetObjectPosition());
}

void LightningBuff::SortTarget() {
  if (selectList.size() <= 1) return;
  std::erase_if(selectList, [](const engine::Ref<BaseController>& r) { return !r; });
  std::stable_sort(selectList.begin(), selectList.end(),
                   [this](const auto& a, const auto& b) { return CompareSortingOrder(a.Get(), b.Get()); });
}

void LightningBuff::OnBuffEnd() {
  if (ChainLightning* line = LightningEffect.Get()) {
    line->StartPosition = engine::Vec3(0);
    line->EndPostion = engine::Vec3(0);
    line->ClearLine();
  }
  CurrentEnemy.Reset();
  BaseBuff::OnBuffEnd();
}

// DamageAdd and Vulnerable ------------------------------------------------------

void DamageAddBuff::Init() {
  BaseBuff::Init();
  DamageAddValue = Cfg().tweenParam1;
}

bool DamageAddBuff::AddBuffCount() {
  const bool stacked = BaseBuff::AddBuffCount();
  if (stacked && m_BuffAddCount >= 2) DamageAddValue = CalculationBuffAddValue(DamageAddValue);
  return stacked;
}

void VulnerableBuff::Init() {
  BaseBuff::Init();
  // Adds to a total on the carrier, so OnBuffEnd subtracts the same amount rather than zeroing it:
  // buffs of 0.2 and 0.3 give 0.5, and 0.3 is left once the first ends.
  if (BaseController* carrier = Carrier()) carrier->VulnerableValue += Cfg().tweenParam1;
}

void VulnerableBuff::OnBuffEnd() {
  BaseBuff::OnBuffEnd();
  BaseController* carrier = Carrier();
  if (!carrier) return;
  carrier->VulnerableValue -= Cfg().tweenParam1;
  if (carrier->VulnerableValue <= 0) carrier->VulnerableValue = 0;
}

// ChainLightning -------------------------------------------------------------

void ChainLightning::Describe(engine::Fields<ChainLightning>& f) {
  f.Base<engine::Component>();
  f.Add("detail", &ChainLightning::detail);
  f.Add("displacement", &ChainLightning::displacement);
  f.Add("yOffset", &ChainLightning::yOffset);
  f.Add("MinDistance", &ChainLightning::MinDistance);
}

void ChainLightning::OnCreate() { ClearLine(); }

void ChainLightning::ClearLine() {
  points_.clear();
  if (engine::LineRenderer* line = GetComponent<engine::LineRenderer>()) line->SetPointCount(0);
}

void ChainLightning::DarwLightning() {
  // Clearing here also removes a line left from an earlier draw.
  if (glm::distance(StartPosition, EndPostion) < MinDistance) {
    ClearLine();
    return;
  }
  points_.clear();
  const engine::Vec3 up(0, yOffset, 0);
  CollectLinPos(StartPosition + up, EndPostion + up, displacement);
  // CollectLinPos stores only the start of each piece, so the last end point is added here.
  points_.push_back(EndPostion + up);
  if (engine::LineRenderer* line = GetComponent<engine::LineRenderer>()) line->SetPoints(points_);
}

// Splits at a shifted midpoint and halves the shift until it is below detail. From 15 with detail
// 1, the shifts 15, 7.5, 3.75 and 1.875 split and 0.9375 stops: 16 pieces, 17 points with the end.
// detail must be above 0, as it is what ends the recursion.
void ChainLightning::CollectLinPos(engine::Vec3 startPos, engine::Vec3 destPos, float displace) {
  if (displace < detail) {
    points_.push_back(startPos);
    return;
  }
  engine::Vec3 mid = (startPos + destPos) * 0.5f;
  const float r1 = BuffUtil::Random01();
  const float r2 = BuffUtil::Random01();
  mid.x += displace * (r1 - 0.5f);
  mid.z += displace * (r2 - 0.5f);
  // The start half goes first, which keeps points_ in order along the line.
  CollectLinPos(startPos, mid, displace / 2);
  CollectLinPos(mid, destPos, displace / 2);
}

ENGINE_REGISTER_COMPONENT(ChainLightning, "ChainLightning");
