#pragma once
// A flock: a leader enemy and member enemies that move and attack together. The
// leader's tree chases the target (AIFlock), handing each member a destination
// near the leader spread from its neighbours every UpdateTime seconds; it can jump
// next to the target and scatter the members round it (AIFlockTeleport) and hand
// them all a skill (AIFlockUseSkill). Each member carries a FlockAgent, and its
// own tree walks it there (AIFlockSingleCtrl) and casts what it was handed
// (AIFlockSingleUseSkill). Leader and members meet only through FlockAgent.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/fields.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/behaviour/task.h"
#include "engine/behaviour/variables.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/routine.h"

class EnemyController;
namespace engine {
class Animator;
class NavAgent;
}  // namespace engine

class FlockAgent : public engine::Component {
 public:
  static void Describe(engine::Fields<FlockAgent>& f);

  uint32_t UseSkillID = 0;  // the skill to use next; 0 none
  engine::Vec3 TargetPos{0};
  engine::Ref<engine::GameObject> ConditionObj;
  engine::Ref<engine::NavAgent> navMeshAgent;
  bool IsTeleport = false;

  bool IsStop() const { return isStop_; }
  // Also stops (or resumes) the agent when it is active, enabled and on the mesh.
  void SetIsStop(bool stop);
  // True (and nothing done) while the agent is off, already bound there or stopped.
  bool SetDestination(engine::Vec3 point);

  void OnCreate() override;

 private:
  bool isStop_ = false;
};

// The members of one flock, in order, as a tree variable: either listed in the
// tree data, or (written "summons") the leader's living summons that carry an
// agent, read afresh at each use; pooled summons get their agent and trees back
// with every life, members nested in a template would not.
struct SharedFlockAgents {
  std::vector<engine::Ref<FlockAgent>> list;
  bool fromSummons = false;
  // The members now; `leader` is the object whose tree holds the variable.
  std::vector<FlockAgent*> Members(engine::GameObject& leader) const;
};

template <>
struct engine::FieldTraits<SharedFlockAgents> {
  static bool Read(const Value& v, SharedFlockAgents& out, ReadContext& ctx);
  static void Write(const SharedFlockAgents& v, Value& out);
  static void Copy(const SharedFlockAgents& from, SharedFlockAgents& to, CopyContext& ctx);
};

// The separation push of member i: away from the average of its neighbours
// (squared distance below neighborDistance), of length separationDistance.
engine::Vec3 FlockSeparation(const std::vector<FlockAgent*>& agents, size_t i, float neighborDistance,
                             float separationDistance);

class AIFlock : public engine::Task {
 public:
  static void Describe(engine::Fields<AIFlock>& f);
  static void DescribeRoutines(engine::TaskRoutines<AIFlock>& r);
  engine::Shared<float> neighborDistance{10};
  engine::Shared<float> separationDistance{2};
  engine::Shared<engine::Ref<engine::GameObject>> Target;
  engine::Shared<float> StopDistance{0};
  engine::Shared<float> SpeedValue{1};
  engine::Shared<float> AngularSpeedValue{1};
  bool IsSpindle = false;
  engine::Shared<float> StopDisByLeader{10};
  engine::Shared<float> UpdateTime{1};
  float checkTimer = 0;
  engine::Shared<SharedFlockAgents> Agents;
  engine::Ref<engine::NavAgent> navMeshAgent;

  void OnCreated() override;
  engine::TaskStatus OnTick() override;
  void UpdateMembers();
  engine::Routine ExcuteSpindle();
};

class AIFlockTeleport : public engine::Task {
 public:
  static void Describe(engine::Fields<AIFlockTeleport>& f);
  engine::Shared<engine::Ref<engine::GameObject>> Target;
  engine::Shared<float> MinAngleTargetRange{0};
  engine::Shared<float> MaxAngleTargetRange{360};
  engine::Shared<float> TargetMinRangeRadius{5};
  engine::Shared<float> TargetMaxRangeRadius{10};
  engine::Shared<float> MinSingleAgentTeleportRangeRadius{10};
  engine::Shared<float> MaxSingleAgentTeleportRangeRadius{15};
  engine::Shared<bool> IsTakeRandomPoint{true};
  engine::Shared<engine::Vec3> targetPosition;
  engine::Shared<SharedFlockAgents> Agents;
  engine::Vec3 randomLocalPosition{0};
  engine::Ref<engine::NavAgent> navMeshAgent;
  bool IsGetPoint = true;

  void OnCreated() override;
  void OnStart() override;
  engine::TaskStatus OnTick() override;
  engine::Vec3 MemberTeleportPoint();
};

class AIFlockUseSkill : public engine::Task {
 public:
  static void Describe(engine::Fields<AIFlockUseSkill>& f);
  engine::Shared<SharedFlockAgents> Agents;
  engine::Shared<engine::Ref<engine::GameObject>> Target;
  engine::Shared<int> SkillID{0};
  void OnStart() override;
  engine::TaskStatus OnTick() override { return engine::TaskStatus::Success; }
};

class AIFlockSingleCtrl : public engine::Task {
 public:
  static void Describe(engine::Fields<AIFlockSingleCtrl>& f);
  engine::Ref<FlockAgent> agent;
  engine::Shared<float> ConditionDis{0};
  engine::Shared<float> SpeedValue{1};
  engine::Shared<float> AngularSpeed{360};
  engine::Shared<engine::Ref<engine::GameObject>> AniTarget;
  std::string AniParameter = "Speed";
  float AniValue = 1;
  engine::Ref<engine::Animator> animator;

  void OnCreated() override;
  engine::TaskStatus OnTick() override;
};

class AIFlockSingleUseSkill : public engine::Task {
 public:
  static void Describe(engine::Fields<AIFlockSingleUseSkill>& f);
  engine::Shared<engine::Ref<engine::GameObject>> UseSkillObject;
  engine::Ref<FlockAgent> agent;
  engine::Ref<EnemyController> enemy;
  bool bSuccess = false;
  bool bUseSkill = false;
  void OnStart() override;
  engine::TaskStatus OnTick() override;
};
