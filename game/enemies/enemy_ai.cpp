// How an enemy's AI is switched on and off (behaviour trees, or squad tasks),
// how stuns, freezes and slow-downs reach its trees, agent and animator, and how
// it starts and ends its scripted skills.
#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/behaviour/behaviour_tree.h"
#include "engine/navigation/nav_components.h"
#include "game/combat/buffs/buff_controller.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_neighbours.h"
#include "game/enemies/squad/group_ai_task.h"
#include "game/skills/scripted/skill_base.h"

namespace {
// With no list only group 0 matches; an empty list matches no group.
bool InGroups(int group, const std::vector<int32_t>* groups) {
  if (!groups) return group == 0;
  return std::find(groups->begin(), groups->end(), group) != groups->end();
}
}  // namespace

// A tree switched off hears of it as a pause and then as an end, so its running
// task can put the walk animation away.
void EnemyController::SwitchTrees(bool bEnable, const std::vector<int32_t>* groups, bool allGroups) {
  for (const auto& ref : behaviors) {
    engine::BehaviourTree* tree = ref.Get();
    if (!tree) continue;
    // Switching off ignores the group filter, so trees of every group stop, whatever list was
    // passed.
    if (!bEnable) {
      tree->SetStartWhenEnabled(false);
      tree->Disable(true);
      tree->Disable(false);
      continue;
    }
    if (!allGroups && !InGroups(tree->group(), groups)) continue;
    tree->SetEnabled(true);
    tree->Enable();
    // Runs even for a tree that was already on, so a repeated enable starts its logic over.
    tree->Restart();
  }
}

// While IsPaushAIByEnemyPoint is set the call is dropped whole and IsEnableBehavior keeps its old
// value; the overload with groups lifts that hold. A squad soldier only has the flag changed,
// which IsAITaskPaush reads. Otherwise, enabling restarts group 0 trees alone.
void EnemyController::EnableBehaviors(bool bEnable) {
  if (IsPaushAIByEnemyPoint) return;
  IsEnableBehavior = bEnable;
  if (IsUseGroupEnemyAI) return;
  SwitchTrees(bEnable, nullptr, false);
}

// Unlike the overload above, this one clears the enemy point's hold and also switches the agent.
// Squad soldiers have no trees switched here: IsPaush holds their tasks and the hit box follows
// bEnable.
void EnemyController::EnableBehaviors(bool bEnable, const std::vector<int32_t>* groups) {
  IsPaushAIByEnemyPoint = false;
  IsEnableBehavior = bEnable;
  if (engine::NavAgent* agent = navMeshAgent.Get()) agent->SetEnabled(bEnable);
  if (IsUseGroupEnemyAI) {
    IsPaush = !bEnable;
    EnableHitBox(bEnable);
    return;
  }
  SwitchTrees(bEnable, groups, false);
}

void EnemyController::EnableNavMesh(bool bEnable) {
  if (engine::NavAgent* agent = navMeshAgent.Get()) agent->SetEnabled(bEnable);
  // The agent is switched regardless, but a soldier held by IsPaush keeps its AI state until the
  // groups overload releases it.
  if (!IsPaush) EnableBehaviors(bEnable);
}

void EnemyController::SetMoveSpeedRate(float speedRate, float angular) {
  m_SpeedRate = std::max(speedRate, 0.0f);
  m_AngularSpeedRate = std::max(angular, 0.0f);
  UpdateMoveSpeed();
}

// Speeds are rebuilt from their factors each time, so repeated slows don't compound: SlowSpeed
// 0.5, rate 2 and moveSpeed 3 give 3. Off the mesh nothing is written; the stored factors take
// effect at the next call made on it.
void EnemyController::UpdateMoveSpeed() {
  engine::NavAgent* agent = navMeshAgent.Get();
  if (!agent || !agent->isOnNavMesh()) return;
  agent->SetSpeed(SlowSpeed * m_SpeedRate * moveSpeed);
  agent->SetAngularSpeed(SlowSpeed * m_AngularSpeedRate * angularSpeed);
}

