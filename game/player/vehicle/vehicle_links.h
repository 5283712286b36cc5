#pragma once
// Where the vehicle's parts reach the rest of the player: the actor, and the weapons
// the loadout has mounted, by mount index. One place, so the rig and the actor do not
// each learn the loadout's layout.
#include "engine/base/math.h"

namespace engine {
class GameObject;
}
class NewCarController;
class VehicleController;

namespace vehicle_links {
// The player's combat actor, or null before one is built.
NewCarController* MainActor();
// The vehicle's movement, or null.
VehicleController* MainVehicle();
// The weapon object at a mount index, or null.
engine::GameObject* MountedWeapon(int mountIndex);
// Lets the weapon at a mount index aim through the rig; nothing for an empty mount.
void SetUseRigAim(int mountIndex, bool use);
// Pauses or resumes every mounted weapon.
void PauseWeapons(bool pause);
}  // namespace vehicle_links
