/*
 * Looks up the player's objects afresh on each call, walking from the scene manager to the
 * loadout, the car actor, the vehicle and its animators. Each step passes on a null from the step
 * before it, so one check on the final result is enough. The trigger helpers likewise ignore a
 * null animator or an empty name.
 */
#include "game/skills/active/skill_context.h"

#include <string>

#include "engine/animation/animator.h"
#include "engine/scene/application.h"
#include "engine/scene/world.h"
#include "game/battle_ui/battle_ui.h"
#include "game/core/scene_mgr.h"
#include "game/player/loadout/car_property.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/vehicle/vehicle_controller.h"

namespace active_skills {

const engine::Clock& Clock() { return engine::Application::Current().world().clock(); }

MainPlayerLogic* Loadout() {
  // During a scene change the player counts as absent, which makes every lookup built on this one
  // answer null as well.
  if (!SceneMgr::HasInstance() || SceneMgr::I().bSceneChange) return nullptr;
  return SceneMgr::I().MainPlayer();
}

NewCarController* Car() {
  MainPlayerLogic* loadout = Loadout();
  return loadout ? loadout->_CarController() : nullptr;
}

VehicleController* Vehicle() {
  NewCarController* car = Car();
  return car ? car->vp.Get() : nullptr;
}

// The result is a plain pointer that owns nothing, so look it up again instead of storing it.
Property::CarProperty* CarRecord() {
  NewCarController* car = Car();
  return car ? car->_CarProperty().get() : nullptr;
}

engine::Animator* RobotAnimator() {
  VehicleController* vehicle = Vehicle();
  return vehicle ? vehicle->RobotAnimator() : nullptr;
}

engine::Animator* CarAnimator() {
  VehicleController* vehicle = Vehicle();
  return vehicle ? vehicle->CarAnimator() : nullptr;
}

// Does not test bSceneChange, so a HUD can be found while Loadout answers null.
BattleUI* Hud() { return SceneMgr::HasInstance() ? SceneMgr::I().GetBattleUI() : nullptr; }

void SetTimeScale(float scale) {
  if (SceneMgr::HasInstance()) SceneMgr::I().SetTimeScale(scale);
}

void FireTrigger(engine::Animator* animator, const std::string& name) {
  if (!animator || name.empty()) return;
  animator->ResetTrigger(name);
  animator->SetTrigger(name);
}

void ClearTrigger(engine::Animator* animator, const std::string& name) {
  if (animator && !name.empty()) animator->ResetTrigger(name);
}

}  // namespace active_skills
