/*
 * Moves the player's vehicle over the ground, as a walking robot or a sprinting car, and throws
 * loose bodies out of its way. While the vehicle is alive and its controller is on, the frame step
 * turns the local SteerDir into a world direction, and _CurMode picks car or robot steering. The
 * forward of CarParent carries the heading from frame to frame in both modes, so a mode change
 * keeps the direction. ChangeCarMode and EndCarMode report through SprintStatusChanged, and a
 * timer counted down in the late frame can end car mode too. PushObject is a separate component
 * that reads the vehicle's mode and speed.
 */
#include "game/player/vehicle/vehicle_controller.h"

#include <span>

#include "engine/animation/animator.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/static_object.h"
#include "engine/scene/world.h"
#include "game/combat/ram/hit_controller.h"
#include "game/core/game_pool.h"
#include "game/core/scene_mgr.h"
#include "game/player/vehicle/robot_info.h"

namespace {

// Linear blend of two rotations, renormalised; the shorter way round.
engine::Quat Nlerp(engine::Quat a, engine::Quat b, float t) {
  t = engine::math::Clamp01(t);
  // b and -b are the same rotation. Flipping on a negative dot also keeps the blend of two unit
  // rotations away from zero length, which normalize could not handle.
  if (glm::dot(a, b) < 0) b = -b;
  return glm::normalize(
      engine::Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t));
}

bool IsZero(engine::Vec3 v) { return v.x == 0 && v.y == 0 && v.z == 0; }

// A component of a class another part of the game registers by name; null while that
// part is not in the build or the object has none.
engine::Component* FindByClassName(const engine::GameObject& object, std::string_view name) {
  // The first match wins, and the name compared is that of the component's own class, so a derived
  // class registered under another name is not found.
  for (const auto& c : object.components())
    if (c->componentClass().name == name) return c.get();
  return nullptr;
}

void SwitchComponent(const engine::Ref<engine::Component>& component, bool on) {
  if (engine::Component* c = component.Get()) c->SetEnabled(on);
}

bool InBattleScene() {
  SceneBase* scene = SceneMgr::I().CurrentScene();
  return scene && scene->IsBattleScene();
}

}  // namespace

// m_InviolableArea, playerObjectEmitter and character are not registered here; OnCreate looks them
// up on the object.
void VehicleController::Describe(engine::Fields<VehicleController>& f) {
  f.Base<engine::Component>();
  f.Add("AccelValue", &VehicleController::AccelValue);
  f.Add("RobotSpeed", &VehicleController::RobotSpeed);
  f.Add("RobotSteer", &VehicleController::RobotSteer);
  f.Add("RobotParent", &VehicleController::RobotParent);
  f.Add("CarSpeed", &VehicleController::CarSpeed);
  f.Add("CarSteer", &VehicleController::CarSteer);
  f.Add("CarParent", &VehicleController::CarParent);
  f.Add("GetHitCollider", &VehicleController::GetHitCollider);
  f.Add("Colliders", &VehicleController::Colliders);
  f.Add("HitColliders", &VehicleController::HitColliders);
  f.Add("HpBarNode", &VehicleController::HpBarNode);
  f.Add("LimitAngle", &VehicleController::LimitAngle);
  f.Add("HitPower", &VehicleController::HitPower);
  f.Add("SprintHitPower", &VehicleController::SprintHitPower);
  f.Add("SuperPower", &VehicleController::SuperPower);
  f.Add("SprintHitLayer", &VehicleController::SprintHitLayer);
  f.Add("SprintHitCenter", &VehicleController::SprintHitCenter);
  f.Add("SprintHitSize", &VehicleController::SprintHitSize);
}
ENGINE_REGISTER_COMPONENT(VehicleController, "VehicleController");

float VehicleController::CurSpeed() const {
  const engine::CharacterController* c = character.Get();
  return c ? engine::math::Length(c->velocity()) * kKmhPerUnit : 0.0f;
}

engine::Animator* VehicleController::RobotAnimator() const {
  RobotInfo* robot = robotInfo.Get();
  return robot ? robot->animator.Get() : nullptr;
}

