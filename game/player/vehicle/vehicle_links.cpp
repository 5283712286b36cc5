/*
 * Gives other code access to the current player's vehicle and mounted weapons without holding
 * references to them. The actor is kept in the application's ActorRecord, and the weapon lookups
 * go on from there through the scene manager to the loadout. Lookups return null, and the aim
 * switch does nothing, when a link is absent.
 */
#include "game/player/vehicle/vehicle_links.h"

#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "game/core/scene_mgr.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/vehicle/vehicle_controller.h"
#include "game/player/weapons/weapon_controller.h"

namespace vehicle_links {
namespace {

// The actor of the vehicle built last; it names itself when it binds a vehicle.
engine::Ref<NewCarController>& Actor() { return engine::Application::Current().Service<ActorRecord>().actor; }

MainPlayerLogic* Loadout() {
  if (!SceneMgr::HasInstance() || !MainActor()) return nullptr;
  return SceneMgr::I().MainPlayer<MainPlayerLogic>();
}

}  // namespace

// Needs a current application, unlike MainActor, which checks for one first.
void SetMainActor(NewCarController* actor) { Actor() = actor; }

NewCarController* MainActor() { return engine::Application::HasCurrent() ? Actor().Get() : nullptr; }

VehicleController* MainVehicle() {
  NewCarController* actor = MainActor();
  return actor ? actor->vp.Get() : nullptr;
}

engine::GameObject* MountedWeapon(int mountIndex) {
  MainPlayerLogic* loadout = Loadout();
  if (!loadout) return nullptr;
  auto& weapons = loadout->Carweapons();
  auto it = weapons.find(mountIndex);
  return it == weapons.end() ? nullptr : it->second.Get();
}

void SetUseRigAim(int mountIndex, bool use) {
  MainPlayerLogic* loadout = Loadout();
  if (!loadout) return;
  auto& controllers = loadout->CarWeaponCtrlers();
  auto it = controllers.find(mountIndex);
  // The flag is not remembered for an empty mount, so a weapon mounted later does not receive it
  // from this call.
  if (it == controllers.end()) return;
  if (WeaponController* weapon = it->second.Get()) weapon->IsUseRigAim = use;
}

}  // namespace vehicle_links
