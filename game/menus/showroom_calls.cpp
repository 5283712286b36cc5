#include "game/menus/showroom_calls.h"

#include "engine/animation/animator.h"
#include "engine/scene/game_object.h"
#include "game/core/scene_mgr.h"
#include "game/menus/planet/planet_logic.h"
#include "game/services/analytics_services.h"
#include "game/services/camera_settings.h"

#if __has_include("game/player/loadout/main_player_logic.cpp")
#include "game/player/loadout/main_player_logic.h"
#define MENUS_HAS_LOADOUT 1
#endif

namespace showroom {

#ifdef MENUS_HAS_LOADOUT
void ResetPlayerForShowroom() {
  if (MainPlayerLogic* player = SceneMgr::I().MainPlayer()) player->UpdateEquips();
}
engine::GameObject* CarObject() {
  MainPlayerLogic* player = SceneMgr::I().MainPlayer();
  return player ? player->CarObject() : nullptr;
}
#else
void ResetPlayerForShowroom() {}
engine::GameObject* CarObject() { return nullptr; }
#endif
engine::Animator* RobotAnimator() { return nullptr; }
engine::Animator* CarAnimator() { return nullptr; }
const TableCarAppearance* SkinOf(int, int) { return nullptr; }
engine::Animator* RobotInfoAnimator(engine::GameObject& robot) {
  return robot.GetComponentInChildren<engine::Animator>();
}
std::string PilotModel() { return {}; }

bool HasCameraSettings() { return SceneMgr::I().MainCamSettings<CameraSettings>() != nullptr; }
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
  if (selectPlanet) planet->IsEnableSelectPlanet = *selectPlanet;
  if (selectPoint) planet->IsEnableSelectPoint = *selectPoint;
}
void TapPlanet() { AnalyticsServices::I().Tap_Planet(); }

}  // namespace showroom
