#pragma once
// The random challenge: its battle scene holds slot markers linked to their
// neighbours, and the mode lays the drawn rooms out on them by random growth
// from the boss room down, resolves the walls between them and starts the
// battle in the birth room. Every accepted reward pick feeds the boss door.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/fields.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "game/levels/scene_battle.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine
namespace Property {
class ChallengeTerrainProperty;
class SubLevelChallengeProperty;
}  // namespace Property
class ChallengeTerrainLogic;
class NavMeshDynamicBaking;

// A slot of the layout, placed in the scene with its neighbour links. The
// numbering keeps a slot's left and up neighbours below its own index.
class ChallengeTerrainInfo : public engine::Component {
 public:
  static void Describe(engine::Fields<ChallengeTerrainInfo>& f);

  int32_t TerrainIndex = 0;
  engine::Ref<ChallengeTerrainInfo> LeftTerrain, RightTerrain, UpTerrain, DownTerrain;
  bool IsBossTerrain = false;
  bool IsBronTerrain = false;
  bool IsUsed = false;

  ChallengeTerrainLogic* CurrentTerrainLogic() const;
  void EnableTerrain(ChallengeTerrainLogic* room);
  // A free neighbour drawn uniformly (left, right, up, down); null when none.
  ChallengeTerrainInfo* GetRandomTerrain() const;
  // The same among the free neighbours that may hold the birth room.
  ChallengeTerrainInfo* GetBronTerrain() const;

 private:
  std::vector<ChallengeTerrainInfo*> FreeNeighbours(bool birthOnly) const;
  engine::Ref<ChallengeTerrainLogic> currentTerrainLogic_;
};

// The walls of one side of a room: the doorway variants, the doors, the closed
// outer wall and the wall shown towards the boss room.
class RandomChallengeWallGroup : public engine::Component {
 public:
  static void Describe(engine::Fields<RandomChallengeWallGroup>& f);

  std::vector<engine::Ref<engine::GameObject>> AllWalls;
  std::vector<engine::Ref<engine::Animator>> DoorAnimators;
  engine::Ref<engine::GameObject> BoundaryWall;
  engine::Ref<engine::GameObject> BossWall;
  bool IsInited = false;
  int32_t SelectIndex = -1;

  // A boundary shows the outer wall; otherwise the doorway variant `index` (drawn
  // when below 0) stands and the outer wall goes.
  void EnableWall(bool IsBoundary, int index);
  void ShowBossWall();
  void ClearWall();
  // Removes every doorway variant but the chosen one (all while none is chosen).
  void RemoveUnUse();
  void EnableDoors(bool bEnable);
};

class SceneRandomChallenge : public SceneBattle {
 public:
  static void Describe(engine::Fields<SceneRandomChallenge>& f);

  std::vector<engine::Ref<ChallengeTerrainInfo>> TerrainParents;  // the slots under "TerrainInfos"
  std::vector<engine::Ref<ChallengeTerrainLogic>> AllTerrains;    // placed rooms
  ChallengeTerrainLogic* CurrentActiveTerrain() const;
  void SetCurrentActiveTerrain(ChallengeTerrainLogic* room);
  ChallengeTerrainLogic* BossTerrain() const;
  Property::SubLevelChallengeProperty* LevelChallengeProperty() const;
  NavMeshDynamicBaking* NavmeshBake();

  bool IsBattleScene() const override { return true; }
  void InitData(uint32_t ID, int subLevelIndex) override;
  void LeaveScene() override;
  void OnLevelPass(bool isPass) override { SceneBattle::OnLevelPass(isPass); }
  float GetLevelDamageRate() override { return kLevelRate; }
  float GetLevelHpRate() override { return kLevelRate; }
  void InitLevel() override;
  void OnMainPlayerDeath() override;
  void OnGameOver(bool bWin) override;
  void OnPickUpReward(int type, uint32_t id) override;
  void OnFrame() override { SceneBattle::OnFrame(); }

  // Points the bake box at `track`, sized x by y by z; nothing without a baker.
  void MoveNavMeshBake(engine::Transform* track, float x, float y, float z);
  // Puts a room from its template on a slot; nothing without a slot or template.
  void LoadTerrain(const std::shared_ptr<Property::ChallengeTerrainProperty>& room, ChallengeTerrainInfo* slot);
  // The layout: boss room, the room below it, a third beside that, the birth room
  // beside the third, then growth from random placed rooms. Logs and stops where
  // the scene or the draw cannot hold it.
  void InitTerrains();

  // Every user of the level multipliers gets this in a random challenge.
  static constexpr float kLevelRate = 0.1f;

 private:
  // The delayed start: HUD, unpause, accessory cap, end of set-up, birth room.
  void StartBattle();
  // A layout that cannot be built goes back to the main menu.
  void AbandonLevel(const std::string& why);

  engine::Ref<ChallengeTerrainLogic> currentActiveTerrain_;
  engine::Ref<ChallengeTerrainLogic> bossTerrain_;
  engine::Ref<ChallengeTerrainLogic> bornTerrain_;
  engine::Ref<NavMeshDynamicBaking> navmeshBake_;
};
