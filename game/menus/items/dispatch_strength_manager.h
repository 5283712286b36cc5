#pragma once
// Stamina regeneration over real time while the player is out of battle,
// including the time the game was closed, and the countdown the hub shows.
// The countdown is rebuilt from the saved stamp after every start.
#include "game/core/singleton.h"

class DispatchStrengthManager : public BMonoSingleton<DispatchStrengthManager> {
 public:
  static void Describe(engine::Fields<DispatchStrengthManager>& f);

  float CheckTimeInterval = 0;  // seconds between steps (configuration 2)
  float updateTime = 0;         // seconds counted since the last step

  // Catches up now when the player is online, else once he comes online.
  void Init();
  // Pays the stamina earned since the saved stamp.
  void ResetDispatchStrengthTime();
  // One step for `time` elapsed seconds; the remainder beyond whole intervals is dropped.
  void DispatchStrength(float time);
  // Seconds until the next step.
  float GetDispatchTime() const { return CheckTimeInterval - updateTime; }

  void OnStart() override;
  void OnPhysicsStep() override;
};
