#pragma once
// The component on every projectile object, and the base of the flight kinds:
//
//   pool -> Shoot(from, to): the kind aims, then the common reset -> flying (physics
//   steps; armed once InitHitTrigger ran) -> a target hit, terrain, or the end of
//   its lifetime -> DestroyBullet -> back in the pool (after DelayRecoveryTime)
//
// A kind (shell, straight shot, hovering missile, boomerang) derives from this,
// answers Kind(), moves the object in its physics step and calls the base step
// and the base Shoot at the end of its own. Sub-projectiles (splits, pass-through,
// wall bounce, fly-splits and traps) hang off the hooks marked below.
//
// DestroyBullet parks the object in the pool in the middle of a contact, and the
// pool may hand it to the next shot at once: an ended flight ignores later
// contacts and its pending arming.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/combat/combat_types.h"
#include "game/combat/projectiles/bullet_property.h"

namespace engine {
class Animator;
class Collider;
class MeshRenderer;
class ParticleSystem;
class TrailRenderer;
class Transform;
}  // namespace engine

class BaseBuff;
class BaseController;
class WeaponController;
namespace Property {
class WeaponProperty;
}

// What made a projectile.
enum class eBulletSubType {
  eBulletSubType_Normal = 0,
  eBulletSubType_Split = 1,
  eBulletSubType_Across = 2,
  eBulletSubType_Rebound = 3,
};

// When a hit spawns the weapon's pass-through projectile.
enum class eBulletAcrossType {
  eBulletAcrossType_None = 0,
  eBulletAcrossType_Always = 1,
  eBulletAcrossType_Critica = 2,  // on a critical hit only
};

// The rule set handed to a sub-projectile shot.
enum class eBulletWeaponType {
  eBulletWeaponType_Min = 0,
  eBulletWeaponType_M4 = 1,
  eBulletWeaponType_Gravity = 2,
};

class BulletController : public engine::Component {
 public:
  // Below this angle (degrees) to its target a steering projectile does not turn.
  static constexpr float kMinRotateAnglePrecision = 5.0f;

  // Set by the shooter before Shoot.
  engine::Ref<WeaponController> weaponController;
  eBulletSubType BulletSubType = eBulletSubType::eBulletSubType_Normal;
  // A projectile without a weapon is never returned to the pool.
  std::shared_ptr<Property::WeaponProperty> weapon;
  std::shared_ptr<Property::BulletProperty> bulletProperty;

  // From the template.
  std::vector<engine::Ref<engine::MeshRenderer>> BulletRenders;
  std::vector<engine::Ref<engine::ParticleSystem>> BulletParticles;
  eDamagePowerType bulletPowerType = eDamagePowerType::eDamageType_Common;
  engine::Vec3 fromPos{0};
  engine::Ref<engine::GameObject> Target;
  engine::Vec3 toPos{0};
  bool bLockYDir = true;               // keep the flight level
  float HitColliderDelayShowTime = 0;  // s before the hit trigger arms; used up by one shot
  std::string ShootAnimatorTrigger;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Transform> BuffEffectNode;
  engine::Ref<engine::TrailRenderer> Trail;
  float g = 9.8f;
  float FlySpeed = 10;            // units/s
  float DelayRecoveryTime = 0;    // s between the end and the return to the pool
  bool IsShowBuffEffect = false;  // show the weapon buffs' projectile effects
  engine::Vec3 speed{0};
  engine::Vec3 Gravity{0};
  float dTime = 0;  // flight clock, s
  engine::Vec3 shootDic{0};
  // Its position is "the projectile position" for effects and hits.
  engine::Ref<engine::Collider> HitCollider;
  engine::Ref<engine::GameObject> BulletFlyEffect;
  engine::Ref<engine::GameObject> BulletAccumulateEffect;
  bool m_bUpdate = false;  // flying
  bool m_bHit = false;     // ended at a target and about to be destroyed
  std::vector<std::shared_ptr<BaseBuff>> AttachBuffs;
  std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> BuffAddEffects;
  std::vector<bool> IsflyCreateBullet;  // one per fly-split stage: fired
  std::vector<bool> IsflyCreateTrap;    // one per trap time: dropped
  float BulletDisappearTime = 0;        // this flight's lifetime, s
  bool BulletFirstHitTarget = false;
  float lockTargetTime = 0;   // s since the last re-lock
  float TrackTargetTime = 0;  // s of steering time counted
  float MinRotateAnglePrecision = kMinRotateAnglePrecision;

  // The flight kind this component flies; the base flies none.
  virtual eBulletType Kind() const { return eBulletType::eBulletType_None; }

