#pragma once
// A scene mode: one component for each kind of engine scene (login, main menu,
// the battle modes). The scene manager creates it as a child of its own object,
// makes it current, and destroys it at the next switch. Everything here does
// nothing (or answers the neutral value) unless a mode overrides it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "game/core/scene_types.h"
#include "game/core/sub_level_property.h"

namespace engine {
class GameObject;
class Component;
}  // namespace engine
class EnemyController;

// The enemies a mode knows of. Held by handle: an enemy may be destroyed (a scene
// clear removes parked ones) while a list still names it.
using EnemyList = std::vector<engine::Ref<EnemyController>>;

class SceneBase : public engine::Component {
 public:
  static void Describe(engine::Fields<SceneBase>& f);

  std::string m_SceneName;    // the engine scene this mode loads
  std::string m_BGMusicName;  // the music playing now; empty when none
  eSceneType m_CurrentType = eSceneType::eSceneType_None;
  std::shared_ptr<Property::SubLevelProperty> subLevelProperty;  // battle modes
  int EnemyLauncherIndex = 0;
  uint32_t subLevelID = 0;
  float BGMFadeTime = 0.5f;  // seconds

  // The scene's main light; set by a scene script when the level starts.
  engine::Component* _MainLight() const { return mainLight_.Get(); }
  void Set_MainLight(engine::Component* light) { mainLight_ = light; }

  // --- The mode's operations, in the order the modes rely on -------------------
  virtual bool IsPaush() const { return isPaush_; }
  virtual bool IsBattleScene() const { return false; }
  virtual void InitData(uint32_t ID, int subLevelIndex) {
    (void)ID;
    (void)subLevelIndex;
  }
  virtual void LeaveScene() {}
  virtual void InitLevelEnd() {}
  virtual void OnLevelPass(bool isPass) { (void)isPass; }
  virtual void PlayBackgroundMusic() {}
  virtual void AddCheckEnemy(EnemyController* enemy) { (void)enemy; }
  virtual void AddChest(engine::GameObject* obj) { (void)obj; }
  virtual void OpenChest(engine::GameObject* obj) { (void)obj; }
  virtual void AddEnemy(EnemyController* enemy) { (void)enemy; }
  virtual void RemoveEnemy(EnemyController* enemy) { (void)enemy; }
  virtual void ClearScene() {}
  virtual void KillAllEnemys() {}
  virtual void PaushScene(bool bPaush) { (void)bPaush; }
  virtual float GetLevelDamageRate() { return 1; }
  virtual float GetLevelHpRate() { return 1; }
  virtual void InitLevel() {}
  // Null when the mode keeps no enemy list.
  virtual EnemyList* GetAllEnemys() { return nullptr; }
  virtual void OnMainPlayerDeath() {}
  virtual int GetEnemyLauncherIndex() { return 0; }
  virtual void OnGameOver(bool bWin) { (void)bWin; }
  virtual void OnPickUpReward(int type, uint32_t id) {
    (void)type;
    (void)id;
  }
  // (The per-frame operation is the engine's OnFrame, which a mode overrides.)

  // An empty name does nothing; a different tune fades the old one out and the
  // new one in over twice the fade time; the same tune, or the first, starts at once.
  virtual void ChangeBackgroundMusic(std::string musicName);
  virtual void StopBackgroundMusic();

 protected:
  bool isPaush_ = false;

 private:
  engine::Ref<engine::Component> mainLight_;
};