void EnemyController::SetAnimatorSpeed(float speed) {
  if (engine::Animator* a = animator.Get()) a->speed = speed;
  UpdateGPUAnimationSpeed();
}

void EnemyController::StopAgent(bool stopped) {
  engine::NavAgent* agent = navMeshAgent.Get();
  if (agent && agent->isOnNavMesh()) agent->SetStopped(stopped);
}

// value is a factor that replaces the previous slow: 0.5 followed by 0.8 leaves 0.8. With
// IsOnlySlow the animator keeps its pace, and a slow to zero interrupts the running skill unless
// this call ends the effect. Otherwise the animation scales too: aniSpeed 1.2 at 0.5 plays at 0.6.
void EnemyController::SlowDownAction(float value, bool IsOnlySlow, bool IsEnd) {
  if (!IsAlive) return;
  if (IsOnlySlow) {
    if (value <= 0 && !IsEnd) AIBreakSkill();
  } else {
    SetAnimatorSpeed(aniSpeed * value);
  }
  SlowSpeed = value;
  UpdateMoveSpeed();
}

void EnemyController::StunAction(bool IsEnd, bool StopAnimator) {
  if (!IsAlive) return;
  IsDizzy = !IsEnd;
  // UnBreakSkill spares only the skill; the trees and the agent still stop.
  if (!IsEnd && !HasBuff(BuffType::UnBreakSkill)) BreakSkill();
  // IsEnd doubles as the enable flag. All groups are passed, so the end of a stun also starts
  // trees outside group 0.
  if (!IsUseGroupEnemyAI) SwitchTrees(IsEnd, nullptr, true);
  StopAgent(!IsEnd);
  if (StopAnimator) SetAnimatorSpeed(IsEnd ? aniSpeed : 0.0f);
}

// Same as StunAction, except that UnBreakSkill does not protect the current skill.
void EnemyController::StunAndBreakSkillAction(bool IsEnd, bool StopAnimator) {
  if (!IsAlive) return;
  IsDizzy = !IsEnd;
  if (!IsEnd) BreakSkill();
  if (!IsUseGroupEnemyAI) SwitchTrees(IsEnd, nullptr, true);
  StopAgent(!IsEnd);
  if (StopAnimator) SetAnimatorSpeed(IsEnd ? aniSpeed : 0.0f);
}

void EnemyController::FreezeAction(bool IsFreeze) {
  // Set ahead of the early return because squad soldiers freeze through this flag alone, by way of
  // IsAITaskPaush. The agent and animator are not touched here.
  IsDizzy = IsFreeze;
  if (IsUseGroupEnemyAI || !IsAlive) return;
  SwitchTrees(!IsFreeze, nullptr, true);
}

bool EnemyController::AllowToAttack() const { return IsAlive && !HasBuff(BuffType::UnSelect) && !IsRebrith; }

// ---- skills -------------------------------------------------------------------

bool EnemyController::UseSkill(uint32_t SkillID, engine::GameObject* Target) {
  // Only skills listed in the enemy's property can start; any other ID returns false before a
  // lingering skill is returned.
  const std::vector<uint32_t>& skills = _EnemyProperty->SkillIDs;
  if (std::find(skills.begin(), skills.end(), SkillID) == skills.end()) return false;
  EnemyNeighbours::ReturnLingeringSkill(*this);
  return EnemyNeighbours::StartSkill(*this, SkillID, Target);
}

bool EnemyController::IsSkillRelease(uint32_t SkillID) const {
  return CurrentSkill && EnemyNeighbours::SkillIdOf(*CurrentSkill) == SkillID;
}

void EnemyController::BreakSkill() {
  if (!CurrentSkill) return;
  const engine::Ref<Skill::SkillBase> skill = CurrentSkill;
  // Cleared before the skill is ended, so a BreakSkill call made during the ending finds nothing
  // and returns. The local copy still refers to the skill after the reset.
  CurrentSkill.Reset();
  EnemyNeighbours::EndSkill(*skill);
}

