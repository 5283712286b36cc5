/*
 * Moves three kinds of projectile, one physics step at a time. Each Shoot sets up its own flight
 * values and then hands over to the base class; OnPhysicsStep does nothing while m_bUpdate is
 * false. The base class's UpdateFlight can end the flight, so the shell and the boomerang test
 * m_bUpdate again after it, while the straight shot calls it last. The shell aims afresh at toPos
 * on each step, whereas the other two advance along shootDic. The boomerang alone has phases,
 * switched by a timer.
 */
#include "game/combat/projectiles/flight_kinds.h"

#include <algorithm>

#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace {

// The pitch at the start of a lob, before the clamp: the shell climbs 42 degrees.
constexpr float kLobPitch = -45.0f;
// A boomerang this close to its return point (heights ignored) has come back.
constexpr float kBackDistance = 1.0f;

engine::Vec3 Level(engine::Vec3 v) { return {v.x, 0, v.z}; }

float LevelDistance(engine::Vec3 a, engine::Vec3 b) { return engine::math::Length(Level(a - b)); }

}  // namespace

// --- Parabola ---------------------------------------------------------------------------

void ParabolaBulletController::Shoot(engine::Vec3 from, engine::Vec3 to) {
  fromPos = from;
  m_bUpdate = true;
  transform().SetPosition(from);
  toPos = to;
  // The full length of the shot; OnPhysicsStep divides the distance left by it to shape the arc.
  Distance = engine::math::Distance(from, to);
  // Splits, the pass-through shot and the terrain effect follow the level line to the mark.
  shootDic = engine::math::Normalize(Level(to - from));
  ArmHitTrigger();
  gameObject().SetActive(true);
  BulletController::Shoot(from, to);
}

// The arc comes from the steering, not from a formula over time: face the mark, tilt by an angle
// that shrinks with the distance left, move forward. On a shot of 20 units, 20 left gives -45,
// clamped to -42, and 10 left gives -22.5. The clamp stops mattering once less than about 93% of
// the way remains.
void ParabolaBulletController::OnPhysicsStep() {
  if (!m_bUpdate) return;
  const float dt = world().clock().physicsStep;
  UpdateFlight(dt);
  if (!m_bUpdate) return;  // the base step ended the shell
  // Also wipes out the tilt of the last step, which would otherwise add up from step to step.
  transform().LookAt(toPos);
  const float left = engine::math::Distance(transform().position(), toPos);
  // A shell aimed at its own start has no arc: it only falls onto the mark.
  const float share = Distance > 0 ? std::min(1.0f, left / Distance) : 0.0f;
  const float pitch = std::clamp(share * kLobPitch, -kMaxPitch, kMaxPitch);
  // Multiplied on the right, so the tilt turns about the shell's own right axis after aiming, not
  // about the world's.
  transform().SetRotation(transform().rotation() * engine::math::AngleAxis(pitch, engine::math::Right()));
  // The step is capped at the distance left, so a fast shell does not overrun the mark.
  transform().SetPosition(transform().position() + transform().forward() * std::min(FlySpeed * dt, left));
}

void ParabolaBulletController::Describe(engine::Fields<ParabolaBulletController>& f) { f.Base<BulletController>(); }

ENGINE_REGISTER_COMPONENT(ParabolaBulletController, "ParabolaBulletController");

// --- Straight flight --------------------------------------------------------------------

void FlyBulletController::OnStart() {
  BulletController::OnStart();
  // The stored curve is converted once, so a physics step only has to evaluate it.
  speedCurve_ = FlySpeedCurve.ToCurve();
}

void FlyBulletController::Shoot(engine::Vec3 from, engine::Vec3 to) {
  LaunchLevel(from, to, true);
  BulletController::Shoot(from, to);
}

void FlyBulletController::OnPhysicsStep() {
  if (!m_bUpdate) return;
  const float dt = world().clock().physicsStep;
  float speed = FlySpeed;
  // With FlySpeed 20 and a lifetime of 4 s, the curve is read at 0.25 after 1 s; a value of 0.5
  // there gives 10 units/s. The lifetime test also prevents a division by 0, and without a curve
  // the speed stays constant.
  if (!speedCurve_.empty() && BulletDisappearTime > 0)
    speed = FlySpeed * speedCurve_.Evaluate(dTime / BulletDisappearTime);
  UpdateFlyCreateBullet(dTime);
  UpdateFlyCreateTrap(dTime);
  TrackTarget();
  transform().SetPosition(transform().position() + shootDic * dt * speed);
  // Nothing may follow this without a new test of m_bUpdate, as the flight can be over.
  UpdateFlight(dt);
}

// Target only decides whether to steer; the direction comes from toPos. Its height is dropped, so
// steering asks for no climb or dive.
void FlyBulletController::TrackingTarget() {
  if (!Target) return;
  const engine::Vec3 want = Level(engine::math::Normalize(toPos - transform().position()));
  SteerForward(want, bulletProperty->RotateSpeed, world().clock().DeltaTime());
}

