#pragma once
// What the services ask of the scene flow, the camera rig, the UI package and
// the enemies, which the game's scene manager and its neighbours answer once
// they exist. Until then each question has a plain answer of its own: the
// camera target is where the listener stands, there is never a scene switch,
// the UI package has no sounds, and no enemy is near anything.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/math.h"

namespace engine {
class Application;
}

struct ServiceSeams {
  // The point the camera follows (far effects are measured from it).
  std::function<engine::Vec3()> GetCMTargetPosition;
  // True while the scene manager is between two scenes.
  std::function<bool()> bSceneChange;
  // Switches the UI package's own click sounds; the audio manager answers it with
  // the stage's switch when nothing else has.
  std::function<void(bool enabled)> SetUISoundEnabled;
  // Live enemies with one of `enemyIds` whose colliders on the "Enemy" layer lie
  // within `range` of `center`, one per collider.
  std::function<int(engine::Vec3 center, float range, const std::vector<int>& enemyIds)> CountEnemiesInRange;

  // One step of the daily ad-watching task.
  std::function<void()> CountAdTask;

  static ServiceSeams& Of(engine::Application& app);
};
