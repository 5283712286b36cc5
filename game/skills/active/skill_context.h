#pragma once
// Where the active skills find the player: the loadout object, its car actor, the
// vehicle, the car record and the animators. Each answers null between battles or
// while the vehicle is being rebuilt, and every caller checks.
#include <string>

#include "engine/scene/clock.h"

namespace engine {
class Animator;
}
namespace Property {
class CarProperty;
}
class MainPlayerLogic;
class NewCarController;
class VehicleController;
class BattleUI;

namespace active_skills {
const engine::Clock& Clock();
MainPlayerLogic* Loadout();
NewCarController* Car();
VehicleController* Vehicle();
Property::CarProperty* CarRecord();
engine::Animator* RobotAnimator();
engine::Animator* CarAnimator();
BattleUI* Hud();
// Through the scene manager, which refuses while the game is paused.
void SetTimeScale(float scale);
// Resets a trigger and sets it again, so a repeated request plays again.
void FireTrigger(engine::Animator* animator, const std::string& name);
void ClearTrigger(engine::Animator* animator, const std::string& name);
}  // namespace active_skills