  // Turns toward toPos; the kinds steer.
  virtual void TrackingTarget() {}
  // A random enemy within TrackRange becomes Target.
  virtual bool LockTarget();
  // The steering timer, run by the homing kinds before they move.
  virtual void TrackTarget();
  virtual void ChangeDir(engine::Vec3 dir) { shootDic = dir; }
  // Each kind places and aims itself, then calls this: the common reset of a shot.
  virtual void Shoot(engine::Vec3 from, engine::Vec3 to);
  // A shot from a start transform at a target object: only the buff effects, the
  // bounce count and the shot trigger (the flight is the kind's).
  virtual void Shoot(engine::Transform& start, engine::GameObject* target);
  // The settings' fly effect follows the shot (the base step keeps it on the shot);
  // its damage box takes the weapon's damage.
  virtual void ShowFlyEffect();
  // 1 + the charge of this projectile.
  virtual float GetBulletAddDamageRate() const;
  virtual void DestroyBullet();

  // Arms the hit trigger now.
  void InitHitTrigger();
  // What the kinds call at their shot: arms now, or after HitColliderDelayShowTime,
  // which that shot uses up.
  void ArmHitTrigger();
  void OnBulletCollisionEnter(int sort, engine::Collider& e);
  void HitTarget(engine::Collider& e);
  // The area damage of an explosive projectile; false when it makes none.
  bool AddRangeBuff(engine::Vec3 hitpos, float damageRate, float critRate);
  void ActiveDeadEffect();
  void ShowHitTerrainEffect();
  void ShowBulletRender();
  void HideBulletRender();
  void InitBuffEffect();
  void UpdateAttackBuffPositon();
  // The hit collider's position, or the object's without one.
  engine::Vec3 GetBulletObjectPosition() const;
  float GetBulletDamageRate() const;
  // The weapon's extra critical chance for sub-projectiles.
  float GetBulletImproveCirt() const;
  int GetTargetLayer() const;

  // --- Sub-projectiles (sub_projectiles.cpp) ---------------------------------------
  // A terrain contact with bounces left: turn off the wall, or split off it.
  void HitRebound();
  // Instead of bouncing: a fan of the rebound record leaves the wall.
  void HitWallSplit();
  // One projectile of the pass-through record goes on in this shot's direction.
  void BulletAcross();
  // The hit split, then the end when the target is terrain or the shot ends at hits.
  void BulletHitEnd(engine::GameObject* target);
  // A symmetric fan of `bulletCount`, turned +a, -a, +2a, ... with a = angle / (count + 1).
  void BulletSplit(int bulletCount, float bulletAngle, eBulletWeaponType weaponType,
                   const std::shared_ptr<Property::BulletProperty>& bulletData);
  // A pooled projectile object for `property`, on this shot's side; null when the
  // pool has none or the record names no flight kind.
  BulletController* CreatBullet(const Property::BulletProperty& property);
  // One sub-projectile turned by `angle` degrees from this shot's level direction,
  // flying with the shared record itself.
  void ShootSplitBullet(float angle, eBulletWeaponType weaponType,
                        const std::shared_ptr<Property::BulletProperty>& bulletData, float HitColliderDelayShowTime);
  // The fly-split and fly-trap stages due at flight time `time`; one stage a step.
  void UpdateFlyCreateBullet(float time);
  void UpdateFlyCreateTrap(float time);

  // The component of `kind` on a projectile object; null for none or no flight kind.
  static BulletController* OfKind(engine::GameObject& object, eBulletType kind);

  void OnCreate() override;
  void OnStart() override;
  void OnPhysicsStep() override;
  void OnDestroy() override;

  static void Describe(engine::Fields<BulletController>& f);

 protected:
  // The base part of the physics step: the clock, carried buffs, the fly effect
  // and the lifetime. The kinds call it from their own step.
  void UpdateFlight(float dt);
  // The unit a target contact hurts, with the strike told; null for none.
  BaseController* StruckUnit(engine::GameObject* target);
  // Bumped at every end: a pending arming of an ended flight is void.
  uint64_t flight_ = 0;

  // Shared by the flight kinds.
  // The unit vector from `from` to `to`; with bLockYDir its height is dropped
  // without normalising again, so a shot aimed up flies level and slower.
  engine::Vec3 StartDirection(engine::Vec3 from, engine::Vec3 to) const;
  // The start of a straight or boomerang shot: placed, aimed along StartDirection,
  // armed, and facing the aim point (only turned about the vertical with bLockYDir).
  void LaunchLevel(engine::Vec3 from, engine::Vec3 to, bool withFlyEffect);
  // Turns the object about its vertical axis from the old shootDic to `dir`.
  void TurnTo(engine::Vec3 dir);
  // Turns the forward axis toward `want` by rotateSpeed x dt of the way, unless it is
  // within the precision angle already; shootDic follows the forward axis.
  void SteerForward(engine::Vec3 want, float rotateSpeed, float dt);
  // The firing weapon's position; none once the weapon is gone (a weapon swap).
  std::optional<engine::Vec3> ShooterPosition() const;
  // The effect `name` from the effect pool, its damage box armed with the weapon's damage.
  engine::GameObject* TakeDamagingEffect(std::string_view name) const;

  // The pieces of the end: the object back to the pool, the effects it carried back
  // to the effect pool, and the flight flags, trigger and visuals off.
  void ReturnToPool();
  void ReturnCarriedEffects();
  void StopFlight();

 private:
  void PlayShootTrigger();
};
