/*
 * Runs a weapon from finding a target to landing the hit. Trigger colliders fill lists of living
 * units; with isAutoAttack set, each unpaused frame then reloads, picks a target, aims and fires.
 * A shot lowers IsAllowFire and a timer raises it again, which sets the firing pace. Missile
 * weapons launch pooled projectiles, while other kinds hit FoundTarget through GunFire, at once or
 * from the firing clip. InitProperty has to run first, since many of the methods use
 * _WeaponProperty without testing it.
 */
#include "game/player/weapons/weapon_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/effects/particle_system.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/combat/base_controller.h"
#include "game/combat/buffs/base_buff.h"
#include "game/combat/projectiles/bullet_controller.h"
#include "game/combat/zones/ground_collider_damage.h"
#include "game/core/blog.h"
#include "game/core/common_function.h"
#include "game/core/game_pool.h"
#include "game/core/game_timer_manager.h"
#include "game/core/scriptling_extents.h"
#include "game/levels/terrain_logic.h"
#include "game/player/weapons/fan_render.h"
#include "game/player/weapons/weapon_property.h"

namespace {

constexpr engine::Quat kIdentity{1, 0, 0, 0};
// A one-shot muzzle or every-Nth-shot effect goes back to the effect pool after this.
constexpr float kOneShotEffectSeconds = 1.0f;

engine::Vec3 Up() { return engine::math::Up(); }

// Back to the effect pool after a one-shot effect's moment. The pool owns the wait, so a
// weapon switched off in between leaves nothing lying about.
void ReturnEffectLater(const std::string& name, engine::GameObject* fx) {
  // The callback holds a Ref rather than the raw pointer, because the effect object may be
  // destroyed before the wait is over.
  engine::Ref<engine::GameObject> held(fx);
  GameTimerManager::I().AddTimer(&GameEffectPool::I(), kOneShotEffectSeconds, [held, name] {
    if (engine::GameObject* object = held.Get())
      GameEffectPool::I().ReturnEffectObjectToPool(name, object, GameEffectType::GameEffectType_Normal);
  });
}

// `dir` turned by `degrees` about the world up axis (clockwise seen from above).
engine::Vec3 TurnAboutUp(engine::Vec3 dir, float degrees) { return engine::math::AngleAxis(degrees, Up()) * dir; }

}  // namespace

// --- Loading ----------------------------------------------------------------------------

void WeaponController::OnCreate() {
  mTransform = &transform();
  LoadWeapon();
}

// Reads the weapon's row, then builds what depends on it. The model's rotation is saved here as
// the rest pose that ResetLongRange eases back to, before OnEnable or aiming changes it.
void WeaponController::LoadWeapon() {
  InitProperty();
  if (engine::Transform* model = WeaponModel.Get()) defaultLocalR = model->localRotation();
  CopyLockRange();
  targets.clear();
  for (size_t j = 0; j < FindTargetTriggers.size(); ++j) {
    // A list is added even for an unset trigger, so that targets[j] stays matched to
    // FindTargetTriggers[j] and to the relay's sort number.
    targets.emplace_back();
    engine::Collider* trigger = FindTargetTriggers[j].Get();
    if (!trigger) continue;
    engine::GameObject& object = trigger->gameObject();
    // The trigger sits on its own object, so a relay there passes its enter and exit events on,
    // tagged with the trigger's index.
    auto* relay = object.AddComponent<RangeCollider>();
    object.SetLayer(gameObject().layer());
    relay->sort = static_cast<int>(j);
    relay->TriggerEnter.Add(this, &WeaponController::OnTargetEnter);
    relay->TriggerExit.Add(this, &WeaponController::OnTargetExit);
  }
}

void WeaponController::InitProperty() {
  _WeaponProperty = std::make_shared<Property::WeaponProperty>();
  _WeaponProperty->init(WeaponID);
  for (const std::string& name : _WeaponProperty->ObstacleLayerNames) {
    // An unknown or empty name is layer -1, which lands on layer 31.
    hitObstacleLayer |= 1 << (BuffUtil::LayerOf(name) & 31);
  }
}

// Turns the parallel columns of the range row into bands. The number of bands follows rangeValue1;
// where rangeValue2 or dampValue is shorter, the band keeps its default. Three minimums with two
// maximums still give three bands.
void WeaponController::CopyLockRange() {
  LockRange = LimitRange{};
  // A weapon whose range row is missing has no bands (and no range display).
  const Property::WeaponRangeInfo* range = _WeaponProperty ? _WeaponProperty->weaponRange.get() : nullptr;
  if (!range) return;
  LockRange.HorizontalAngle = range->horizontal;
  LockRange.VerticalAngle = range->vertical;
  LockRange.segments = range->segments;
  for (size_t i = 0; i < range->rangeValue1.size(); ++i) {
    RangeValue band;
    band.MinValue = range->rangeValue1[i];
    if (i < range->rangeValue2.size()) band.MaxValue = range->rangeValue2[i];
    if (i < range->dampValue.size()) band.DampValue = range->dampValue[i];
    LockRange.Ranges.push_back(band);
  }
}

// The muzzle's position in its parent's space, not in the world. It serves as the local position
// of effects parented to the model; zero when there is no FireNode.
engine::Vec3 WeaponController::Offset() const {
  const engine::Transform* node = FireNode.Get();
  return node ? node->localPosition() : engine::Vec3(0);
}

// --- Life -------------------------------------------------------------------------------

void WeaponController::OnEnable() {
  FoundTarget = nullptr;
  if (engine::Transform* model = WeaponModel.Get()) model->SetLocalRotation(kIdentity);
}

// Brings the weapon back to a state from which it can start afresh. Dropping the timers may drop
// the one that would raise IsAllowFire, so the flag is raised here; otherwise a weapon switched
// off between two shots could stay silent after being switched on again.
void WeaponController::OnDisable() {
  IsAllowFire = true;
  ClearTargets();
  FoundTarget = nullptr;
  GameTimerManager::I().RemoveAllTimer(this);
  if (engine::Transform* model = WeaponModel.Get()) model->SetLocalRotation(kIdentity);
}