engine::Animator* VehicleController::CarAnimator() const {
  CarInfo* car = carInfo.Get();
  return car ? car->animator.Get() : nullptr;
}

void VehicleController::OnCreate() {
  character = gameObject().GetComponent<engine::CharacterController>();
  if (!m_InviolableArea) m_InviolableArea = FindByClassName(gameObject(), "InviolableArea");
  // Boxes already listed in HitColliders are kept as they are; the search of the object runs only
  // when the list is empty.
  if (HitColliders.empty()) {
    std::vector<HitController*> boxes;
    gameObject().GetComponents(boxes);
    for (HitController* box : boxes) HitColliders.emplace_back(box);
  }
  // An emitter already on the object is used first, else one is added if its class is registered;
  // otherwise the reference stays empty.
  if (!playerObjectEmitter) {
    if (engine::Component* emitter = FindByClassName(gameObject(), "PlayerObjectEmitter"))
      playerObjectEmitter = emitter;
    else if (const engine::ComponentClass* cls = engine::FindComponentClass("PlayerObjectEmitter"))
      playerObjectEmitter = gameObject().AddComponent(*cls);
  }
  // The limit directions are worked out once, so LimitAngle has to be set before this runs; a
  // later change would move the test in ExcuteSteer but not the directions it clamps to.
  if (LimitAngle > 0) {
    LimitMaxDir = engine::math::AngleAxis(LimitAngle, engine::math::Up()) * engine::math::Forward();
    LimitMinDir = engine::math::AngleAxis(-LimitAngle, engine::math::Up()) * engine::math::Forward();
  }
  // One push adds at most this many entries and the list is emptied after the move, so it does not
  // grow while sprinting.
  ignoredColliders.reserve(kSprintOverlapCapacity);
}

// --- Modes -----------------------------------------------------------------------------------

void VehicleController::ChangeCarMode(bool useTimer, float duration) {
  SwitchComponent(m_InviolableArea, false);
  changeModeData.BeginTimer = useTimer;
  changeModeData.LeftTime = duration;
  _CurMode = CharacterMode::Car;
  if (SprintStatusChanged) SprintStatusChanged(true);
}

// The timer and mode are reset before the handler runs, so the handler already sees IsSprint() as
// false. The area around the robot comes back on only after it returns.
void VehicleController::EndCarMode() {
  changeModeData.Reset();
  _CurMode = CharacterMode::Robot;
  // The sprint skill's handler may end car mode again from inside; copying the slot
  // keeps the handler alive while it runs even if it reassigns it.
  if (SprintStatusChanged) {
    auto handler = SprintStatusChanged;
    handler(false);
  }
  SwitchComponent(m_InviolableArea, true);
}

// Replaces the time left instead of adding to it: with 2 seconds left, a call with 5 leaves 5. The
// handler is not called and m_InviolableArea is not switched.
void VehicleController::UpdateCarModeTimer(float duration) {
  changeModeData.LeftTime = duration;
  changeModeData.BeginTimer = true;
  _CurMode = CharacterMode::Car;
}

void VehicleController::ChangeCarModeTimer(float deltaTime) {
  if (!changeModeData.BeginTimer) return;
  // Expiry is tested after the subtraction, so 0.01 seconds left and a step of 0.02 end the mode
  // in this same call. A duration of 0 or less ends it at the first call.
  if (changeModeData.LeftTime > 0) changeModeData.LeftTime -= deltaTime;
  if (changeModeData.LeftTime > 0) return;
  // Raised only around EndCarMode, so the SprintStatusChanged handler can tell a timeout from an
  // end requested elsewhere.
  carModeTimedOut_ = true;
  EndCarMode();
  carModeTimedOut_ = false;
}

// --- Steering ----------------------------------------------------------------------------------

