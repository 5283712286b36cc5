#pragma once
// A main level's segment. The root of each segment template carries one
// TerrainLogic: it gathers the segment's spawn points, hands them the segment's
// drops and multipliers, knows which enemies stand inside it, notices the player's
// entry (which streams in the next segment and moves the navigation bake onto this
// one), runs the waves, and passes when its condition holds.
//
// RangeCollider relays another object's trigger volume to the segment;
// ObserverTerrain tells listeners (the robot's display) when a segment or a
// challenge room is entered and passed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/fields.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "game/core/scene_base.h"
#include "game/core/singleton.h"

namespace engine {
class Animator;
class Collider;
class GameObject;
class Transform;
}  // namespace engine
namespace Property {
class TerrainProperty;
}
class BaseController;
class ChallengeTerrainLogic;
class EnemyController;
class SceneClean;
class SceneLevelPassUI;
class TerrainLogic;
class UpdateEnemys;
struct SpawnTally;

// What passes a segment.
enum class MoveConditionType : int32_t {
  MoveConditionType_Pass = 0,                         // at once, once the next segment is linked
  MoveConditionType_KillEnemy = 1,                    // every wave killed, one after another
  MoveConditionType_WaitTimeDisappearEnemy = 2,       // the first wave killed, or the time up
  MoveConditionType_MultipleKillEnemyOrWaitTime = 3,  // wave by wave against the timer
};

// What starts a segment's first wave.
enum class UpdateEnemyType : int32_t {
  UpdateEnemyType_LastTerrainPass = 0,  // the previous segment's pass
  UpdateEnemyType_TerrainLoaded = 1,    // every wave runs from loading on
  UpdateEnemyType_OnTrigger = 2,        // a level trigger
};

template <>
struct engine::EnumNames<MoveConditionType> {
  static constexpr bool kDefined = true;
  static constexpr std::pair<MoveConditionType, std::string_view> kNames[] = {
      {MoveConditionType::MoveConditionType_Pass, "MoveConditionType_Pass"},
      {MoveConditionType::MoveConditionType_KillEnemy, "MoveConditionType_KillEnemy"},
      {MoveConditionType::MoveConditionType_WaitTimeDisappearEnemy, "MoveConditionType_WaitTimeDisappearEnemy"},
      {MoveConditionType::MoveConditionType_MultipleKillEnemyOrWaitTime,
       "MoveConditionType_MultipleKillEnemyOrWaitTime"},
  };
};

template <>
struct engine::EnumNames<UpdateEnemyType> {
  static constexpr bool kDefined = true;
  static constexpr std::pair<UpdateEnemyType, std::string_view> kNames[] = {
      {UpdateEnemyType::UpdateEnemyType_LastTerrainPass, "UpdateEnemyType_LastTerrainPass"},
      {UpdateEnemyType::UpdateEnemyType_TerrainLoaded, "UpdateEnemyType_TerrainLoaded"},
      {UpdateEnemyType::UpdateEnemyType_OnTrigger, "UpdateEnemyType_OnTrigger"},
  };
};

// One wave: its spawn points. An entry may be unset.
struct EnemyPoints {
  std::vector<engine::Ref<UpdateEnemys>> Points;
  static void Describe(engine::Fields<EnemyPoints>& f);
};

// Relays the trigger events of the object it sits on, with its sort number.
class RangeCollider : public engine::Component {
 public:
  static void Describe(engine::Fields<RangeCollider>& f);

  int sort = 0;
  bool IsDebug = false;  // keep the colliders inside in Colliders
  std::vector<engine::Ref<engine::Collider>> Colliders;
  // Set by whoever added the relay; each belongs to that owner and dies with it.
  engine::Event<int, engine::Collider&> TriggerEnter;
  engine::Event<int, engine::Collider&> TriggerExit;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

// The hub of segment and room entry and pass.
class ObserverTerrain : public BSingleton<ObserverTerrain> {
 public:
  engine::Event<TerrainLogic*, bool> TerrainLogicChanged;
  engine::Event<ChallengeTerrainLogic*, bool> ChallengeTerrainLogicChanged;

  void OnTerrainLogicChanged(TerrainLogic* terrain, bool IsEnter) { TerrainLogicChanged.Raise(terrain, IsEnter); }
  void OnChallengeTerrainLogicChanged(ChallengeTerrainLogic* terrain, bool IsEnter) {
    ChallengeTerrainLogicChanged.Raise(terrain, IsEnter);
  }
};

class TerrainLogic : public engine::Component {
 public:
  static void Describe(engine::Fields<TerrainLogic>& f);
  TerrainLogic();
  ~TerrainLogic() override;

