/*
 * Turns trigger contacts into hits on the player, enemies or destructible scenery. OnStart reads
 * the text settings, hooks up the extra attack ranges and then arms the box. Contacts of its own
 * colliders and of the relayed ranges both end in TriggerEnter, which filters by IsEnableHit and
 * layer, finds the target and its damage factor, raises the hit event, then deals the damage and
 * adds the buffs. The effect pool opens and closes the box through OnEffectEnable, which flips
 * IsEnableHit by way of ReStart and RemoveToPool.
 */
#include "game/combat/collider_damage.h"

#include <algorithm>
#include <charconv>

#include "engine/effects/particle_system.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/combat/base_controller.h"
#include "game/combat/buffs/buff_controller.h"
#include "game/combat/objects/hit_object_controller.h"
#include "game/core/game_pool.h"
#include "game/core/particle_restart.h"
#include "game/enemies/enemy_controller.h"
#include "game/levels/terrain_logic.h"

namespace {
// A hit effect stays this long before it goes back to the pool.
constexpr float kHitEffectSeconds = 3;

// Keeps positions: a part that is empty, unreadable or out of range becomes 0 instead of being
// dropped, so "1, x,3" gives 1, 0, 3. Text after a number within a part is ignored. Empty text
// yields a single 0, which is why callers test for it first.
template <class N>
std::vector<N> SplitNumbers(std::string_view text) {
  std::vector<N> out;
  while (true) {
    const size_t comma = text.find(',');
    std::string_view part = text.substr(0, comma);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    N value{};
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    out.push_back(error == std::errc() ? value : N{});
    (void)end;
    if (comma == std::string_view::npos) return out;
    text.remove_prefix(comma + 1);
  }
}

bool OnLayer(const engine::GameObject& object, std::string_view layer) {
  return object.layer() == object.world().layers().IndexOf(layer);
}
}  // namespace

void ColliderDamage::Describe(engine::Fields<ColliderDamage>& f) {
  f.Base<engine::Component>();
  f.Add("hitLayer", &ColliderDamage::hitLayer);
  f.Add("Owner", &ColliderDamage::Owner);
  f.Add("AttackType", &ColliderDamage::AttackType);
  f.Add("DamagePowerType", &ColliderDamage::DamagePowerType);
  f.Add("HitEffectName", &ColliderDamage::HitEffectName);
  f.Add("HitEffectScale", &ColliderDamage::HitEffectScale);
  f.Add("IsSendHitEvent", &ColliderDamage::IsSendHitEvent);
  f.Add("IsAccidentalinjury", &ColliderDamage::IsAccidentalinjury);
  f.Add("HitDistance", &ColliderDamage::HitDistance);
  f.Add("dizzyTime", &ColliderDamage::dizzyTime);
  f.Add("HitSpeed", &ColliderDamage::HitSpeed);
  f.Add("UnableAttackIDString", &ColliderDamage::UnableAttackIDString);
  f.Add("AddBuffIDStr", &ColliderDamage::AddBuffIDStr);
  f.Add("AttackRanges", &ColliderDamage::AttackRanges);
  f.Add("DamageValueString", &ColliderDamage::DamageValueString);
  f.Add("BaseDamage", &ColliderDamage::BaseDamage);
  f.Method("ReStart", &ColliderDamage::ReStart);
  f.Method("RemoveToPool", &ColliderDamage::RemoveToPool);
}

void ColliderDamage::OnStart() {
  InitData();
  InitHitBox();
  InitAddBuff();
  // Comes last, so the box is armed with its damage, factors, relays and buff ids in place.
  ReStart();
}

void ColliderDamage::InitData() {
  // An owning enemy with a property record overrides any BaseDamage set earlier, including one
  // given through ArmEffect before OnStart runs.
  if (engine::GameObject* owner = Owner.Get(); owner && OnLayer(*owner, "Enemy"))
    if (EnemyController* enemy = owner->GetComponent<EnemyController>(); enemy && enemy->_EnemyProperty)
      BaseDamage = enemy->_EnemyProperty->DamageValue;
  if (DamageValueString.empty()) return;
  std::vector<float> values = SplitNumbers<float>(DamageValueString);
  // A shorter list is dropped whole and DamageValues stays as it was; GetDamage indexes up to 4
  // without further checks.
  if (values.size() >= 5) DamageValues = std::move(values);
}

void ColliderDamage::InitAddBuff() {
  // Returning before the clear keeps ids that were put into AddBuffIDs directly.
  if (AddBuffIDStr.empty()) return;
  AddBuffIDs.clear();
  // Buff ids are 32-bit: the revive shield's 50003 is one of them.
  for (int32_t id : SplitNumbers<int32_t>(AddBuffIDStr))
    if (id > 0) AddBuffIDs.push_back(id);
}

// Meant to run once per box: every call adds relays again, and a second one could report the same
// contact twice. An override that does not call this version must also call ParseUnableAttackIDs
// itself.
void ColliderDamage::InitHitBox() {
  for (const engine::Ref<engine::Collider>& range : AttackRanges) {
    engine::Collider* collider = range.Get();
    if (!collider || &collider->gameObject() == &gameObject()) continue;  // our own triggers reach us directly
    RangeCollider* relay = collider->gameObject().AddComponent<RangeCollider>();
    relay->TriggerEnter.Add(this, &ColliderDamage::TriggerEnter);
  }
  ParseUnableAttackIDs();
}