void VehicleController::ExcuteSteer(engine::Vec3 dir) {
  SteerDir = dir;
  if (!EnableAngleLimit || LimitAngle <= 0) return;
  // The angle is measured from local forward. With LimitAngle 60, a direction at 90 degrees
  // becomes LimitMaxDir and one at -75 becomes LimitMinDir, while 40 passes unchanged.
  const float angle = engine::math::SignedAngle(engine::math::Forward(), dir, transform().up());
  if (angle > LimitAngle)
    SteerDir = LimitMaxDir;
  else if (angle < -LimitAngle)
    SteerDir = LimitMinDir;
}

void VehicleController::SetTargetSteer(engine::Vec3 tdir) {
  SteerDir = tdir;
  transform().SetForward(tdir);
}

// --- Models --------------------------------------------------------------------------------------

engine::GameObject* VehicleController::SwapModel(engine::Ref<engine::GameObject>& current, engine::Transform* parent,
                                                 const std::string& model) {
  // The old model goes and the reference is cleared before the new one is fetched, so a failed
  // fetch leaves no model rather than a destroyed one.
  if (engine::GameObject* old = current.Get()) world().Destroy(old);
  current = nullptr;
  engine::GameObject* made = GamePool::I().GetObject(model);
  if (!made) return nullptr;
  made->transform().SetParent(parent, false);
  // Pose and scale are reset after parenting, so the model sits exactly on its parent whatever
  // transform it came with.
  made->transform().SetLocalPose(engine::Vec3(0), engine::math::Identity());
  made->transform().SetLocalScale(engine::Vec3(1));
  current = made;
  return made;
}

void VehicleController::SetRobotModel(const std::string& model) {
  if (model.empty()) return;
  engine::GameObject* made = SwapModel(RobotRenderer, RobotParent.Get(), model);
  // A failed swap clears robotInfo as well. The drive code accepts that and treats a robot without
  // info as free to walk.
  robotInfo = made ? made->GetComponent<RobotInfo>() : nullptr;
}

void VehicleController::SetCarModel(const std::string& model) {
  if (model.empty()) return;
  engine::GameObject* made = SwapModel(CarRender, CarParent.Get(), model);
  carInfo = made ? made->GetComponent<CarInfo>() : nullptr;
  // The vehicle enters a battle as a robot; the sprint skill shows the car.
  if (made && InBattleScene()) made->SetActive(false);
}

void VehicleController::ResetRotation() {
  if (engine::Transform* parent = RobotParent.Get()) parent->SetLocalRotation(engine::math::Identity());
  if (engine::GameObject* robot = RobotRenderer.Get()) robot->transform().SetLocalRotation(engine::math::Identity());
}

// --- Ram hits ----------------------------------------------------------------------------------------

void VehicleController::HitExecute(float DampSpeedRate, float HitSpeedDur, bool IsStopSprint) {
  // Ending the sprint comes before the early return, so it happens even when no damping applies.
  // DisableHitSpeed() starts out true, so the part below needs it cleared first.
  if (IsStopSprint) EndCarMode();
  if (DampSpeedRate == 0 || DisableHitSpeed()) return;
  // A rate of 0.3 at 50 km/h stores 35 km/h. Without a positive duration only this speed is
  // written, and a running hold timer is left alone.
  HitTempMaxSpeed = (1 - DampSpeedRate) * CurSpeed();
  if (HitSpeedDur > 0) {
    IsKeepHitSpeed = true;
    HitDurationTimer = HitSpeedDur;
  }
}

void VehicleController::HitKeeper() {
  if (HitDurationTimer > 0 && !Brake) {
    HitDurationTimer -= world().clock().frameTime;
  } else {
    HitDurationTimer = 0;
    IsKeepHitSpeed = false;
  }
}

// --- The frame -------------------------------------------------------------------------------------------

void VehicleController::OnFrame() {
  if (!IsAlive) return;
  DriveStep(world().clock().frameTime);
  HitKeeper();
}

void VehicleController::OnLateFrame() {
  engine::CharacterController* c = character.Get();
  if (!c || !c->enabled()) return;
  // Time counts only while the controller is enabled, so a movement lock also freezes the car
  // mode's remaining seconds.
  ChangeCarModeTimer(world().clock().frameTime);
}