void WeaponController::OnDestroy() { ClearTargets(); }

// A pause stops reloading, aiming, firing and charging together. Weapons without isAutoAttack
// still charge here, but are not fired from this method.
void WeaponController::OnFrame() {
  if (IsPaush) return;
  // A weapon whose row is missing stays idle.
  if (!_WeaponProperty || !_WeaponProperty->IsBuilt()) return;
  if (_WeaponProperty->isAutoAttack) LongRangeWeaponAtk();
  UpdateWeaponAccumulate();
}

// --- Target lists -----------------------------------------------------------------------

bool WeaponController::InHitLayer(const engine::GameObject& object) const {
  return ScriptlingExtents::InLayerMask(object.layer(), hitLayer);
}

// Two layers lead to a unit. On "GetHit" a hit box marked as the player's stands for the main
// player unit, which lives on another object; on "Enemy" the controller is on the collider's own
// object. Anything else, such as a hit box that is not the player's, gives null and is ignored.
BaseController* WeaponController::UnitOfCollider(engine::Collider& e) const {
  engine::GameObject& object = e.gameObject();
  if (object.layer() == BuffUtil::LayerOf("GetHit")) {
    const GetHitBox* box = object.GetComponent<GetHitBox>();
    return box && box->IsPlayer ? CombatSeamsOf().MainPlayerUnit.Get() : nullptr;
  }
  if (object.layer() == BuffUtil::LayerOf("Enemy")) return object.GetComponent<BaseController>();
  return nullptr;
}

// Lists a unit under the trigger it entered. Units with the weapon's own tag are on its side and
// are passed over, as are dead ones.
void WeaponController::OnTargetEnter(int sort, engine::Collider& e) {
  if (sort < 0 || static_cast<size_t>(sort) >= targets.size()) return;
  const engine::GameObject& object = e.gameObject();
  if (!InHitLayer(object) || object.tag() == gameObject().tag()) return;
  BaseController* unit = UnitOfCollider(e);
  if (!unit || !unit->IsAlive) return;
  std::vector<engine::Ref<BaseController>>& list = targets[static_cast<size_t>(sort)];
  // A unit may enter with several colliders; it is listed and subscribed to once per trigger.
  if (std::find(list.begin(), list.end(), engine::Ref<BaseController>(unit)) != list.end()) return;
  unit->DeathHander().Add(this, &WeaponController::OnTargetDead);
  list.emplace_back(unit);
}

// Undoes OnTargetEnter for one trigger. The handler is removed only when the unit was really
// listed, so that the Add and Remove calls stay paired.
void WeaponController::OnTargetExit(int sort, engine::Collider& e) {
  if (sort < 0 || static_cast<size_t>(sort) >= targets.size()) return;
  if (!InHitLayer(e.gameObject())) return;
  BaseController* unit = UnitOfCollider(e);
  if (!unit) return;
  std::vector<engine::Ref<BaseController>>& list = targets[static_cast<size_t>(sort)];
  auto found = std::find(list.begin(), list.end(), engine::Ref<BaseController>(unit));
  if (found == list.end()) return;
  unit->DeathHander().Remove(this, &WeaponController::OnTargetDead);
  list.erase(found);
}

// Overlapping triggers can list the same unit more than once, so the search goes on through the
// remaining lists after a match.
void WeaponController::OnTargetDead(BaseController* c) {
  if (!c || !InHitLayer(c->gameObject())) return;
  for (std::vector<engine::Ref<BaseController>>& list : targets) {
    auto found = std::find(list.begin(), list.end(), engine::Ref<BaseController>(c));
    if (found == list.end()) continue;
    c->DeathHander().Remove(this, &WeaponController::OnTargetDead);
    list.erase(found);
  }
}

void WeaponController::Unsubscribe(BaseController* unit) {
  if (unit) unit->DeathHander().Remove(this, &WeaponController::OnTargetDead);
}

void WeaponController::ClearTargets() {
  // A unit left listed would call a disabled (or destroyed) weapon at its death.
  for (std::vector<engine::Ref<BaseController>>& list : targets) {
    for (const engine::Ref<BaseController>& unit : list) Unsubscribe(unit.Get());
    list.clear();
  }
}

// Returns the cached target between checks, because the scan below may test for obstacles for each
// candidate. The first unit that qualifies wins: lists go in trigger order and units in order of
// entry, so distance is not compared within a list. The order of FindTargetTriggers therefore sets
// the priority.
BaseController* WeaponController::FindTarget() {
  FindTargetUpdateTime += world().clock().frameTime;
  if (FindTargetUpdateTime < FindTargetCheckTime) return FoundTarget.Get();
  FindTargetUpdateTime = 0;
  for (const std::vector<engine::Ref<BaseController>>& list : targets) {
    for (const engine::Ref<BaseController>& ref : list) {
      BaseController* unit = ref.Get();
      // A unit that is still being born or stands behind cover keeps its place in the list, and is
      // tried again at the next check.
      if (!unit || unit->IsBirthing || !IsTargetAllowToBeAttack(unit)) continue;
      FoundTarget = unit;
      return unit;
    }
  }
  // Keeping the last target would have the weapon shoot at a corpse for ever.
  FoundTarget = nullptr;
  return nullptr;
}

// The unit's own refusal is asked first, and a weapon that shoots through walls skips the obstacle
// test altogether.
bool WeaponController::IsTargetAllowToBeAttack(BaseController* target) const {
  if (!target || !target->AllowToAttack()) return false;
  if (_WeaponProperty && _WeaponProperty->bThroughTheWall) return true;
  return !Common::CommonFunction::CheckBetweenObstacle(transform().position(), target->GetObjectPosition(),
                                                       hitObstacleLayer);
}

// --- The fire cycle ---------------------------------------------------------------------

