/*
 * Flies a missile to a random hover point, lets it charge there, turns it towards a target and
 * sends it off. OnPhysicsStep runs one state per step in the order Start, Hovering, FaceToTarget,
 * Fire; only Shoot goes back to Start. The phases share toPos and shootDic, which describe the
 * hover point first and the locked mark once LockTarget succeeds. The charge lives in the
 * projectile's settings and grows only in the Hovering state. DestroyBullet ends the flight and
 * can still deal area damage when nothing was hit.
 */
#include "game/combat/projectiles/hovering_missile.h"

#include <algorithm>

#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/combat/buffs/base_buff.h"
#include "game/combat/buffs/buff_mgr.h"
#include "game/core/common_function.h"
#include "game/core/game_pool.h"
#include "game/core/scriptling_extents.h"
#include "game/enemies/enemy_controller.h"
#include "game/player/weapons/weapon_property.h"

namespace {
// Within this of the hover point the approach is over.
constexpr float kHoverPointReach = 1.0f;
// Facing the target within this many degrees starts the dash.
constexpr float kFacingPrecision = 1.0f;
}  // namespace

// The requested mark is ignored, because a target is looked for only after the hover time; the
// base class gets the hover point instead.
void HoveringMissileBulletController::Shoot(engine::Vec3 from, engine::Vec3 /*to*/) {
  state = eHoveringBulletState::eHoveringBulletState_Start;
  updateHoveringTime = 0;
  fromPos = from;
  m_bUpdate = true;
  transform().SetPosition(from);
  engine::Random& random = app().random();
  const float angle = random.Range(0.0f, 360.0f);
  const float radius = random.Range(0.0f, HoveringRandomRange);
  // Right turned about Up stays level, so the random part shifts the point sideways only. With an
  // offset of (0, 3, 0) and a radius of 2, the missile hovers 3 above its start and 2 to the side.
  toPos = from + HoveringOffset +
          radius * ScriptlingExtents::RotateAround(engine::math::Right(), engine::math::Up(), angle);
  // StepApproach brakes by dTime, so time left from an earlier flight would cut the approach
  // short.
  dTime = 0;
  WeaponOffset = engine::Vec3(0);
  followTaken_ = false;
  shootDic = engine::math::Normalize(toPos - fromPos);
  gameObject().SetActive(true);
  transform().LookAt(toPos);
  InitHitTrigger();
  // BulletProperty::Clone shares the charge instead of copying it, so it can still hold amounts
  // from an earlier flight. Only the running values are cleared; rate, cap and entry time stay.
  if (const std::shared_ptr<Property::AccumulateInfo>& charge = bulletProperty->BulletAccumulateInfo) {
    charge->AccumulateDamage = 0;
    charge->AccumulateUpdateTime = 0;
  }
  BulletController::Shoot(from, toPos);
}

void HoveringMissileBulletController::OnPhysicsStep() {
  if (!m_bUpdate) return;
  const float dt = world().clock().physicsStep;
  UpdateFlight(dt);
  if (!m_bUpdate) return;
  switch (state) {
    case eHoveringBulletState::eHoveringBulletState_Start: StepApproach(dt); return;
    case eHoveringBulletState::eHoveringBulletState_Hovering: StepHovering(dt); return;
    case eHoveringBulletState::eHoveringBulletState_FaceToTarget: StepFaceTarget(dt); return;
    case eHoveringBulletState::eHoveringBulletState_Fire: StepFire(dt); return;
  }
}

void HoveringMissileBulletController::StepApproach(float dt) {
  // The approach slows down with flight time; once it would go backwards it is over.
  const float step = dt * (MoveToHoveringSpeed - Acceleration * dTime);
  bool over = true;
  if (step > 0) {
    transform().SetPosition(transform().position() + shootDic * step);
    over = engine::math::Distance(transform().position(), toPos) <= kHoverPointReach;
  }
  if (over) state = eHoveringBulletState::eHoveringBulletState_Hovering;
}

void HoveringMissileBulletController::StepHovering(float dt) {
  updateHoveringTime += dt;
  // The search runs only once the hover time is up, and then again on each step until it finds
  // something. Until then the missile goes on hovering and charging.
  if (updateHoveringTime >= HoveringTime && LockTarget()) {
    state = eHoveringBulletState::eHoveringBulletState_FaceToTarget;
    updateHoveringTime = 0;
  }
  // The step that locks a target still counts for the charge, but no longer for following, which
  // tests the state.
  UpdateBulletAccumulate();
  UpdateHoveringPosition();
}

