/*
 * Runs the common part of a projectile's life, from the reset at the shot, through steps and
 * contacts, to the end that gives the object back to its pool. A flight kind places and aims the
 * object, arms the hit trigger and then calls the base Shoot; UpdateFlight ages the shot, and
 * OnBulletCollisionEnter sorts contacts into terrain and targets. These paths share m_bUpdate
 * (flying), m_bHit (ended at a target) and flight_, the number by which delayed callbacks and
 * contact loops notice that their flight is over. Because objects are reused, whatever one shot
 * changes must be reset at its end or at the next Shoot.
 */
#include "game/combat/projectiles/bullet_controller.h"

#include <algorithm>
#include <string_view>

#include "engine/animation/animator.h"
#include "engine/effects/lines.h"
#include "engine/effects/particle_system.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/combat/base_controller.h"
#include "game/combat/buffs/base_buff.h"
#include "game/combat/buffs/buff_mgr.h"
#include "game/combat/buffs/damage_buffs.h"
#include "game/combat/collider_damage.h"
#include "game/combat/enemy_unit.h"
#include "game/combat/objects/hit_object_controller.h"
#include "game/core/blog.h"
#include "game/core/common_function.h"
#include "game/core/game_pool.h"
#include "game/core/game_timer_manager.h"
#include "game/core/scriptling_extents.h"
#include "game/levels/terrain_logic.h"
#include "game/player/weapons/weapon_controller.h"
#include "game/player/weapons/weapon_property.h"

namespace {

bool OnNamedLayer(const engine::GameObject& object, std::string_view name) {
  return object.layer() == BuffUtil::LayerOf(name);
}

}  // namespace

void BulletController::OnCreate() { bLockYDir = true; }

// Only reports the setup error: the projectile still flies and hits, but has no mesh or particles
// of its own to show. One filled list is enough.
void BulletController::OnStart() {
  if (BulletRenders.empty() && BulletParticles.empty()) BLog::LogError("BulletController,render 没有配置！");
}

// The delayed arming and the delayed pool return capture `this`, so no such callback may run once
// the component is gone.
void BulletController::OnDestroy() { GameTimerManager::I().RemoveAllTimer(this); }

// --- The shot ---------------------------------------------------------------------------

void BulletController::Shoot(engine::Vec3 /*from*/, engine::Vec3 /*to*/) {
  // bulletProperty must be set by now, since it is read without a test. dTime is not reset here;
  // StopFlight clears it at the end of a flight and LaunchLevel at the start.
  InitBuffEffect();
  ShowBulletRender();
  bulletProperty->HitReboundCount = bulletProperty->HitReboundMaxCount;
  BulletFirstHitTarget = false;
  // Copied into the component because HitTarget may shorten the lifetime of this one flight; the
  // record keeps its configured value.
  BulletDisappearTime = bulletProperty->bulletDisappearTime;
  // A split shot keeps the arming delay it was given; any other shot arms at once.
  if (BulletSubType != eBulletSubType::eBulletSubType_Split) HitColliderDelayShowTime = 0;
  // One flag per stage, cleared for every shot: three stages give {false, false, false}. A reused
  // object would otherwise keep the flags of its last flight and count those stages as fired.
  if (bulletProperty->FlySplitBullet && !bulletProperty->BulletFlySplitCount.empty())
    IsflyCreateBullet.assign(bulletProperty->BulletFlySplitCount.size(), false);
  if (!bulletProperty->FlyCreateTrapModel.empty() && !bulletProperty->FlyCreateTrapTime.empty())
    IsflyCreateTrap.assign(bulletProperty->FlyCreateTrapTime.size(), false);
  // Both steering clocks restart, so the delay before homing and the re-lock interval count from
  // this shot and not from the last one.
  if (bulletProperty->IsTrackTarget) {
    lockTargetTime = 0;
    TrackTargetTime = 0;
  }
  PlayShootTrigger();
  m_bUpdate = true;
  m_bHit = false;
}