void WeaponController::LongRangeWeaponAtk() {
  Property::WeaponProperty& w = *_WeaponProperty;
  if (LongRangeWeaponReload(1)) {
    // A looping muzzle effect would otherwise go on playing with an empty magazine.
    ResetGunFire();
    return;
  }
  // LongRangeWeaponReload leaves the progress at 1 when it finishes; back at 0, the next reload
  // starts from the beginning.
  ReloadProcess = 0;
  if (w.bResetWeaponRange) ResetweaponRange();
  if (!w.isAutoAim) {
    // Without auto aim a target is kept through the whole aiming and firing sequence, and a new
    // search starts only once FoundTarget is empty. UnAutoAimAttack empties it at the end of a
    // burst.
    if (!FoundTarget && !FindTarget()) {
      if (engine::GameObject* marker = AimEffect()) marker->SetActive(false);
      return;
    }
    UnAutoAimAttack();
    return;
  }
  const bool hasTarget = FindTarget() != nullptr;
  if (hasTarget)
    AutoAimAttack();
  else
    ResetLongRange();
  if (FanRender* fan = WeaponRangeRender.Get()) fan->HasEnemy(hasTarget);
}

// Returns true while the weapon must wait. Capacity 0 means no magazine, hence no reload. The rate
// scales the duration: with a CurReloadTime of 2 seconds and a rate of 0.5, a frame of 0.1 seconds
// adds 0.1 to the progress, so it takes about ten frames.
bool WeaponController::LongRangeWeaponReload(float raloadRate) {
  Property::WeaponProperty& w = *_WeaponProperty;
  if (w.CurBulletCount != 0 || w.Capacity == 0) return false;
  const float duration = w.CurReloadTime * raloadRate;
  // A zero duration is an instant reload (and would make 0 / 0 on a paused frame).
  if (duration > 0) ReloadProcess += world().clock().frameTime / duration;
  if (duration > 0 && ReloadProcess < 1) return true;
  w.CurBulletCount = w.Capacity;
  // CurReloadTime goes back to the base value, so a changed duration holds for a single reload.
  w.CurReloadTime = w.ReloadTime;
  ReloadProcess = 1;
  return false;
}

void WeaponController::LongRangAttack() { AutoAimAttack(); }

// Aims, waits out the firing delay if there is one, then takes the shot. While IsAllowFire is down
// it returns at once, so the aim is not updated between shots either.
void WeaponController::AutoAimAttack() {
  if (!IsAllowFire || !_WeaponProperty) return;
  Property::WeaponProperty& w = *_WeaponProperty;
  if (IsUseRigAim)
    WeaponAimLookAtTarget();
  else
    WeaponLookAtTarget();
  if (DelayFireTime > 0) {
    // The muzzle effect marks the start of the delay and the shot follows at its end. With a
    // DelayFireTime of 0.25 and frames of 0.1 seconds, the effect plays on the first frame and the
    // shot goes off on the third, when updatetime reaches about 0.3. IsDelayFire keeps the effect
    // from restarting on the frames between.
    if (!IsDelayFire) {
      PlayGunFireEffect(IsLoopEffect);
      IsDelayFire = true;
    }
    updatetime += world().clock().frameTime;
    if (updatetime < DelayFireTime) return;
    updatetime = 0;
    IsDelayFire = false;
  } else {
    PlayGunFireEffect(IsLoopEffect);
  }
  // Reaching 0 is what starts the reload on the next frame. Without a magazine the count is left
  // alone.
  if (w.Capacity > 0) --w.CurBulletCount;
  IsAllowFire = false;
  // The shot is counted before the launch, because MissileFire asks the effects whether they are
  // due on this shot.
  UpdateAttackCountEffect();
  CalculateWeaponAccumulateDamage();
  if (w.Kind() == Property::WeaponType::Missile)
    MissileFire();
  else
    PlayFireClip();
  ScheduleNextShot();
}

void WeaponController::PlayFireClip() {
  // The firing clip calls GunFire at the moment its hit lands.
  if (engine::Animator* animator = FireAnimator.Get()) {
    animator->Play(FireState);
    return;
  }
  GunFire();
}

// Chooses between the short wait inside a burst and the full wait after it. With continuous 2,
// continuousFireRate 0.1 and FireRate 1, the waits run 0.1, 0.1, 1: continuous counts the short
// waits, so the burst has three shots.
void WeaponController::ScheduleNextShot() {
  const Property::WeaponProperty& w = *_WeaponProperty;
  float wait = w.FireRate;
  if (w.continuous > 0 && w.continuousFireRate > 0 && continuousCount < w.continuous) {
    ++continuousCount;
    wait = w.continuousFireRate;
  } else {
    continuousCount = 0;
  }
  ScriptlingExtents::ToInvokeDo(
      this, [this] { IsAllowFire = true; }, wait);
}

