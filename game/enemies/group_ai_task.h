#pragma once
// A squad soldier's task: a component on the enemy's object that its squad's
// captain switches on through the enemy (EnemyController::ChangeAITask) and
// updates each tick. The base does nothing and succeeds at once.
#include "engine/base/fields.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "game/enemies/group_ai_types.h"

class BaseController;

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
};

}  // namespace GroupAI