// Leaves m_bUpdate, BulletDisappearTime and the stage flags untouched. Until the kind sets
// m_bUpdate itself, UpdateFlight and contacts return at once.
void BulletController::Shoot(engine::Transform& /*start*/, engine::GameObject* /*target*/) {
  InitBuffEffect();
  bulletProperty->HitReboundCount = bulletProperty->HitReboundMaxCount;
  PlayShootTrigger();
}

void BulletController::PlayShootTrigger() {
  engine::Animator* anim = animator.Get();
  if (!anim || ShootAnimatorTrigger.empty()) return;
  anim->ResetTrigger(ShootAnimatorTrigger);
  anim->SetTrigger(ShootAnimatorTrigger);
}

void BulletController::InitBuffEffect() {
  if (!IsShowBuffEffect || !weapon) return;
  for (const Property::WeaponProperty::AttackBuff& buff : weapon->AttackBuffs) {
    const std::string& name = buff.row->BulletAddEffect;
    // BuffAddEffects is keyed by effect name, so two buffs naming the same effect show it once,
    // and a second call adds no copy. The name is also what the effect is returned to its pool
    // under.
    if (name.empty() || BuffAddEffects.contains(name)) continue;
    engine::GameObject* effect = GameEffectPool::I().GetEffectObject(name, GameEffectType::GameEffectType_Normal);
    if (!effect) continue;
    engine::Transform* node = BuffEffectNode ? BuffEffectNode.Get() : &transform();
    effect->transform().SetParent(node, false);
    // A pooled effect may still have the pose and scale of its last use, so both are set back
    // relative to the new parent.
    effect->transform().SetLocalPose(engine::Vec3(0), engine::Quat(1, 0, 0, 0));
    effect->transform().SetLocalScale(engine::Vec3(1));
    BuffAddEffects.emplace(name, effect);
  }
}

void BulletController::ShowBulletRender() {
  for (const engine::Ref<engine::MeshRenderer>& render : BulletRenders)
    if (render) render->rendererEnabled = true;
  for (const engine::Ref<engine::ParticleSystem>& particles : BulletParticles)
    if (particles) particles->Play();
  if (engine::TrailRenderer* trail = Trail.Get()) {
    // Drops the points of the previous flight; without this the trail would draw a streak from
    // where the object last ended to where it starts now.
    trail->Clear();
    trail->emitting = true;
    trail->SetEnabled(true);
  }
}

void BulletController::HideBulletRender() {
  for (const engine::Ref<engine::MeshRenderer>& render : BulletRenders)
    if (render) render->rendererEnabled = false;
  for (const engine::Ref<engine::ParticleSystem>& particles : BulletParticles)
    if (particles) particles->Stop();
  if (engine::TrailRenderer* trail = Trail.Get()) trail->SetEnabled(false);
}

// Contacts reach this class through a RangeCollider on the collider's own object, which may be a
// child. That object takes the projectile's layer, so that it collides as the projectile does.
// Without a hit collider the shot never arms and ends by its lifetime.
void BulletController::InitHitTrigger() {
  engine::Collider* collider = HitCollider.Get();
  if (!collider) return;
  collider->SetEnabled(true);
  engine::GameObject& object = collider->gameObject();
  object.SetLayer(gameObject().layer());
  RangeCollider* relay = object.GetOrAddComponent<RangeCollider>();
  relay->SetEnabled(true);
  // The object is armed again for each shot. Without removing the old handler first, handlers
  // would pile up and one contact would be reported several times.
  relay->TriggerEnter.RemoveOwner(this);
  relay->TriggerEnter.Add(this, &BulletController::OnBulletCollisionEnter);
}