// Works in two stages told apart by bShowAimEffect. First the marker is shown for FireRate
// seconds, then the burst is fired without showing it again. The end of the burst sets both stages
// back and lets the target go.
void WeaponController::UnAutoAimAttack() {
  if (!IsAllowFire) return;
  Property::WeaponProperty& w = *_WeaponProperty;
  if (bShowAimEffect) {
    engine::GameObject* marker = IsShowAimEffect ? AimEffect() : nullptr;
    engine::GameObject* ring = IsShowAimEffect ? AimEffectIner() : nullptr;
    if (marker) marker->SetActive(true);
    // The inner ring grows with the elapsed share of the wait: 0.5 seconds into a FireRate of 2
    // its scale is 0.25. A FireRate of 0 would divide by zero, so the scale is then left alone.
    if (ring && w.FireRate > 0) ring->transform().SetLocalScale(engine::Vec3(updatetime / w.FireRate));
    updatetime += world().clock().frameTime;
    if (updatetime < w.FireRate) return;
    // The shot itself comes on a later call, which now passes over the aiming stage.
    bShowAimEffect = false;
    IsAllowFire = true;
    if (marker) marker->SetActive(false);
    if (ring) ShowExplosionPoint(ring->transform().position());
    return;
  }
  IsAllowFire = false;
  UpdateAttackCountEffect();
  if (w.Capacity > 0) --w.CurBulletCount;
  if (w.Kind() == Property::WeaponType::Missile) MissileFire();
  if (w.continuous > 0 && w.continuousFireRate > 0 && continuousCount < w.continuous) {
    // Same count as in ScheduleNextShot: with continuous 2 the third shot goes past this branch
    // and ends the burst.
    ++continuousCount;
    ScriptlingExtents::ToInvokeDo(
        this, [this] { IsAllowFire = true; }, w.continuousFireRate);
    PlayGunFireEffect(IsLoopEffect);
    return;
  }
  // An empty FoundTarget makes LongRangeWeaponAtk search again. updatetime must be 0 as well, or
  // the next marker would start partly grown.
  FoundTarget = nullptr;
  continuousCount = 0;
  updatetime = 0;
  IsAllowFire = true;
  bShowAimEffect = true;
  PlayGunFireEffect(IsLoopEffect);
}

void WeaponController::ShowExplosionPoint(engine::Vec3 at) {
  engine::GameObject* mark = GamePool::I().GetObject(kExplosionPointEffect);
  if (!mark) return;
  mark->transform().SetPosition(at);
  engine::Ref<engine::GameObject> ref = mark;
  ScriptlingExtents::ToInvokeDo(
      this,
      [ref] {
        if (ref) GamePool::I().ReturnObjectToPool(kExplosionPointEffect, ref.Get());
      },
      kExplosionPointSeconds);
}

// Called by the firing clip by name, or directly by PlayFireClip when there is no animator.
void WeaponController::GunFire() {
  // The clip may run on after the target went: then the shot hits nothing.
  if (BaseController* target = FoundTarget.Get()) HitExctute(target, 1);
}

// Passes the whole property to the unit, which works out the damage. Kinds other than Missile also
// hand over the weapon's position, as the place the hit came from.
void WeaponController::HitExctute(BaseController* HitObject, float DamageRate) {
  if (!HitObject || !_WeaponProperty) return;
  if (_WeaponProperty->Kind() == Property::WeaponType::Missile)
    HitObject->OnHit(_WeaponProperty, DamageRate);
  else
    HitObject->OnHit(_WeaponProperty, DamageRate, transform().position());
}

// --- Aiming -----------------------------------------------------------------------------

engine::Vec3 WeaponController::TargetAimPoint(BaseController& target) const {
  // An unknown node name leaves the unit's own position to aim at.
  const engine::Transform* node = target.GetATkPoint(_WeaponProperty->BeHurtNodeName);
  return node ? node->position() : target.GetObjectPosition();
}

// Turns the model itself toward the target. If CheckMaxRotate has just pulled the model back
// inside its limits, aiming is left out for this frame.
void WeaponController::WeaponLookAtTarget() {
  engine::Transform* model = WeaponModel.Get();
  BaseController* target = FoundTarget.Get();
  if (!model || !target || CheckMaxRotate()) return;
  engine::Vec3 aim = TargetAimPoint(*target);
  // Aiming at a point on the model's own height leaves the turn about the up axis and no pitch.
  if (LockYRotate) aim.y = model->position().y;
  if (!IsLerpLookAt) {
    model->LookAt(aim);
    return;
  }
  const engine::Quat want = engine::math::LookRotation(aim - model->position(), Up(), model->rotation());
  if (engine::math::Angle(model->rotation(), want) <= kAimToleranceDegrees) return;
  // FastLockValue is a percentage on top of the base speed. With a LookAtTargetDelta of 5 and a
  // FastLockValue of 20 the speed is 6, so a frame of 0.02 seconds covers 0.12 of the remaining
  // angle; the turn slows as it closes in.
  const float speed =
      LookAtTargetDelta + LookAtTargetDelta * static_cast<float>(_WeaponProperty->FastLockValue) / 100.0f;
  model->SetRotation(engine::math::Slerp(model->rotation(), want, speed * world().clock().frameTime));
}

// Tests the model's present heading against half of MaxhorizontalRange to either side of the
// weapon's forward. Returns true when it had to correct the model, false also when there is no
// model or range row.
bool WeaponController::CheckMaxRotate() {
  engine::Transform* model = WeaponModel.Get();
  const Property::WeaponRangeInfo* range = _WeaponProperty->weaponRange.get();
  if (!model || !range) return false;
  const engine::Vec3 base = transform().forward();
  const float a = engine::math::SignedAngle(model->forward(), base, Up());
  const float h = range->MaxhorizontalRange / 2;
  if (a > h) {
    // The model is put one degree inside the limit, so the next check passes and aiming can
    // resume. With a range of 90 the limit is 45: at an angle of 50 the model is set to -44 about
    // the up axis, the sign being opposite because the angle is measured from the model to the
    // base.
    model->SetForward(TurnAboutUp(base, 1 - h));
    return true;
  }
  if (a < -h) {
    model->SetForward(TurnAboutUp(base, h - 1));
    return true;
  }
  return false;
}

