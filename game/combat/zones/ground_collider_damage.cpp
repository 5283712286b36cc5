/*
 * Turns contact with colliders into repeated hits or a single blast, using values copied from one
 * table row. Contacts add units to updateObjects and take them out; OnFrame walks that list and
 * hands each living unit to TriggerEnter, which goes on to GroundHit or, for a trap, schedules
 * Explode. OnCreate has to load the row before hits can work. ReStart and RemoveToPool bracket
 * each use of the pooled object, and RemoveToPool bumps life_ so that a hide scheduled in an
 * earlier use does nothing.
 */
#include "game/combat/zones/ground_collider_damage.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/combat/base_controller.h"
#include "game/combat/buffs/base_buff.h"
#include "game/combat/buffs/buff_mgr.h"
#include "game/core/blog.h"
#include "game/core/scene_base.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/data/data_cache.h"
#include "game/data/tables/weapon_rows.h"
#include "game/levels/terrain_logic.h"

namespace {

// The buff kinds a trap's blast may release: the area ones.
bool IsBlastKind(int buffType) {
  const auto type = static_cast<BuffType>(buffType);
  return type == BuffType::Repel || type == BuffType::Gravity || type == BuffType::Scope || type == BuffType::HitFly;
}

// A range test, so it depends on the order of the enum: a kind inserted between GroupEnemy and
// StaticEnemy counts as an enemy here without further change.
bool IsEnemyKind(eControllerType type) {
  return type >= eControllerType::eControllerType_GroupEnemy && type <= eControllerType::eControllerType_StaticEnemy;
}

}  // namespace

// --- The row ------------------------------------------------------------------------------

void MechworksProperty::init(uint32_t id) {
  NpcProperty::init(id);
  MechworksID = id;
  // Stays null when the table has no such id; initProperty then returns at once and the fields
  // keep their defaults.
  m_TableMechworksCfg = Table::DataCache::Get<TableMechworks>(id);
  initProperty();
}

void MechworksProperty::initProperty() {
  const TableMechworks* row = m_TableMechworksCfg;
  if (!row) return;
  // HitLayer and SelfBuff are filled by appending, so both are emptied first; otherwise a second
  // call would list each entry twice.
  HitLayer.clear();
  for (std::string_view name : ScriptlingExtents::Split(row->HitLayer, ','))
    if (!name.empty()) HitLayer.emplace_back(name);
  AttackBuff = row->attackBuff;
  SelfBuff.clear();
  for (int32_t id : row->SelfBuff) {
    // Must come before the cast to unsigned: -1 would turn into 4294967295 and be looked up as a
    // real id.
    if (id <= 0) continue;
    // Each buff row is copied, so a change made through SelfBuff does not reach the shared table.
    // An id without a row is left out.
    if (const TableBuff* buff = Table::DataCache::Get<TableBuff>(static_cast<uint32_t>(id)))
      SelfBuff.push_back(std::make_shared<TableBuff>(*buff));
  }
  UnableAttackIDs = row->UnableAttackIDs;
  DamageFactor = row->DamageFactor;
  DamageFre = row->DamageFre;
  ExcuteDelayTime = row->ExcuteDelayTime;
  TriggerHide = row->TriggerHide;
  TriggerHideDelay = row->TriggerHideDelay;
  IsTargetDamageFre = row->IsTargetDamageFre;
  ExcuteAni = row->ExcuteAni;
  ExcuteEffect = row->ExcuteEffect;
  ExcuteMat = row->ExcuteMat;
  AutoHideTime = row->AutoHideTime;
  IdleAni = row->IdleAni;
  IdleEffect = row->IdleEffect;
  IdleMat = row->IdleMat;
  InitAni = row->InitAni;
  InitEffect = row->InitEffect;
  InitMat = row->InitMat;
  // An empty Bound means a zero size and is not handed to the parser.
  BoundSize = row->Bound.empty() ? engine::Vec3(0) : ScriptlingExtents::StringToVector3(row->Bound);
  CurHP = MaxHP = row->MaxHp;
  DamageValue = row->DamageValue;
}

// --- Making and the first run --------------------------------------------------------------