void BulletController::ArmHitTrigger() {
  // The delay belongs to this shot alone: the next shot of this object arms at once.
  const float delay = HitColliderDelayShowTime;
  HitColliderDelayShowTime = 0;
  if (delay <= 0) {
    InitHitTrigger();
    return;
  }
  // An arming still pending when the flight ends belongs to no shot.
  ScriptlingExtents::ToInvokeDo(
      this,
      [this, flight = flight_] {
        // Example: launched while flight_ is 7, the callback keeps 7. If the shot ends before the
        // delay runs out, DestroyBullet makes it 8, the numbers differ and the trigger stays off.
        if (flight == flight_) InitHitTrigger();
      },
      delay);
}

// --- Flight -----------------------------------------------------------------------------

void BulletController::OnPhysicsStep() { UpdateFlight(world().clock().physicsStep); }

void BulletController::UpdateFlight(float dt) {
  if (!m_bUpdate) return;
  dTime += dt;
  UpdateAttackBuffPositon();
  if (engine::GameObject* fly = BulletFlyEffect.Get())
    fly->transform().SetPositionAndRotation(GetBulletObjectPosition(), transform().rotation());
  // The lifetime is tested after the carried buffs and the fly effect have moved, so they are at
  // the final position when the shot ends. A shot already ended at a target does not time out as
  // well.
  if (m_bHit || dTime < BulletDisappearTime) return;
  // The conditional yields a temporary string, whose life the reference extends to the end of the
  // function; without a table row it is empty and no effect is shown.
  const std::string& vanish = bulletProperty->Cfg() ? bulletProperty->Cfg()->bulletDisappearEffect : std::string();
  if (!vanish.empty()) {
    if (engine::GameObject* effect =
            GameEffectPool::I().GetEffectObject(vanish, GameEffectType::GameEffectType_Normal)) {
      effect->transform().SetPositionAndRotation(GetBulletObjectPosition(), transform().rotation());
      effect->transform().SetLocalScale(transform().localScale());
    }
  }
  // Must come last: it may give the object back to the pool, and the vanish effect above needs the
  // position, rotation and scale of this shot.
  DestroyBullet();
}

// Moves the origin of each carried buff along with the shot, so a buff attached to it acts where
// the projectile is now, not where it was fired.
void BulletController::UpdateAttackBuffPositon() {
  const engine::Vec3 at = GetBulletObjectPosition();
  for (const std::shared_ptr<BaseBuff>& buff : AttachBuffs) buff->InitPos = at;
}

// Colliders whose tag equals the projectile's own are left out, then one of the rest is drawn at
// random, not the nearest. On false, Target and toPos keep their old values, so a steering kind
// goes on toward the last known point.
bool BulletController::LockTarget() {
  const Common::OverlapResults found = Common::CommonFunction::OverlapSphere(
      GetBulletObjectPosition(), bulletProperty->TrackRange, static_cast<int>(BuffUtil::LayerMask({"Enemy"})));
  std::vector<engine::Collider*> candidates;
  for (engine::Collider* collider : found)
    if (collider->gameObject().tag() != gameObject().tag()) candidates.push_back(collider);
  if (candidates.empty()) return false;
  engine::Collider* pick = candidates[static_cast<size_t>(BuffUtil::RandomBelow(static_cast<int>(candidates.size())))];
  Target = &pick->gameObject();
  toPos = pick->gameObject().transform().position();
  return true;
}

// Steers only while TrackTargetTime lies between DelayTrackTime and MaxTrackTime, both included.
// With a delay of 0.5 and a maximum of 3, the shot flies straight for half a second, homes until 3
// s and then keeps its course.
void BulletController::TrackTarget() {
  if (!bulletProperty->IsTrackTarget) return;
  const float dt = world().clock().DeltaTime();
  TrackTargetTime += dt;
  if (TrackTargetTime < bulletProperty->DelayTrackTime || TrackTargetTime > bulletProperty->MaxTrackTime) return;
  if (bulletProperty->LockTargetDeltaTime > 0) {
    lockTargetTime += dt;
    // Between re-locks the shot steers toward the stored toPos without updating it. With an
    // interval of 0.5 s a moving target is sampled about twice a second, which leaves it room to
    // dodge; an interval of 0 updates toPos on each call inside the window.
    if (lockTargetTime < bulletProperty->LockTargetDeltaTime) {
      TrackingTarget();
      return;
    }
    lockTargetTime = 0;
    // Picks afresh at each interval, possibly the same enemy again. Without this setting the
    // current Target is followed below, and a new one is sought only once it is gone.
    if (bulletProperty->IsChangeTrackTarget) {
      LockTarget();
      TrackingTarget();
      return;
    }
  }
  if (engine::GameObject* target = Target.Get())
    toPos = target->transform().position();
  else
    LockTarget();
  TrackingTarget();
}

