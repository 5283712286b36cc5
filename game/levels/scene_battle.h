#pragma once
// The scene mode every battle shares: the record of the chosen sub level, the
// registry of live enemies, the battle pause, the level's multipliers, the play
// clock, the revive counters, the slow motion of a boss kill, and what is done
// when a level is left or passed. The main-level and challenge modes derive from
// it; used by itself (level type 3) it ends neither its loading nor its battle.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/animation/tween.h"
#include "engine/base/ref.h"
#include "game/core/scene_base.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class CheckObjectInScreen;

class SceneBattle : public SceneBase {
 public:
  static void Describe(engine::Fields<SceneBattle>& f);
  SceneBattle();

  EnemyList AllEnemys;              // the enemies of the battle
  int CurrentSubLevelIndex = 0;     // as handed to InitData
  int PlayerRebrithCount = 0;       // revives still offered through the revive window
  int PlayerExtraRebrithCount = 0;  // automatic revives from the extra-revive skill
  float RebrithHp = 0;              // fraction of maximum health an automatic revive restores
  bool IsSceneInited = false;       // the mode's loading has ended
  bool bPaushScene = false;
  std::vector<engine::Ref<engine::GameObject>> CheckObjectList;  // chests met before the loading ended

  // --- The scene-mode operations -------------------------------------------------
  bool IsPaush() const override { return bPaushScene; }
  bool IsBattleScene() const override { return true; }
  void InitData(uint32_t ID, int subLevelIndex) override;
  void LeaveScene() override;
  void InitLevelEnd() override;
  void OnLevelPass(bool isPass) override;
  void PlayBackgroundMusic() override;
  void AddEnemy(EnemyController* enemy) override;
  void RemoveEnemy(EnemyController* enemy) override;
  void ClearScene() override;
  void KillAllEnemys() override;
  void PaushScene(bool bPaush) override;
  float GetLevelDamageRate() override;
  float GetLevelHpRate() override;
  void InitLevel() override;
  EnemyList* GetAllEnemys() override { return &AllEnemys; }
  void OnMainPlayerDeath() override;
  void OnGameOver(bool bWin) override { (void)bWin; }
  void AddCheckEnemy(EnemyController* enemy) override;
  void AddChest(engine::GameObject* obj) override;
  void OpenChest(engine::GameObject* obj) override;

  // The finder on the player's vehicle, found on first use; null (and logged)
  // while the vehicle carries none.
  CheckObjectInScreen* CheckObject();

  // The boss-kill slow motion: the camera turns to `CameraTarget`, the actors
  // freeze and time runs at a fifth for half a second. Nothing without a target.
  void ClearBossLevel(engine::Transform* CameraTarget);
  // Resets and then sets a trigger on the main camera's animator.
  void PlayCameraAnimator(const std::string& triggerName);

  void OnFrame() override;
  void OnDestroy() override;

 protected:
  // The defeat shared by the modes that end their battle: the death counted
  // (when `countDeath`), the level-death report (when `report`), the vehicle's
  // buffs cleared, and the game over after the configured delay.
  void RunDefeat(bool countDeath, bool report);
  // The game-over decision: the result, an automatic revive, the revive window,
  // or the failed result.
  void DecideGameOver(bool bWin);
  // Seconds from the player's death to the game over (configuration 6).
  float DefeatDelay() const;

 private:
  // One slow-motion ramp of the time scale; it holds while the game is paused
  // and ends with the mode.
  void RampTimeScale(float to, float seconds);
  void EndBossSlowMotion();

  engine::Ref<CheckObjectInScreen> checkObject_;
  engine::Tween ramp_;       // the time-scale ramp running; a newer one replaces it
  int bossSlowMotions_ = 0;  // boss kills whose restore has not begun
};