void GroundColliderDamage::InitProperty() {
  _MechworksProperty = std::make_shared<MechworksProperty>();
  _MechworksProperty->init(MechworksID);
  // The property object is kept even without a row. Its HitLayer is then empty, so SetObjectUpdate
  // turns every contact away and no unit gets on the list.
  if (!_MechworksProperty->m_TableMechworksCfg)
    BLog::LogError("TableMechworks has no row {0}; the zone {1} hurts nobody", MechworksID, gameObject().name());
  BoundSize = _MechworksProperty->BoundSize;
}

void GroundColliderDamage::OnCreate() {
  // Comes first because the lines below dereference _MechworksProperty.
  InitProperty();
  if (!m_Animator) m_Animator = gameObject().GetComponentInChildren<engine::Animator>(true);
  InitData();
  const MechworksProperty& p = *_MechworksProperty;
  HidenTimer = p.AutoHideTime;
  IsTargetDamageFre = p.IsTargetDamageFre;
  // An empty list in the row leaves the AddBuffIDs already on the zone in force; a filled one
  // replaces them whole.
  if (!p.AttackBuff.empty()) AddBuffIDs = p.AttackBuff;
  DamageValues = p.DamageFactor;
  if (!p.UnableAttackIDs.empty()) UnableAttackIDs = p.UnableAttackIDs;
  BaseDamage = p.DamageValue;
  hitLayer = p.HitLayer;
  ShowInitLook();
}

void GroundColliderDamage::InitHitBox() {
  for (const engine::Ref<engine::Collider>& range : AttackRanges) {
    engine::Collider* collider = range.Get();
    if (!collider || &collider->gameObject() == &gameObject()) continue;  // our own triggers reach us directly
    // Trigger calls reach the object that owns the collider, so a range on another object needs a
    // relay there to pass them on. Each call adds a new relay, so this is meant to run once per
    // zone.
    RangeCollider* relay = collider->gameObject().AddComponent<RangeCollider>();
    relay->TriggerEnter.Add(this, &GroundColliderDamage::SetObjectUpdate);
    // RemoveObject has two overloads, so its bare address would be ambiguous; the lambda picks the
    // one that takes a collider.
    relay->TriggerExit.Add(this, [this](int sort, engine::Collider& col) { RemoveObject(sort, col); });
  }
  // The row's ids and the template's both stand: a zone spares every enemy either names.
  std::vector<uint32_t> spared = _MechworksProperty ? _MechworksProperty->UnableAttackIDs : std::vector<uint32_t>{};
  // With 5 and 7 in the row and 7 and 9 in UnableAttackIDs after parsing, the result is 5, 7, 9.
  // With an empty string the row's ids stand alone.
  if (!UnableAttackIDString.empty()) {
    ParseUnableAttackIDs();
    for (uint32_t id : UnableAttackIDs)
      if (std::find(spared.begin(), spared.end(), id) == spared.end()) spared.push_back(id);
  }
  UnableAttackIDs = std::move(spared);
}

// --- Start and stop -------------------------------------------------------------------------

void GroundColliderDamage::ReStart() {
  ColliderDamage::ReStart();
  // Refills the countdown, since the previous use may have run it down to zero.
  HidenTimer = _MechworksProperty ? _MechworksProperty->AutoHideTime : 0;
  // Undoes what the last use left behind: RemoveToPool disabled these ranges, and a trap going off
  // hid the TriggerHidens.
  for (const engine::Ref<engine::Collider>& range : AttackRanges)
    if (engine::Collider* collider = range.Get()) collider->SetEnabled(true);
  for (const engine::Ref<engine::GameObject>& hidden : TriggerHidens)
    if (engine::GameObject* object = hidden.Get()) object->SetActive(true);
  ShowInitLook();
  bRemove = false;
}

void GroundColliderDamage::RemoveToPool() {
  ColliderDamage::RemoveToPool();
  for (const engine::Ref<engine::Collider>& range : AttackRanges)
    if (engine::Collider* collider = range.Get()) collider->SetEnabled(false);
  // Stops the countdown in OnFrame, and tells ReturnToEffectPool that the stop has already run, so
  // it is not done twice.
  bRemove = true;
  // Switched-off colliders tell no one that the units left: forget them here, or the
  // zone would hurt them from wherever it is used next.
  updateObjects.clear();
  // A return or a look still pending belongs to this use, not the next.
  ++life_;
  IsReturning = false;
}