// Without a charge record the factor is 1, which leaves the damage products unchanged; an
// AccumulateDamage of 0.5 gives 1.5.
float BulletController::GetBulletAddDamageRate() const {
  if (!bulletProperty || !bulletProperty->BulletAccumulateInfo) return 1;
  return 1 + bulletProperty->BulletAccumulateInfo->AccumulateDamage;
}

// --- Contacts ---------------------------------------------------------------------------

void BulletController::OnBulletCollisionEnter(int /*sort*/, engine::Collider& e) {
  // The pool may have handed this object to a new shot, or parked it, meanwhile.
  if (!m_bUpdate || m_bHit || !bulletProperty) return;
  // HitTarget can end this flight and the object may already be flying for someone else when it
  // returns, so the number is kept to tell the two flights apart.
  const uint64_t flight = flight_;
  engine::GameObject& other = e.gameObject();
  // Terrain comes before targets and ends the handling of this contact. A weapon that shoots
  // through walls skips the whole block, including the bounce; a shot without a weapon is still
  // stopped.
  if (!weapon || !weapon->bThroughTheWall) {
    for (const std::string& name : bulletProperty->TerrainLayerName) {
      if (!OnNamedLayer(other, name)) continue;
      // A configured explosion takes the place of the plain terrain effect; the two are not shown
      // together.
      const std::string& exploded = bulletProperty->HitTerrainExplodedEffect;
      if (!exploded.empty()) {
        if (engine::GameObject* effect = TakeDamagingEffect(exploded))
          effect->transform().SetPosition(GetBulletObjectPosition());
      } else {
        ShowHitTerrainEffect();
      }
      if (bulletProperty->HitReboundCount <= 0)
        DestroyBullet();
      else
        HitRebound();
      return;
    }
  }
  for (const std::string& name : bulletProperty->LayerNames) {
    if (flight != flight_ || !m_bUpdate) return;  // the last hit ended this flight
    // Equal tags mean the same side, so a shot does not hurt its own.
    if (OnNamedLayer(other, name) && other.tag() != gameObject().tag()) HitTarget(e);
  }
}

// Tells the unit about the strike and returns it, but deals no damage; HitTarget does that. An
// invincible unit is spared the strike reaction yet still returned, so its own OnHit decides about
// the damage.
BaseController* BulletController::StruckUnit(engine::GameObject* target) {
  if (OnNamedLayer(*target, "Enemy")) {
    EnemyUnit* enemy = target->GetComponent<EnemyUnit>();
    if (enemy && !enemy->HasBuff(BuffType::Invincible)) enemy->OnEnemyStrike(bulletPowerType);
    return enemy;
  }
  if (OnNamedLayer(*target, "InteractiveObject") || OnNamedLayer(*target, "CanAimed")) {
    // The controller may sit above the struck collider in the hierarchy, hence the search through
    // the parents. Objects get no strike call.
    return target->GetComponentInParent<HitObjectController>();
  }
  if (OnNamedLayer(*target, "GetHit")) {
    const GetHitBox* box = target->GetComponent<GetHitBox>();
    // On this layer only the player's hit box counts, and a dead player is treated as no unit.
    if (!box || !box->IsPlayer) return nullptr;
    BaseController* player = CombatSeamsOf().MainPlayerUnit.Get();
    if (!player || !player->IsAlive) return nullptr;
    if (!player->HasBuff(BuffType::Invincible)) player->OnEnemyStrike(bulletPowerType);
    return player;
  }
  return nullptr;
}

