/*
 * Carries out what a squad soldier is doing at the moment: waiting out its birth, idling, walking,
 * walking and attacking, or casting a skill. OnCreate finds the enemy on the same object, and the
 * tasks then act through that Self towards the squad's Target. OnTaskStart sets a task going, and
 * OnUpdate reports Running, Success or Failure. The moving tasks share one nav agent: Resume
 * starts it, GoTo re-aims it and Stop halts it, and starting or stopping also changes the
 * animator's Speed parameter and the enemy's speed rate.
 */
#include "game/enemies/squad/group_ai_task.h"

#include "engine/animation/animator.h"
#include "engine/navigation/nav_components.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/core/blog.h"
#include "game/data/tables.h"
#include "game/enemies/enemy_controller.h"

namespace GroupAI {

void GroupAI_Task::Describe(engine::Fields<GroupAI_Task>& f) { f.Base<engine::Component>(); }

// Self has to be set before OnAwake runs, because the overrides read the enemy through Enemy().
void GroupAI_Task::OnCreate() {
  Self = gameObject().GetComponent<EnemyController>();
  OnAwake();
}

// Gives null when Self is empty or is another kind of controller, so callers check the result.
EnemyController* GroupAI_Task::Enemy() const { return dynamic_cast<EnemyController*>(Self.Get()); }

// ---- birth ---------------------------------------------------------------------------

void GroupAI_Brith::Describe(engine::Fields<GroupAI_Brith>& f) { f.Base<GroupAI_Task>(); }

void GroupAI_Brith::OnAwake() {
  const EnemyController* enemy = Enemy();
  const TableNpc* row = enemy && enemy->_EnemyProperty ? enemy->_EnemyProperty->m_EnemyCfg : nullptr;
  // A missing enemy, property or table row gives 0, which OnUpdate takes as no wait at all.
  BrithTime = row ? row->RebrithDuration : 0;
}

GroupAITaskStatus GroupAI_Brith::OnUpdate() {
  if (BrithTime <= 0) return GroupAITaskStatus::Success;
  // Each call adds one physics step, however long ago the last call was. With a step of 0.02 and a
  // BrithTime of 1 the wait takes about 50 calls.
  updateTime += world().clock().physicsStep;
  return updateTime >= BrithTime ? GroupAITaskStatus::Success : GroupAITaskStatus::Running;
}

void GroupAI_Idle::Describe(engine::Fields<GroupAI_Idle>& f) { f.Base<GroupAI_Task>(); }

// ---- move ------------------------------------------------------------------------------

void GroupAI_Move::Describe(engine::Fields<GroupAI_Move>& f) {
  // Only the settings are listed; run-time state such as targetPosition, LocalRandomPos and
  // updateTime is left out.
  f.Base<GroupAI_Task>();
  f.Add("speed", &GroupAI_Move::speed);
  f.Add("angularSpeed", &GroupAI_Move::angularSpeed);
  f.Add("arriveDistance", &GroupAI_Move::arriveDistance);
  f.Add("GiveUpTime", &GroupAI_Move::GiveUpTime);
  f.Add("updateRotation", &GroupAI_Move::updateRotation);
  f.Add("IsGoStraight", &GroupAI_Move::IsGoStraight);
  f.Add("IsRandomTargetPos", &GroupAI_Move::IsRandomTargetPos);
  f.Add("MinAngleTargetRange", &GroupAI_Move::MinAngleTargetRange);
  f.Add("MaxAngleTargetRange", &GroupAI_Move::MaxAngleTargetRange);
  f.Add("TargetMinRangeRadius", &GroupAI_Move::TargetMinRangeRadius);
  f.Add("TargetMaxRangeRadius", &GroupAI_Move::TargetMaxRangeRadius);
}

void GroupAI_Move::OnAwake() {
  if (const EnemyController* enemy = Enemy()) SelfAnimator = enemy->GetAnimator();
}

bool GroupAI_Move::OnMesh() const {
  const engine::NavAgent* agent = m_NavMesh.Get();
  return agent && agent->isOnNavMesh();
}

void GroupAI_Move::SetSpeedParameter(float value) {
  if (engine::Animator* animator = SelfAnimator.Get()) animator->SetFloat("Speed", value);
}

void GroupAI_Move::SetRotationFlags() {
  if (engine::NavAgent* agent = m_NavMesh.Get()) agent->SetUpdatesRotation(updateRotation);
}

// Without a target this logs an error and returns the origin, which a caller cannot tell from a
// real position; OnTaskStart and OnReStart therefore check Target first.
engine::Vec3 GroupAI_Move::GetTargetPos() const {
  const BaseController* target = Target.Get();
  if (!target) {
    BLog::LogError("AI GetTargetPos Target is null! object:" + gameObject().name());
    return engine::Vec3(0);
  }
  const engine::Vec3 to = target->GetObjectPosition();
  // Going straight takes precedence over the random offset. A soldier at x 4 with a target at x 9,
  // z 50 heads for x 4, z 50 at its own height.
  if (IsGoStraight) {
    const engine::Vec3 own = Self ? Self->GetObjectPosition() : transform().position();
    return {own.x, own.y, to.z};
  }
  return IsRandomTargetPos ? to + LocalRandomPos : to;
}

void GroupAI_Move::GoTo(engine::Vec3 p) {
  engine::NavAgent* agent = m_NavMesh.Get();
  // An unchanged destination returns before SetStopped, so GoTo alone does not wake a stopped
  // agent whose target stands still. Resume clears the stop itself for that reason.
  if (!agent || agent->destination() == p) return;
  agent->SetStopped(false);
  agent->SetDestination(p);
}

void GroupAI_Move::Stop() {
  SetSpeedParameter(0);
  SetRotationFlags();
  if (Self) Self->SetMoveSpeedRate(1, 1);
  if (engine::NavAgent* agent = m_NavMesh.Get(); agent && agent->hasPath()) agent->SetStopped(true);
}

// The agent is used here without a null check, so callers must have passed OnMesh() first. A start
// asks for a new offset; a restart passes false and keeps the old one, so the soldier goes on to
// the same spot beside the target.
void GroupAI_Move::Resume(bool newOffset) {
  if (engine::NavAgent* agent = m_NavMesh.Get(); agent->IsActiveAndEnabled()) agent->SetStopped(false);
  SetRotationFlags();
  if (Self) Self->SetMoveSpeedRate(speed, angularSpeed);
  if (newOffset && IsRandomTargetPos) {
    engine::Random& random = app().random();
    const int angle = MinAngleTargetRange == MaxAngleTargetRange
                          ? MinAngleTargetRange
                          : random.Range(MinAngleTargetRange, MaxAngleTargetRange);
    const float r = random.Range(TargetMinRangeRadius, TargetMaxRangeRadius);
    // The offset is added to the target's position as it is and does not turn with the target's
    // facing. Angle 0 and radius 5 give a point 5 units along the forward axis from the target.
    LocalRandomPos = engine::math::AngleAxis(static_cast<float>(angle), transform().up()) * engine::math::Forward() * r;
  }
  targetPosition = GetTargetPos();
  SetSpeedParameter(speed);
  GoTo(targetPosition);
  // Every start or restart gets the full GiveUpTime again.
  updateTime = 0;
}

void GroupAI_Move::OnTaskStart() {
  // The agent is looked up at the first start and kept for later ones.
  if (!m_NavMesh)
    if (const EnemyController* enemy = Enemy()) m_NavMesh = enemy->GetNavMeshAgent();
  if (!OnMesh() || !Target) return;
  Resume(true);
}

void GroupAI_Move::OnPaush() {
  IsPaush = true;
  Stop();
}

void GroupAI_Move::OnReStart() {
  // The flag is cleared even when the checks below stop the restart, so OnUpdate does not try
  // again on its next call.
  IsPaush = false;
  if (!OnMesh() || !Target) return;
  Resume(false);
}

// Re-aims at once instead of waiting for the next update. The give-up clock and the random offset
// carry over.
void GroupAI_Move::ChangeTarget(BaseController* target) {
  Target = target;
  targetPosition = GetTargetPos();
  GoTo(targetPosition);
}

bool GroupAI_Move::HasArrived() const {
  const engine::Vec3 own = Self ? Self->GetObjectPosition() : transform().position();
  return engine::math::Distance(targetPosition, own) <= arriveDistance;
}

GroupAITaskStatus GroupAI_Move::OnUpdate() {
  if (IsPaush) OnReStart();
  if (!OnMesh()) {
    Stop();
    return GroupAITaskStatus::Failure;
  }
  // Arrival is tested against the position stored by the previous step, before it is refreshed
  // below. It also comes before the clock, so a soldier that arrives on its last update still
  // succeeds.
  if (HasArrived()) {
    Stop();
    return GroupAITaskStatus::Success;
  }
  updateTime += world().clock().frameTime;
  if (updateTime >= GiveUpTime) return GroupAITaskStatus::Failure;
  targetPosition = GetTargetPos();
  GoTo(targetPosition);
  return GroupAITaskStatus::Running;
}

bool GroupAI_Move::HasPathLongerThanArrive() const {
  const engine::NavAgent* agent = m_NavMesh.Get();
  return agent && agent->hasPath() && agent->remainingDistance() > arriveDistance;
}

bool GroupAI_Move::NearestMeshPoint(engine::Vec3 from, engine::Vec3& out) const {
  const engine::NavAgent* agent = m_NavMesh.Get();
  if (!agent) return false;
  // The search reaches twice the agent's height from the given point; when nothing is found, out
  // keeps its old value.
  auto point = app().Service<engine::Navigation>().FindNearestPoint(from, agent->height * 2);
  if (!point) return false;
  out = *point;
  return true;
}

engine::Vec3 GroupAI_Move::SideBySidePosition() const {
  const BaseController* target = Target.Get();
  if (!target) return engine::Vec3(0);
  const engine::Vec3 to = target->GetObjectPosition();
  const EnemyController* enemy = Enemy();
  const EnemyController* captain = enemy ? enemy->GroupAICaptain.Get() : nullptr;
  // The captain itself, or a soldier without one, goes for the target's own position.
  if (!captain || captain == enemy) return to;
  return {captain->GetObjectPosition().x - enemy->GetObjectPosition().x + to.x, to.y, to.z};
}

// ---- move and attack --------------------------------------------------------------------

void GroupAI_MoveAndAttack::Describe(engine::Fields<GroupAI_MoveAndAttack>& f) {
  f.Base<GroupAI_Move>();
  f.Add("AttackSkillID", &GroupAI_MoveAndAttack::AttackSkillID);
  f.Add("AttackDis", &GroupAI_MoveAndAttack::AttackDis);
}

GroupAITaskStatus GroupAI_MoveAndAttack::OnUpdate() {
  if (IsPaush) OnReStart();
  if (!OnMesh()) {
    Stop();
    return GroupAITaskStatus::Failure;
  }
  // While the skill is being released nothing below runs, so the soldier neither sets off again
  // nor casts a second time.
  if (Self && Self->IsSkillRelease(AttackSkillID)) return GroupAITaskStatus::Running;
  const engine::Vec3 own = Self ? Self->GetObjectPosition() : transform().position();
  // The range is measured to the point being walked to, not always to the target itself. With
  // IsGoStraight only the gap along z counts: a target 20 to the side and 5 ahead is 5 away.
  if (engine::math::Distance(GetTargetPos(), own) <= AttackDis) {
    if (AttackSkillID != 0 && Self && Target) {
      Stop();
      Self->UseSkill(AttackSkillID, Target->GetObject());
    }
  } else if (m_NavMesh->isStopped()) {
    // The agent is still halted from an attack and the target has moved out of range. A full
    // restart is needed, since Stop also reset the speed rate.
    OnReStart();
  } else {
    // Stop zeroes the Speed parameter even if the agent had no path and was not marked as stopped,
    // so it is set again here.
    SetSpeedParameter(speed);
    targetPosition = GetTargetPos();
    GoTo(targetPosition);
  }
  return GroupAITaskStatus::Running;
}

// ---- skills -----------------------------------------------------------------------------

void GroupAI_UseSkill_1::Describe(engine::Fields<GroupAI_UseSkill_1>& f) {
  f.Base<GroupAI_Task>();
  f.Add("SkillID", &GroupAI_UseSkill_1::SkillID);
}

void GroupAI_UseSkill_1::OnTaskStart() {
  if (SkillID == 0) BLog::LogError("群体AI:GroupAI_UseSkill_1 SkillID无效");
  if (Self && Target) Self->UseSkill(SkillID, Target->GetObject());
}

// Runs whether or not OnTaskStart had a target to cast at, as only Self is checked.
void GroupAI_UseSkill_1::OnEnd() {
  if (Self) Self->OnSkillEnd();
}

// This task and the next do not override OnUpdate, so they succeed on their first update.
void GroupAI_UseSkill_2::Describe(engine::Fields<GroupAI_UseSkill_2>& f) { f.Base<GroupAI_Task>(); }
void GroupAI_UseSkill_3::Describe(engine::Fields<GroupAI_UseSkill_3>& f) { f.Base<GroupAI_Task>(); }

ENGINE_REGISTER_COMPONENT(GroupAI_Brith, "GroupAI.GroupAI_Brith");
ENGINE_REGISTER_COMPONENT(GroupAI_Idle, "GroupAI.GroupAI_Idle");
ENGINE_REGISTER_COMPONENT(GroupAI_Move, "GroupAI.GroupAI_Move");
ENGINE_REGISTER_COMPONENT(GroupAI_MoveAndAttack, "GroupAI.GroupAI_MoveAndAttack");
ENGINE_REGISTER_COMPONENT(GroupAI_UseSkill_1, "GroupAI.GroupAI_UseSkill_1");
ENGINE_REGISTER_COMPONENT(GroupAI_UseSkill_2, "GroupAI.GroupAI_UseSkill_2");
ENGINE_REGISTER_COMPONENT(GroupAI_UseSkill_3, "GroupAI.GroupAI_UseSkill_3");

}  // namespace GroupAI
