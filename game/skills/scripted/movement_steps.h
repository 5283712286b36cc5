#pragma once
// Steps that move, turn or resize the caster.
//   Move(start, time, distance, followFacing[, n, n bounce layers[, m, m stop layers]])
//   MoveToTarget(start, time, speed, angularSpeed, acceleration, repathTime, arriveDistance, endOnArrive)
//   FaceToTarget(start, speed, duration, node[, minAngle, maxAngle, minDistance, maxDistance])
//   FaceToTargetEx(start, speed, duration, node, startAngle, sectorCount)
//   Rotate(start)                       (does nothing)
//   Scale(start, shrink, time)          (shrinks until the skill ends)
#include <optional>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "game/skills/scripted/skill_base.h"

namespace engine {
class Collider;
class NavigationSteering;
class Component;
}  // namespace engine
class RangeCollider;

namespace Skill {

class MoveBehavior : public SkillBehaviorOf<MoveBehavior> {
 public:
  float m_MoveTime = 0;
  float m_MoveDistance = 0;
  float m_UpdateTime = 0;
  float speed = 0;
  engine::Vec3 moveDir{0};
  bool m_MoveToTarget = false;
  bool m_MoveEnd = false;
  std::optional<std::vector<std::string>> HitReboundLayerMasks;
  std::optional<std::vector<std::string>> HitStopLayerMasks;

  void Init(std::string_view args) override;
  void Update(float deltaTime) override;
  void OnBehaviorStart() override;
  void OnBehaviorEnd() override;

  // The caster's trigger met `other` while the reactions are armed.
  void OnCasterTriggerEnter(engine::Collider& other);

 private:
  void Arm();
  void Disarm();
  engine::Ref<engine::Component> armedOn_;  // the relay whose callback is this step's
};

class MoveToTargetBehavior : public SkillBehaviorOf<MoveToTargetBehavior> {
 public:
  float m_MoveTime = 0;
  float m_Speed = 0;
  float m_AngularSpeed = 0;
  float m_Acceleration = 0;
  float m_OriAcceleration = 0;
  float m_ResetTime = 0;
  float m_UpdateTime = 0;
  float m_UpdateResetTime = 0;
  float m_ArriveDistance = 0;
  bool m_MoveEnd = false;
  bool m_OnMove = false;
  bool m_ArriveEndBehavior = true;

  void Init(std::string_view args) override;
  void Update(float deltaTime) override;
  void OnBehaviorStart() override;
  void OnBehaviorEnd() override;

 private:
  engine::NavigationSteering* Agent() const;
  void SendToTarget();
  engine::Ref<engine::Component> navMeshAgent;
};

// The turn that FaceToTarget and FaceToTargetEx share.
template <class T>
class TurningBehavior : public SkillBehaviorOf<T> {
 public:
  float Speed = 0;
  float time = 0;
  float Duration = 0;
  std::string TargetNodeName;
  engine::Ref<BaseController> m_TargetController;

  void Update(float deltaTime) override;
  void OnBehaviorStart() override;

 protected:
  // The step's own preparation at start; false leaves the step unstarted.
  virtual bool Prepare() { return true; }
  // The rotation wanted now, or none.
  virtual std::optional<engine::Quat> WantedRotation() = 0;
};

class FaceToTargetBehavior : public TurningBehavior<FaceToTargetBehavior> {
 public:
  bool isRandomTargetPos = false;
  int32_t minangle = 0;
  int32_t maxangle = 0;
  float mindis = 0;
  float maxdis = 0;
  engine::Vec3 TargetPos{0};

  void Init(std::string_view args) override;

 protected:
  bool Prepare() override;
  std::optional<engine::Quat> WantedRotation() override;
};

class FaceToTargetExBehavior : public TurningBehavior<FaceToTargetExBehavior> {
 public:
  int32_t StartAngle = 0;
  int32_t AngleCount = 0;
  engine::Quat CurrentRotate{1, 0, 0, 0};

  void Init(std::string_view args) override;
  // The sector turn for a target at bearing `a` degrees; none when no sector holds it.
  std::optional<engine::Quat> SectorRotation(float a) const;

 protected:
  bool Prepare() override;
  std::optional<engine::Quat> WantedRotation() override { return CurrentRotate; }
};

class RotateBehavior : public SkillBehaviorOf<RotateBehavior> {
 public:
  void Init(std::string_view args) override;
  void Update(float) override {}
  void OnBehaviorStart() override {}  // not even marked started
  void OnBehaviorEnd() override {}
};

class ScaleBehavior : public SkillBehaviorOf<ScaleBehavior> {
 public:
  float m_Scale = 0;
  float m_ScaleTime = 0;
  float m_UpdateTime = 0;
  engine::Vec3 m_speed{0};
  engine::Vec3 oriScale{1};
  bool m_ScaleEnd = false;

  void Init(std::string_view args) override;
  void Update(float deltaTime) override;
  void OnBehaviorStart() override;
  void OnBehaviorEnd() override;
};

}  // namespace Skill