void GroundColliderDamage::ReturnToEffectPool() {
  GameEffectPool::I().ReturnEffectObjectToPool(MouldName, &gameObject(), GameEffectType::GameEffectType_Normal);
  // Outside a battle the pool leaves the object where it is; it stops all the same.
  if (!bRemove) RemoveToPool();
}

// --- Who is inside ----------------------------------------------------------------------------

BaseController* GroundColliderDamage::UnitOf(engine::Collider& col) const {
  engine::GameObject& object = col.gameObject();
  // On this layer the contact is a hit box, not the unit itself, and the box says whose it is. A
  // null result means no unit, which both SetObjectUpdate and RemoveObject ignore.
  if (object.layer() == BuffUtil::LayerOf("GetHit")) {
    const GetHitBox* box = object.GetComponent<GetHitBox>();
    if (!box) return nullptr;
    return box->IsPlayer ? CombatSeamsOf().MainPlayerUnit.Get() : box->baseController.Get();
  }
  return object.GetComponent<BaseController>();
}

void GroundColliderDamage::SetObjectUpdate(int /*sort*/, engine::Collider& col) {
  const engine::Layers& layers = world().layers();
  const int layer = col.gameObject().layer();
  // The collider's layer must match one of the row's layer names. An empty hitLayer matches
  // nothing, so it lets no one in.
  if (std::none_of(hitLayer.begin(), hitLayer.end(),
                   [&](const std::string& name) { return layers.IndexOf(name) == layer; }))
    return;
  BaseController* unit = UnitOf(col);
  if (!unit) return;
  // One entry per unit: a unit that touches several ranges still gets a single hit attempt per
  // frame.
  if (std::none_of(updateObjects.begin(), updateObjects.end(),
                   [unit](const engine::Ref<BaseController>& inside) { return inside.Get() == unit; }))
    updateObjects.emplace_back(unit);
}

void GroundColliderDamage::RemoveObject(int /*sort*/, engine::Collider& col) { RemoveObject(UnitOf(col)); }

void GroundColliderDamage::RemoveObject(const BaseController* unit) {
  if (!unit) return;
  // A unit that is not listed changes nothing here, so exits need no layer check of their own.
  std::erase_if(updateObjects, [unit](const engine::Ref<BaseController>& inside) { return inside.Get() == unit; });
}

void GroundColliderDamage::OnTriggerEnter(engine::Collider& other) { SetObjectUpdate(0, other); }
void GroundColliderDamage::OnTriggerExit(engine::Collider& other) { RemoveObject(0, other); }

// --- Every frame ------------------------------------------------------------------------------

void GroundColliderDamage::OnFrame() {
  // An AutoHideTime of 0 or less means the zone never leaves by timer. With 2 s and frames of 0.5
  // s, the fourth frame brings HidenTimer to 0 and returns the zone without hitting anyone in that
  // frame.
  if (!bRemove && _MechworksProperty && _MechworksProperty->AutoHideTime > 0) {
    if (HidenTimer > 0) HidenTimer -= world().clock().frameTime;
    // A trap already set off is held back until Explode has run, and a zone without a MouldName
    // has no pool entry to return to.
    if (HidenTimer <= 0 && !IsTriggering && !MouldName.empty()) {
      ReturnToEffectPool();
      return;
    }
  }
  // A copy: a hit may kill, park or stop, and each of those changes the list.
  const std::vector<engine::Ref<BaseController>> inside = updateObjects;
  for (const engine::Ref<BaseController>& ref : inside) {
    BaseController* unit = ref.Get();
    // Dead or vanished units are erased from updateObjects itself, not from the copy being walked,
    // so the loop stays valid.
    if (unit && unit->IsAlive)
      TriggerEnter(*unit);
    else
      std::erase(updateObjects, ref);
  }
}

void GroundColliderDamage::TriggerEnter(BaseController& e) {
  // GroundHit and Explode dereference the property without a test of their own and rely on this
  // one.
  if (!IsEnableHit || !_MechworksProperty) return;
  if (!IsTrigger) {
    GroundHit(e);
    return;
  }
  // OnFrame may offer more units in the same frame or during the delay; the flag makes sure one
  // trigger leads to one blast.
  if (IsTriggering) return;
  for (const engine::Ref<engine::GameObject>& hidden : TriggerHidens)
    if (engine::GameObject* object = hidden.Get()) object->SetActive(false);
  IsTriggering = true;
  const MechworksProperty& p = *_MechworksProperty;
  ExcuteEfAndAni(p.ExcuteAni, p.ExcuteEffect, p.ExcuteMat);
  // The unit that set the trap off leaves the list, so it has to enter again before it can set it
  // off another time.
  RemoveObject(&e);
  ScriptlingExtents::ToInvokeDo(
      this, [this] { Explode(); }, p.ExcuteDelayTime);
}