void BulletController::HitTarget(engine::Collider& e) {
  engine::GameObject* target = &e.gameObject();
  // The damage below may destroy the target, so this reference, not the raw pointer, is tested
  // before the target is used at the end.
  const engine::Ref<engine::GameObject> targetRef = target;
  Property::BulletProperty& settings = *bulletProperty;
  // A shot that ends at its hit is switched off before any damage is dealt: with the collider off
  // and m_bUpdate false, contacts raised by the damage itself cannot start a second hit.
  if (settings.IsHitDisappear) {
    if (engine::Collider* collider = HitCollider.Get()) collider->SetEnabled(false);
    m_bHit = true;
    dTime = 0;
    HideBulletRender();
    m_bUpdate = false;
  } else if (!BulletFirstHitTarget) {
    // Only the first pierced target changes the lifetime, and only to shorten it. With a lifetime
    // of 5 s and a limit of 1 s, a hit at 2 s ends the flight at 3 s; a hit at 4.5 s leaves it at
    // 5 s, since min(1, 0.5) is 0.5.
    if (settings.HitAcrossDisappearTime > 0)
      BulletDisappearTime = dTime + std::min(settings.HitAcrossDisappearTime, BulletDisappearTime - dTime);
    BulletFirstHitTarget = true;
  }

  if (!settings.hitEffect.empty() && settings.hitDuration > 0) {
    if (engine::GameObject* effect =
            GameEffectPool::I().GetEffectObjectDelayDestroy(settings.hitEffect, settings.hitDuration, false)) {
      effect->transform().SetPosition(GetBulletObjectPosition());
      if (weapon) ColliderDamage::ArmEffect(effect, weapon->BaseHurt);
      effect->transform().LookAt(target->transform().position());
    }
  }

  const float critBonus = GetBulletImproveCirt();
  const float damageRate = GetBulletDamageRate() * GetBulletAddDamageRate();
  const engine::Vec3 hitPoint = e.ClosestPointOnBounds(GetBulletObjectPosition());
  BaseController* unit = StruckUnit(target);

  bool critical = false;
  // An area blast replaces the direct hit, so unit->OnHit is skipped when one was made. True also
  // implies a weapon, which is why it is used here without a test.
  if (AddRangeBuff(hitPoint, damageRate, critBonus)) {
    const float chance = critBonus + weapon->GetCritRate(BaseController::MainPlayerPosition(), hitPoint);
    // Chances are percentages: 25 succeeds when the random number is at most 0.25. The test for
    // more than 0 keeps a zero chance from succeeding on a roll of exactly 0. This roll only
    // decides about the pass-through projectile; the blast carries its own critical rate.
    critical = chance > 0 && chance >= BuffUtil::Random01() * 100;
  } else if (unit && weapon) {
    critical = unit->OnHit(weapon, hitPoint, damageRate, critBonus, shootDic);
  }

  // Comes before BulletHitEnd, which can end the shot, because the new projectile goes on in this
  // shot's direction.
  if (settings.HitAcrossBullet && weapon) {
    const eBulletAcrossType across = weapon->BulletAcrossType;
    if (across == eBulletAcrossType::eBulletAcrossType_Always ||
        (across == eBulletAcrossType::eBulletAcrossType_Critica && critical))
      BulletAcross();
  }
  if (targetRef) BulletHitEnd(targetRef.Get());
}

