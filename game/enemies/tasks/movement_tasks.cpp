#include "game/enemies/tasks/movement_tasks.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/base/random.h"
#include "engine/navigation/nav_components.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/combat/base_controller.h"
#include "game/core/scene_mgr.h"

namespace enemy_tasks {

bool AngleInRange(float angle, float minAngle, float maxAngle) {
  const float a = std::fmod(std::fmod(angle, 360.0f) + 360.0f, 360.0f);
  const float lo = std::fmod(minAngle + 3600000.0f, 360.0f);
  const float hi = std::fmod(maxAngle + 3600000.0f, 360.0f);
  if (lo < hi) return lo <= a && a <= hi;
  return a >= lo || a <= hi;  // wraps past 360, or lo = hi: every angle
}

engine::Vec3 RandomOffset(engine::Random& random, engine::Vec3 up, float minAngle, float maxAngle, float minRadius,
                          float maxRadius) {
  auto whole = [&](float lo, float hi) {
    const int a = static_cast<int>(lo), b = static_cast<int>(hi);
    return a == b ? a : random.Range(a, b);
  };
  const int angle = whole(minAngle, maxAngle);
  const int radius = whole(minRadius, maxRadius);
  return engine::math::AngleAxis(float(angle), up) * engine::math::Forward() * float(radius);
}

bool GamePaused() { return SceneMgr::HasInstance() && SceneMgr::I().IsPause(); }

uint32_t MaskOf(const std::vector<std::string>& layers) {
  uint32_t mask = 0;
  const engine::Layers& names = engine::Application::Current().world().layers();
  for (const std::string& name : layers)
    if (const int layer = names.IndexOf(name); layer >= 0) mask |= 1u << unsigned(layer);
  return mask;
}

}  // namespace enemy_tasks

namespace {
using enemy_tasks::GamePaused;
using engine::TaskStatus;

bool Blocked(engine::Application& app, engine::Vec3 from, engine::Vec3 dir, float length, uint32_t mask) {
  if (mask == 0 || length <= 0) return false;
  return app.Service<engine::Physics>()
      .Raycast(engine::physics::Ray{from, engine::math::Normalize(dir)}, length, mask,
               engine::physics::Triggers::Ignore)
      .has_value();
}

engine::Vec3 PositionOf(const engine::Ref<engine::GameObject>& object) { return object->transform().position(); }
}  // namespace

// ---- the walking base -------------------------------------------------------

void EnemyNavTask::Describe(engine::Fields<EnemyNavTask>& f) {
  f.Base<engine::NavMovementTask>();
  f.Add("SpeedValue", &EnemyNavTask::SpeedValue);
  f.Add("AngularSpeed", &EnemyNavTask::AngularSpeed);
}

void EnemyNavTask::ApplySpeedRates() {
  if (BaseController* unit = Controller.Get()) unit->SetMoveSpeedRate(SpeedValue.Get(), AngularSpeed.Get());
}

void EnemyNavTask::Halt() {
  if (engine::NavigationSteering* steering = agent()) steering->SetStopped(true);
}

void EnemyNavTask::OnPause(bool paused) {
  if (!paused) return;
  if (BaseController* unit = Controller.Get()) {
    unit->SetMoveSpeedRate(0, 0);
    if (engine::Animator* animator = unit->gameObject().GetComponentInChildren<engine::Animator>(true))
      animator->SetFloat("Speed", 0);
  }
  Stop();
}

// ---- AIMove2Target ----------------------------------------------------------

void AIMove2Target::Describe(engine::Fields<AIMove2Target>& f) {
  f.Base<EnemyNavTask>();
  f.Add("target", &AIMove2Target::target);
  f.Add("IsSelf", &AIMove2Target::IsSelf);
  f.Add("targetPosition", &AIMove2Target::targetPosition);
  f.Add("IsTakeRandomPoint", &AIMove2Target::IsTakeRandomPoint);
  f.Add("IsUseWorldSpace", &AIMove2Target::IsUseWorldSpace);
  f.Add("MinAngleTargetRange", &AIMove2Target::MinAngleTargetRange);
  f.Add("MaxAngleTargetRange", &AIMove2Target::MaxAngleTargetRange);
  f.Add("TargetMinRangeRadius", &AIMove2Target::TargetMinRangeRadius);
  f.Add("TargetMaxRangeRadius", &AIMove2Target::TargetMaxRangeRadius);
  f.Add("GiveUpTime", &AIMove2Target::GiveUpTime);
  f.Add("IsTeleport", &AIMove2Target::IsTeleport);
}