void GroundColliderDamage::Explode() {
  // Worked out once before the loop, so every buff of one blast carries the same damage.
  const float damage = GetDamage();
  const engine::Vec3 at = transform().position();
  for (const std::shared_ptr<TableBuff>& row : _MechworksProperty->SelfBuff) {
    if (!row || !IsBlastKind(row->buffType)) continue;
    // The effect is shown before the buff is made, so it appears even for a row that yields no
    // buff.
    if (engine::GameObject* effect =
            GameEffectPool::I().GetEffectObjectDelayDestroy(row->effctModel, kBlastEffectSeconds, true))
      effect->transform().SetPosition(at);
    // A row that names no target kind makes no buff: that part of the blast is skipped.
    std::shared_ptr<BaseBuff> buff = BuffMgr::I().CreatBuff(row, at, nullptr, true);
    if (!buff) continue;
    buff->Damage = damage;
    buff->buffCritRate = 1;
    buff->buffCritHurt = 0;
  }
  // Without a MouldName the trap stays in place, and clearing the flag below lets the next unit
  // set it off again.
  if (!MouldName.empty()) ReturnToEffectPool();
  IsTriggering = false;
}

void GroundColliderDamage::GroundHit(BaseController& ctrller) {
  const eControllerType kind = ctrller.GetControllerType();
  // Stays 0 for kinds that are neither None, enemy nor player: they still pass through the hit
  // code below, with damage 0.
  float factor = 0;
  if (kind == eControllerType::eControllerType_None || IsEnemyKind(kind)) {
    factor = GetDamage(false, ctrller.getWeightType());
    // Spared enemies leave here, before the zone's gate and the hide delay, so they use up
    // neither.
    if (std::find(UnableAttackIDs.begin(), UnableAttackIDs.end(), ctrller.GetID()) != UnableAttackIDs.end()) return;
  } else if (kind == eControllerType::eControllerType_Player) {
    factor = GetDamage(true, MonsterWeightType::Error);
  }
  // With a factor of 0.5, BaseDamage 40 and OwnerDamage 2, the hit is 0.5 * 80 = 40 when the row
  // does not use the level rate.
  const float damage = factor * GetDamage();
  const MechworksProperty& p = *_MechworksProperty;
  const engine::Vec3 at = transform().position();
  if (IsTargetDamageFre) {
    ctrller.OnGroundHit(damage, GroundType, AttackType, at, p.DamageFre, [this, &ctrller, damage] {
      // Sprint armour above 0 keeps the buffs off but not the hit look. The zone-wide gate below
      // makes no such test.
      if (ctrller.CurSprintArmor() <= 0) AddBuff(ctrller, damage, ReleaserType::eEvnObject);
      CallBackHit();
    });
  } else if (IsAllowHit) {
    // One gate for the whole zone: one unit at most is hit each period.
    IsAllowHit = false;
    // Reopens the gate. OnFrame offers units in the order they entered, so with DamageFre 0.5 and
    // three units inside, the earliest one that is not spared takes the hit each half second.
    ScriptlingExtents::ToInvokeDo(
        this, [this] { IsAllowHit = true; }, p.DamageFre);
    AddBuff(ctrller, damage, ReleaserType::eEvnObject);
    CallBackHit();
    ctrller.OnHit(damage, AttackType, 0, false, nullptr, at);
  }
  // Any unit that gets this far starts the hide delay, even if its own hit was held back by a
  // cooldown. IsReturning keeps it to one pending return.
  if (!IsReturning && p.TriggerHide) {
    IsReturning = true;
    // The callback keeps the life_ of its own use: scheduled at 3 and fired after a stop made it
    // 4, it does nothing, so the zone's next use is not cut short.
    ScriptlingExtents::ToInvokeDo(
        this,
        [this, life = life_] {
          // An empty name keeps the zone where it is, and IsReturning set: no second try.
          if (life != life_ || MouldName.empty()) return;
          ReturnToEffectPool();
          IsReturning = false;
        },
        p.TriggerHideDelay);
  }
}

