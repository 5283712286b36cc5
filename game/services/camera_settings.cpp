#include "game/services/camera_settings.h"

#include "engine/animation/animator.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object_fields.h"
#include "game/core/scene_mgr.h"
#include "game/core/scene_seams.h"

ENGINE_REGISTER_COMPONENT(CameraSettings, "CameraSettings");

void CameraSettings::Describe(engine::Fields<CameraSettings>& f) { f.Add("CamAnimator", &CameraSettings::CamAnimator); }

void CameraSettings::OnCreate() {
  if (!CamAnimator) CamAnimator = gameObject().GetComponentInChildren<engine::Animator>();
}

void CameraSettings::OnDestroy() {
  CamAnimator = nullptr;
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
