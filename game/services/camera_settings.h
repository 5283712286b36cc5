#pragma once
// The camera settings on a scene's "Cameras" object: the camera rig's animator,
// on which the menus, the level triggers and the hit stop play their camera
// moves by trigger. The scene manager keeps it as its MainCamSettings once a
// scene has loaded; it forgets the scene's main camera when it goes.
//
// It also fits the scene's post effects to the quality level: the lowest level
// switches the volume and the camera's post-processing off, the middle one keeps
// them but drops the bloom, the highest keeps everything.
#include "engine/base/ref.h"
#include "engine/scene/component.h"

namespace engine {
class Animator;
class PostVolume;
}  // namespace engine

class CameraSettings : public engine::Component {
 public:
  static void Describe(engine::Fields<CameraSettings>& f);

  // The rig's animator; the object's own when the scene names none. May be absent.
  engine::Ref<engine::Animator> CamAnimator;
  // The camera's post-processing volume; the scene's first one when none is named.
  engine::Ref<engine::PostVolume> _Volume;

  // Switches the volume, the camera's post-processing, the bloom and the colour
  // lookup for the engine's quality level; an effect the volume lacks is skipped.
  void SetVolume();

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;
};
