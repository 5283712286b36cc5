/*
 * Runs a hittable scene object from its table row to its destruction. OnCreate loads the row into
 * a HitObjectProperty and connects the attack trigger; each frame then picks the speed band that
 * decides whether a contact hurts and how much. Hits on the object pass a cooldown and a hit point
 * check before the base class handles them, and OnHitEffect shows the damage. Death starts the
 * behaviour trees and schedules Explode, which releases the area buffs and destroys the object.
 */
#include "game/combat/objects/hit_object_controller.h"

#include "engine/animation/animator.h"
#include "engine/behaviour/behaviour_tree.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/combat/buffs/base_buff.h"
#include "game/combat/buffs/buff_controller.h"
#include "game/combat/buffs/buff_mgr.h"
#include "game/combat/enemy_unit.h"
#include "game/combat/objects/contact_relay.h"
#include "game/core/common_function.h"
#include "game/core/game_pool.h"
#include "game/core/game_timer_manager.h"
#include "game/core/particle_restart.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/data/data_cache.h"
#include "game/data/tables.h"

namespace {

constexpr float kHitEffectSeconds = 3;
constexpr float kBlastEffectSeconds = 3;
constexpr float kDeathEffectSeconds = 5;

// The area kinds an object may release when it bursts.
bool IsBlastKind(int buffType) {
  switch (static_cast<BuffType>(buffType)) {
    case BuffType::Repel:
    case BuffType::Gravity:
    case BuffType::Scope:
    case BuffType::HitFly: return true;
    default: return false;
  }
}

// The player's vehicle, when `obj` is its object or one of its hit boxes.
BaseController* PlayerTouchedBy(engine::GameObject& obj) {
  BaseController* player = CombatSeamsOf().MainPlayerUnit.Get();
  if (!player) return nullptr;
  if (&obj == player->GetObject()) return player;
  if (GetHitBox* box = obj.GetComponent<GetHitBox>(); box && (box->IsPlayer || box->baseController == player))
    return player;
  return nullptr;
}

void SetColliderOn(engine::GameObject& object, bool on) {
  if (auto* collider = object.GetComponent<engine::Collider>()) collider->SetEnabled(on);
}

}  // namespace

// --- The record ------------------------------------------------------------------------------

void HitObjectProperty::init(uint32_t id) {
  Property::NpcProperty::init(id);
  ObjectID = id;
  m_HitObjectCfg = Table::DataCache::Get<TableHitObject>(id);
  // With no row for this id the fields below keep their defaults. initProperty reads through the
  // row pointer and must not run without it.
  if (m_HitObjectCfg) initProperty();
}

void HitObjectProperty::initProperty() {
  const TableHitObject& row = *m_HitObjectCfg;
  CurHP = MaxHP = row.MaxHp;
  DamageValue = row.DamageValue;
  AttackBuff = row.attackBuff;
  SelfBuff.clear();
  for (int32_t buffId : row.SelfBuff) {
    const TableBuff* buff = buffId > 0 ? Table::DataCache::Get<TableBuff>(static_cast<uint32_t>(buffId)) : nullptr;
    // An id that is zero, negative or not in the table still takes a slot, as an empty one. The
    // list thus keeps the row's order and length, and Explode skips the empty slots.
    SelfBuff.push_back(buff ? std::optional<TableBuff>(*buff) : std::nullopt);
  }
  HitLayer.clear();
  for (std::string_view name : ScriptlingExtents::Split(row.HitLayer, ','))
    if (!name.empty()) HitLayer.emplace_back(name);
  SpeedRanges.clear();
  for (size_t i = 0; i < row.MinSpeed.size(); ++i) {
    SpeedRange band;
    band.MinSpeed = row.MinSpeed[i];
    // MinSpeed sets the number of bands. A missing MaxSpeed becomes 0, and since a speed is never
    // below 0 such a band cannot be chosen; a missing factor becomes 0, so the contact lands with
    // no damage.
    band.MaxSpeed = i < row.MaxSpeed.size() ? row.MaxSpeed[i] : 0;
    band.Factor = i < row.dampFactor.size() ? row.dampFactor[i] : 0;
    SpeedRanges.push_back(band);
  }
  DeadDelayHide = row.DeadDelayHide;
  DelayCloseColl = row.DelayCloseColl;
  DeathEffect = row.DeadEffect;
  HitEffect = row.HitEffect;
  HitAni = row.HitAni;
  const std::vector<std::string_view> models = ScriptlingExtents::Split(row.StatusModels, ',');
  RatioStatuses.clear();
  // Conditions and model names are paired by position. A condition without a name gets an empty
  // one, which makes ShowStatusModel hide the looks instead of showing one.
  for (size_t i = 0; i < row.HpStatus.size(); ++i)
    RatioStatuses.push_back({row.HpStatus[i], i < models.size() ? std::string(models[i]) : std::string()});
}

