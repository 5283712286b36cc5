#pragma once
// The cooldown images of the vehicle's weapons, one per mounted weapon, on the
// canvas "WeaponColdDowns" of the vehicle. Each image fills with its weapon's
// reload progress.
#include <cstdint>
#include <vector>

#include "engine/base/ref.h"
#include "engine/scene/component.h"

namespace engine {
class Transform;
}  // namespace engine
namespace engine::canvas {
class Image;
}  // namespace engine::canvas

class MainPlayerLogic;

class WeaponColdDown : public engine::Component {
 public:
  // The loadout object; SceneMgr's main player when not set, and again whenever
  // the one it held is gone (a language switch or a new scene rebuilds it).
  engine::Ref<MainPlayerLogic> Player;
  // Found under the vehicle object on first use.
  engine::Ref<engine::Transform> BackCanvas;
  std::vector<engine::Ref<engine::canvas::Image>> ColdDownImages;

  // Finds "colddown1", "colddown2" ... under the canvas, one per mounted weapon.
  void InitColdDownUI();

  void OnFrame() override;

  static void Describe(engine::Fields<WeaponColdDown>& f);

 private:
  MainPlayerLogic* ThePlayer();
  engine::Transform* TheCanvas();
  size_t imagesFor_ = SIZE_MAX;  // the number of mounted weapons the images were found for
};