// Aims by moving AimPoint, the point the rig follows, instead of turning the model. The model's
// own rotation is cleared so that it does not add to the rig's.
void WeaponController::WeaponAimLookAtTarget() {
  BaseController* target = FoundTarget.Get();
  engine::Transform* origin = AimOrigin.Get();
  engine::Transform* point = AimPoint.Get();
  if (!target || !origin || !point) return;
  if (engine::Transform* model = WeaponModel.Get()) model->SetLocalRotation(kIdentity);
  const engine::Vec3 o = origin->position();
  const engine::Vec3 n = engine::math::Normalize(TargetAimPoint(*target) - o);
  // The point goes to a fixed distance along the line to the target, so a near and a far target in
  // the same direction give the same point.
  engine::Vec3 aim = o + kRigAimDistance * n;
  if (LockYRotate) aim.y = point->position().y;
  // The limit is tested on where AimPoint is now, not on where the target is. With no range row
  // the half width is 180, which a signed angle cannot exceed.
  const float d = engine::math::SignedAngle(point->position() - o, origin->forward(), origin->up());
  const float h = _WeaponProperty->weaponRange ? _WeaponProperty->weaponRange->MinhorizontalRange / 2 : 180.0f;
  if (d > h || d < -h) {
    // As in CheckMaxRotate, the point lands one degree inside the limit: for a MinhorizontalRange
    // of 60 and an angle of 35 the turn is -29. Its height is then kept as it was.
    aim = o + kRigAimDistance * TurnAboutUp(origin->forward(), d > h ? 1 - h : h - 1);
    aim.y = point->position().y;
  }
  const float duration = _WeaponProperty->RigModelDuration;
  if (IsLerpLookAt && duration > 0) {
    // The target moves, so a new tween starts from the point's current position. The old one has
    // to be ended first, or two tweens would pull the same point to different places.
    if (AimPointTweener.IsActive()) AimPointTweener.Kill();
    // The tween can outlast the point, hence the Ref tested in both callbacks.
    engine::Ref<engine::Transform> ref = point;
    AimPointTweener = app().Service<engine::Tweens>().To(
        this, [ref] { return ref ? ref->position() : engine::Vec3(0); },
        [ref](engine::Vec3 p) {
          if (ref) ref->SetPosition(p);
        },
        aim, duration);
    return;
  }
  point->SetPosition(aim);
}

// What an automatic weapon does without a target: it ends the looping effect, puts the rig's point
// straight ahead and eases the model toward its rest pose. Within the tolerance the easing stops,
// so an idle weapon no longer writes its rotation.
void WeaponController::ResetLongRange() {
  ResetGunFire();
  if (IsUseRigAim) {
    if (engine::Transform* origin = AimOrigin.Get(); origin && AimPoint)
      AimPoint->SetPosition(origin->position() + kRigRestDistance * origin->forward());
  }
  engine::Transform* model = WeaponModel.Get();
  if (!model || engine::math::Angle(model->localRotation(), defaultLocalR) <= kAimToleranceDegrees) return;
  model->SetLocalRotation(
      engine::math::Slerp(model->localRotation(), defaultLocalR, world().clock().frameTime * LookAtTargetDelta));
}

// --- Effects and charge -----------------------------------------------------------------

void WeaponController::PlayGunFireEffect(bool isloop) {
  // A looping effect is already on the weapon and plays on through further shots; ResetGunFire
  // takes it away.
  if (isloop && AtkEffect) return;
  Property::WeaponProperty& w = *_WeaponProperty;
  if (w.AccumulateInfo) {
    w.AccumulateInfo->AccumulateUpdateTime = 0;
    w.AccumulateInfo->AccumulateDamage = 0;
  }
  engine::Transform* model = WeaponModel ? WeaponModel.Get() : &transform();
  if (w.AttackCountEffects) {
    for (const Property::AttackCountEffect& effect : *w.AttackCountEffects) {
      if (!effect.Due() || effect.EffectModel.empty()) continue;
      engine::GameObject* fx =
          GameEffectPool::I().GetEffectObject(effect.EffectModel, GameEffectType::GameEffectType_Normal);
      if (!fx) continue;
      // Placed in the world without a parent, so the effect stays where the shot was fired while
      // the vehicle drives on.
      fx->transform().SetPositionAndRotation(model->position() + Offset(), model->rotation());
      // A ground zone left by the shot burns with the weapon's damage, on the weapon's
      // side, and goes back to the pool by its own clock; anything else after a moment.
      if (GroundColliderDamage* zone = fx->GetComponent<GroundColliderDamage>()) {
        zone->BaseDamage = w.BaseHurt;
        fx->SetLayer(gameObject().layer());
      } else {
        ReturnEffectLater(effect.EffectModel, fx);
      }
      // An effect marked this way takes the place of the normal muzzle effect and of later entries
      // in the list. If the pool had nothing to give, the loop has already moved on and the normal
      // effect can still play.
      if (effect.ExChangeAtkEffect) {
        PlayGunEffectAnimator(fx);
        return;
      }
    }
  }
  if (w.AtkModel.empty()) return;
  // A looping effect is held in AtkEffect until ResetGunFire returns it. The one-shot variant is
  // taken with its own time limit, so no reference to it is kept.
  engine::GameObject* fx =
      isloop ? GameEffectPool::I().GetEffectObject(w.AtkModel, GameEffectType::GameEffectType_Normal)
             : GameEffectPool::I().GetEffectObjectDelayDestroy(w.AtkModel, kOneShotEffectSeconds, false);
  if (!fx) return;
  fx->transform().SetParent(model, false);
  fx->transform().SetLocalPose(Offset(), kIdentity);
  std::vector<engine::ParticleSystem*> systems;
  fx->GetComponentsInChildren(systems);
  // Pooled copies are reused, so the looping flag is written each time rather than taken as the
  // last user left it.
  for (engine::ParticleSystem* system : systems) system->looping = IsLoopEffect;
  if (isloop) AtkEffect = fx;
}

void WeaponController::PlayGunEffectAnimator(engine::GameObject* obj) {
  if (!obj || _WeaponProperty->Kind() != Property::WeaponType::Jet) return;
  engine::Animator* animator = obj->GetComponent<engine::Animator>();
  if (!animator) return;
  animator->SetInteger("AttackDistanceLevel", _WeaponProperty->AttackDistanceLevel);
  animator->SetInteger("AttackRangeLevel", _WeaponProperty->AttackRangeLevel);
}

// Called on idle and reloading frames alike; once AtkEffect is empty it does nothing. The name
// given back must be the AtkModel it was taken under.
void WeaponController::ResetGunFire() {
  if (!AtkEffect || !IsLoopEffect) return;
  GameEffectPool::I().ReturnEffectObjectToPool(_WeaponProperty->AtkModel, AtkEffect.Get(),
                                               GameEffectType::GameEffectType_Normal);
  AtkEffect = nullptr;
}