// --- The unit ------------------------------------------------------------------------------------

void HitObjectController::Describe(engine::Fields<HitObjectController>& f) {
  f.Base<BaseController>();
  f.Add("ObjectID", &HitObjectController::ObjectID);
  f.Add("hitLayer", &HitObjectController::hitLayer);
  f.Add("StrikeInterval", &HitObjectController::StrikeInterval);
  f.Add("StatusModels", &HitObjectController::StatusModels);
  f.Add("AttackTrigger", &HitObjectController::AttackTrigger);
  f.Add("IsSpeedDrop", &HitObjectController::IsSpeedDrop);
  f.Add("m_Animator", &HitObjectController::m_Animator);
  f.Add("behaviors", &HitObjectController::behaviors);
}
ENGINE_REGISTER_COMPONENT(HitObjectController, "HitObjectController");

// The hit points live in the record, so before InitProperty has run the getters answer 0 and the
// object counts as one that cannot be damaged.
float HitObjectController::MaxHP() const { return _HitObjectProperty ? _HitObjectProperty->MaxHP : 0.0f; }
void HitObjectController::SetMaxHP(float value) {
  if (_HitObjectProperty) _HitObjectProperty->MaxHP = value;
}
float HitObjectController::CurHP() const { return _HitObjectProperty ? _HitObjectProperty->CurHP : 0.0f; }
void HitObjectController::SetCurHP(float value) {
  // The record is written before the base class is told, so CurHP already gives the new value
  // during that call.
  if (_HitObjectProperty) _HitObjectProperty->CurHP = value;
  BaseController::SetCurHP(value);
}

// Builds a new record from ObjectID each time, which also puts the hit points back to the row's
// maximum. ObjectID must be set by then.
void HitObjectController::InitProperty() {
  _HitObjectProperty = std::make_shared<HitObjectProperty>();
  _HitObjectProperty->init(ObjectID);
  BaseController::InitProperty();
}

void HitObjectController::OnCreate() {
  rb = gameObject().GetComponent<engine::Rigidbody>();
  buffCtr = gameObject().GetComponent<BuffController>();
  if (!m_Animator) m_Animator = gameObject().GetComponentInChildren<engine::Animator>();
  // Has to come before the lines below, which read the attack buffs and the hit layers from the
  // record.
  InitProperty();
  AddBuffIDs = _HitObjectProperty->AttackBuff;
  for (const std::string& name : _HitObjectProperty->HitLayer) {
    const int layer = BuffUtil::LayerOf(name);
    // Adds to the mask set on the component instead of replacing it: layer 9 adds 512. Names
    // without a layer are skipped, and the & 31 keeps the shift inside the 32 bits of the mask.
    if (layer >= 0) hitLayer |= 1u << (layer & 31);
  }
  BaseController::OnCreate();
  // A body on a parent or a child counts too, so one is added only when the whole line has none.
  // It is kinematic, so forces do not move it.
  if (!gameObject().GetComponentInParent<engine::Rigidbody>() &&
      !gameObject().GetComponentInChildren<engine::Rigidbody>())
    gameObject().AddComponent<engine::Rigidbody>()->SetKinematic(true);
  IsAlive = true;
  if (engine::Collider* trigger = AttackTrigger.Get()) {
    // The trigger may sit on another object, so a relay there passes its contacts back. An
    // existing relay is reused and its callbacks are replaced. They hold a bare this pointer, so
    // the trigger's object must not outlive this controller.
    auto* relay = trigger->gameObject().GetOrAddComponent<ContactRelay>();
    relay->TriggerEnter = [this](int index, engine::Collider& other) { TriggerEnter(index, other); };
    relay->TriggerExit = [this](int index, engine::Collider& other) { TriggerExit(index, other); };
  }
}

void HitObjectController::OnDestroy() { rb = nullptr; }

