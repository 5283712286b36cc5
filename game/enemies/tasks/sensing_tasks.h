#pragma once
// The enemy tree's tasks that look for the player's vehicle and that start,
// break and end skills, or end the enemy itself. Each tick of those marked so
// first waits while the game is paused.
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/behaviour/task.h"
#include "engine/behaviour/variables.h"
#include "engine/scene/game_object.h"

class EnemyController;
namespace engine {
class NavAgent;
}

// Is the player's vehicle in view (and, when asked, reachable)? Writes it into
// ReturnedObject. Inactive (neither success nor failure) while there is none.
class AIFindEnemy : public engine::Task {
 public:
  static void Describe(engine::Fields<AIFindEnemy>& f);
  engine::Shared<engine::Ref<engine::GameObject>> ReturnedObject;
  engine::Shared<float> viewDistance{15};
  engine::Shared<bool> IsContinueSearching{false};
  engine::Shared<bool> IsLockEnemy{false};
  engine::Shared<bool> IsFindPath{false};
  bool bFindObject = false;  // found once; never cleared
  engine::Ref<engine::NavAgent> navMeshAgent;

  void OnStart() override;
  engine::TaskStatus OnTick() override;
};

// Is a live hostile unit with the tag within reach? Searched once, when the task
// starts; the enemy's own object, the player's combat actor (found through its
// hit box) or a destructible object goes into ReturnObject.
class AIFindEnemyEx : public engine::Task {
 public:
  static void Describe(engine::Fields<AIFindEnemyEx>& f);
  engine::Shared<engine::Ref<engine::GameObject>> ReturnObject;
  engine::Shared<float> CheckDistance{10};
  engine::Shared<std::vector<std::string>> EnemyLayerMask;  // layer names
  engine::Shared<std::string> EnemyTag;
  bool bFind = false;

  void OnStart() override;
  engine::TaskStatus OnTick() override;
};

// Starts a skill of the own enemy at the target; running while it runs.
class AIUseSkill : public engine::Task {
 public:
  static void Describe(engine::Fields<AIUseSkill>& f);
  engine::Shared<engine::Ref<engine::GameObject>> UseSkillObject;
  engine::Shared<engine::Ref<engine::GameObject>> TargetObject;
  engine::Shared<int> SkillID{0};
  engine::Ref<EnemyController> Enemy;
  bool bSuccess = false;  // this start's use succeeded

  void OnStart() override;
  engine::TaskStatus OnTick() override;
};

// Breaks off the named enemy's skill.
class AIBreakSkill : public engine::Task {
 public:
  static void Describe(engine::Fields<AIBreakSkill>& f);
  engine::Shared<engine::Ref<engine::GameObject>> UseSkillObject;
  void OnStart() override;
  engine::TaskStatus OnTick() override { return engine::TaskStatus::Success; }
};

// The named enemy dies (a bomber's blast, a split's end).
class AISuicide : public engine::Task {
 public:
  static void Describe(engine::Fields<AISuicide>& f);
  engine::Shared<engine::Ref<engine::GameObject>> SuicideObject;
  void OnStart() override;
  engine::TaskStatus OnTick() override { return engine::TaskStatus::Success; }
};
