#pragma once
// Puts the main menu into the scene flow: its scene mode, the inventory's
// reload at login and the chest rolls the flow asks for.
struct SceneSeams;

namespace menus {
void JoinSceneFlow(SceneSeams& seams);
}
