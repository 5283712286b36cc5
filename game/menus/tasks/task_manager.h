#pragma once
// The daily tasks: today's list, rebuilt from the task table at the first report
// of a new day, advanced by what the rest of the game reports, and claimed for
// battle-pass experience:
//
//   TaskMananger::I().AddTaskCompleteCount(eTaskSubType::CompoundWeapon, 1);
//
// The saved task record is the manager's only state; it is written right after
// every change.
#include <cstdint>

#include "game/core/singleton.h"

// What was done, as the task table's TaskSubType numbers.
enum class eTaskSubType : int32_t {
  None = 0,
  Login = 1,
  PlayAd = 2,
  UpgradeWeapon = 3,
  UpgradeEquip = 4,
  AddGrowthLevel = 5,
  AddCarExp = 6,
  AddDriverExp = 7,
  PassTreeChallengeScene = 8,
  PassDailyChallengeScene = 9,
  PassCleanScene = 10,
  PassActivityScene = 11,
  CompoundWeapon = 12,
  CompoundEquip = 13,
  PassSmallLevelScene = 14,
  PassAnyLevelScene = 15,
  StartCleanScene = 16,
  StartSmallLevelScene = 17,
  StartAnyLevelScene = 18,
  UseEnergy = 19,
};

class TaskMananger : public BSingleton<TaskMananger> {
 public:
  // On a new day (or the first run) replaces the list with one fresh entry per row.
  void ResetTaskData();
  bool CheckNeedRefresh() const;
  // Advances every task in progress of that kind; a goal reached becomes claimable.
  void AddTaskCompleteCount(eTaskSubType taskSubType, int count);
  // Claims a finished task; true when its experience went to the player.
  bool ReceivedTaskAward(uint32_t taskID);
  // Whether some task of today's list waits to be claimed, and whether there is a list.
  bool HasTaskToReceive() const;
  bool HasTasks() const;
};