void HitObjectController::OnFrame() {
  // Comes before the check for a body, so the strike cooldown also runs down on objects that have
  // none.
  if (strikeTimer > 0) strikeTimer -= world().clock().frameTime;
  engine::Rigidbody* body = rb.Get();
  if (!body) return;
  // The table bounds are compared with the velocity times 3.6: a body moving at 10 units per
  // second is tested as 36.
  const float speed = engine::math::Length(body->velocity()) * 3.6f;
  // The last band the speed falls strictly inside wins.
  CurSpeedRange.reset();
  for (const HitObjectProperty::SpeedRange& band : _HitObjectProperty->SpeedRanges)
    if (band.MinSpeed < speed && speed < band.MaxSpeed) CurSpeedRange = band;
}

void HitObjectController::OnHit(float damage, eStrikeAttackType attackType, bool IsSprint) {
  // A sprint hit passes even while the cooldown runs, and it restarts the cooldown for the
  // ordinary hits after it.
  if (strikeTimer > 0 && !IsSprint) return;
  strikeTimer = StrikeInterval;
  OnHit(MaxHP() == 0 ? 0.0f : damage, attackType, 0, false, nullptr);
}

// An object without hit points takes no damage by any route, so it never dies.
void HitObjectController::OnHit(float damage, eStrikeAttackType attackType, uint32_t attackID, bool bCrit,
                                const std::shared_ptr<BaseBuff>& buff, std::optional<engine::Vec3> position) {
  if (MaxHP() <= 0) return;
  BaseController::OnHit(damage, attackType, attackID, bCrit, buff, position);
}

void HitObjectController::TriggerEnter(int, engine::Collider& other) {
  // The layer mask is a cheap first filter; which unit is actually hurt is decided in
  // OnObjectTriggerEnter.
  if (ScriptlingExtents::InLayerMask(other.gameObject().layer(), static_cast<int>(hitLayer)))
    OnObjectTriggerEnter(other.gameObject());
}

void HitObjectController::TriggerExit(int, engine::Collider& other) {
  if (ScriptlingExtents::InLayerMask(other.gameObject().layer(), static_cast<int>(hitLayer)))
    OnObjectTirggerExit(other.gameObject());
}

void HitObjectController::OnObjectTriggerEnter(engine::GameObject& obj) {
  // Uses the band chosen by the latest OnFrame, so the speed that counts is the one from before
  // this contact was handled.
  if (!CurSpeedRange) return;
  BaseController* unit = obj.GetComponent<EnemyUnit>();
  // Only the vehicle itself, or its hit box, is hurt as the player: another barrel or
  // a wall on the same layers is not the player.
  if (!unit) unit = PlayerTouchedBy(obj);
  if (!unit) return;
  // A DamageValue of 50 with a factor of 0.6 deals 30, and the same 30 is passed to each attack
  // buff below.
  const float damage = _HitObjectProperty->DamageValue * CurSpeedRange->Factor;
  unit->OnHit(damage, eStrikeAttackType::eStrikeAttackType_EvnObjectHit, ObjectID, false, nullptr,
              transform().position());
  if (AddBuffIDs.empty() || !unit->buffCtr) return;
  for (int32_t id : AddBuffIDs) {
    // Drops zero and negative ids before the cast to unsigned, which would turn -1 into a huge id.
    // An id without a table row is still passed on, with a duration of 0.
    if (id <= 0) continue;
    const TableBuff* row = Table::DataCache::Get<TableBuff>(static_cast<uint32_t>(id));
    unit->buffCtr->AddBuff(id, damage, unit->GetObjectPosition(), 0, 0, ReleaserType::eEvnObject,
                           row ? row->duration : 0);
  }
}

void HitObjectController::OnHitEffect(eStrikeAttackType attackType, uint32_t) {
  using enum eStrikeAttackType;
  const bool fromCar = attackType == eStrikeAttackType_CarWeapon || attackType == eStrikeAttackType_CarBumb ||
                       attackType == eStrikeAttackType_CarSprint;
  // The hit animation is kept for the three attacks by the car; the hit effect and the change of
  // look below follow any attack.
  if (fromCar && !_HitObjectProperty->HitAni.empty())
    if (engine::Animator* animator = m_Animator.Get()) {
      animator->ResetTrigger(_HitObjectProperty->HitAni);
      animator->SetTrigger(_HitObjectProperty->HitAni);
    }
  AddEffect(_HitObjectProperty->HitEffect);
  const float ratio = MaxHP() > 0 ? CurHP() / MaxHP() : 0.0f;
  // The first status whose condition covers the ratio wins.
  for (const HitObjectProperty::ConditionStatus& status : _HitObjectProperty->RatioStatuses) {
    // Needs the conditions in rising order. With 0.3, 0.6 and 1.0 and 45 of 100 hit points, the
    // ratio 0.45 passes over 0.3 and shows the model of 0.6. A ratio above all conditions leaves
    // the look as it is.
    if (status.condition < ratio) continue;
    ShowStatusModel(status.model);
    return;
  }
}