// Follows the same order as BreakSkill, but interrupts the skill instead of ending it.
void EnemyController::AIBreakSkill() {
  if (!CurrentSkill) return;
  const engine::Ref<Skill::SkillBase> skill = CurrentSkill;
  CurrentSkill.Reset();
  EnemyNeighbours::InterruptSkill(*skill);
}

void EnemyController::PlayAnimationTrigger(std::string_view Trigger) {
  engine::Animator* a = animator.Get();
  if (!a) return;
  // Clears a trigger still pending from an earlier call before setting it anew.
  a->ResetTrigger(Trigger);
  a->SetTrigger(Trigger);
}

void EnemyController::ResetAnimationTrigger(std::string_view Trigger) {
  if (engine::Animator* a = animator.Get()) a->ResetTrigger(Trigger);
}

void EnemyController::SetBehaviorViewDistance(float distance) {
  // Squad soldiers are skipped; for the rest, only trees that already have the variable receive
  // the distance.
  if (IsUseGroupEnemyAI) return;
  for (const auto& ref : behaviors)
    if (engine::BehaviourTree* tree = ref.Get(); tree && tree->HasVariable("ViewDistance"))
      tree->SetVariable("ViewDistance", distance);
}

// ---- squad AI -------------------------------------------------------------------

bool EnemyController::IsAITaskPaush() const { return IsUseGroupEnemyAI && (IsPaush || IsDizzy || !IsEnableBehavior); }

GroupAI::GroupAI_Task* EnemyController::GetCurrentTask() const { return CurrentAITask.Get(); }

// Returns the first task of the type, or null when there is none or the enemy is not in squad AI.
GroupAI::GroupAI_Task* EnemyController::GetAITaskByType(GroupAI::GroupAITaskType type) const {
  if (!IsUseGroupEnemyAI) return nullptr;
  for (const auto& task : AITasks)
    if (task && EnemyNeighbours::TaskTypeOf(*task) == type) return task.Get();
  return nullptr;
}

void EnemyController::ChangeAITask(GroupAI::GroupAITaskType type) {
  if (!IsUseGroupEnemyAI) return;
  GroupAI::GroupAI_Task* current = CurrentAITask.Get();
  if (current && EnemyNeighbours::TaskTypeOf(*current) == type) return;
  if (IsAITaskPaush()) {
    // Held or dazed, a soldier may only stand.
    if (current && EnemyNeighbours::TaskTypeOf(*current) == GroupAI::GroupAITaskType::GroupAITaskType_Idle) return;
    // The requested type is replaced, not remembered: a soldier asked to change task while dazed
    // goes to Idle, and the caller must ask again afterwards.
    type = GroupAI::GroupAITaskType::GroupAITaskType_Idle;
  }
  if (current) EnemyNeighbours::StopTask(*current);
  if (GroupAI::GroupAI_Task* next = GetAITaskByType(type)) {
    EnemyNeighbours::StartTask(*next);
    CurrentAITask = next;
  }
}

GroupAI::GroupAITaskStatus EnemyController::UpdateAITask() {
  GroupAI::GroupAI_Task* current = CurrentAITask.Get();
  if (!current) return GroupAI::GroupAITaskStatus::Error;
  // A held task is neither stopped nor advanced, so updates carry on with the same task once the
  // hold is lifted.
  if (IsAITaskPaush()) return GroupAI::GroupAITaskStatus::Paush;
  return EnemyNeighbours::UpdateTask(*current);
}

// Every task gets the target, not just the current one, so a later ChangeAITask switches to a task
// that has already been given it.
void EnemyController::SetAITaskTarget(BaseController* target) {
  if (!IsUseGroupEnemyAI) return;
  for (const auto& task : AITasks)
    if (task) EnemyNeighbours::SetTaskTarget(*task, target);
}

void EnemyController::RemoveGroupAI() {
  if (!IsUseGroupEnemyAI) return;
  EnemyNeighbours::LeaveSquad(*this);
}