void AIMove2Target::OnCreated() {
  NavMovementTask::OnCreated();
  Controller = gameObject().GetComponent<BaseController>();
}

engine::Vec3 AIMove2Target::GetTargetPosition() {
  const engine::Ref<engine::GameObject>& goal = target.Get();
  if (!goal) return targetPosition.Get();
  const engine::Transform& t = goal->transform();
  if (!IsTakeRandomPoint.Get())
    targetPosition.Set(t.position());
  else if (IsUseWorldSpace.Get())
    targetPosition.Set(t.position() + randomLocalPosition);
  else
    targetPosition.Set(t.TransformPoint(randomLocalPosition));
  return targetPosition.Get();
}

bool AIMove2Target::HasArrived() const {
  auto& self = const_cast<AIMove2Target&>(*this);
  if (!IsSelf.Get()) self.GetTargetPosition();  // follows a moving target
  return engine::math::Distance(targetPosition.Get(), transform().position()) <= arriveDistance.Get();
}

void AIMove2Target::OnStart() {
  if (!OnMesh()) return;
  StartMovement();
  ApplySpeedRates();
  m_giveUpTime = GiveUpTime.Get();
  if (IsTakeRandomPoint.Get())
    randomLocalPosition =
        enemy_tasks::RandomOffset(random(), transform().up(), MinAngleTargetRange.Get(), MaxAngleTargetRange.Get(),
                                  TargetMinRangeRadius.Get(), TargetMaxRangeRadius.Get());
  const engine::Vec3 destination = GetTargetPosition();
  if (!IsTeleport.Get()) {
    SetDestination(destination);
    return;
  }
  constexpr float kTeleportSearch = 10;
  if (auto point = app().Service<engine::Navigation>().FindNearestPoint(destination, kTeleportSearch)) {
    Halt();
    transform().SetPosition(*point);
    IsGetPoint = true;
  } else {
    IsGetPoint = false;
  }
}

TaskStatus AIMove2Target::OnTick() {
  if (GamePaused()) return TaskStatus::Running;
  if (!IsGetPoint || !OnMesh()) {
    Stop();
    engine::NavigationSteering* steering = agent();
    // A disabled agent's stopped flag is left alone.
    if (!steering || !steering->IsSteeringEnabled()) return TaskStatus::Failure;
    Halt();
    return TaskStatus::Failure;
  }
  if (IsTeleport.Get() || HasArrived()) {
    Stop();
    Halt();
    return TaskStatus::Success;
  }
  m_giveUpTime -= DeltaTime();
  if (m_giveUpTime > 0) {
    SetDestination(targetPosition.Get());
    return TaskStatus::Running;
  }
  Stop();
  Halt();
  return TaskStatus::Failure;
}

// ---- AIAwayFromWall ---------------------------------------------------------

void AIAwayFromWall::Describe(engine::Fields<AIAwayFromWall>& f) {
  f.Base<EnemyNavTask>();
  f.Add("CheckLayer", &AIAwayFromWall::CheckLayer);
  f.Add("checkDistance", &AIAwayFromWall::checkDistance);
  f.Add("GiveUpTime", &AIAwayFromWall::GiveUpTime);
}

std::optional<engine::Vec3> AIAwayFromWall::FindTargetPoint() {
  const engine::Vec3 P = transform().position();
  const engine::Vec3 up = transform().up();
  const uint32_t mask = enemy_tasks::MaskOf(CheckLayer);
  std::vector<int> hits, frees;
  for (int i = 0; i < 4; ++i) {
    CheckDirs[i] = engine::math::AngleAxis(90.0f * float(i), up) * transform().forward();
    (Blocked(app(), P, CheckDirs[i], checkDistance, mask) ? hits : frees).push_back(i);
  }
  engine::Vec3 d;
  switch (hits.size()) {
    case 1: d = CheckDirs[(hits[0] + 2) % 4]; break;  // straight away from the wall
    case 2:
      if (hits[1] - hits[0] == 2) {
        d = CheckDirs[frees[0]];  // walls on opposite sides
      } else {
        // A corner: out along the middle of the two open sides.
        d = engine::math::Normalize(CheckDirs[frees[0]] + CheckDirs[frees[1]]);
      }
      break;
    case 3: d = CheckDirs[frees[0]]; break;
    default: return std::nullopt;
  }
  return P + d * checkDistance;
}

