#pragma once
// A squad soldier's task: a component on the enemy's object that its squad's
// captain switches on through the enemy (EnemyController::ChangeAITask) and
// updates each tick. The base does nothing and succeeds at once.
#include <cstdint>

#include "engine/base/fields.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "game/enemies/group_ai_types.h"

class BaseController;
class EnemyController;
namespace engine {
class Animator;
class NavAgent;
}  // namespace engine

namespace GroupAI {

class GroupAI_Task : public engine::Component {
 public:
  static void Describe(engine::Fields<GroupAI_Task>& f);

  engine::Ref<BaseController> Self;    // the enemy
  engine::Ref<BaseController> Target;  // what the squad goes for, or none
  bool IsPaush = false;

  virtual GroupAITaskType TaskType() const { return GroupAITaskType::GroupAITaskType_None; }
  virtual void OnAwake() {}
  // (Named apart from the world's start hook, which every component has.)
  virtual void OnTaskStart() {}
  virtual void OnStop() {}
  virtual void OnPaush() { IsPaush = true; }
  virtual void OnReStart() { IsPaush = false; }
  virtual void ChangeTarget(BaseController* target) { Target = target; }
  virtual void OnEnd() {}
  virtual GroupAITaskStatus OnUpdate() { return GroupAITaskStatus::Success; }

  // The world's hooks: a task knows its enemy from creation on.
  void OnCreate() override;

 protected:
  EnemyController* Enemy() const;
};

// Waits out the enemy's birth window (RebrithDuration), counted in physics steps
// per squad tick.
class GroupAI_Brith : public GroupAI_Task {
 public:
  static void Describe(engine::Fields<GroupAI_Brith>& f);
  float BrithTime = 0;
  float updateTime = 0;
  GroupAITaskType TaskType() const override { return GroupAITaskType::GroupAITaskType_Birth; }
  void OnAwake() override;
  void OnTaskStart() override { updateTime = 0; }
  GroupAITaskStatus OnUpdate() override;
};

class GroupAI_Idle : public GroupAI_Task {
 public:
  static void Describe(engine::Fields<GroupAI_Idle>& f);
  GroupAITaskType TaskType() const override { return GroupAITaskType::GroupAITaskType_Idle; }
};

// Walks the soldier to the target (or beside it, or straight along z); gives up
// after GiveUpTime of frame time summed per squad tick.
class GroupAI_Move : public GroupAI_Task {
 public:
  static void Describe(engine::Fields<GroupAI_Move>& f);
  float speed = 1;
  float angularSpeed = 1;
  float arriveDistance = 0.2f;
  float GiveUpTime = 3;
  bool updateRotation = true;
  bool IsGoStraight = false;
  bool IsRandomTargetPos = false;
  int32_t MinAngleTargetRange = 0;
  int32_t MaxAngleTargetRange = 0;
  float TargetMinRangeRadius = 0;
  float TargetMaxRangeRadius = 0;
  engine::Vec3 targetPosition{0};
  engine::Vec3 LocalRandomPos{0};
  engine::Ref<engine::Animator> SelfAnimator;
  engine::Ref<engine::NavAgent> m_NavMesh;
  float updateTime = 0;

  GroupAITaskType TaskType() const override { return GroupAITaskType::GroupAITaskType_Move; }
  void OnAwake() override;
  void OnTaskStart() override;
  void OnStop() override { Stop(); }
  void OnPaush() override;
  void OnReStart() override;
  void ChangeTarget(BaseController* target) override;
  void OnEnd() override {}
  GroupAITaskStatus OnUpdate() override;
  virtual bool HasArrived() const;

  // Queries for subclasses.
  bool HasPathLongerThanArrive() const;
  bool NearestMeshPoint(engine::Vec3 from, engine::Vec3& out) const;
  engine::Vec3 SideBySidePosition() const;

 protected:
  engine::Vec3 GetTargetPos() const;
  void GoTo(engine::Vec3 p);
  void Stop();
  void SetRotationFlags();
  void SetSpeedParameter(float value);
  bool OnMesh() const;
  // The steps of a start from the agent's resuming on.
  void Resume(bool newOffset);
};

// Walks up to the target and attacks with AttackSkillID within AttackDis; runs
// until the squad's task changes.
class GroupAI_MoveAndAttack : public GroupAI_Move {
 public:
  static void Describe(engine::Fields<GroupAI_MoveAndAttack>& f);
  uint32_t AttackSkillID = 0;
  float AttackDis = 0;
  GroupAITaskType TaskType() const override { return GroupAITaskType::GroupAITaskType_MoveAndAttack; }
  GroupAITaskStatus OnUpdate() override;
};

// Casts SkillID at the target on start; runs until the squad's task changes.
class GroupAI_UseSkill_1 : public GroupAI_Task {
 public:
  static void Describe(engine::Fields<GroupAI_UseSkill_1>& f);
  uint32_t SkillID = 0;
  GroupAITaskType TaskType() const override { return GroupAITaskType::GroupAITaskType_UseSkill_1; }
  void OnTaskStart() override;
  void OnEnd() override;
  GroupAITaskStatus OnUpdate() override { return GroupAITaskStatus::Running; }
};

class GroupAI_UseSkill_2 : public GroupAI_Task {
 public:
  static void Describe(engine::Fields<GroupAI_UseSkill_2>& f);
  GroupAITaskType TaskType() const override { return GroupAITaskType::GroupAITaskType_UseSkill_2; }
};

class GroupAI_UseSkill_3 : public GroupAI_Task {
 public:
  static void Describe(engine::Fields<GroupAI_UseSkill_3>& f);
  GroupAITaskType TaskType() const override { return GroupAITaskType::GroupAITaskType_UseSkill_3; }
};

}  // namespace GroupAI