bool BulletController::AddRangeBuff(engine::Vec3 hitpos, float damageRate, float critRate) {
  if (!weapon || !bulletProperty->Cfg() || !bulletProperty->Cfg()->IsScopeDamage) return false;
  std::shared_ptr<TableBuff> row;
  // The first Scope or Gravity buff in the weapon's order supplies the blast; later ones are
  // ignored. Without one the function returns false and HitTarget falls back to the direct hit.
  for (const Property::WeaponProperty::AttackBuff& buff : weapon->AttackBuffs) {
    const BuffType type = static_cast<BuffType>(buff.row->buffType);
    if (type == BuffType::Scope || type == BuffType::Gravity) {
      row = buff.row;
      break;
    }
  }
  if (!row) return false;
  std::shared_ptr<BaseBuff> buff = BuffMgr::I().CreatBuff(row, hitpos, nullptr, true);
  // A row that names no target kind makes no buff: the blast is skipped.
  if (!buff) return false;
  buff->buffCfg = row;
  // The weapon's rate for the distance between player and blast plus the sub-projectile bonus: 20
  // and 10 give 30.
  buff->buffCritRate = weapon->GetCritRate(BaseController::MainPlayerPosition(), hitpos) + critRate;
  buff->buffCritHurt = weapon->CritHurt;
  buff->Damage = weapon->BaseHurt * damageRate;
  buff->range = row->range;
  buff->WeightTypeKillValues = weapon->WeightTypeKillValues;
  buff->OwnerWeapon = weapon;
  // Only a ScopeBuff takes the extra range damage settings; a Gravity buff goes without them.
  if (auto* scope = dynamic_cast<ScopeBuff*>(buff.get()); scope && bulletProperty->RangeDamageAddInfo)
    scope->DamageAddInfo = *bulletProperty->RangeDamageAddInfo;
  return true;
}

// --- Effects and the end ----------------------------------------------------------------

void BulletController::ShowHitTerrainEffect() {
  const Tablebullet* row = bulletProperty->Cfg();
  if (!row || row->HitTerrainEffect.empty()) return;
  engine::GameObject* effect =
      GameEffectPool::I().GetEffectObject(row->HitTerrainEffect, GameEffectType::GameEffectType_Normal);
  if (!effect) return;
  effect->transform().SetPosition(GetBulletObjectPosition());
  effect->transform().SetEulerAngles(engine::Vec3(-shootDic.x, 0, -shootDic.z));
}

void BulletController::ActiveDeadEffect() {
  // Death effects carry the scaled damage: BaseHurt 100, a row rate of 0.5 and a charge of 0.5
  // give 100 x 0.5 x 1.5 = 75. Hit, fly and terrain explosion effects take the plain BaseHurt
  // instead. Without a weapon the damage is 0.
  const float damage = GetBulletDamageRate() * GetBulletAddDamageRate() * (weapon ? weapon->BaseHurt : 0);
  // The setting is a comma-separated list; empty pieces, as in "a,,b", are skipped.
  for (std::string_view name : ScriptlingExtents::Split(bulletProperty->bulletDeadEffect, ',')) {
    if (name.empty()) continue;
    if (engine::GameObject* effect = GameEffectPool::I().GetEffectObject(name, GameEffectType::GameEffectType_Normal)) {
      effect->transform().SetPosition(GetBulletObjectPosition());
      ColliderDamage::ArmEffect(effect, damage);
    }
  }
}

void BulletController::ShowFlyEffect() {
  if (bulletProperty->BulletFlyEffect.empty()) return;
  BulletFlyEffect = TakeDamagingEffect(bulletProperty->BulletFlyEffect);
}

// --- Shared by the flight kinds ---------------------------------------------------------

void BulletController::LaunchLevel(engine::Vec3 from, engine::Vec3 to, bool withFlyEffect) {
  fromPos = from;
  toPos = to;
  dTime = 0;
  m_bUpdate = true;
  shootDic = StartDirection(from, to);
  gameObject().SetActive(true);
  transform().SetPosition(from);
  // The object is active and in place before the trigger arms, so an immediate arming cannot touch
  // something at the position where the object was last used.
  ArmHitTrigger();
  Gravity = engine::Vec3(0);
  if (withFlyEffect) ShowFlyEffect();
  transform().LookAt(toPos);
  // LookAt also pitches toward a higher or lower aim point; keeping only the y angle makes the
  // model level, in line with the flattened shootDic.
  if (bLockYDir) transform().SetEulerAngles(engine::Vec3(0, transform().eulerAngles().y, 0));
}

