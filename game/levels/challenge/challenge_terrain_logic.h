#pragma once
// A room of the random challenge. The root of each room template carries a
// ChallengeTerrainLogic: the layout puts it on a slot and hands it its drawn
// record; it resolves its walls, notices the player's arrival and entry, shuts
// its doors, runs its waves with freshly drawn enemies, turns the camera to its
// own target and opens again once its last wave is killed.
//
// CameraTargetController is the room's camera target, following the player
// inside the room's bounds; RandomChallengeDoorController counts the reward
// picks that open the boss room; SelectArtStyleController dresses a room in the
// run's art style.
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/fields.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "game/levels/terrain_logic.h"

namespace engine {
class Animator;
class Collider;
class GameObject;
class Transform;
}  // namespace engine
namespace Property {
class ChallengeTerrainProperty;
}
class ChallengeTerrainInfo;
class RandomChallengeBattleUI;
class RandomChallengeWallGroup;
class SceneRandomChallenge;
class TambourProgressBar;
class UpdateEnemys;
struct SpawnTally;

enum class ChallengeTerrainType : int32_t {
  None = 0,
  Born = 1,
  Explore = 2,
  Battle = 3,
  Battle_Time = 4,
  Boss = 5,
};

template <>
struct engine::EnumNames<ChallengeTerrainType> {
  static constexpr bool kDefined = true;
  static constexpr std::pair<ChallengeTerrainType, std::string_view> kNames[] = {
      {ChallengeTerrainType::None, "None"},
      {ChallengeTerrainType::Born, "Born"},
      {ChallengeTerrainType::Explore, "Explore"},
      {ChallengeTerrainType::Battle, "Battle"},
      {ChallengeTerrainType::Battle_Time, "Battle_Time"},
      {ChallengeTerrainType::Boss, "Boss"},
  };
};

// The room's camera target: it follows the player, kept inside the room's bounds.
class CameraTargetController : public engine::Component {
 public:
  static void Describe(engine::Fields<CameraTargetController>& f);

  engine::Ref<engine::Collider> CheckCollider;
  float InBoundWeight = 1;
  float OutBoundWeight = 0;
  float CameraSmoothTime = 0.5f;
  bool bUpdate = false;

  void EnableCameraTarget(bool bEnable);

  void OnStart() override;
  void OnFrame() override;
};

// The boss room's door: it opens after the configured number of reward picks.
class RandomChallengeDoorController : public engine::Component {
 public:
  static void Describe(engine::Fields<RandomChallengeDoorController>& f);

  int32_t OpenDoorAccCount = 0;
  bool IsUnlock = false;
  int32_t AccCount = 0;
  engine::Ref<TambourProgressBar> ProgressBar;

  // The HUD as the random challenge's, or null for another kind of HUD.
  RandomChallengeBattleUI* battleUI() const;
  void InitDoorController();
  void AddAccCount();
};

// The decoration variants of each art style; one of the run's style is placed.
struct AllStyles {
  uint32_t StyleID = 0;
  std::vector<std::string> ArtModels;  // object template paths
  static void Describe(engine::Fields<AllStyles>& f);
};

class SelectArtStyleController : public engine::Component {
 public:
  static void Describe(engine::Fields<SelectArtStyleController>& f);

  std::vector<AllStyles> ArtStyleList;

  void OnStart() override;
};

class ChallengeTerrainLogic : public engine::Component {
 public:
  static void Describe(engine::Fields<ChallengeTerrainLogic>& f);
  ChallengeTerrainLogic();
  ~ChallengeTerrainLogic() override;

