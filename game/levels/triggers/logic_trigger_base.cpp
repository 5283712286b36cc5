/*
 * Filters the physics callbacks by type, passes those that count to the virtual OnEnter and
 * OnExit, and then destroys the trigger if DestroyTriggerType names that event. A collider that
 * Counts refuses neither reaches the handlers nor uses the trigger up. A subclass should put its
 * work in OnEnter and OnExit, because overriding the physics callbacks would bypass both the
 * filter and the removal.
 */
#include "game/levels/triggers/logic_trigger_base.h"

#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/core/scene_mgr.h"
#include "game/core/scene_seams.h"

void LogicTriggerBase::Describe(engine::Fields<LogicTriggerBase>& f) {
  f.Add("type", &LogicTriggerBase::type);
  f.Add("AssignObject", &LogicTriggerBase::AssignObject);
  f.Add("DestroyTriggerType", &LogicTriggerBase::DestroyTriggerType);
}

engine::GameObject* LogicTriggerBase::PlayerObject() {
  if (!playerObject_ && SceneMgr::I().CurrentScene())
    if (auto& car = SceneSeams::Of().CarObject) playerObject_ = car();
  return playerObject_.Get();
}

bool LogicTriggerBase::Counts(const engine::Collider& other) const {
  switch (type) {
    case eActiveTriggerType::ActiveTriggerType_Player:
      return other.gameObject().layer() == world().layers().IndexOf("Player");
    case eActiveTriggerType::ActiveTriggerType_Enemys:
      return other.gameObject().layer() == world().layers().IndexOf("Enemy");
    case eActiveTriggerType::ActiveTriggerType_AssignObject:
      return AssignObject && AssignObject.Get() == &other.gameObject();
    default: return true;
  }
}

void LogicTriggerBase::DestroyTrigger() {
  gameObject().SetActive(false);
  world().Destroy(&gameObject());
}

void LogicTriggerBase::OnTriggerEnter(engine::Collider& other) {
  if (!Counts(other)) return;
  OnEnter(other);
  // The handler runs first and may itself have destroyed the trigger, so IsAlive is tested before
  // DestroyTrigger is called.
  if (DestroyTriggerType == eDestroyTriggerType::AfterEnter && IsAlive()) DestroyTrigger();
}

void LogicTriggerBase::OnTriggerExit(engine::Collider& other) {
  if (!Counts(other)) return;
  OnExit(other);
  if (DestroyTriggerType == eDestroyTriggerType::AfterExit && IsAlive()) DestroyTrigger();
}