engine::Vec3 BulletController::StartDirection(engine::Vec3 from, engine::Vec3 to) const {
  engine::Vec3 dir = engine::math::Normalize(to - from);
  // From (0,0,0) to (0,3,4) the unit vector is (0, 0.6, 0.8) and the result (0, 0, 0.8), whose
  // length is 0.8 and not 1.
  if (bLockYDir) dir.y = 0;
  return dir;
}

void BulletController::TurnTo(engine::Vec3 dir) {
  // The angle is measured from the old shootDic, so it must be computed before the assignment
  // below. The rotation is relative: any offset between the model's heading and shootDic is kept.
  const float turn = Common::CommonFunction::AngleSigned(shootDic, dir, engine::math::Up());
  transform().Rotate(engine::Vec3(0, turn, 0));
  shootDic = dir;
}

void BulletController::SteerForward(engine::Vec3 want, float rotateSpeed, float dt) {
  engine::Vec3 forward = transform().forward();
  if (engine::math::Angle(forward, want) > MinRotateAnglePrecision) {
    // Closes a fraction of the remaining angle: a rotateSpeed of 5 and a step of 0.02 s give 0.1,
    // so a gap of 60 degrees shrinks to 54. The turn therefore slows as it nears the target.
    forward = engine::math::Normalize(engine::math::Slerp(forward, want, rotateSpeed * dt));
    transform().SetForward(forward);
  }
  shootDic = transform().forward();
}

std::optional<engine::Vec3> BulletController::ShooterPosition() const {
  const WeaponController* shooter = weaponController.Get();
  if (!shooter) return std::nullopt;
  return shooter->transform().position();
}

engine::GameObject* BulletController::TakeDamagingEffect(std::string_view name) const {
  engine::GameObject* effect = GameEffectPool::I().GetEffectObject(name, GameEffectType::GameEffectType_Normal);
  if (effect && weapon) ColliderDamage::ArmEffect(effect, weapon->BaseHurt);
  return effect;
}

void BulletController::DestroyBullet() {
  if (!bulletProperty) return;
  // Raised before anything else, so that effects or damage set off below already find this flight
  // over, and pending armings are void.
  ++flight_;
  ActiveDeadEffect();
  // Terrain, a timeout or a pierced flight ends with m_bHit false and blasts here. A shot ended at
  // a target has been through AddRangeBuff in HitTarget, so a second blast is avoided.
  if (bulletProperty->Cfg() && bulletProperty->Cfg()->IsScopeDamage && !m_bHit) {
    const float rate = GetBulletDamageRate() * GetBulletAddDamageRate();
    AddRangeBuff(GetBulletObjectPosition(), rate, GetBulletImproveCirt());
  }
  if (weapon) {
    if (DelayRecoveryTime > 0) {
      // Handed out and ended again before the delay ran out: that end returns it.
      ScriptlingExtents::ToInvokeDo(
          this,
          [this, flight = flight_] {
            // The captured number is the one after the increase above, so it matches as long as no
            // later flight has ended; m_bUpdate rules out a shot flying now.
            if (flight == flight_ && !m_bUpdate) ReturnToPool();
          },
          DelayRecoveryTime);
    } else {
      ReturnToPool();
    }
  }
  ReturnCarriedEffects();
  // Comes after the blast test, since it clears m_bHit.
  StopFlight();
}