void ColliderDamage::ParseUnableAttackIDs() {
  if (!UnableAttackIDString.empty()) UnableAttackIDs = SplitNumbers<uint32_t>(UnableAttackIDString);
}

void ColliderDamage::OnTriggerEnter(engine::Collider& other) { TriggerEnter(0, other); }

void ColliderDamage::OnEffectEnable(bool bEnable) {
  if (bEnable)
    ReStart();
  else
    RemoveToPool();
}

ColliderDamage* ColliderDamage::ArmEffect(engine::GameObject* effect, float damage) {
  if (!effect) return nullptr;
  ColliderDamage* box = effect->GetComponent<ColliderDamage>();
  if (!box) box = effect->GetComponentInChildren<ColliderDamage>(true);
  if (box) box->BaseDamage = damage;
  return box;
}

// The list follows its own order, not the enum's numbers: None is stored as 4 but uses entry 1.
// With "1,1,1,0.5,0.25,2" and BaseDamage 40, the player takes 40, a Middle enemy 20 and a Big one
// 10. Given a full list, any other class gets 0.
float ColliderDamage::GetDamage(bool IsPlayer, MonsterWeightType weightType) const {
  // Without a list of five a box deals its whole damage: a shorter text counts as none.
  if (DamageValues.size() < 5) return 1;
  if (IsPlayer) return DamageValues[0];
  switch (weightType) {
    case MonsterWeightType::None: return DamageValues[1];
    case MonsterWeightType::Small: return DamageValues[2];
    case MonsterWeightType::Middle: return DamageValues[3];
    case MonsterWeightType::Big: return DamageValues[4];
    default: return 0;
  }
}

void ColliderDamage::AddBuff(BaseController& unit, float damage, ReleaserType releaserType) const {
  if (AddBuffIDs.empty() || !unit.buffCtr) return;
  for (int32_t id : AddBuffIDs)
    if (id > 0) unit.buffCtr->AddBuff(id, damage, unit.GetObjectPosition(), 0, 0, releaserType, 0);
}

void ColliderDamage::EnableHitEffect(engine::Collider& e) {
  if (HitEffectName.empty()) return;
  engine::GameObject* effect = GameEffectPool::I().GetEffectObjectDelayDestroy(HitEffectName, kHitEffectSeconds, false);
  if (!effect) return;
  effect->transform().SetPosition(e.ClosestPointOnBounds(transform().position()));
  effect->transform().SetLocalScale(HitEffectScale);
  Common::RestartParticles(*effect, &HitEffectScale);
  // Must follow SetPosition, since the direction to the collider is worked out from where the
  // effect stands.
  effect->transform().LookAt(e.transform().position());
}

void ColliderDamage::TriggerEnter(int, engine::Collider& e) {
  if (!IsEnableHit) return;
  engine::GameObject& other = e.gameObject();
  const engine::Layers& layers = world().layers();
  // An empty hitLayer matches nothing, so such a box never hits.
  if (std::none_of(hitLayer.begin(), hitLayer.end(),
                   [&](const std::string& name) { return layers.IndexOf(name) == other.layer(); }))
    return;
  const engine::Vec3 push = transform().forward();
  BaseController* unit = nullptr;
  float factor = 0;
  if (OnLayer(other, "GetHit")) {
    // Another hit box on that layer is no unit; a destructible object may still own it.
    const GetHitBox* box = other.GetComponent<GetHitBox>();
    // The hit goes to the registered main player unit, not to the box's own baseController.
    // Without one, unit stays null and the contact falls through to the scenery search.
    if (box && box->IsPlayer && CombatSeamsOf().MainPlayerUnit) {
      unit = CombatSeamsOf().MainPlayerUnit.Get();
      factor = GetDamage(true, MonsterWeightType::Error);
      EnableHitEffect(e);
    }
  } else if (OnLayer(other, "Enemy")) {
    if (EnemyController* enemy = other.GetComponent<EnemyController>()) {
      // A spared enemy ends the contact here; it is not tried as scenery.
      if (!IsAccidentalinjury && other.tag() == gameObject().tag()) return;
      if (std::find(UnableAttackIDs.begin(), UnableAttackIDs.end(), enemy->EnemyID) != UnableAttackIDs.end()) return;
      unit = enemy;
      factor = GetDamage(false, enemy->getWeightType());
    }
  }
  if (!unit) {
    HitObjectController* scenery = other.GetComponent<HitObjectController>();
    if (!scenery) scenery = other.GetComponentInParent<HitObjectController>();
    if (!scenery) return;
    // Raised even when the list has no sixth entry and the scenery takes no damage. With a sixth
    // factor of 2 and BaseDamage 40 it takes 80.
    if (IsSendHitEvent) OnColliderDamageHit.Raise(*this, *scenery);
    if (DamageValues.size() > 5)
      scenery->OnHit(BaseDamage * DamageValues[5], eStrikeAttackType::eStrikeAttackType_EvnObjectHit, false);
    return;
  }
  // Listeners hear of the hit before the damage is dealt, so they see the unit as it was.
  if (IsSendHitEvent) OnColliderDamageHit.Raise(*this, *unit);
  const float damage = factor * BaseDamage;
  unit->OnHitAgainst(HitDistance, damage, push, HitSpeed, dizzyTime, DamagePowerType, AttackType);
  // The buffs receive the damage after the target's factor, not the plain BaseDamage.
  AddBuff(*unit, damage, ReleaserType::eEvnObject);
}

ENGINE_REGISTER_COMPONENT(ColliderDamage, "ColliderDamage");