float GroundColliderDamage::GetDamage() const {
  // The flag picks one factor or the other, not both. With BaseDamage 10, OwnerDamage 3 and a
  // level rate of 1.5 the result is 15 with the flag and 30 without it.
  const bool levelRate = _MechworksProperty && _MechworksProperty->m_TableMechworksCfg &&
                         _MechworksProperty->m_TableMechworksCfg->IsUseLevelDamageRate;
  if (!levelRate) return BaseDamage * OwnerDamage;
  SceneBase* scene = SceneMgr::HasInstance() ? SceneMgr::I().CurrentScene() : nullptr;
  return BaseDamage * (scene ? scene->GetLevelDamageRate() : 1.0f);
}

// --- Looks ------------------------------------------------------------------------------------

void GroundColliderDamage::CallBackHit() {
  const MechworksProperty& p = *_MechworksProperty;
  ExcuteEfAndAni(p.ExcuteAni, p.ExcuteEffect, p.ExcuteMat);
  ScriptlingExtents::ToInvokeDo(
      this,
      [this] {
        // Reads the row again through the member when the delay ends; a captured p would dangle if
        // InitProperty had replaced the object by then.
        ExcuteEfAndAni(_MechworksProperty->IdleAni, _MechworksProperty->IdleEffect, _MechworksProperty->IdleMat);
      },
      kLookSeconds);
}

void GroundColliderDamage::ShowInitLook() {
  if (!_MechworksProperty) return;  // handed out before it was made
  const MechworksProperty& p = *_MechworksProperty;
  ExcuteEfAndAni(p.InitAni, p.InitEffect, p.InitMat);
  ScriptlingExtents::ToInvokeDo(
      this,
      [this] {
        ExcuteEfAndAni(_MechworksProperty->IdleAni, _MechworksProperty->IdleEffect, _MechworksProperty->IdleMat);
      },
      kLookSeconds);
}

// The three parts are independent, and an empty name leaves its part as it is, so a row can change
// the effect alone.
void GroundColliderDamage::ExcuteEfAndAni(const std::string& ani, const std::string& effect, const std::string& mat) {
  if (engine::Animator* animator = m_Animator.Get(); animator && !ani.empty()) {
    // Clears a request still waiting from an earlier call before raising it anew.
    animator->ResetTrigger(ani);
    animator->SetTrigger(ani);
  }
  if (!effect.empty()) {
    // Everything is switched off before the match is switched on, so a name that matches none of
    // the Effects leaves them all hidden.
    for (const engine::Ref<engine::GameObject>& ref : Effects)
      if (engine::GameObject* object = ref.Get()) object->SetActive(false);
    for (const engine::Ref<engine::GameObject>& ref : Effects)
      if (engine::GameObject* object = ref.Get(); object && object->name() == effect) object->SetActive(true);
  }
  engine::MeshRenderer* renderer = m_Renderer.Get();
  // A material missing from the assets leaves the old one on the renderer.
  if (mat.empty() || !renderer || !app().assets().Exists(mat)) return;
  renderer->material = mat;
  // Without a graphics service just the name is set and the handle keeps its old value.
  if (engine::Graphics* graphics = app().FindService<engine::Graphics>())
    renderer->materialHandle = graphics->Material(mat);
}

void GroundColliderDamage::Describe(engine::Fields<GroundColliderDamage>& f) {
  f.Base<ColliderDamage>();
  // These strings are the keys used in object templates, so renaming one cuts off the templates
  // that set it.
  f.Add("MechworksID", &GroundColliderDamage::MechworksID);
  f.Add("IsTrigger", &GroundColliderDamage::IsTrigger);
  f.Add("m_Renderer", &GroundColliderDamage::m_Renderer);
  f.Add("m_Animator", &GroundColliderDamage::m_Animator);
  f.Add("GroundType", &GroundColliderDamage::GroundType);
  f.Add("Effects", &GroundColliderDamage::Effects);
  f.Add("TriggerHidens", &GroundColliderDamage::TriggerHidens);
  f.Add("MouldName", &GroundColliderDamage::MouldName);
  f.Add("OwnerDamage", &GroundColliderDamage::OwnerDamage);
}

ENGINE_REGISTER_COMPONENT(GroundColliderDamage, "GroundColliderDamage");