void WeaponController::UpdateAttackCountEffect() {
  if (!_WeaponProperty->AttackCountEffects) return;
  for (Property::AttackCountEffect& effect : *_WeaponProperty->AttackCountEffects) effect.CountAttack();
}

void WeaponController::UpdateWeaponAccumulate() {
  const std::shared_ptr<Property::AccumulateInfo>& charge = _WeaponProperty->AccumulateInfo;
  if (!charge) return;
  // The physics step length, once a frame: the charge runs at the frame rate's pace.
  charge->AccumulateUpdateTime += world().clock().physicsStep;
  // The charging effect is started once, when the charge reaches EnterAccumulateTime. With a
  // physics step of 0.02 and an EnterAccumulateTime of 1 that is about fifty frames, however long
  // those frames are. WeaponAccumulateEffect then holds it, which keeps later frames from taking
  // another.
  if (charge->AccumulateEffectName.empty() || WeaponAccumulateEffect ||
      charge->AccumulateUpdateTime < charge->EnterAccumulateTime)
    return;
  engine::GameObject* fx =
      GameEffectPool::I().GetEffectObject(charge->AccumulateEffectName, GameEffectType::GameEffectType_Normal);
  if (!fx) return;
  engine::Transform* model = WeaponModel ? WeaponModel.Get() : &transform();
  fx->transform().SetParent(model, false);
  fx->transform().SetLocalPose(Offset(), kIdentity);
  WeaponAccumulateEffect = fx;
}

// Below EnterAccumulateTime the charge counts for nothing. Past it the damage is worked out and
// the charging effect goes back to the pool; emptying the reference lets UpdateWeaponAccumulate
// start a new one.
void WeaponController::CalculateWeaponAccumulateDamage() {
  const std::shared_ptr<Property::AccumulateInfo>& charge = _WeaponProperty->AccumulateInfo;
  if (!charge || charge->AccumulateUpdateTime < charge->EnterAccumulateTime) return;
  charge->UpdateDamage();
  if (engine::GameObject* fx = WeaponAccumulateEffect.Get())
    GameEffectPool::I().ReturnEffectObjectToPool(charge->AccumulateEffectName, fx,
                                                 GameEffectType::GameEffectType_Normal);
  WeaponAccumulateEffect = nullptr;
}

void WeaponController::OnChangeWeaponMaterial(bool active) {
  engine::Animator* animator = ChangeMaterialAnimator.Get();
  if (!animator) return;
  // Both triggers are cleared first, so that a request still waiting from an earlier call cannot
  // play after this one.
  animator->ResetTrigger(AcitveChangeMaterialTrigger);
  animator->ResetTrigger(DisableChangeMaterialTrigger);
  animator->SetTrigger(active ? AcitveChangeMaterialTrigger : DisableChangeMaterialTrigger);
}

// Looked up on first use and then kept. The search is repeated while nothing is found or when the
// object is gone, so callers must expect null.
engine::GameObject* WeaponController::AimEffect() {
  if (!aimEffect_) aimEffect_ = gameObject().FindChild("AimEffect");
  return aimEffect_.Get();
}

engine::GameObject* WeaponController::AimEffectIner() {
  if (!aimEffectIner_) aimEffectIner_ = gameObject().FindChild("AimEffect/UI_GrenadeLauncherTarget/Iner");
  return aimEffectIner_.Get();
}

// --- Launch -----------------------------------------------------------------------------

void WeaponController::MissileFire() {
  if (!_WeaponProperty) return;
  Property::WeaponProperty& w = *_WeaponProperty;
  const engine::Vec3 firePos = FireNode ? FireNode->position() : transform().position() + Offset();
  engine::Vec3 aim{0};
  if (w.isAutoAim) {
    BaseController* target = FoundTarget.Get();
    // Without a locked target the shot goes straight ahead of the model, wherever the target
    // stands.
    aim = w.isLockTarget && target ? TargetAimPoint(*target) : GetShootPosition();
    if (!w.TargetRandomValues.empty()) {
      // The text holds least and greatest angle, then least and greatest distance: "0,360,1,3"
      // lands the shot 1 to 3 units from the aim point in a random direction. A greatest angle of
      // 0 stands for not read yet, so the text is normally parsed once. Any other number of parts
      // leaves the four values as they are.
      if (RandomMaxAngleTarget == 0) {
        const std::vector<std::string_view> parts = ScriptlingExtents::Split(w.TargetRandomValues, ',');
        if (parts.size() == 4) {
          RandomMinAngleTarget = ScriptlingExtents::ParseFloat(parts[0]);
          RandomMaxAngleTarget = ScriptlingExtents::ParseFloat(parts[1]);
          RandomMinDistance = ScriptlingExtents::ParseFloat(parts[2]);
          RandomMaxDistance = ScriptlingExtents::ParseFloat(parts[3]);
        }
      }
      aim = GetRandomPostion(aim);
    }
  } else if (engine::GameObject* ring = AimEffectIner()) {
    aim = ring->transform().position();
  }

  if (w.AttackCountEffects) {
    bool replaced = false;
    for (const Property::AttackCountEffect& effect : *w.AttackCountEffects) {
      if (!effect.Due() || !effect.Bullet) continue;
      BulletShoot(effect.Bullet, firePos, aim);
      replaced = true;
    }
    // Several effects can be due on the same shot; their bullets are launched together, and the
    // normal one is left out.
    if (replaced) return;
  }
  if (!w.m_BulletProperty) return;

  const std::vector<engine::Vec3> points = GetScatterShootPosition(firePos, aim);
  const std::string& model = w.m_BulletProperty->bulletModel;
  if (w.ShootCount <= 0) {
    for (const engine::Vec3& p : points) BulletShoot(model, firePos, p);
    return;
  }
  const engine::Vec3 right = transform().right();
  // Lanes lie in pairs to the left and right, and there are ShootCount + 1 of them. With
  // ShootCount 3 and a distance of 2 the shifts are -1, +1, -3 and +3. Start and aim shift
  // together, so the lanes run parallel, and each lane fires at every scatter point.
  for (int i = 0; i <= w.ShootCount; ++i) {
    const float side = i % 2 == 0 ? -1.0f : 1.0f;
    const engine::Vec3 shift = right * (side * (static_cast<float>(i / 2) + 0.5f) * w.MultpleShootBulletDistance);
    for (const engine::Vec3& p : points) BulletShoot(model, firePos + shift, p + shift);
  }
}

