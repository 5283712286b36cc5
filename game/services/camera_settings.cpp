/*
 * Fits a scene's camera effects to the quality level and ties the component to the scene manager.
 * The animator is looked up on creation, while the volume waits until start. On destruction the
 * manager's main camera pointer is cleared.
 */
#include "game/services/camera_settings.h"

#include "engine/animation/animator.h"
#include "engine/graphics/graphics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object_fields.h"
#include "game/core/scene_mgr.h"
#include "game/core/scene_seams.h"
#include "game/services/quality_settings.h"

ENGINE_REGISTER_COMPONENT(CameraSettings, "CameraSettings");

void CameraSettings::Describe(engine::Fields<CameraSettings>& f) {
  f.Add("CamAnimator", &CameraSettings::CamAnimator);
  f.Add("_Volume", &CameraSettings::_Volume);
}

void CameraSettings::OnCreate() {
  if (!CamAnimator) CamAnimator = gameObject().GetComponentInChildren<engine::Animator>();
}

// Every root of the scene is there by now, so a volume elsewhere in it is found.
void CameraSettings::OnStart() { SetVolume(); }

// A camera on this object wins over the graphics service's main one, and without either only the
// volume is switched. Level 1, for instance, leaves the volume and post-processing on, turns the
// bloom off and the colour lookup on.
void CameraSettings::SetVolume() {
  auto* graphics = app().FindService<engine::Graphics>();
  if (!_Volume && graphics) _Volume = graphics->CurrentVolume();
  engine::CameraView* camera = gameObject().GetComponent<engine::CameraView>();
  if (!camera && graphics) camera = graphics->MainCamera();
  const int level = QualitySettings::Of(app()).GetQualityLevel();
  // An unknown level leaves every switch as it was.
  if (level < 0 || level > 2) return;
  const bool on = level > 0;
  if (engine::PostVolume* volume = _Volume.Get()) {
    // A volume on the camera's own object goes off alone, not with the camera.
    if (&volume->gameObject() == &gameObject())
      volume->SetEnabled(on);
    else
      volume->gameObject().SetActive(on);
    if (on) {
      if (volume->bloom) volume->bloom->active = level == 2;
      if (volume->colorLookup) volume->colorLookup->active = true;
    }
  }
  if (camera) camera->postProcessing = on;
}

void CameraSettings::OnDestroy() {
  CamAnimator = nullptr;
  // Asked first, because the manager may already be gone when the scene is torn down.
  if (SceneMgr::HasInstance()) SceneMgr::I().MainCam = nullptr;
}

namespace {
void FillCameraSeams(SceneSeams& seams) {
  seams.FindCameraSettings = [](engine::GameObject& cameras) -> engine::Component* {
    return cameras.GetComponent<CameraSettings>();
  };
}
}  // namespace

GAME_REGISTER_SEAMS(CameraSettings, FillCameraSeams);