// Needs the bulletProperty this flight was shot with, because the fly and charge effects go back
// under the names stored there. Clearing the map lets InitBuffEffect fetch effects again for the
// next shot.
void BulletController::ReturnCarriedEffects() {
  for (auto& [name, effect] : BuffAddEffects)
    if (effect) GameEffectPool::I().ReturnEffectObjectToPool(name, effect.Get(), GameEffectType::GameEffectType_Normal);
  BuffAddEffects.clear();
  if (engine::GameObject* fly = BulletFlyEffect.Get())
    GameEffectPool::I().ReturnEffectObjectToPool(bulletProperty->BulletFlyEffect, fly,
                                                 GameEffectType::GameEffectType_Normal);
  BulletFlyEffect = nullptr;
  if (bulletProperty->BulletAccumulateInfo) {
    if (engine::GameObject* charge = BulletAccumulateEffect.Get())
      GameEffectPool::I().ReturnEffectObjectToPool(bulletProperty->BulletAccumulateInfo->AccumulateEffectName, charge,
                                                   GameEffectType::GameEffectType_Normal);
    BulletAccumulateEffect = nullptr;
  }
}

void BulletController::StopFlight() {
  m_bUpdate = false;
  m_bHit = false;
  if (engine::Collider* collider = HitCollider.Get()) collider->SetEnabled(false);
  HideBulletRender();
  Target = nullptr;
  dTime = 0;
}

void BulletController::ReturnToPool() { GamePool::I().ReturnObjectToPool(bulletProperty->bulletModel, &gameObject()); }

// --- Small answers ----------------------------------------------------------------------

engine::Vec3 BulletController::GetBulletObjectPosition() const {
  if (const engine::Collider* collider = HitCollider.Get()) return collider->transform().position();
  return transform().position();
}

// Without a table row the rate is 0, which reduces direct hits and death effects to zero damage.
float BulletController::GetBulletDamageRate() const {
  return bulletProperty && bulletProperty->Cfg() ? bulletProperty->Cfg()->bulletDamageRate : 0.0f;
}

// An ordinary shot gets no bonus, and a negative weapon value counts as 0, so the bonus can never
// lower a critical chance.
float BulletController::GetBulletImproveCirt() const {
  if (BulletSubType == eBulletSubType::eBulletSubType_Normal || !weapon) return 0;
  return weapon->ImproveSubBulletCirtRate > 0 ? weapon->ImproveSubBulletCirtRate : 0.0f;
}

int BulletController::GetTargetLayer() const {
  const engine::Layers& layers = world().layers();
  if (!bulletProperty || bulletProperty->LayerNames.empty()) return static_cast<int>(layers.Mask({"Enemy"}));
  int mask = 0;
  // A name without a layer gives a negative index and is skipped, as shifting by it would be
  // undefined. Layers 8 and 10 give 256 + 1024 = 1280; if no name is known the mask is 0, not the
  // Enemy default.
  for (const std::string& name : bulletProperty->LayerNames)
    if (const int layer = layers.IndexOf(name); layer >= 0) mask |= 1 << layer;
  return mask;
}

// The strings are names of their own, so renaming a member does not require changing them. Members
// left out, such as g and bLockYDir, take their values from code.
void BulletController::Describe(engine::Fields<BulletController>& f) {
  f.Add("BulletRenders", &BulletController::BulletRenders);
  f.Add("BulletParticles", &BulletController::BulletParticles);
  f.Add("bulletPowerType", &BulletController::bulletPowerType);
  f.Add("ShootAnimatorTrigger", &BulletController::ShootAnimatorTrigger);
  f.Add("animator", &BulletController::animator);
  f.Add("BuffEffectNode", &BulletController::BuffEffectNode);
  f.Add("Trail", &BulletController::Trail);
  f.Add("FlySpeed", &BulletController::FlySpeed);
  f.Add("DelayRecoveryTime", &BulletController::DelayRecoveryTime);
  f.Add("IsShowBuffEffect", &BulletController::IsShowBuffEffect);
  f.Add("HitCollider", &BulletController::HitCollider);
  f.Add("HitColliderDelayShowTime", &BulletController::HitColliderDelayShowTime);
}

ENGINE_REGISTER_COMPONENT(BulletController, "BulletController");