void AIAwayFromWall::OnStart() {
  if (OnMesh()) StartMovement();
  const std::optional<engine::Vec3> point = FindTargetPoint();
  if (point && OnMesh()) {
    TargetPos = *point;
    UpdateTime = 0;
    IsGiveUp = false;
    Controller = gameObject().GetComponent<BaseController>();
    ApplySpeedRates();
    SetDestination(TargetPos);
  } else {
    IsGiveUp = true;
  }
}

TaskStatus AIAwayFromWall::OnTick() {
  if (GamePaused()) return TaskStatus::Running;
  if (IsGiveUp || engine::math::Distance(transform().position(), TargetPos) <= arriveDistance.Get())
    return TaskStatus::Success;
  UpdateTime += DeltaTime();
  if (UpdateTime >= GiveUpTime.Get()) IsGiveUp = true;
  return TaskStatus::Running;
}

// ---- AIRunAway --------------------------------------------------------------

void AIRunAway::Describe(engine::Fields<AIRunAway>& f) {
  f.Base<EnemyNavTask>();
  f.Add("target", &AIRunAway::target);
  f.Add("Distance", &AIRunAway::Distance);
  f.Add("RotationDelta", &AIRunAway::RotationDelta);
  f.Add("arriveAngle", &AIRunAway::arriveAngle);
  f.Add("CheckLayer", &AIRunAway::CheckLayer);
  f.Add("checkDistance", &AIRunAway::checkDistance);
  f.Add("delayTime", &AIRunAway::delayTime);
  f.Add("TimeOut", &AIRunAway::TimeOut);
}

void AIRunAway::OnStart() {
  if (OnMesh()) StartMovement();
  Controller = gameObject().GetComponent<BaseController>();
  ApplySpeedRates();
  timerByTimeout = TimeOut;
}

TaskStatus AIRunAway::OnTick() {
  if (GamePaused()) return TaskStatus::Running;
  const float dt = DeltaTime();
  if (TimeOut > 0) {
    if (timerByTimeout > 0) {
      timerByTimeout -= dt;
    } else {
      Stop();
      return TaskStatus::Failure;
    }
  }
  const engine::Ref<engine::GameObject>& from = target.Get();
  if (!from) {
    Stop();
    return TaskStatus::Failure;
  }
  engine::Transform& self = transform();
  if (engine::math::Distance(PositionOf(from), self.position()) >= Distance.Get()) {
    Stop();
    return TaskStatus::Success;
  }
  const engine::Vec3 origin = self.position() + engine::math::Up();
  const uint32_t mask = enemy_tasks::MaskOf(CheckLayer);
  if (IsContinueRotate) {
    if (Blocked(app(), origin, self.forward(), checkDistance, mask)) timer = 0;
  } else {
    engine::Vec3 away = self.position() - PositionOf(from);
    away.y = 0;
    away = engine::math::Normalize(away);
    if (!Blocked(app(), origin, away, checkDistance, mask)) {
      RunAwayDir = away;
    } else {
      const engine::Vec3 right = engine::math::AngleAxis(90, engine::math::Up()) * away;
      const engine::Vec3 left = engine::math::AngleAxis(-90, engine::math::Up()) * away;
      if (!Blocked(app(), origin, right, checkDistance, mask))
        RunAwayDir = right;
      else if (!Blocked(app(), origin, left, checkDistance, mask))
        RunAwayDir = left;
      IsContinueRotate = true;
      timer = delayTime;
    }
  }
  const engine::Quat wanted = engine::math::LookRotation(RunAwayDir, engine::math::Up(), self.rotation());
  if (engine::math::Angle(self.rotation(), wanted) > arriveAngle.Get()) {
    // A fixed turn per tick, not scaled by time.
    self.SetRotation(engine::math::RotateTowards(self.rotation(), wanted, RotationDelta.Get()));
  } else {
    if (timer > 0)
      timer -= dt;
    else
      IsContinueRotate = false;
    if (OnMesh()) SetDestination(self.position() + self.forward());
  }
  return TaskStatus::Running;
}

// ---- AIObstacleCheck --------------------------------------------------------

