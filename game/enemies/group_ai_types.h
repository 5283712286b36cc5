#pragma once
// The task kinds and results of squad AI, shared by the enemy's task switch and
// the squad's tasks.
namespace GroupAI {

enum class GroupAITaskType {
  GroupAITaskType_None = 0,
  GroupAITaskType_Birth = 1,
  GroupAITaskType_Idle = 2,
  GroupAITaskType_Move = 3,
  GroupAITaskType_MoveAndAttack = 4,
  GroupAITaskType_UseSkill_1 = 5,
  GroupAITaskType_UseSkill_2 = 6,
  GroupAITaskType_UseSkill_3 = 7,
};

enum class GroupAITaskStatus { Error = -1, Inactive = 0, Failure = 1, Success = 2, Running = 3, Paush = 4 };

}  // namespace GroupAI