  // --- Settings, from the segment's template -----------------------------------------
  engine::Ref<engine::GameObject> ConnectPoint;            // where the next segment goes
  engine::Ref<engine::Collider> CheckEnemyCollider;        // its enemies stand inside this
  engine::Ref<engine::Collider> CheckPlayerEnterCollider;  // the player entering this activates it
  engine::Ref<engine::GameObject> NavMeshPlane;            // the bake follows it while current
  engine::Ref<engine::Transform> DropAccessoriePoint;      // where the reward chest is placed
  MoveConditionType PassCondition = MoveConditionType::MoveConditionType_Pass;
  UpdateEnemyType updateEnemyType = UpdateEnemyType::UpdateEnemyType_LastTerrainPass;
  engine::Ref<engine::Transform> EnemyLaunchers;  // parent of every spawn point
  std::vector<EnemyPoints> KillEnemys;            // the waves, in order
  float WaitTime = 0;                             // seconds of the timed conditions
  int32_t PassBuffID = 0;                         // given to the player at pass when above 0
  std::vector<engine::Ref<engine::GameObject>> PassActiveObjects;
  std::vector<engine::Ref<engine::Animator>> PassAnimators;
  std::vector<engine::Ref<engine::GameObject>> EnterTerrainActiveObjects;
  std::vector<engine::Ref<engine::Animator>> EnterTerrainAnimators;
  bool IsResetBGM = false;
  bool IsActiveMiddleGate = false;  // starts with a middle gate; cleared when it opens
  engine::Ref<engine::GameObject> MiddleGateNavMeshPlane;
  engine::Ref<engine::Collider> PassMiddleGateCollider;  // behind the middle gate: starts the main waves
  std::vector<EnemyPoints> MiddleGateKillEnemys;
  std::vector<engine::Ref<engine::GameObject>> PassGateActiveObjects;
  engine::Ref<SceneLevelPassUI> GatePassUI;        // the exit gate's number and kill share
  engine::Ref<SceneLevelPassUI> MiddleGatePassUI;  // the middle gate's
  std::string LootAccModel = "Loot/Slot_Machine";  // the reward chest placed at pass

  // --- State -------------------------------------------------------------------------------
  std::shared_ptr<Property::TerrainProperty> TerrainData() const { return terrainData_; }
  TerrainLogic* NextTerrain() const { return nextTerrain_.Get(); }
  void SetNextTerrain(TerrainLogic* next) { nextTerrain_ = next; }

  EnemyList EnemysInTerrain;                                     // an enemy that came in twice is listed twice
  std::vector<engine::Ref<UpdateEnemys>> AllEnemyPoints;         // the points of every wave
  std::vector<engine::Ref<UpdateEnemys>> TerrainEnemyLaunchers;  // the points under EnemyLaunchers
  SceneClean* scene() const;
  bool IsEnterTerrain = false;
  float updateTime = 0;
  int32_t ActiveEnemyPointStep = 0;
  bool IsUpdate = true;
  bool HasNextTerrain = true;

  // --- Set-up and entry -----------------------------------------------------------------
  void SetTerrainData(std::shared_ptr<Property::TerrainProperty> data);
  void ActiveTerrain();
  engine::Transform* GetNavMeshPlaneTransform() const;
  engine::Vec3 GetNavMeshBakeSize() const;

  // Spreads `coins` over the points: the first takes the remainder.
  static void SetEnemyDropCoins(const std::vector<engine::Ref<UpdateEnemys>>& points, int coins);
  // Offers the health item to the points in turn until one takes it.
  static void SetEnemyDropHp(const std::vector<engine::Ref<UpdateEnemys>>& points, float rate, uint32_t itemID);
  static void SetEnemyLevelRateData(const std::vector<engine::Ref<UpdateEnemys>>& points, float damageRate,
                                    float hpRate);

  // --- Waves and pass ---------------------------------------------------------------------
  void EnableEnemyPoints();
  bool ActiveNextEnemyPoints();
  bool CheckKillAllEnemys() const;
  bool CheckKillAllEnemysEx() const;
  void StopAllEnemyPoints();
  void DisappearAllEnemys();
  void PassMiddleGate();
  bool OnPass();

  void OnCreate() override;
  void OnFrame() override;

 private:
  // One spawn point of a wave, with its counters: a point may remove its own object
  // while its enemies are still out, and its progress goes on counting in the tally.
  // An unset entry has neither and counts as cleared.
  struct WavePoint {
    engine::Ref<UpdateEnemys> point;
    std::shared_ptr<SpawnTally> tally;
    float progress() const;
    UpdateEnemys* Live() const;
    void SetRunning(bool on) const;
  };
  using Waves = std::vector<std::vector<WavePoint>>;

  std::vector<WavePoint> GatherWave(const EnemyPoints& wave) const;
  const Waves& CurrentWaves() const;
  void OnEnemyEnter(int sort, engine::Collider& other);
  void OnEnemyLeave(int sort, engine::Collider& other);
  void EnemyLeaveTerrain(BaseController* unit);
  void OnPlayerEnter(int sort, engine::Collider& other);
  void OnPlayerPassGate(int sort, engine::Collider& other);
  void CheckPass();

  std::shared_ptr<Property::TerrainProperty> terrainData_;
  engine::Ref<TerrainLogic> nextTerrain_;
  engine::Ref<SceneClean> scene_;
  Waves mainWaves_;  // KillEnemys as gathered at creation
  Waves gateWaves_;  // MiddleGateKillEnemys, when the segment starts with a middle gate
};
