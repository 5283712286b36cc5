#pragma once
// The component on every weapon model, the player's and the enemies'. It builds
// its settings from WeaponID and, while its settings say so, runs its fire cycle
// on every frame:
//
//   reload gate -> range refresh -> target search (every 0.1 s, obstacle test)
//   -> turn the turret or move the aim rig -> delayed or direct muzzle effect
//   -> shot: magazine, every-Nth-shot counters, charge, missiles -> re-allow
//      after the burst interval or FireRate (a delayed call on scaled time)
//
// Weapons without auto-aim alternate an aiming phase, shown by a marker on the
// ground, with a burst at the marker. Weapons without projectiles hit at once
// through GunFire, which their firing clip calls. Enemy weapons do not run the
// cycle: the enemy's skill steps fire them with LongRangAttack.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/tween.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/combat/projectiles/bullet_property.h"

namespace engine {
class Animator;
class Collider;
class Transform;
}  // namespace engine

class BaseController;
class BulletController;
class FanRender;
namespace Property {
class WeaponProperty;
}

class WeaponController : public engine::Component {
 public:
  // Seconds between two target searches.
  static constexpr float kFindTargetCheckTime = 0.1f;
  // The turret turns to its target by this factor per second.
  static constexpr float kLookAtTargetDelta = 4;
  // Below this angle (degrees) a turret counts as on target or at rest.
  static constexpr float kAimToleranceDegrees = 1;
  // A missile without a lock flies at the point this far ahead of the weapon.
  static constexpr float kShootDistance = 40;
  // A rig aims at a point this far from its origin; at rest, this far ahead.
  static constexpr float kRigAimDistance = 30;
  static constexpr float kRigRestDistance = 10;
  // The blast mark of a weapon that fires at its marker stays this long.
  static constexpr float kExplosionPointSeconds = 1.5f;
  static constexpr const char* kExplosionPointEffect = "FX/GunEffect/ExplosionPoint";

  // From the weapon model.
  uint32_t WeaponID = 0;
  bool IsLoopEffect = false;  // the muzzle effect runs while the weapon keeps firing
  std::shared_ptr<Property::WeaponProperty> _WeaponProperty;
  engine::Ref<engine::Transform> AimPoint;
  engine::Ref<engine::Transform> AimOrigin;
  bool IsUseRigAim = false;  // aim by moving AimPoint instead of turning WeaponModel
  int hitLayer = 0;          // layer mask of targets
  int hitObstacleLayer = 0;  // layer mask of what blocks the line of sight
  engine::Ref<engine::Transform> WeaponModel;
  engine::Ref<engine::Transform> FireNode;
  LimitRange LockRange;
  engine::Ref<engine::Animator> ChangeMaterialAnimator;
  std::string AcitveChangeMaterialTrigger;
  std::string DisableChangeMaterialTrigger;
  float DelayFireTime = 0;  // s from the muzzle effect to the shot
  engine::Ref<engine::GameObject> AtkEffect;
  engine::Ref<engine::GameObject> WeaponAccumulateEffect;
  engine::Ref<FanRender> WeaponRangeRender;
  engine::Ref<engine::Transform> RangeParent;
  float FindTargetUpdateTime = 0;
  float FindTargetCheckTime = kFindTargetCheckTime;
  bool IsDelayFire = false;
  engine::Ref<BaseController> FoundTarget;
  engine::Ref<engine::Transform> mTransform;
  bool IsPaush = false;  // set by the loadout per mount: the weapon rests
  // One list per trigger, in trigger order; absent without triggers.
  std::vector<std::vector<engine::Ref<BaseController>>> targets;
  std::vector<engine::Ref<engine::Collider>> FindTargetTriggers;  // in priority order
  float ReloadProcess = 0;                                        // 0..1
  engine::Quat defaultLocalR{1, 0, 0, 0};
  float LookAtTargetDelta = kLookAtTargetDelta;
  bool IsLerpLookAt = false;
  bool LockYRotate = true;  // aim level, at the weapon's own height
  engine::Tween AimPointTweener;
  bool IsAllowFire = true;
  bool IsShowAimEffect = false;
  bool bShowAimEffect = true;  // a weapon without auto-aim is in its aiming phase
  float RandomMinAngleTarget = 0;
  float RandomMaxAngleTarget = 0;
  float RandomMinDistance = 0;
  float RandomMaxDistance = 0;
  int continuousCount = 0;  // shots taken in this burst
  float updatetime = 0;     // s of fire delay or of the aiming phase
  // The firing clip of a weapon that hits at once: restarted at each shot, its event
  // calls GunFire when the hit lands. Without one the hit lands with the shot.
  engine::Ref<engine::Animator> FireAnimator;
  std::string FireState = "Fire";