engine::Vec3 WeaponController::GetShootPosition() const {
  const engine::Transform* model = WeaponModel ? WeaponModel.Get() : &transform();
  engine::Vec3 point = model->position() + Offset() + kShootDistance * model->forward();
  if (LockYRotate) point.y = model->position().y;
  return point;
}

// The angle is measured from the world's forward axis, not from the weapon's facing, so the spread
// does not turn with the vehicle.
engine::Vec3 WeaponController::GetRandomPostion(engine::Vec3 oriPos) {
  engine::Random& random = app().random();
  const float angle = random.Range(RandomMinAngleTarget, RandomMaxAngleTarget);
  const float distance = random.Range(RandomMinDistance, RandomMaxDistance);
  return oriPos + distance * TurnAboutUp(engine::math::Forward(), angle);
}

// Spreads the aim over an arc around startPos at the target's distance. Fewer than two shots leave
// the aim point as it is.
std::vector<engine::Vec3> WeaponController::GetScatterShootPosition(engine::Vec3 startPos,
                                                                    engine::Vec3 targetPos) const {
  const Property::WeaponProperty& w = *_WeaponProperty;
  if (w.ScatterShootCount < 2) return {targetPos};
  const engine::Vec3 dir = engine::math::Normalize(targetPos - startPos);
  const float dist = engine::math::Distance(startPos, targetPos);
  // The range is cut into equal slices and a shot goes through the middle of each. A range of 60
  // with 3 shots gives slices of 20 and angles of -20, 0 and +20, so the outer shots stay inside
  // the range.
  const engine::Vec3 first = TurnAboutUp(dir, -w.ScatterShootRange / 2);
  const float step = w.ScatterShootRange / static_cast<float>(w.ScatterShootCount);
  std::vector<engine::Vec3> points;
  points.reserve(static_cast<size_t>(w.ScatterShootCount));
  for (int i = 0; i < w.ScatterShootCount; ++i)
    points.push_back(startPos + dist * TurnAboutUp(first, step / 2 + step * static_cast<float>(i)));
  return points;
}

// Takes a projectile from the pool and returns its controller of the weapon's bullet kind, or
// null. An object can carry several controllers, which is why they are compared by kind.
BulletController* WeaponController::GetBulletController(const std::string& model) {
  engine::GameObject* object = GamePool::I().GetObject(model);
  if (!object) {
    BLog::LogError("创建子弹出错子弹预设没找到,name:" + model);
    return nullptr;
  }
  // A pooled object may last have served another weapon, so tag and layer are set again; they
  // decide whose side the projectile is on.
  Common::CommonFunction::SetObjectTag(object, gameObject().tag());
  object->SetLayer(gameObject().layer());
  const eBulletType kind =
      _WeaponProperty->m_BulletProperty ? _WeaponProperty->m_BulletProperty->BulletType : eBulletType::eBulletType_None;
  std::vector<BulletController*> controllers;
  object->GetComponents(controllers);
  for (BulletController* controller : controllers)
    if (kind != eBulletType::eBulletType_None && controller->Kind() == kind) return controller;
  // Not a projectile of this weapon's kind: it goes back unused.
  GamePool::I().ReturnObjectToPool(model, object);
  return nullptr;
}

void WeaponController::BulletShoot(const std::string& model, engine::Vec3 firepos, engine::Vec3 shootpos) {
  BulletController* bullet = GetBulletController(model);
  if (!bullet) return;
  const Property::WeaponProperty& w = *_WeaponProperty;
  bullet->weaponController = this;
  bullet->bLockYDir = LockYRotate;
  bullet->BulletSubType = eBulletSubType::eBulletSubType_Normal;
  bullet->weapon = _WeaponProperty;
  // m_BulletProperty is set at this point, since without it GetBulletController finds no matching
  // kind and returns null. The shot gets its own copy, so what is written to it below does not
  // replace the weapon's values.
  std::shared_ptr<Property::BulletProperty> shot = w.m_BulletProperty->Clone();
  if (w.AccumulateInfo && w.AccumulateInfo->AccumulateDamage > 0) {
    if (!shot->BulletAccumulateInfo) shot->BulletAccumulateInfo = std::make_shared<Property::AccumulateInfo>();
    shot->BulletAccumulateInfo->AccumulateDamage = w.AccumulateInfo->AccumulateDamage;
  } else if (shot->BulletAccumulateInfo) {
    shot->BulletAccumulateInfo->AccumulateDamage = 0;
  }
  bullet->bulletProperty = std::move(shot);
  if (w.ShootingDeflectionAngle > 0) shootpos = GetShootingDeflectionPosition(firepos, shootpos);
  bullet->Shoot(firepos, shootpos);
}

// Launches an attack-count effect's own bullet. It goes exactly to the given point: the deflection
// and charge of the normal shot are not applied.
void WeaponController::BulletShoot(const std::shared_ptr<Property::BulletProperty>& property, engine::Vec3 firepos,
                                   engine::Vec3 shootpos) {
  if (!property) return;
  BulletController* bullet = GetBulletController(property->bulletModel);
  if (!bullet) return;
  bullet->weaponController = this;
  bullet->weapon = _WeaponProperty;
  bullet->bulletProperty = property->Clone();
  bullet->Shoot(firepos, shootpos);
}

