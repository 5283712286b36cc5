#pragma once
// A squad's captain: a component on an object of its own that a spawn point
// takes from the pool and keeps as a child. It picks one task for the whole squad
// from how far the player's vehicle is, and drives the task components of every
// soldier through the soldier's task switch (EnemyController::ChangeAITask,
// UpdateAITask, SetAITaskTarget). One soldier, drawn at random, is the captain
// soldier: distances are measured from it and the captain object follows it.
//
// The base captain runs its squad step every frame and never changes the squad's
// task by itself; the variants (zombies, splitters, flock shooters) tick every
// FrameTime of accumulated physics steps and choose the task first.
#include <vector>

#include "engine/base/fields.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "game/enemies/group_ai_types.h"

class BaseController;
class EnemyController;

namespace GroupAI {

enum class GroupAITargetType { TargetType_Player = 0 };

class GroupAICaptain : public engine::Component {
 public:
  static void Describe(engine::Fields<GroupAICaptain>& f);

  // ---- settings
  float FrameTime = 0.5f;
  GroupAITargetType TargetType = GroupAITargetType::TargetType_Player;

  // ---- state
  engine::Ref<EnemyController> CaptainController;  // the captain soldier
  std::vector<engine::Ref<EnemyController>> Soldiers;
  GroupAITaskType CurrentTaskType = GroupAITaskType::GroupAITaskType_Idle;
  float ViewDistance = 0;  // written by the spawn point; 0 or less: awake at once
  std::vector<engine::Ref<BaseController>> Targets;
  float updateTime = 0;
  engine::Ref<BaseController> CurrentTarget;
  bool IsEnableGroupAI = false;

  virtual void InitCaptain();
  virtual void AddSoldier(EnemyController* enemy);
  virtual void RemoveSoldier(EnemyController* enemy);
  virtual void FindEnemy() {}
  virtual void SetCaptain();
  // The per-frame step; the base runs the squad step every frame.
  virtual void Tick();

  void SetSoldiersTarget(BaseController* target);
  void ChangeTaskType(GroupAITaskType type);
  bool IsCaptainViewTarget() const;
  void UpdateCaptainPosition();
  void ClearAllSoldiers() { Soldiers.clear(); }
  bool HasSoldier(const EnemyController* enemy) const;

  // Every soldier's task, once: failed or finished tasks fall back to Idle, idle
  // soldiers take the squad's task; then the captain object follows.
  void SquadStep();

  void OnFrame() override { Tick(); }

 protected:
  // Targets[0] at the front (sorted by distance when there are several) and its
  // distance from the captain object; false without targets.
  bool NearestTarget(BaseController*& target, float& distance);
  // The variants' tick: the clock, then FindEnemy and the squad step every FrameTime.
  void VariantTick();
  virtual void StepSkillClock(float /*step*/) {}
  // Chooses target and task together.
  void Choose(BaseController* target, GroupAITaskType task);
};

class GroupAICaptainZombie : public GroupAICaptain {
 public:
  static void Describe(engine::Fields<GroupAICaptainZombie>& f);
  float FindEnemyDistance = 80;
  float AttackEnemyDistance = 30;
  void FindEnemy() override;
  void Tick() override { VariantTick(); }
};

class GroupAICaptainSplitMonster : public GroupAICaptain {
 public:
  static void Describe(engine::Fields<GroupAICaptainSplitMonster>& f);
  float FindEnemyDistance = 80;
  void FindEnemy() override;
  void Tick() override { VariantTick(); }
};

class GroupAICaptainFlockShooter : public GroupAICaptain {
 public:
  static void Describe(engine::Fields<GroupAICaptainFlockShooter>& f);
  enum class GroupAIUseSkillState { Ready = 0, Release = 1, Used = 2 };
  float FindEnemyDistance = 100;
  float UseSkillDistance = 80;
  float MoveDistance = 30;
  float UseSkillTime = 3;
  float SkillCD = 0;  // must be set in the template
  GroupAIUseSkillState UseSkillState = GroupAIUseSkillState::Ready;
  float updateSkillTime = 0;
  float updateCDTime = 0;
  void InitCaptain() override;
  void FindEnemy() override;
  void Tick() override { VariantTick(); }

 protected:
  void StepSkillClock(float step) override;
};

}  // namespace GroupAI