void HitObjectController::ShowStatusModel(const std::string& model) {
  // Visits all looks and switches each on or off by exact name, so the previous look disappears in
  // the same pass. A name that matches none hides them all.
  for (const auto& look : StatusModels)
    if (engine::Transform* t = look.Get()) t->gameObject().SetActive(t->gameObject().name() == model);
}

engine::GameObject* HitObjectController::AddEffect(const std::string& effectName) {
  if (effectName.empty()) return nullptr;
  const std::string name = Common::CommonFunction::GetMouldObjectName(effectName);
  // A child with the plain name stops the method without an effect. Otherwise a clone still
  // attached from an earlier hit is used again, so quick hits restart one effect instead of piling
  // up several.
  if (transform().Find(name)) return nullptr;
  engine::GameObject* effect = nullptr;
  if (engine::Transform* clone = transform().Find(name + "(Clone)")) {
    effect = &clone->gameObject();
  } else {
    effect = GameEffectPool::I().GetEffectObjectDelayDestroy(effectName, kHitEffectSeconds, false);
    if (!effect) return nullptr;
    effect->transform().SetParent(&transform(), false);
    effect->transform().SetLocalPose(engine::Vec3(0), engine::math::Identity());
    effect->transform().SetLocalScale(transform().localScale());
  }
  effect->SetActive(true);
  const engine::Vec3 scale = transform().localScale();
  Common::RestartParticles(*effect, &scale);
  return effect;
}

// Runs in two steps: the trees start now, and Explode follows after DeadDelayHide, which gives
// them that long to act before the object is destroyed.
void HitObjectController::Death() {
  if (MaxHP() <= 0) return;
  // When DelayCloseColl is set, the collider and the body keep working through the delay and are
  // shut down in Explode.
  if (!_HitObjectProperty->DelayCloseColl) {
    SetColliderOn(gameObject(), false);
    if (engine::Rigidbody* body = rb.Get()) body->SetKinematic(true);
  }
  for (const auto& tree : behaviors)
    if (engine::BehaviourTree* t = tree.Get()) {
      t->SetEnabled(true);
      t->Enable();
    }
  ScriptlingExtents::ToInvokeDo(
      this, [this] { Explode(); }, _HitObjectProperty->DeadDelayHide);
}

void HitObjectController::Explode() {
  if (engine::Rigidbody* body = rb.Get()) body->SetKinematic(true);
  // Repeated here because Death skips both steps when DelayCloseColl is set; for other objects it
  // changes nothing.
  SetColliderOn(gameObject(), false);
  SceneBase* scene = SceneMgr::I().CurrentScene();
  // Unlike contact damage, the burst is scaled by the level: 40 at a rate of 1.5 gives 60. Without
  // a current scene the rate is 1.
  const float damage = _HitObjectProperty->DamageValue * (scene ? scene->GetLevelDamageRate() : 1.0f);
  const engine::Vec3 at = transform().position();
  for (const std::optional<TableBuff>& row : _HitObjectProperty->SelfBuff) {
    // Other buff kinds in SelfBuff are ignored at this point, as are the empty slots left by
    // unknown ids.
    if (!row || !IsBlastKind(row->buffType)) continue;
    if (engine::GameObject* blast =
            GameEffectPool::I().GetEffectObjectDelayDestroy(row->effctModel, kBlastEffectSeconds, true))
      blast->transform().SetPosition(at);
    // A row that targets nobody makes no buff: that blast is skipped.
    std::shared_ptr<BaseBuff> buff = BuffMgr::I().CreatBuff(std::make_shared<const TableBuff>(*row), at, nullptr, true);
    if (!buff) continue;
    // Set after creation, so each blast of one burst carries the same scaled damage from this
    // object. The buff was given its own copy of the row and does not depend on the record, which
    // belongs to the object about to go.
    buff->Damage = damage;
    buff->buffCritRate = 1;
    buff->buffCritHurt = 0;
  }
  // The death effect is placed in the world and not made a child, unlike the hit effect, so
  // destroying the object below does not take it along.
  if (engine::GameObject* effect =
          GameEffectPool::I().GetEffectObjectDelayDestroy(_HitObjectProperty->DeathEffect, kDeathEffectSeconds, false))
    effect->transform().SetPosition(at);
  // Comes last because the steps above still read this object's position and record.
  world().Destroy(&gameObject());
}
