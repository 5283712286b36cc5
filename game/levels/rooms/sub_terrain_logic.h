#pragma once
// A sub-room: a closed room inside a level segment. A trigger starts it, its
// doors close, its own spawn points run, and once all of them are cleared the
// doors open again, completion objects and an effect appear and, after a delay,
// the one reward drawn when the level started is shown.
#include <vector>

#include "engine/base/fields.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/levels/triggers/logic_trigger_base.h"

class UpdateEnemys;
namespace engine {
class Transform;
}

class SubTerrainLogic : public engine::Component {
 public:
  static void Describe(engine::Fields<SubTerrainLogic>& f);

  // ---- settings
  std::vector<engine::Ref<engine::Transform>> InDoorAcitveObject;
  std::vector<engine::Ref<engine::Transform>> OutDoorActiveObject;
  std::vector<engine::Ref<engine::Transform>> Doors;
  std::vector<engine::Ref<UpdateEnemys>> KillEnemyPoints;
  std::vector<engine::Ref<engine::Transform>> RandomRewards;
  engine::Ref<engine::Transform> CompleteEffect;
  float CompleteEffectTime = 0;

  // ---- state
  engine::Ref<engine::GameObject> RewardObject;
  bool bUpdate = false;

  bool IsActive() const { return isActive_; }
  void InitSubTerrain();
  // Each door's animator is given "Open" (true) or "Close" (false).
  void SetActiveDoors(bool bActive);
  void CompleteSubTerrain();
  // Every room point that still exists has cleared its kills.
  bool AllPointsCleared() const;

  void OnStart() override;
  void OnFrame() override;

 private:
  bool isActive_ = false;
};

// Starts its sub-room on entry, once.
class TriggerActiveSubTerrain : public LogicTriggerBase {
 public:
  static void Describe(engine::Fields<TriggerActiveSubTerrain>& f);
  engine::Ref<SubTerrainLogic> subTerrain;
  void OnEnter(engine::Collider& other) override;
};
