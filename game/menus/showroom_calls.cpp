/*
 * Gives the main menu a narrow set of free functions over the player, the planet map and the
 * camera rig. The vehicle and pilot lookups start again from the scene manager's main player on
 * each call and keep nothing between calls, so a replaced vehicle is picked up at once. The planet
 * functions work on what the caller passes in: InitPlanet returns a handle, and its pointer can
 * then be given to the others.
 */
#include "game/menus/showroom_calls.h"

#include "engine/animation/animator.h"
#include "engine/scene/game_object.h"
#include "game/core/scene_mgr.h"
#include "game/menus/planet/planet_logic.h"
#include "game/services/analytics_services.h"
#include "game/services/camera_settings.h"

#include "engine/scene/world.h"
#include "game/data/tables.h"
#include "game/player/loadout/driver_property.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/vehicle/vehicle_controller.h"

namespace showroom {

namespace {
MainPlayerLogic* Player() { return SceneMgr::I().MainPlayer(); }
// Follows player, car controller and vp in turn and answers null at the first missing link, so
// callers have a single pointer to test.
VehicleController* Movement() {
  MainPlayerLogic* player = Player();
  NewCarController* actor = player ? player->_CarController() : nullptr;
  return actor ? actor->vp.Get() : nullptr;
}
}  // namespace

void ResetPlayerForShowroom() {
  MainPlayerLogic* player = Player();
  if (!player) return;
  // Both clears come before UpdateEquips, so the equipment is updated with the skills and
  // accessories already gone.
  player->ClearPassiveSkill();
  player->ClearWeaponAccessories();
  player->UpdateEquips();
  // The showroom vehicle stands still on its stand.
  if (VehicleController* movement = Movement()) movement->SetEnabled(false);
}

engine::GameObject* CarObject() {
  MainPlayerLogic* player = Player();
  return player ? player->CarObject() : nullptr;
}

engine::Animator* RobotAnimator() {
  VehicleController* movement = Movement();
  return movement ? movement->RobotAnimator() : nullptr;
}

engine::Animator* CarAnimator() {
  VehicleController* movement = Movement();
  return movement ? movement->CarAnimator() : nullptr;
}

const TableCarAppearance* SkinOf(int carindex, int skinindex) {
  MainPlayerLogic* player = Player();
  // The sign is tested before the cast, because -1 cast to size_t would become a huge index. With
  // three vehicles in the list, 0 to 2 pass and 3 gives null.
  if (!player || carindex < 0 || carindex >= static_cast<int>(player->CarCfgList.size())) return nullptr;
  const TableCar* car = player->CarCfgList[static_cast<size_t>(carindex)];
  if (!car || skinindex < 0 || skinindex >= static_cast<int>(car->AppearanceList.size())) return nullptr;
  return Table::DataCache::Get<TableCarAppearance>(car->AppearanceList[static_cast<size_t>(skinindex)]);
}

std::string PilotModel() {
  MainPlayerLogic* player = Player();
  if (!player || !player->CurrentDriver || !player->CurrentDriver->m_table) return {};
  return player->CurrentDriver->m_table->model;
}

// The robot model's animator (the one its RobotInfo drives).
engine::Animator* RobotInfoAnimator(engine::GameObject& robot) {
  return robot.GetComponentInChildren<engine::Animator>();
}

bool HasCameraSettings() { return SceneMgr::I().MainCamSettings<CameraSettings>() != nullptr; }
// Null can mean no camera settings or settings without an animator; HasCameraSettings tells the
// two apart.
engine::Animator* CameraAnimator() {
  CameraSettings* settings = SceneMgr::I().MainCamSettings<CameraSettings>();
  return settings ? settings->CamAnimator.Get() : nullptr;
}

engine::Ref<PlanetLogic> InitPlanet(engine::GameObject& planet, int planetIndex, int areaIndex) {
  PlanetLogic* logic = planet.GetComponent<PlanetLogic>();
  if (!logic) return {};
  logic->InitPlanet(planetIndex);
  logic->SelectArea(areaIndex, false);
  return engine::Ref<PlanetLogic>(logic);
}
void SelectArea(PlanetLogic* planet, int index, bool smooth) {
  if (planet) planet->SelectArea(index, smooth);
}
void SelectNextArea(PlanetLogic* planet, int step) {
  if (!planet) return;
  // Only the sign of the step counts: 3 makes one SelectNextArea call, not three, and 0 goes the
  // same way as -1.
  if (step > 0)
    planet->SelectNextArea();
  else
    planet->SelectPreviousArea();
}
void ActiveArea(PlanetLogic* planet, int index) {
  if (planet) planet->ActiveArea(index);
}
void SetPlanetSelectable(PlanetLogic* planet, std::optional<bool> selectPlanet, std::optional<bool> selectPoint) {
  if (!planet) return;
  // These tests ask whether a value was given, not what it is: (nullopt, false) leaves planet
  // selection alone and switches point selection off.
  if (selectPlanet) planet->IsEnableSelectPlanet = *selectPlanet;
  if (selectPoint) planet->IsEnableSelectPoint = *selectPoint;
}
void TapPlanet() { AnalyticsServices::I().Tap_Planet(); }

}  // namespace showroom
