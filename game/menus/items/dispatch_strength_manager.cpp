/*
 * Hands out stamina in whole intervals, both during play and for time spent away. Physics steps
 * advance updateTime outside battle, while Init measures the time since the saved stamp once the
 * player is online. Both ways lead to DispatchStrength, which caps the gain, renews the stamp,
 * saves and calls Init again.
 */
#include "game/menus/items/dispatch_strength_manager.h"

#include <algorithm>

#include "engine/scene/world.h"
#include "game/core/config_values.h"
#include "game/core/scene_mgr.h"
#include "game/data/server_data_manager.h"
#include "game/data/server_time_manager.h"
#include "game/menus/items/player_calls.h"

ENGINE_REGISTER_COMPONENT(DispatchStrengthManager, "DispatchStrengthManager");

namespace {
float IntervalSeconds() {
  return static_cast<float>(GameConfigs::Current().GetInt(GameConfigs::kStaminaRefillSeconds));
}
}  // namespace

void DispatchStrengthManager::Describe(engine::Fields<DispatchStrengthManager>& f) {
  f.Add("CheckTimeInterval", &DispatchStrengthManager::CheckTimeInterval);
  f.Add("updateTime", &DispatchStrengthManager::updateTime);
}

// The countdown is left as the hub's catch-up restored it from the saved stamp,
// which runs before the first start.
void DispatchStrengthManager::OnStart() { CheckTimeInterval = IntervalSeconds(); }

void DispatchStrengthManager::OnPhysicsStep() {
  const SceneBase* mode = SceneMgr::I().CurrentScene();
  // Battle scenes hold the countdown where it is.
  if (mode && mode->IsBattleScene()) return;
  updateTime += world().clock().physicsStep;
  if (CheckTimeInterval <= 0 || updateTime < CheckTimeInterval) return;
  updateTime = 0;
  DispatchStrength(CheckTimeInterval);
}

void DispatchStrengthManager::Init() {
  ServerTimeManager& time = ServerTimeManager::I();
  if (time.IsPlayerOnLine()) {
    ResetDispatchStrengthTime();
    return;
  }
  engine::Ref<DispatchStrengthManager> self(this);
  time.BeginCheckPlayerOnLine([self](bool online) {
    // The answer may come after this component is gone, so the reference is tested too.
    if (online && self) self->ResetDispatchStrengthTime();
  });
}

void DispatchStrengthManager::ResetDispatchStrengthTime() {
  auto& player = ServerDataManager::I().MainPlayerData();
  if (!player.IsNeedDisPatchStrength()) return;
  const int64_t now = ServerTimeManager::I().GetCurrentTimeStamp();
  if (player.LastDispatchStrengthTimeStamp <= 0) {
    // With no stamp yet, counting starts now: elapsed is 0 and nothing is handed out.
    player.LastDispatchStrengthTimeStamp = now;
    player.SaveData();
  }
  // Init can run before OnStart, when the interval is still 0.
  if (CheckTimeInterval == 0) CheckTimeInterval = IntervalSeconds();
  // Stamps are subtracted whole before they become seconds in a float.
  const float elapsed = static_cast<float>(now - player.LastDispatchStrengthTimeStamp);
  if (elapsed > CheckTimeInterval)
    DispatchStrength(elapsed);
  else
    updateTime = elapsed;
}

void DispatchStrengthManager::DispatchStrength(float time) {
  auto& player = ServerDataManager::I().MainPlayerData();
  // The step's time is stamped before anything that calls back here.
  if (player.IsNeedDisPatchStrength() && CheckTimeInterval > 0) {
    const int64_t steps = static_cast<int64_t>(time / CheckTimeInterval);
    if (steps >= 1) {
      const int64_t perStep = GameConfigs::Current().GetInt(GameConfigs::kStaminaPerRefill);
      const int64_t room = static_cast<int64_t>(player.PlayerMaxStrength) - player.PlayerStrength;
      // With 300-second intervals, 650 seconds make 2 steps; at 5 each that is 10, cut to 7 if
      // only 7 are missing.
      const int64_t gain = std::min(steps * perStep, room);
      player.LastDispatchStrengthTimeStamp = ServerTimeManager::I().GetCurrentTimeStamp();
      if (gain > 0) menus_player::AddPlayerStrength(static_cast<int>(gain));
    }
  }
  player.LastDispatchStrengthTimeStamp = ServerTimeManager::I().GetCurrentTimeStamp();
  player.SaveData();
  // The stamp must be renewed before this call: elapsed is then about 0, so Init restarts the
  // countdown instead of handing out again.
  Init();
}