void FlyBulletController::Describe(engine::Fields<FlyBulletController>& f) {
  f.Base<BulletController>();
  f.Add("FlySpeedCurve", &FlyBulletController::FlySpeedCurve);
}

ENGINE_REGISTER_COMPONENT(FlyBulletController, "FlyBulletController");

// --- Boomerang --------------------------------------------------------------------------

void BoomerangBulletController::OnStart() {
  BulletController::OnStart();
  // Filled in once: a speed set to 0 after this would leave the boomerang standing still on its
  // way back.
  if (BackFlySpeed == 0) BackFlySpeed = FlySpeed;
}

void BoomerangBulletController::Shoot(engine::Vec3 from, engine::Vec3 to) {
  LaunchLevel(from, to, false);
  // A component that has flown before can still be in the Back state with time on its timer, so
  // both start over.
  updateTime = 0;
  FlyState = eBoomerangFlyState::eBoomerangFlyState_FlyToTarget;
  BulletController::Shoot(from, to);
}

bool BoomerangBulletController::CheckBackToFrom() const {
  const std::optional<engine::Vec3> shooter = ShooterPosition();
  // With no shooter the start point serves, even when IsBackToShooter is set.
  const engine::Vec3 home = IsBackToShooter && shooter ? *shooter : fromPos;
  return LevelDistance(transform().position(), home) <= kBackDistance;
}

bool BoomerangBulletController::CheckShooterTooFarAway() const {
  const std::optional<engine::Vec3> shooter = ShooterPosition();
  return !shooter || LevelDistance(transform().position(), *shooter) >= MaxDistance;
}

void BoomerangBulletController::OnPhysicsStep() {
  if (!m_bUpdate) return;
  const float dt = world().clock().physicsStep;
  UpdateFlight(dt);
  if (!m_bUpdate) return;
  // Tested in every state and whatever the return point is, so a shooter who is gone ends a flight
  // back to the start as well.
  if (CheckShooterTooFarAway()) {
    DestroyBullet();
    return;
  }
  switch (FlyState) {
    case eBoomerangFlyState::eBoomerangFlyState_FlyToTarget:
      updateTime += dt;
      // The step that reaches the limit only changes state and does not move. With steps of 0.02
      // s, 2 s out and a speed of 10, about 99 steps move it, some 19.8 units.
      if (updateTime >= FlyToTargetTime) {
        updateTime = 0;
        FlyState = eBoomerangFlyState::eBoomerangFlyState_Hovering;
        return;
      }
      transform().SetPosition(transform().position() + shootDic * dt * FlySpeed);
      return;
    case eBoomerangFlyState::eBoomerangFlyState_Hovering:
      updateTime += dt;
      if (updateTime >= HoveringTime) {
        updateTime = 0;
        FlyState = eBoomerangFlyState::eBoomerangFlyState_Back;
        // A fixed start point needs this one turn; a shooter can walk, so the Back state steers
        // towards them on each step instead.
        if (!IsBackToShooter) {
          engine::Vec3 home = engine::math::Normalize(fromPos - transform().position());
          if (bLockYDir) home.y = 0;
          ChangeDir(home);
        }
      }
      return;
    case eBoomerangFlyState::eBoomerangFlyState_Back:
      // Tested before moving, so a boomerang already within reach ends without another step.
      if (CheckBackToFrom()) {
        DestroyBullet();
        return;
      }
      if (IsBackToShooter) TrackingTarget();
      transform().SetPosition(transform().position() + shootDic * dt * BackFlySpeed);
      return;
  }
}

// Reads the shooter's position anew on each call; without a shooter the heading stays as it is.
void BoomerangBulletController::TrackingTarget() {
  const std::optional<engine::Vec3> shooter = ShooterPosition();
  if (!shooter) return;
  const engine::Vec3 want = Level(engine::math::Normalize(*shooter - transform().position()));
  SteerForward(want, bulletProperty->RotateSpeed, world().clock().DeltaTime());
}

// updateTime and FlyState are left out: Shoot resets them for each flight, so they are not
// settings.
void BoomerangBulletController::Describe(engine::Fields<BoomerangBulletController>& f) {
  f.Base<BulletController>();
  f.Add("FlyToTargetTime", &BoomerangBulletController::FlyToTargetTime);
  f.Add("HoveringTime", &BoomerangBulletController::HoveringTime);
  f.Add("BackFlySpeed", &BoomerangBulletController::BackFlySpeed);
  f.Add("IsBackToShooter", &BoomerangBulletController::IsBackToShooter);
  f.Add("MaxDistance", &BoomerangBulletController::MaxDistance);
}

ENGINE_REGISTER_COMPONENT(BoomerangBulletController, "BoomerangBulletController");