// Turns the shot by a random angle to either side while keeping its distance. A spread of 5 gives
// between -5 and +5 degrees, and the height of the aim point does not change.
engine::Vec3 WeaponController::GetShootingDeflectionPosition(engine::Vec3 firepos, engine::Vec3 shootpos) {
  const float spread = _WeaponProperty->ShootingDeflectionAngle;
  const float angle = app().random().Range(-spread, spread);
  const engine::Vec3 dir = engine::math::Normalize(shootpos - firepos);
  return firepos + engine::math::Distance(firepos, shootpos) * TurnAboutUp(dir, angle);
}

// --- Range display ----------------------------------------------------------------------

void WeaponController::SetWeaponRangeParent(engine::Transform* parent) {
  RangeParent = parent;
  InitWeaponRangeRender();
}

// Takes the range display from the pool the first time, then fits it to the current bands. Later
// calls find WeaponRangeRender set and just resize the fan. Needs RangeParent to be set.
void WeaponController::InitWeaponRangeRender() {
  engine::Transform* parent = RangeParent.Get();
  if (!parent) {
    BLog::LogError("初始化武器范围模型出错，父节点不能为空！");
    return;
  }
  const Property::WeaponProperty& w = *_WeaponProperty;
  if (!WeaponRangeRender && w.m_WeaponCfg && !w.m_WeaponCfg->WeaponRangeModel.empty()) {
    if (engine::GameObject* display = GamePool::I().GetObject(w.m_WeaponCfg->WeaponRangeModel)) {
      const engine::Vec3 offset =
          w.weaponRange ? ScriptlingExtents::StringToVector3(w.weaponRange->offset) : engine::Vec3(0);
      // Placed in the parent's space: the display sits at the muzzle whatever the parent.
      display->transform().SetParent(parent, false);
      display->transform().SetLocalPose(Offset() + offset, kIdentity);
      display->transform().SetLocalScale(engine::Vec3(1));
      WeaponRangeRender = display->GetComponent<FanRender>();
    }
  }
  FanRender* fan = WeaponRangeRender.Get();
  if (!fan || LockRange.Ranges.empty()) return;
  // The last band supplies the radius, so the bands are expected from near to far. InitMesh reads
  // these fields, so it has to come after them.
  fan->Radius = LockRange.Ranges.back().MaxValue;
  fan->angleDegree = w.weaponRange ? w.weaponRange->MaxhorizontalRange : 0;
  fan->Segments = RangeFanSegments(fan->angleDegree);
  fan->innerRadius = 0;
  fan->InitMesh();
}

// One segment per full ten degrees, but at least three: 95 degrees gives 9, 45 gives 4, and
// anything under 40 gives 3. The minimum keeps a narrow fan from ending up with an empty mesh.
int WeaponController::RangeFanSegments(float angleDegree) {
  const int segments = static_cast<int>(angleDegree / 10);
  return segments < 4 ? 3 : segments;
}

void WeaponController::ShowWeaponRange(bool bShow) {
  if (FanRender* fan = WeaponRangeRender.Get()) fan->gameObject().SetActive(bShow);
}

// Copies changed distances from the range row into the existing bands; it adds no bands and leaves
// angles and damping as loaded.
void WeaponController::ResetweaponRange() {
  if (const Property::WeaponRangeInfo* range = _WeaponProperty->weaponRange.get()) {
    for (size_t i = 0; i < LockRange.Ranges.size(); ++i) {
      if (i < range->rangeValue1.size()) LockRange.Ranges[i].MinValue = range->rangeValue1[i];
      if (i < range->rangeValue2.size()) LockRange.Ranges[i].MaxValue = range->rangeValue2[i];
    }
  }
  // A weapon that has not been given a parent shows no range, and calling the display setup for it
  // would log an error.
  if (RangeParent) InitWeaponRangeRender();
  // Clearing the request keeps LongRangeWeaponAtk from rebuilding the fan on each frame.
  _WeaponProperty->bResetWeaponRange = false;
}

// --- Fields -----------------------------------------------------------------------------

void WeaponController::Describe(engine::Fields<WeaponController>& f) {
  f.Add("WeaponID", &WeaponController::WeaponID);
  f.Add("IsLoopEffect", &WeaponController::IsLoopEffect);
  f.Add("AimPoint", &WeaponController::AimPoint);
  f.Add("AimOrigin", &WeaponController::AimOrigin);
  f.Add("IsUseRigAim", &WeaponController::IsUseRigAim);
  f.Add("hitLayer", &WeaponController::hitLayer);
  f.Add("hitObstacleLayer", &WeaponController::hitObstacleLayer);
  f.Add("WeaponModel", &WeaponController::WeaponModel);
  f.Add("FireNode", &WeaponController::FireNode);
  f.Add("ChangeMaterialAnimator", &WeaponController::ChangeMaterialAnimator);
  f.Add("AcitveChangeMaterialTrigger", &WeaponController::AcitveChangeMaterialTrigger);
  f.Add("DisableChangeMaterialTrigger", &WeaponController::DisableChangeMaterialTrigger);
  f.Add("DelayFireTime", &WeaponController::DelayFireTime);
  f.Add("WeaponRangeRender", &WeaponController::WeaponRangeRender);
  f.Add("FindTargetTriggers", &WeaponController::FindTargetTriggers);
  f.Add("IsLerpLookAt", &WeaponController::IsLerpLookAt);
  f.Add("LockYRotate", &WeaponController::LockYRotate);
  f.Add("IsShowAimEffect", &WeaponController::IsShowAimEffect);
  f.Add("FireAnimator", &WeaponController::FireAnimator);
  f.Add("FireState", &WeaponController::FireState);
  // Registered by name so that the firing clip can call it.
  f.Method("GunFire", &WeaponController::GunFire);
}

ENGINE_REGISTER_COMPONENT(WeaponController, "WeaponController");