void AIObstacleCheck::Describe(engine::Fields<AIObstacleCheck>& f) {
  f.Base<engine::Task>();
  f.Add("target", &AIObstacleCheck::target);
  f.Add("RayCheckLayer", &AIObstacleCheck::RayCheckLayer);
  f.Add("CheckTime", &AIObstacleCheck::CheckTime);
}

TaskStatus AIObstacleCheck::OnTick() {
  if (GamePaused()) return TaskStatus::Running;
  const engine::Ref<engine::GameObject>& seen = target.Get();
  if (!seen) return TaskStatus::Running;
  if (checkTimer <= 0) {
    checkTimer = CheckTime;
    const engine::Vec3 from = transform().position();
    const engine::Vec3 to = PositionOf(seen);
    if (!Blocked(app(), from, to - from, engine::math::Distance(from, to), enemy_tasks::MaskOf(RayCheckLayer)))
      return TaskStatus::Success;
    return TaskStatus::Running;
  }
  checkTimer -= DeltaTime();
  return TaskStatus::Running;
}

// ---- AIMovementWayPoints ----------------------------------------------------

void AIMovementWayPoints::Describe(engine::Fields<AIMovementWayPoints>& f) {
  f.Base<engine::Task>();
  f.Add("wayPointList", &AIMovementWayPoints::wayPointList);
  f.Add("wayPointNames", &AIMovementWayPoints::wayPointNames);
  f.Add("Speed", &AIMovementWayPoints::Speed);
  f.Add("IsStop", &AIMovementWayPoints::IsStop);
}

const std::vector<engine::Ref<engine::GameObject>>& AIMovementWayPoints::WayPoints() {
  if (wayPointList.Get().empty() && !wayPointNames.empty()) {
    std::vector<engine::Ref<engine::GameObject>> found;
    for (const std::string& name : wayPointNames)
      if (engine::GameObject* point = world().Find(name)) found.emplace_back(point);
    wayPointList.Set(std::move(found));
  }
  return wayPointList.Get();
}

void AIMovementWayPoints::OnStart() {
  const auto& points = WayPoints();
  targetWayPoint = !points.empty() && points.front() ? PositionOf(points.front()) : transform().position();
}

TaskStatus AIMovementWayPoints::OnTick() {
  if (GamePaused()) return TaskStatus::Running;
  if (IsStop.Get()) return TaskStatus::Success;
  const auto& points = WayPoints();
  if (points.empty()) return TaskStatus::Failure;
  engine::Transform& self = transform();
  self.SetPosition(engine::math::MoveTowards(self.position(), targetWayPoint, Speed.Get() * DeltaTime()));
  constexpr float kReached = 0.01f;
  if (engine::math::Distance(self.position(), targetWayPoint) < kReached) {
    currentWayPoint = (currentWayPoint + 1) % int(points.size());
    if (const auto& next = points[size_t(currentWayPoint)]) targetWayPoint = PositionOf(next);
  }
  return TaskStatus::Running;
}

// ---- AIFace2Target ----------------------------------------------------------

void AIFace2Target::Describe(engine::Fields<AIFace2Target>& f) {
  f.Base<engine::Task>();
  f.Add("target", &AIFace2Target::target);
  f.Add("rotateObject", &AIFace2Target::rotateObject);
  f.Add("RotationDelta", &AIFace2Target::RotationDelta);
  f.Add("arriveAngle", &AIFace2Target::arriveAngle);
  f.Add("targetPosition", &AIFace2Target::targetPosition);
  f.Add("UseYAxis", &AIFace2Target::UseYAxis);
  f.Add("IsTakeRandomPoint", &AIFace2Target::IsTakeRandomPoint);
  f.Add("MinAngleTargetRange", &AIFace2Target::MinAngleTargetRange);
  f.Add("MaxAngleTargetRange", &AIFace2Target::MaxAngleTargetRange);
  f.Add("TargetMinRangeRadius", &AIFace2Target::TargetMinRangeRadius);
  f.Add("TargetMaxRangeRadius", &AIFace2Target::TargetMaxRangeRadius);
}

void AIFace2Target::OnStart() {
  const engine::Ref<engine::GameObject>& goal = target.Get();
  if (!goal) return;
  const engine::Ref<engine::GameObject>& turned = rotateObject.Get();
  rotateTransform = turned ? &turned->transform() : &transform();
  if (IsTakeRandomPoint.Get())
    randomPoint_ = goal->transform().TransformPoint(
        enemy_tasks::RandomOffset(random(), rotateTransform->up(), MinAngleTargetRange.Get(), MaxAngleTargetRange.Get(),
                                  TargetMinRangeRadius.Get(), TargetMaxRangeRadius.Get()));
}