// Turns on the spot. Each step closes a share of the angle left: with RotateSpeed 5 and steps of
// 0.02 s that is 10%, so 90 degrees become 81, then 72.9. The turn only creeps up on its goal, so
// it counts as done within kFacingPrecision, here after about 43 steps.
void HoveringMissileBulletController::StepFaceTarget(float dt) {
  const engine::Quat want = engine::math::LookRotation(toPos - transform().position());
  if (engine::math::Angle(transform().rotation(), want) > kFacingPrecision) {
    transform().SetRotation(engine::math::Slerp(transform().rotation(), want, dt * RotateSpeed));
    return;
  }
  state = eHoveringBulletState::eHoveringBulletState_Fire;
  ShowFlyEffect();
  FireTime = 0;
}

void HoveringMissileBulletController::StepFire(float dt) {
  UpdateFlyCreateBullet(dTime);
  UpdateFlyCreateTrap(dTime);
  TrackTarget();
  FireTime += dt;
  // The Acceleration that braked the approach now adds speed: FlySpeed 20 and Acceleration 5 give
  // 30 units/s after 2 s of dash.
  transform().SetPosition(transform().position() + shootDic * dt * (FlySpeed + FireTime * Acceleration));
}

// Draws one collider within TrackRange at random, then lets an enemy of a priority weight type
// overrule the draw. Returns false, with toPos and shootDic untouched, when none is left after the
// tag filter.
bool HoveringMissileBulletController::LockTarget() {
  const Common::OverlapResults found = Common::CommonFunction::OverlapSphere(
      GetBulletObjectPosition(), bulletProperty->TrackRange, static_cast<int>(world().layers().Mask(TrackTargetLayer)));
  std::vector<engine::Collider*> kept;
  for (engine::Collider* collider : found)
    if (collider->gameObject().tag() != gameObject().tag()) kept.push_back(collider);
  if (kept.empty()) return false;
  engine::Collider* chosen = kept[static_cast<size_t>(BuffUtil::RandomBelow(static_cast<int>(kept.size())))];
  if (weapon && !weapon->PriorityLockTargetTypes.empty()) {
    const int enemyLayer = BuffUtil::LayerOf("Enemy");
    for (engine::Collider* collider : kept) {
      engine::GameObject& object = collider->gameObject();
      if (object.layer() != enemyLayer) continue;
      const EnemyController* enemy = object.GetComponent<EnemyController>();
      if (enemy && enemy->_EnemyProperty && CheckPriorityLockTargetType(enemy->_EnemyProperty->eWeightType)) {
        // The first match in the order of the overlap results wins; neither distance nor the order
        // of PriorityLockTargetTypes plays a part.
        chosen = collider;
        break;
      }
    }
  }
  SelectTarget(chosen->gameObject().transform());
  return true;
}

bool HoveringMissileBulletController::CheckPriorityLockTargetType(MonsterWeightType type) const {
  if (!weapon) return false;
  const std::vector<MonsterWeightType>& types = weapon->PriorityLockTargetTypes;
  return std::find(types.begin(), types.end(), type) != types.end();
}

// Takes the target's position at this moment and keeps no reference to the target. The deflection
// has to come before shootDic, so that facing and dash agree on the same mark.
void HoveringMissileBulletController::SelectTarget(const engine::Transform& target) {
  toPos = target.position();
  if (weapon && weapon->ShootingDeflectionAngle > 0)
    toPos = GetShootingDeflectionPosition(transform().position(), toPos);
  shootDic = engine::math::Normalize(toPos - transform().position());
}

// Swings the mark about the vertical axis through `firepos`, so its distance and height stay the
// same. For a level target 10 units away and a spread of 5 degrees, the new mark lies at most
// about 0.87 units from the old one.
engine::Vec3 HoveringMissileBulletController::GetShootingDeflectionPosition(engine::Vec3 firepos,
                                                                            engine::Vec3 shootpos) const {
  const float spread = weapon ? weapon->ShootingDeflectionAngle : 0.0f;
  const float angle = app().random().Range(-spread, spread);
  return firepos +
         ScriptlingExtents::RotateAround(engine::math::Normalize(shootpos - firepos), engine::math::Up(), angle) *
             engine::math::Distance(firepos, shootpos);
}

int HoveringMissileBulletController::SotrTarget(const engine::Collider& c1, const engine::Collider& c2) const {
  const engine::Vec3 at = transform().position();
  const float d1 = engine::math::Distance(at, c1.transform().position());
  const float d2 = engine::math::Distance(at, c2.transform().position());
  return d1 < d2 ? -1 : (d1 > d2 ? 1 : 0);
}

