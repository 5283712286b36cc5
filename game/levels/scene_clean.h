#pragma once
// The main story levels (SceneClean) and the tree-challenge branches
// (SceneTreeChallenge): a chain of level segments streamed one ahead of the
// player, at most three in the scene, with the segments passed counted and the
// level progress saved when the level ends.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "game/levels/scene_battle.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class TerrainLogic;
class NavMeshDynamicBaking;

class SceneClean : public SceneBattle {
 public:
  static void Describe(engine::Fields<SceneClean>& f);

  int CurrentTerrainIndex = 0;                      // the loading cursor: the segment most recently requested
  std::vector<engine::Ref<TerrainLogic>> Terrains;  // segments in the scene, oldest first
  int CurrentLevelProgress = 0;                     // segments passed in this battle

  // The segment the player is in; set by the segment at its entry.
  TerrainLogic* CurrentTerrain() const { return currentTerrain_.Get(); }
  void SetCurrentTerrain(TerrainLogic* terrain) { currentTerrain_ = terrain; }
  // The scene's navigation baker (the object "NavMeshBake"), found on first use.
  NavMeshDynamicBaking* NavmeshBake();

  // --- Used by the segments --------------------------------------------------------
  // Moves the cursor on and asks for the next segment; false when none is left.
  bool LoadNextTerrain();
  void PassTerrain() { CurrentLevelProgress += 1; }
  // Points the baker at `track` with a bake box of `size`; nothing without a baker.
  void MoveNavMeshBake(engine::Transform* track, engine::Vec3 size);

  // --- The scene-mode operations -----------------------------------------------------
  void InitData(uint32_t ID, int subLevelIndex) override;
  void LeaveScene() override;
  float GetLevelDamageRate() override;
  float GetLevelHpRate() override;
  void InitLevel() override;
  // The enemies inside the current segment; null before the first entry.
  EnemyList* GetAllEnemys() override;
  void OnMainPlayerDeath() override;
  int GetEnemyLauncherIndex() override;
  void OnGameOver(bool bWin) override;
  void OnLevelPass(bool isPass) override;

  void OnStart() override;
  void OnFrame() override { SceneBattle::OnFrame(); }

 protected:
  bool LoadTerrain(int index);
  void OnTerrainLoaded(const std::string& path, engine::GameObject* obj);
  void InitTerrain();
  void RemoveFirstTerrain();
  // The multipliers' index: the cursor, kept inside the segment list.
  int RateIndex() const;
  // The flow gives up on a level that cannot be built and returns to the menu.
  void AbandonLevel(const std::string& why);

 private:
  engine::Ref<TerrainLogic> currentTerrain_;
  engine::Ref<NavMeshDynamicBaking> navmeshBake_;
  bool terrainSubscribed_ = false;
};

class SceneTreeChallenge : public SceneClean {
 public:
  static void Describe(engine::Fields<SceneTreeChallenge>& f);

  void InitLevel() override;
  void OnMainPlayerDeath() override;
  void OnGameOver(bool bWin) override;
  void OnLevelPass(bool isPass) override;
  void OnFrame() override { SceneClean::OnFrame(); }
};
