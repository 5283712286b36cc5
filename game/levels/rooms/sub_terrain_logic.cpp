/*
 * Runs a closed room from start to reward. OnStart hides the room's objects and settles which
 * reward survives; TriggerActiveSubTerrain then calls InitSubTerrain, which shuts the doors and
 * wakes the spawn points. From there OnFrame polls the points through AllPointsCleared and hands
 * over to CompleteSubTerrain, which opens the doors and shows the reward after a delay. bUpdate is
 * true only between start and completion, while isActive_ stays true afterwards so that the
 * trigger does not start the room again.
 */
#include "game/levels/rooms/sub_terrain_logic.h"

#include "engine/animation/animator.h"
#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/core/scriptling_extents.h"
#include "game/enemies/update_enemys.h"

namespace {
void SetAllActive(const std::vector<engine::Ref<engine::Transform>>& list, bool active) {
  for (const auto& entry : list)
    if (engine::Transform* t = entry.Get()) t->gameObject().SetActive(active);
}
}  // namespace

void SubTerrainLogic::Describe(engine::Fields<SubTerrainLogic>& f) {
  f.Base<engine::Component>();
  f.Add("InDoorAcitveObject", &SubTerrainLogic::InDoorAcitveObject);
  f.Add("OutDoorActiveObject", &SubTerrainLogic::OutDoorActiveObject);
  f.Add("Doors", &SubTerrainLogic::Doors);
  f.Add("KillEnemyPoints", &SubTerrainLogic::KillEnemyPoints);
  f.Add("RandomRewards", &SubTerrainLogic::RandomRewards);
  f.Add("CompleteEffect", &SubTerrainLogic::CompleteEffect);
  f.Add("CompleteEffectTime", &SubTerrainLogic::CompleteEffectTime);
}

void SubTerrainLogic::OnStart() {
  SetAllActive(InDoorAcitveObject, false);
  SetAllActive(OutDoorActiveObject, false);
  SetAllActive(Doors, false);
  if (engine::Transform* effect = CompleteEffect.Get()) effect->gameObject().SetActive(false);
  // The room's points wait for the room.
  for (const auto& point : KillEnemyPoints)
    if (UpdateEnemys* p = point.Get()) p->gameObject().SetActive(false);
  if (!RandomRewards.empty()) {
    // The drawn index runs from 0 to size - 1. With three rewards and a draw of 1, entries 0 and 2
    // are destroyed and entry 1 is hidden and kept in RewardObject. If the drawn reference is
    // empty, RewardObject is not set here.
    const int a = app().random().Range(0, static_cast<int>(RandomRewards.size()));
    for (size_t i = 0; i < RandomRewards.size(); ++i) {
      engine::Transform* reward = RandomRewards[i].Get();
      if (!reward) continue;
      if (static_cast<int>(i) == a) {
        RewardObject = &reward->gameObject();
        reward->gameObject().SetActive(false);
      } else {
        world().Destroy(&reward->gameObject());
      }
    }
    RandomRewards.clear();
  }
  bUpdate = false;
  isActive_ = false;
}

void SubTerrainLogic::InitSubTerrain() {
  SetActiveDoors(true);
  bUpdate = true;
  isActive_ = true;
  SetAllActive(InDoorAcitveObject, true);
  for (const auto& point : KillEnemyPoints)
    if (UpdateEnemys* p = point.Get()) p->gameObject().SetActive(true);
}

void SubTerrainLogic::SetActiveDoors(bool bActive) {
  // The door animations were made with "Open" closing the room.
  const std::string_view trigger = bActive ? "Open" : "Close";
  for (const auto& door : Doors) {
    engine::Transform* t = door.Get();
    if (!t) continue;
    // OnStart switched the doors off, so each is switched on before its animator gets the trigger.
    t->gameObject().SetActive(true);
    if (engine::Animator* animator = t->gameObject().GetComponent<engine::Animator>()) {
      animator->ResetTrigger(trigger);
      animator->SetTrigger(trigger);
    }
  }
}

bool SubTerrainLogic::AllPointsCleared() const {
  for (const auto& point : KillEnemyPoints) {
    const UpdateEnemys* p = point.Get();
    // A point that no longer exists does not hold the room back; one at 0.8 does.
    if (p && p->progress() < 1) return false;
  }
  return true;
}

void SubTerrainLogic::OnFrame() {
  // An empty list would count as cleared in AllPointsCleared and end the room on its first frame,
  // so it is kept out here.
  if (!bUpdate || KillEnemyPoints.empty()) return;
  if (AllPointsCleared()) CompleteSubTerrain();
}

void SubTerrainLogic::CompleteSubTerrain() {
  // Cleared first, so that the next frame does not complete the room again.
  bUpdate = false;
  SetActiveDoors(false);
  SetAllActive(OutDoorActiveObject, true);
  if (engine::Transform* effect = CompleteEffect.Get()) effect->gameObject().SetActive(true);
  // The delayed call holds its own reference and asks it again when it runs, so a reward destroyed
  // meanwhile, or none drawn, is passed over.
  const engine::Ref<engine::GameObject> reward = RewardObject;
  ScriptlingExtents::ToInvokeDo(
      this,
      [reward] {
        if (engine::GameObject* object = reward.Get()) object->SetActive(true);
      },
      CompleteEffectTime);
}

ENGINE_REGISTER_COMPONENT(SubTerrainLogic, "SubTerrainLogic");

void TriggerActiveSubTerrain::Describe(engine::Fields<TriggerActiveSubTerrain>& f) {
  f.Base<LogicTriggerBase>();
  f.Add("subTerrain", &TriggerActiveSubTerrain::subTerrain);
}

void TriggerActiveSubTerrain::OnEnter(engine::Collider& /*other*/) {
  SubTerrainLogic* room = subTerrain.Get();
  if (room && !room->IsActive()) room->InitSubTerrain();
}

ENGINE_REGISTER_COMPONENT(TriggerActiveSubTerrain, "TriggerActiveSubTerrain");
