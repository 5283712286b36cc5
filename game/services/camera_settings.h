#pragma once
// The camera settings on a scene's "Cameras" object: the camera rig's animator,
// on which the menus, the level triggers and the hit stop play their camera
// moves by trigger. The scene manager keeps it as its MainCamSettings once a
// scene has loaded; it forgets the scene's main camera when it goes.
#include "engine/base/ref.h"
#include "engine/scene/component.h"

namespace engine {
class Animator;
}

class CameraSettings : public engine::Component {
 public:
  static void Describe(engine::Fields<CameraSettings>& f);

  // The rig's animator; the object's own when the scene names none. May be absent.
  engine::Ref<engine::Animator> CamAnimator;

  void OnCreate() override;
  void OnDestroy() override;
};