// Unlike the level steering of the straight shot and the boomerang, this keeps the height
// difference, so the dash can climb or dive. The turn rate is the one in bulletProperty;
// StepFaceTarget uses the component's own RotateSpeed.
void HoveringMissileBulletController::TrackingTarget() {
  if (!Target) return;
  SteerForward(engine::math::Normalize(toPos - transform().position()), bulletProperty->RotateSpeed,
               world().clock().DeltaTime());
}

void HoveringMissileBulletController::UpdateHoveringPosition() {
  if (!bulletProperty->IsMissileFollowOwner || state != eHoveringBulletState::eHoveringBulletState_Hovering ||
      updateHoveringTime < bulletProperty->DelayFollowTime)
    return;
  // After a weapon swap there is nothing to follow: the missile stays where it hovers.
  const std::optional<engine::Vec3> shooter = ShooterPosition();
  if (!shooter) return;
  const engine::Vec3 at = transform().position();
  // The offset is taken on the first following step, not at the shot, so the missile does not jump
  // when DelayFollowTime runs out.
  if (!followTaken_) {
    WeaponOffset = at - *shooter;
    followTaken_ = true;
  }
  // With the shooter at x 2 and the missile at x 5 the offset is 3; when the shooter reaches x 10
  // the missile is at 13. Its height stays its own, so it does not bob with the shooter.
  transform().SetPosition({shooter->x + WeaponOffset.x, at.y, shooter->z + WeaponOffset.z});
}

void HoveringMissileBulletController::UpdateBulletAccumulate() {
  const std::shared_ptr<Property::AccumulateInfo>& charge = bulletProperty->BulletAccumulateInfo;
  if (!charge) return;
  // Comes before the tests for the effect, so the charge keeps growing once the effect is showing.
  charge->Step(world().clock().DeltaTime());
  // BulletAccumulateEffect also marks that the effect was made, so there is one per charge. If the
  // pool returns null it stays unset, and the next step tries again.
  if (charge->AccumulateUpdateTime < charge->EnterAccumulateTime || BulletAccumulateEffect ||
      charge->AccumulateEffectName.empty())
    return;
  engine::GameObject* effect =
      GameEffectPool::I().GetEffectObject(charge->AccumulateEffectName, GameEffectType::GameEffectType_Normal);
  if (!effect) return;
  effect->transform().SetParent(&transform(), false);
  effect->transform().SetLocalPose(engine::Vec3(0), engine::math::Identity());
  BulletAccumulateEffect = effect;
}

// Stands in for the base class's version and does not call it, so every part of the clean-up has
// to happen here. Without bulletProperty it does nothing at all.
void HoveringMissileBulletController::DestroyBullet() {
  if (!bulletProperty) return;
  ++flight_;
  if (m_bHit) {
    ActiveDeadEffect();
  } else if (bulletProperty->Cfg() && bulletProperty->Cfg()->IsScopeDamage) {
    // A missile that times out or meets a wall still bursts where it is.
    AddRangeBuff(transform().position(), GetBulletDamageRate() * GetBulletAddDamageRate(), GetBulletImproveCirt());
    ActiveDeadEffect();
  }
  // Done before ReturnToPool because the charge effect is a child of this missile and could
  // otherwise go into the pool with it.
  ReturnCarriedEffects();
  if (weapon) ReturnToPool();
  StopFlight();
}

// The state, the timers and WeaponOffset are left out, as they belong to a single flight and are
// set again during the next.
void HoveringMissileBulletController::Describe(engine::Fields<HoveringMissileBulletController>& f) {
  f.Base<BulletController>();
  f.Add("HoveringOffset", &HoveringMissileBulletController::HoveringOffset);
  f.Add("HoveringRandomRange", &HoveringMissileBulletController::HoveringRandomRange);
  f.Add("MoveToHoveringSpeed", &HoveringMissileBulletController::MoveToHoveringSpeed);
  f.Add("Acceleration", &HoveringMissileBulletController::Acceleration);
  f.Add("HoveringTime", &HoveringMissileBulletController::HoveringTime);
  f.Add("RotateSpeed", &HoveringMissileBulletController::RotateSpeed);
  f.Add("TrackTargetLayer", &HoveringMissileBulletController::TrackTargetLayer);
}

ENGINE_REGISTER_COMPONENT(HoveringMissileBulletController, "HoveringMissileBulletController");
