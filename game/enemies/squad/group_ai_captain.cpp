/*
 * Leads a squad: it keeps the soldiers, draws one of them as captain, and hands all living ones a
 * shared target and task. Tick steps the soldiers' tasks alone; VariantTick also runs the skill
 * clock and, each FrameTime, lets FindEnemy choose before the step. The choice is kept in
 * CurrentTaskType, and a soldier whose task has ended passes through Idle and takes it up again on
 * a later step. InitCaptain must run first, since it fills the targets that distances are measured
 * to. Without a captain nothing is stepped.
 */
#include "game/enemies/squad/group_ai_captain.h"

#include <algorithm>

#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/core/blog.h"
#include "game/core/scene_mgr.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/squad/group_ai_task.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"

namespace GroupAI {

namespace {
using Type = GroupAITaskType;
bool Living(const EnemyController* e) { return e && e->IsAlive; }
}  // namespace

void GroupAICaptain::Describe(engine::Fields<GroupAICaptain>& f) {
  f.Base<engine::Component>();
  f.Add("FrameTime", &GroupAICaptain::FrameTime);
  f.Add("TargetType", &GroupAICaptain::TargetType);
}

void GroupAICaptain::InitCaptain() {
  updateTime = 0;
  Targets.clear();
  if (TargetType == GroupAITargetType::TargetType_Player) {
    MainPlayerLogic* player = SceneMgr::I().MainPlayer<MainPlayerLogic>();
    // With no player or no car the target list stays empty; NearestTarget then fails and the
    // variants choose nothing.
    if (NewCarController* car = player ? player->_CarController() : nullptr) Targets.emplace_back(car);
  }
  // A ViewDistance of 0 or less starts the squad at once; otherwise it waits for its captain to
  // come within that distance.
  IsEnableGroupAI = ViewDistance <= 0;
}

bool GroupAICaptain::HasSoldier(const EnemyController* enemy) const {
  return std::any_of(Soldiers.begin(), Soldiers.end(), [enemy](const auto& s) { return s.Get() == enemy; });
}

// Null, dead and already listed enemies are ignored. The soldier joins the list before the captain
// is drawn, because SetCaptain draws from that list and tells every soldier in it the result.
void GroupAICaptain::AddSoldier(EnemyController* enemy) {
  if (!Living(enemy) || HasSoldier(enemy)) return;
  Soldiers.emplace_back(enemy);
  if (!CaptainController)
    SetCaptain();
  else
    enemy->GroupAICaptain = CaptainController;
  // A newcomer starts idle; the next squad step gives it the current task.
  enemy->ChangeAITask(Type::GroupAITaskType_Idle);
}

void GroupAICaptain::RemoveSoldier(EnemyController* enemy) {
  if (!enemy) return;
  if (HasSoldier(enemy)) {
    // Erased before the new draw, so the leaver cannot be picked as captain again.
    std::erase_if(Soldiers, [enemy](const auto& s) { return s.Get() == enemy; });
    if (CaptainController.Get() == enemy) SetCaptain();
  }
  enemy->ChangeAITask(Type::GroupAITaskType_Idle);
}

void GroupAICaptain::SetCaptain() {
  // Soldiers whose objects are gone no longer count.
  std::erase_if(Soldiers, [](const auto& s) { return !s; });
  if (Soldiers.empty()) {
    CaptainController.Reset();
    return;
  }
  // The upper bound is exclusive: three soldiers give 0, 1 or 2. The empty list has already
  // returned above.
  const int i = app().random().Range(0, static_cast<int>(Soldiers.size()));
  CaptainController = Soldiers[static_cast<size_t>(i)];
  for (const auto& soldier : Soldiers)
    if (EnemyController* s = soldier.Get()) s->GroupAICaptain = CaptainController;
}

void GroupAICaptain::SetSoldiersTarget(BaseController* target) {
  // By index: a task's switch may reach code that adds soldiers.
  for (size_t i = 0; i < Soldiers.size(); ++i)
    if (EnemyController* s = Soldiers[i].Get(); Living(s)) s->SetAITaskTarget(target);
  CurrentTarget = target;
}

void GroupAICaptain::ChangeTaskType(GroupAITaskType type) {
  // FindEnemy repeats its choice on each pass; without this test every pass would switch the
  // soldiers' tasks anew.
  if (type == CurrentTaskType) return;
  CurrentTaskType = type;
  for (size_t i = 0; i < Soldiers.size(); ++i)
    if (EnemyController* s = Soldiers[i].Get(); Living(s)) s->ChangeAITask(type);
}

// Distance counts only until the squad first wakes. After that IsEnableGroupAI answers true, even
// if the target moves out of range.
bool GroupAICaptain::IsCaptainViewTarget() const {
  if (IsEnableGroupAI) return true;
  const BaseController* target = Targets.empty() ? nullptr : Targets.front().Get();
  const EnemyController* captain = CaptainController.Get();
  if (!target || !captain) return false;
  return engine::math::Distance(target->GetObjectPosition(), captain->GetObjectPosition()) <= ViewDistance;
}

// Keeps this object on the captain's position, which is where NearestTarget measures from.
void GroupAICaptain::UpdateCaptainPosition() {
  if (const EnemyController* captain = CaptainController.Get()) transform().SetPosition(captain->GetObjectPosition());
}

void GroupAICaptain::SquadStep() {
  if (!CaptainController || !IsCaptainViewTarget()) return;
  IsEnableGroupAI = true;
  // By index and re-reading the length: ending a skill may flush summons that join.
  for (size_t i = 0; i < Soldiers.size(); ++i) {
    EnemyController* soldier = Soldiers[i].Get();
    if (!soldier) continue;
    GroupAI_Task* current = soldier->GetCurrentTask();
    // A soldier with no task counts as not idle and goes through UpdateAITask.
    const bool idle = current && current->TaskType() == Type::GroupAITaskType_Idle;
    if (!idle) {
      switch (soldier->UpdateAITask()) {
        // A finished task is not restarted in the same step. A Move that succeeds now becomes
        // Idle, and the next step's idle branch issues CurrentTaskType again.
        case GroupAITaskStatus::Failure:
        case GroupAITaskStatus::Success: soldier->ChangeAITask(Type::GroupAITaskType_Idle); break;
        // An error is only logged: the soldier keeps its task and is updated again next step.
        case GroupAITaskStatus::Error: BLog::LogError("群体AI错误 怪物名称:" + soldier->gameObject().name()); break;
        default: break;
      }
    } else if (CurrentTaskType != Type::GroupAITaskType_Idle) {
      soldier->ChangeAITask(CurrentTaskType);
    }
  }
  UpdateCaptainPosition();
}

void GroupAICaptain::Tick() { SquadStep(); }

void GroupAICaptain::VariantTick() {
  if (!CaptainController) return;
  // The squads were tuned with the physics step added on every frame.
  const float step = world().clock().physicsStep;
  updateTime += step;
  // Runs on every call, ahead of the FrameTime gate, so skill times are not rounded to the
  // decision interval.
  StepSkillClock(step);
  if (updateTime < FrameTime) return;
  // Any excess over FrameTime is dropped. With FrameTime 0.5 and a step of 0.125, every fourth
  // call decides.
  updateTime = 0;
  // Choosing comes first, so the step below already works with the new task.
  FindEnemy();
  SquadStep();
}

// On false, target and distance are left untouched.
bool GroupAICaptain::NearestTarget(BaseController*& target, float& distance) {
  // Must come before the sort, whose comparison dereferences every entry.
  std::erase_if(Targets, [](const auto& t) { return !t; });
  if (Targets.empty()) return false;
  const engine::Vec3 here = transform().position();
  if (Targets.size() > 1)
    std::stable_sort(Targets.begin(), Targets.end(), [here](const auto& a, const auto& b) {
      return engine::math::Distance(here, a->GetObjectPosition()) <
             engine::math::Distance(here, b->GetObjectPosition());
    });
  target = Targets.front().Get();
  distance = engine::math::Distance(here, target->GetObjectPosition());
  return true;
}

// The target goes first, so a task that starts on the switch already has it. It is handed over
// even when the task stays the same, which lets a running task follow a change of nearest target.
void GroupAICaptain::Choose(BaseController* target, GroupAITaskType task) {
  SetSoldiersTarget(target);
  ChangeTaskType(task);
}

// ---- variants ---------------------------------------------------------------------

void GroupAICaptainZombie::Describe(engine::Fields<GroupAICaptainZombie>& f) {
  f.Base<GroupAICaptain>();
  f.Add("FindEnemyDistance", &GroupAICaptainZombie::FindEnemyDistance);
  f.Add("AttackEnemyDistance", &GroupAICaptainZombie::AttackEnemyDistance);
}

void GroupAICaptainZombie::FindEnemy() {
  BaseController* target = nullptr;
  float d = 0;
  // With no target left, the last orders stand; the squad is not sent to Idle.
  if (!NearestTarget(target, d)) return;
  // The nearer band is tested first. With AttackEnemyDistance 5 and FindEnemyDistance 20, a target
  // at 5 is attacked, one at 12 approached, and one at 21 dropped.
  if (d <= AttackEnemyDistance)
    Choose(target, Type::GroupAITaskType_MoveAndAttack);
  else if (d <= FindEnemyDistance)
    Choose(target, Type::GroupAITaskType_Move);
  else
    Choose(nullptr, Type::GroupAITaskType_Idle);
}

void GroupAICaptainSplitMonster::Describe(engine::Fields<GroupAICaptainSplitMonster>& f) {
  f.Base<GroupAICaptain>();
  f.Add("FindEnemyDistance", &GroupAICaptainSplitMonster::FindEnemyDistance);
}

void GroupAICaptainSplitMonster::FindEnemy() {
  BaseController* target = nullptr;
  float d = 0;
  if (!NearestTarget(target, d)) return;
  if (d <= FindEnemyDistance)
    Choose(target, Type::GroupAITaskType_Move);
  else
    Choose(nullptr, Type::GroupAITaskType_Idle);
}

void GroupAICaptainFlockShooter::Describe(engine::Fields<GroupAICaptainFlockShooter>& f) {
  f.Base<GroupAICaptain>();
  f.Add("FindEnemyDistance", &GroupAICaptainFlockShooter::FindEnemyDistance);
  f.Add("UseSkillDistance", &GroupAICaptainFlockShooter::UseSkillDistance);
  f.Add("MoveDistance", &GroupAICaptainFlockShooter::MoveDistance);
  f.Add("UseSkillTime", &GroupAICaptainFlockShooter::UseSkillTime);
  f.Add("SkillCD", &GroupAICaptainFlockShooter::SkillCD);
}

void GroupAICaptainFlockShooter::InitCaptain() {
  // This only reports; the squad still starts. With such a value the Used state ends on its next
  // clock step.
  if (SkillCD <= 0) BLog::LogError("GroupAICaptainFlockShooter 群体AI SkillCD必须配置!");
  GroupAICaptain::InitCaptain();
}

// Times two of the three states; Ready waits for FindEnemy to start the skill. With UseSkillTime 2
// and SkillCD 5, Release lasts 2 seconds and Used 5 more, so the skill is ready about 7 seconds
// after it began.
void GroupAICaptainFlockShooter::StepSkillClock(float step) {
  if (UseSkillState == GroupAIUseSkillState::Used) {
    updateCDTime += step;
    if (updateCDTime >= SkillCD) {
      updateCDTime = 0;
      UseSkillState = GroupAIUseSkillState::Ready;
    }
  } else if (UseSkillState == GroupAIUseSkillState::Release) {
    updateSkillTime += step;
    if (updateSkillTime >= UseSkillTime) {
      UseSkillState = GroupAIUseSkillState::Used;
      updateSkillTime = 0;
    }
  }
}

void GroupAICaptainFlockShooter::FindEnemy() {
  BaseController* target = nullptr;
  float d = 0;
  // Out of range, the previous target and task are kept, unlike the other variants, which go idle.
  if (!NearestTarget(target, d) || d > FindEnemyDistance) return;
  // Leaving skill range orders a move in any state, while the skill clock runs on.
  if (d > UseSkillDistance) {
    Choose(target, Type::GroupAITaskType_Move);
    return;
  }
  switch (UseSkillState) {
    case GroupAIUseSkillState::Ready:
      Choose(target, Type::GroupAITaskType_UseSkill_1);
      updateSkillTime = 0;
      updateCDTime = 0;
      UseSkillState = GroupAIUseSkillState::Release;
      break;
    // The skill order stands for the whole release, so a soldier that finishes early is given it
    // again by SquadStep.
    case GroupAIUseSkillState::Release: break;
    case GroupAIUseSkillState::Used:
      // During the cooldown the squad closes in only as far as MoveDistance. With UseSkillDistance
      // 20 and MoveDistance 8, it moves at 12 and idles at 6.
      if (d < MoveDistance)
        Choose(nullptr, Type::GroupAITaskType_Idle);
      else
        Choose(target, Type::GroupAITaskType_Move);
      break;
  }
}

ENGINE_REGISTER_COMPONENT(GroupAICaptain, "GroupAI.GroupAICaptain");
ENGINE_REGISTER_COMPONENT(GroupAICaptainZombie, "GroupAI.GroupAICaptainZombie");
ENGINE_REGISTER_COMPONENT(GroupAICaptainSplitMonster, "GroupAI.GroupAICaptainSplitMonster");
ENGINE_REGISTER_COMPONENT(GroupAICaptainFlockShooter, "GroupAI.GroupAICaptainFlockShooter");

}  // namespace GroupAI
