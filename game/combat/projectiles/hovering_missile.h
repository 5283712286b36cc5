#pragma once
// The missile of the missile pods: it flies to a hover point beside the launcher,
// hovers (optionally keeping its place beside the moving vehicle and charging up),
// then picks a target by itself, turns to face it and dashes at rising speed.
//
//   Start -> Hovering (HoveringTime, until a target is found) -> FaceToTarget
//   (until within 1 degree) -> Fire (until a hit, terrain or its lifetime)
//
// The aimed point of the shot is not used. Its lifetime runs through every state.
#include "game/combat/projectiles/bullet_controller.h"

enum class eHoveringBulletState {
  eHoveringBulletState_Start = 0,
  eHoveringBulletState_Hovering = 1,
  eHoveringBulletState_FaceToTarget = 2,
  eHoveringBulletState_Fire = 3,
};

class HoveringMissileBulletController : public BulletController {
 public:
  engine::Vec3 HoveringOffset{0};  // hover point from the launch point
  float HoveringRandomRange = 0;   // largest level scatter of the hover point
  float MoveToHoveringSpeed = 0;   // units/s at launch
  float Acceleration = 10;         // slows the approach, speeds the dash
  float HoveringTime = 0;          // s before the target search starts
  float RotateSpeed = 10;          // turning factor per second while facing the target
  std::vector<std::string> TrackTargetLayer;
  eHoveringBulletState state = eHoveringBulletState::eHoveringBulletState_Start;
  float updateHoveringTime = 0;
  float FireTime = 0;            // s since the dash began
  engine::Vec3 WeaponOffset{0};  // level offset from the weapon while following it

  eBulletType Kind() const override { return eBulletType::eBulletType_Hovering; }
  void TrackingTarget() override;
  bool LockTarget() override;
  void Shoot(engine::Vec3 from, engine::Vec3 to) override;
  void DestroyBullet() override;
  void OnPhysicsStep() override;

  bool CheckPriorityLockTargetType(MonsterWeightType type) const;
  void SelectTarget(const engine::Transform& target);
  engine::Vec3 GetShootingDeflectionPosition(engine::Vec3 firepos, engine::Vec3 shootpos) const;
  // Orders two candidates by their distance from the missile, the nearer first:
  // negative when c1 is nearer, positive when c2 is, 0 for a tie.
  int SotrTarget(const engine::Collider& c1, const engine::Collider& c2) const;
  void UpdateHoveringPosition();
  void UpdateBulletAccumulate();

  static void Describe(engine::Fields<HoveringMissileBulletController>& f);

 private:
  // One step of each state; dt is the physics step.
  void StepApproach(float dt);
  void StepHovering(float dt);
  void StepFaceTarget(float dt);
  void StepFire(float dt);

  bool followTaken_ = false;  // WeaponOffset has been taken this flight
};
