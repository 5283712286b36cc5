#pragma once
// What the main-menu mode asks of its neighbours in the showroom: the player's
// vehicle and pilot (the loadout object), the planet map and the camera rig.
// Each does nothing (or answers null) while its neighbour is absent.
#include <optional>
#include <string>

#include "engine/base/ref.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine
struct TableCarAppearance;
class PlanetLogic;

namespace showroom {

// The loadout object out of battle: passive skills and accessories cleared,
// weapon models mounted, the vehicle standing still.
void ResetPlayerForShowroom();
engine::GameObject* CarObject();
engine::Animator* RobotAnimator();
engine::Animator* CarAnimator();
// The skin row of a vehicle of the garage's list, or null.
const TableCarAppearance* SkinOf(int carindex, int skinindex);
engine::Animator* RobotInfoAnimator(engine::GameObject& robot);
std::string PilotModel();

// Whether the scene manager holds the scene's camera settings, and their rig's
// animator (null without one).
bool HasCameraSettings();
engine::Animator* CameraAnimator();

// The planet map on a planet object: set up with the planet index, the area
// selected without animation.
engine::Ref<PlanetLogic> InitPlanet(engine::GameObject& planet, int planetIndex, int areaIndex);
void SelectArea(PlanetLogic* planet, int index, bool smooth);
void SelectNextArea(PlanetLogic* planet, int step);
void ActiveArea(PlanetLogic* planet, int index);
// Area selection and stronghold selection; nullopt leaves that flag.
void SetPlanetSelectable(PlanetLogic* planet, std::optional<bool> selectPlanet, std::optional<bool> selectPoint);
void TapPlanet();

}  // namespace showroom