  // --- Settings, from the room's template ----------------------------------------------
  ChallengeTerrainType TerrainType = ChallengeTerrainType::None;
  engine::Ref<engine::Collider> ActiveTerrainTrigger;  // entering it activates the room
  engine::Ref<engine::Collider> ArriveTerrainTrigger;  // entering it is the arrival
  std::vector<engine::Ref<engine::GameObject>> ArriveTerrainActiveObjects, ArriveTerrainDisableObjects;
  std::vector<engine::Ref<engine::GameObject>> EnterTerrainActiveObjects, EnterTerrainDisableObjects;
  std::vector<engine::Ref<engine::Animator>> EnterTerrainAnimators;
  std::vector<engine::Ref<engine::GameObject>> PassTerrainActiveObjects, PassTerrainDisableObjects;
  engine::Ref<engine::GameObject> NavMeshPlane;  // the bake follows it while the room is active
  engine::Ref<engine::Transform> EnemyLaunchers;
  std::vector<EnemyPoints> UnimportantEnemys;  // side groups, started at activation
  std::vector<EnemyPoints> KillEnemys;         // the waves that clear the room
  engine::Ref<engine::Transform> LevelStart;   // the player's start in a birth room
  engine::Ref<RandomChallengeDoorController> BossDoorController;
  engine::Ref<engine::GameObject> GridObject;
  engine::Ref<CameraTargetController> CameraTarget;
  engine::Ref<RandomChallengeWallGroup> LeftWall, RightWall, UpWall, DownWall;

  // --- State --------------------------------------------------------------------------------
  ChallengeTerrainInfo* TerrainInfo() const;
  void SetTerrainInfo(ChallengeTerrainInfo* slot);
  const std::shared_ptr<Property::ChallengeTerrainProperty>& TerrainProperty() const { return m_TerrainProperty; }
  SceneRandomChallenge* scene() const;
  std::vector<engine::Ref<UpdateEnemys>> AllEnemyPoints;
  bool IsEnterTerrain = false;
  int32_t ActiveEnemyPointStep = 0;
  bool IsUpdate = false;
  bool IsFirstArrive = false;

  // --- The layout's calls ------------------------------------------------------------------
  void OnTerrainLoaded(std::shared_ptr<Property::ChallengeTerrainProperty> property);
  void InitWall();
  void OnEnterScene() { ArriveTerrain(); }

  // --- Arrival, entry, waves and clearing ----------------------------------------------------
  void OnPlayerArrive(int sort, engine::Collider& other);
  void OnPlayerEnter(int sort, engine::Collider& other);
  void OnPlayerExit(int sort, engine::Collider& other);
  void ArriveTerrain();
  virtual void ActiveTerrain();
  void PassTerrain();
  void InitEnemyPoints();
  bool EnableEnemyPoints();
  void InitUnimportantEnemyPoints();
  void ActiveEnemyPoint(UpdateEnemys* point, int index, int step, float atkrate, float hprate);
  bool CheckKillAllEnemys() const;
  void EnableTerrainDoors(bool bEnable);
  void ChangeCameraTarget(bool bchange);
  engine::Vec3 GetNavMeshBakeSize() const;
  void ShowGrid(bool ShowAdjacentGrid);

  void OnStart() override;
  void OnPhysicsStep() override;

 protected:
  // The start-up that both room kinds share: the start-state objects off.
  void HideStateObjects();
  // One of the room's two volumes relayed to this room.
  RangeCollider* Relay(engine::Collider* volume);
  void CountCompletedRoom();
  // The player's health, for the zone reports.
  static float PlayerHp();

  std::shared_ptr<Property::ChallengeTerrainProperty> m_TerrainProperty;
  engine::Ref<RangeCollider> ActiveTerrainRangeCollider;
  engine::Ref<RangeCollider> ArriveTerrainRangeCollider;

 private:
  // A wave's points with their counters: a point may remove itself while its
  // enemies are still out, and its progress goes on in the tally.
  struct WavePoint {
    engine::Ref<UpdateEnemys> point;
    std::shared_ptr<SpawnTally> tally;
  };
  std::vector<std::vector<WavePoint>> waves_;
  engine::Ref<ChallengeTerrainInfo> terrainInfo_;
};