  // The fire cycle and targeting.
  void LoadWeapon();
  void InitProperty();
  // FireNode's local position, or zero without one.
  engine::Vec3 Offset() const;
  void LongRangeWeaponAtk();
  // True while the weapon reloads.
  bool LongRangeWeaponReload(float raloadRate);
  // Fires once at FoundTarget; enemy skill steps call it.
  void LongRangAttack();
  // The firing clip's hit: FoundTarget takes one hit at rate 1.
  void GunFire();
  void HitExctute(BaseController* HitObject, float DamageRate);
  BaseController* FindTarget();
  bool IsTargetAllowToBeAttack(BaseController* target) const;
  void OnTargetDead(BaseController* c);
  void OnChangeWeaponMaterial(bool active);
  engine::GameObject* AimEffect();
  engine::GameObject* AimEffectIner();
  void ResetTarget() {}
  void AutoAimAttack();
  void UnAutoAimAttack();
  void WeaponLookAtTarget();
  bool CheckMaxRotate();
  void WeaponAimLookAtTarget();
  void ResetLongRange();
  void PlayGunFireEffect(bool isloop);
  void PlayGunEffectAnimator(engine::GameObject* obj);
  void ResetGunFire();
  void UpdateAttackCountEffect();
  void UpdateWeaponAccumulate();
  void CalculateWeaponAccumulateDamage();

  // Launch, range display.
  void MissileFire();
  engine::Vec3 GetShootPosition() const;
  engine::Vec3 GetRandomPostion(engine::Vec3 oriPos);
  std::vector<engine::Vec3> GetScatterShootPosition(engine::Vec3 startPos, engine::Vec3 targetPos) const;
  void BulletShoot(const std::string& model, engine::Vec3 firepos, engine::Vec3 shootpos);
  void BulletShoot(const std::shared_ptr<Property::BulletProperty>& property, engine::Vec3 firepos,
                   engine::Vec3 shootpos);
  engine::Vec3 GetShootingDeflectionPosition(engine::Vec3 firepos, engine::Vec3 shootpos);
  BulletController* GetBulletController(const std::string& model);
  void SetWeaponRangeParent(engine::Transform* parent);
  void InitWeaponRangeRender();
  void ShowWeaponRange(bool bShow);
  void ResetweaponRange();
  // Slices of a range fan `angleDegree` wide: one per 10 degrees, at least 3.
  static int RangeFanSegments(float angleDegree);

  // Trigger relays' notices for target list `sort`.
  void OnTargetEnter(int sort, engine::Collider& e);
  void OnTargetExit(int sort, engine::Collider& e);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnDestroy() override;

  static void Describe(engine::Fields<WeaponController>& f);

 private:
  // The unit behind a collider that entered or left a trigger; null for none.
  BaseController* UnitOfCollider(engine::Collider& e) const;
  bool InHitLayer(const engine::GameObject& object) const;
  // After a shot: the next one after the burst interval or FireRate.
  void ScheduleNextShot();
  void PlayFireClip();
  // The blast mark where a marker weapon's aim ended, for a moment.
  void ShowExplosionPoint(engine::Vec3 at);
  // The target's hit node, or the unit itself when it has no such node.
  engine::Vec3 TargetAimPoint(BaseController& target) const;
  // Units whose death chains carry OnTargetDead.
  void Unsubscribe(BaseController* unit);
  void ClearTargets();
  // The lock bands from the range settings; none for a record without them.
  void CopyLockRange();

  engine::Ref<engine::GameObject> aimEffect_;
  engine::Ref<engine::GameObject> aimEffectIner_;
  bool aimEffectSearched_ = false;
};