void VehicleController::DriveStep(float dt) {
  engine::CharacterController* c = character.Get();
  // A movement lock switches the controller off: nothing at all happens then.
  if (!c || !c->enabled()) return;
  const engine::Vec3 wanted = transform().TransformDirection(SteerDir);
  // The sprint is decided before Brake is looked at, so braking does not stop the car.
  if (IsSprint()) {
    DriveCar(dt, wanted);
    return;
  }
  RobotInfo* robot = robotInfo.Get();
  if (Brake) {
    if (robot) robot->SetOperateStatus(false);
    c->Move(engine::Vec3(0));
    return;
  }
  // Set before the stance test below, so the robot hears that it should move even during the
  // frames in which it is still held.
  if (robot) robot->SetOperateStatus(true);
  // Still leaving the fort stance: the robot may not walk yet.
  if (robot && !robot->EndTowerStatus) {
    c->Move(engine::Vec3(0));
    return;
  }
  DriveRobot(dt, wanted);
}

void VehicleController::DriveCar(float dt, engine::Vec3 wanted) {
  engine::Transform* car = CarParent.Get();
  const engine::Vec3 forward = car ? car->forward() : transform().forward();
  // The share turned grows with the step: dt 0.02 and CarSteer 5 cover a tenth of the way to the
  // wanted direction. AccelValue plays no part, so the car drives on with the stick released.
  const engine::Vec3 heading = engine::math::Slerp(forward, wanted, dt * CarSteer);
  if (car && !IsZero(heading)) car->SetForward(heading);
  if (engine::Transform* robot = RobotParent.Get(); robot && car) robot->SetRotation(car->rotation());
  // The order matters: the push suspends contact with what is in the box, the move passes through
  // it, and the restore lifts the suspension again.
  SprintPush();
  Move(heading, CarSpeed * CarSpeedFactor, dt);
  RestoreIgnoredColliders();
}

void VehicleController::DriveRobot(float dt, engine::Vec3 wanted) {
  engine::Transform* car = CarParent.Get();
  const engine::Vec3 forward = car ? car->forward() : transform().forward();
  // Capped at 1 so a long frame lands on the wanted direction instead of passing it: dt 0.2 and
  // RobotSteer 8 would give 1.6. Halfway through a 90 degree turn the blend is about 0.71 long.
  const float t = engine::math::Clamp(dt * RobotSteer, 0.0f, 1.0f);
  // A linear blend, not renormalised: the robot steps shorter while it turns.
  const engine::Vec3 step = AccelValue * (forward + (wanted - forward) * t);
  // With AccelValue 0 the step is zero and has no direction to face, so the heading stays as it
  // was.
  if (car && !IsZero(step)) car->SetForward(step);
  RobotInfo* info = robotInfo.Get();
  engine::Transform* robot = RobotParent.Get();
  // While AutoSteerPending is set the body's rotation is left alone here, though the heading and
  // the movement still follow the stick.
  if (robot && car && !(info && info->AutoSteerPending))
    robot->SetRotation(Nlerp(robot->rotation(), car->rotation(), dt * RobotSteer));
  Move(step, RobotSpeed * RobotSpeedFactor, dt);
}

// Gravity is folded into the direction before the speed scales it, as the handling was tuned.
void VehicleController::Move(engine::Vec3 direction, float speedKmh, float dt) {
  // 36 km/h is 10 units per second, so a level direction at dt 0.02 moves 0.2 units. The fall is
  // scaled as well: 9.81 * 0.02 * 10 * 0.02 is about 0.04 units down. The caller must have checked
  // character.
  const float s = speedKmh / kKmhPerUnit;
  character->Move(dt * engine::Vec3(direction.x * s, (direction.y - gravityValue * dt) * s, direction.z * s));
}

