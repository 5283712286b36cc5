#pragma once
// Three of the projectile kinds; they differ only in how they start and move:
//
//   ParabolaBulletController    a lobbed shell that arcs up and comes down on the mark
//   FlyBulletController         a straight shot: speed curve, steering, fly splits, traps
//   BoomerangBulletController   out for a while, hovers, then back to its start or shooter
//
// Each moves on every physics step at FlySpeed (units per second, from the template).
#include "engine/animation/curve.h"
#include "game/combat/projectiles/bullet_controller.h"
#include "game/core/asset_loading.h"

class ParabolaBulletController : public BulletController {
 public:
  // The most the shell climbs above its line of sight to the mark, in degrees.
  static constexpr float kMaxPitch = 42.0f;

  float Distance = 0;  // from the start to the mark, taken at the shot

  eBulletType Kind() const override { return eBulletType::eBulletType_Parabola; }
  void Shoot(engine::Vec3 from, engine::Vec3 to) override;
  void OnPhysicsStep() override;
  static engine::Vec3 GetPositionWithOutY(engine::Vec3 pos) { return {pos.x, 0, pos.z}; }

  static void Describe(engine::Fields<ParabolaBulletController>& f);
};

class FlyBulletController : public BulletController {
 public:
  // The speed factor over the flight, read at flight time / lifetime (0 to 1).
  StoredCurve FlySpeedCurve;

  eBulletType Kind() const override { return eBulletType::eBulletType_Fly; }
  void TrackingTarget() override;
  void ChangeDir(engine::Vec3 dir) override { TurnTo(dir); }
  void Shoot(engine::Vec3 from, engine::Vec3 to) override;
  void OnStart() override;
  void OnPhysicsStep() override;

  static void Describe(engine::Fields<FlyBulletController>& f);

 private:
  engine::Curve speedCurve_;
};

enum class eBoomerangFlyState {
  eBoomerangFlyState_FlyToTarget = 0,
  eBoomerangFlyState_Hovering = 1,
  eBoomerangFlyState_Back = 2,
};

class BoomerangBulletController : public BulletController {
 public:
  float FlyToTargetTime = 2;  // s out
  float HoveringTime = 1;     // s in place
  float BackFlySpeed = 0;     // units/s; 0: FlySpeed
  bool IsBackToShooter = false;
  float updateTime = 0;  // s in the current state
  eBoomerangFlyState FlyState = eBoomerangFlyState::eBoomerangFlyState_FlyToTarget;
  float MaxDistance = 500;  // from the shooter, heights ignored: the boomerang ends there

  eBulletType Kind() const override { return eBulletType::eBulletType_Boomerang; }
  void TrackingTarget() override;
  void ChangeDir(engine::Vec3 dir) override { TurnTo(dir); }
  void Shoot(engine::Vec3 from, engine::Vec3 to) override;
  void OnStart() override;
  void OnPhysicsStep() override;
  // Within 1 of its return point, heights ignored.
  bool CheckBackToFrom() const;
  // MaxDistance or more from the shooter; a shooter that is gone is infinitely far.
  bool CheckShooterTooFarAway() const;

  static void Describe(engine::Fields<BoomerangBulletController>& f);
};