TaskStatus AIFace2Target::OnTick() {
  if (GamePaused()) return TaskStatus::Running;
  const engine::Ref<engine::GameObject>& goal = target.Get();
  if (!goal) return TaskStatus::Failure;
  engine::Transform& turned = rotateTransform ? *rotateTransform : transform();
  const engine::Vec3 aim = IsTakeRandomPoint.Get() ? randomPoint_ : PositionOf(goal);
  engine::Vec3 dir = aim - transform().position();
  if (!UseYAxis.Get()) dir.y = 0;
  const engine::Quat wanted = engine::math::LookRotation(dir, engine::math::Up(), turned.rotation());
  if (engine::math::Angle(turned.rotation(), wanted) <= arriveAngle.Get()) return TaskStatus::Success;
  turned.SetRotation(engine::math::RotateTowards(turned.rotation(), wanted, RotationDelta.Get()));
  return TaskStatus::Running;
}

// ---- AIFace2ConditionDir ----------------------------------------------------

void AIFace2ConditionDir::ContitionDir::Describe(engine::Fields<ContitionDir>& f) {
  f.Add("MinAngle", &ContitionDir::MinAngle);
  f.Add("MaxAngle", &ContitionDir::MaxAngle);
  f.Add("Dir", &ContitionDir::Dir);
}

void AIFace2ConditionDir::Describe(engine::Fields<AIFace2ConditionDir>& f) {
  f.Base<engine::Task>();
  f.Add("target", &AIFace2ConditionDir::target);
  f.Add("RotationDelta", &AIFace2ConditionDir::RotationDelta);
  f.Add("arriveAngle", &AIFace2ConditionDir::arriveAngle);
  f.Add("ContitionDirs", &AIFace2ConditionDir::ContitionDirs);
  f.Add("UpdateDirTime", &AIFace2ConditionDir::UpdateDirTime);
}

void AIFace2ConditionDir::OnStart() {
  Targetdir.reset();
  UpdateTimer = 0;
}

float AIFace2ConditionDir::Bearing() const {
  const engine::Vec3 toTarget = PositionOf(target.Get()) - transform().position();
  const float angle = engine::math::SignedAngle(toTarget, engine::math::Forward(), -engine::math::Up());
  return angle < 0 ? angle + 360 : angle;
}

TaskStatus AIFace2ConditionDir::OnTick() {
  if (GamePaused()) return TaskStatus::Running;
  if (!target.Get()) return TaskStatus::Failure;
  if (UpdateTimer <= 0) {
    UpdateTimer = UpdateDirTime;
    const float bearing = Bearing();
    Targetdir.reset();
    for (const ContitionDir& entry : ContitionDirs) {
      if (enemy_tasks::AngleInRange(bearing, entry.MinAngle, entry.MaxAngle)) {
        Targetdir = entry.Dir;
        break;
      }
    }
  } else {
    UpdateTimer -= DeltaTime();
  }
  if (!Targetdir) return TaskStatus::Failure;
  engine::Transform& self = transform();
  const engine::Quat wanted = engine::math::LookRotation(*Targetdir, engine::math::Up(), self.rotation());
  if (engine::math::Angle(self.rotation(), wanted) > arriveAngle.Get()) {
    self.SetRotation(engine::math::RotateTowards(self.rotation(), wanted, RotationDelta.Get()));
    return TaskStatus::Running;
  }
  return TaskStatus::Success;
}

ENGINE_REGISTER_TASK(AIMove2Target, "AIMove2Target");
ENGINE_REGISTER_TASK(AIAwayFromWall, "AIAwayFromWall");
ENGINE_REGISTER_TASK(AIRunAway, "AIRunAway");
ENGINE_REGISTER_TASK(AIObstacleCheck, "AIObstacleCheck");
ENGINE_REGISTER_TASK(AIMovementWayPoints, "AIMovementWayPoints");
ENGINE_REGISTER_TASK(AIFace2Target, "AIFace2Target");
ENGINE_REGISTER_TASK(AIFace2ConditionDir, "AIFace2ConditionDir");