void VehicleController::SprintPush() {
  engine::Physics* physics = engine::Physics::Of(*this);
  if (!physics) return;
  const engine::Vec3 position = transform().position();
  // The query takes half extents, hence the halved size. It fills at most kSprintOverlapCapacity
  // entries, and colliders beyond that keep their contact for this step.
  const int count = physics->OverlapBox(position + SprintHitCenter, SprintHitSize * 0.5f, transform().rotation(),
                                        SprintHitLayer, std::span<engine::Collider*>(overlappingColliders));
  overlappingCollidersCount = static_cast<float>(count);
  const float power = IsSuperSprint ? SuperPower : SprintHitPower;
  for (int i = 0; i < count; ++i) {
    engine::Collider* other = overlappingColliders[static_cast<size_t>(i)];
    // Scenery holds the car; whatever else stands in the box, a crowd included, lets
    // it through for this step, and loose bodies fly.
    if (other == character.Get() || engine::IsStaticObject(other->gameObject())) continue;
    ignoredColliders.emplace_back(other);
    character->IgnoreCollision(*other, true);
    engine::Rigidbody* body = other->attachedRigidbody();
    if (body && !body->isKinematic())
      body->SetVelocity(power * engine::math::Normalize(other->transform().position() - position));
  }
}

void VehicleController::RestoreIgnoredColliders() {
  // The move in between may have led to a collider's removal, so each reference is resolved again
  // and empty ones are skipped.
  for (const auto& ignored : ignoredColliders)
    if (engine::Collider* other = ignored.Get()) character->IgnoreCollision(*other, false);
  ignoredColliders.clear();
}

void VehicleController::OnControllerHit(const engine::ControllerHit& hit) {
  if (!hit.collider) return;
  engine::Rigidbody* body = hit.collider->attachedRigidbody();
  if (!body || body->isKinematic()) return;
  const float power = IsSprint() ? SprintHitPower : HitPower;
  // The vertical part of the move is dropped, so a body the vehicle runs into is pushed along the
  // ground and loses any vertical speed it had.
  body->SetVelocity(engine::Vec3(hit.moveDirection.x * power, 0, hit.moveDirection.z * power));
}

// --- The car's shove ---------------------------------------------------------------------------------------

void PushObject::Describe(engine::Fields<PushObject>& f) {
  f.Base<engine::Component>();
  f.Add("vp", &PushObject::vp);
  f.Add("HitLayer", &PushObject::HitLayer);
  f.Add("Center", &PushObject::Center);
  f.Add("Size", &PushObject::Size);
  f.Add("SpeedRate", &PushObject::SpeedRate);
  f.Add("AdditionSpeed", &PushObject::AdditionSpeed);
  f.Add("CheckMaxCount", &PushObject::CheckMaxCount);
}
ENGINE_REGISTER_COMPONENT(PushObject, "PushObject");

// The length of Result is the most bodies one query can report. A negative CheckMaxCount counts as
// 0, since converting it to size_t would ask for a huge buffer.
void PushObject::OnCreate() { Result.assign(static_cast<size_t>(std::max(CheckMaxCount, 0)), nullptr); }

void PushObject::OnFrame() {
  VehicleController* vehicle = vp.Get();
  if (!vehicle || !vehicle->IsSprint()) return;
  engine::Physics* physics = engine::Physics::Of(*this);
  if (!physics) return;
  const engine::Vec3 position = transform().position();
  const int count =
      physics->OverlapBox(position + Center, Size * 0.5f, transform().rotation(), HitLayer, std::span(Result));
  // CarSpeed 80, SpeedRate 0.5 and AdditionSpeed 5 give 45.
  const float speed = vehicle->CarSpeed * SpeedRate + AdditionSpeed;
  for (int i = 0; i < count; ++i) {
    engine::Collider* other = Result[static_cast<size_t>(i)];
    engine::Rigidbody* body = other->attachedRigidbody();
    if (!body || body->isKinematic()) continue;
    // The direction is normalised before its height is dropped, so a body higher or lower than the
    // pusher gets less speed: (0.6, 0.8, 0) at 45 gives 27.
    const engine::Vec3 n = engine::math::Normalize(other->transform().position() - position);
    body->SetVelocity(engine::Vec3(n.x * speed, 0, n.z * speed));
  }
}
