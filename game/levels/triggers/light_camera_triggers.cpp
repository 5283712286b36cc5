/*
 * Changes the scene's light and fog, the camera's animator and the layers the camera draws as
 * trigger volumes are entered and left. The light, layer and camera-state triggers undo their
 * change on exit, while the camera animation ends by its own countdown and then switches itself
 * off. A light change is built as a list of steps, each with a getter, a setter and a target,
 * which are set at once or run as a tween sequence. The air, the main light and the camera
 * animator are looked up when needed, and a missing one just drops its part of the change.
 */
#include "game/levels/triggers/light_camera_triggers.h"

#include <functional>

#include "engine/animation/animator.h"
#include "engine/animation/tween.h"
#include "engine/graphics/graphics.h"
#include "engine/scene/application.h"
#include "engine/scene/world.h"
#include "game/core/blog.h"
#include "game/core/scene_base.h"
#include "game/core/scene_mgr.h"
#include "game/levels/level_links.h"

ENGINE_REGISTER_COMPONENT(TriggerChangeLight, "TriggerChangeLight");
ENGINE_REGISTER_COMPONENT(TriggerCameraAnimation, "TriggerCameraAnimation");
ENGINE_REGISTER_COMPONENT(TriggerCameraFilter, "TriggerCameraFilter");
ENGINE_REGISTER_COMPONENT(TriggerChangeCameraState, "TriggerChangeCameraState");

namespace {

// The scene's air (fog and ambient light); null when the scene has none.
engine::Atmosphere* SceneAir(const engine::Component& c) {
  auto* graphics = c.app().FindService<engine::Graphics>();
  return graphics ? graphics->CurrentAtmosphere() : nullptr;
}

// The mode's registered main light; null at the lowest quality, where none is.
engine::Sunlight* MainLight() {
  SceneBase* mode = SceneMgr::I().CurrentScene();
  return mode ? dynamic_cast<engine::Sunlight*>(mode->_MainLight()) : nullptr;
}

bool IsLinear(engine::FogMode mode) { return mode == engine::FogMode::Linear; }
bool IsExponential(engine::FogMode mode) {
  return mode == engine::FogMode::Exponential || mode == engine::FogMode::ExponentialSquared;
}

void CameraTrigger(const std::string& name) {
  // An empty name is skipped, so an animation may have an in trigger without an out one.
  if (name.empty()) return;
  if (engine::Animator* animator = LevelLinks::CameraAnimator()) {
    animator->ResetTrigger(name);
    animator->SetTrigger(name);
  }
}

// One value of the look, to set at once or to tween as a step of the change.
template <class T>
struct LookStep {
  std::function<T()> get;
  std::function<void(T)> set;
  // Held as a copy, so a running change keeps its target even when RecordLook overwrites
  // OriginalInfo.
  T to;
};

}  // namespace

void LightFogInfo::Describe(engine::Fields<LightFogInfo>& f) {
  f.Add("FogColor", &LightFogInfo::FogColor);
  f.Add("FogDensity", &LightFogInfo::FogDensity);
  f.Add("mode", &LightFogInfo::mode);
  f.Add("FogStart", &LightFogInfo::FogStart);
  f.Add("FogEnd", &LightFogInfo::FogEnd);
  f.Add("SkyColor", &LightFogInfo::SkyColor);
  f.Add("EquatorColor", &LightFogInfo::EquatorColor);
  f.Add("GroundColor", &LightFogInfo::GroundColor);
  f.Add("MainLightColor", &LightFogInfo::MainLightColor);
  f.Add("MainLightIntensity", &LightFogInfo::MainLightIntensity);
}

// --- TriggerChangeLight ------------------------------------------------------------------------

void TriggerChangeLight::Describe(engine::Fields<TriggerChangeLight>& f) {
  f.Base<LogicTriggerBase>();
  f.Add("LightInfo", &TriggerChangeLight::LightInfo);
  f.Add("SmoothTime", &TriggerChangeLight::SmoothTime);
}

void TriggerChangeLight::OnEnter(engine::Collider& /*other*/) {
  // The look is read at each entry, before anything is changed, so leaving goes back to the values
  // found at that moment and not to those of the level's start.
  RecordLook();
  ApplyLook(LightInfo);
}

void TriggerChangeLight::OnExit(engine::Collider& /*other*/) { ResetLight(); }

void TriggerChangeLight::ResetLight() { ApplyLook(OriginalInfo); }

void TriggerChangeLight::RecordLook() {
  if (engine::Atmosphere* air = SceneAir(*this)) {
    OriginalInfo.FogColor = air->fogColor;
    OriginalInfo.mode = air->fog;
    OriginalInfo.SkyColor = air->ambientSky;
    OriginalInfo.EquatorColor = air->ambientEquator;
    OriginalInfo.GroundColor = air->ambientGround;
    // Only the numbers used by the current fog mode are saved. ApplyLook picks its fog steps by
    // the same saved mode, so the unsaved ones are not written on the way back.
    if (IsLinear(air->fog)) {
      OriginalInfo.FogStart = air->fogStart;
      OriginalInfo.FogEnd = air->fogEnd;
    } else if (IsExponential(air->fog)) {
      OriginalInfo.FogDensity = air->fogDensity;
    }
  }
  if (engine::Sunlight* light = MainLight()) {
    OriginalInfo.MainLightColor = light->color;
    OriginalInfo.MainLightIntensity = light->intensity;
  }
}

void TriggerChangeLight::ApplyLook(const LightFogInfo& look) {
  // When tweened, the getters and setters below outlive this call. They hold Refs and test them
  // each time, as the air or the light may be gone before its step runs.
  engine::Ref<engine::Atmosphere> air(SceneAir(*this));
  engine::Ref<engine::Sunlight> light(MainLight());
  // A mode cannot be blended, so it switches at once, while its distances or density follow at the
  // end of the sequence.
  if (air) air->fog = look.mode;

  // The steps in their order: the colours, the main light, then the fog distances
  // of the new mode.
  std::vector<LookStep<engine::Color>> colours;
  std::vector<LookStep<float>> numbers;  // after the colours, in order
  auto colour = [&colours](std::function<engine::Color()> get, std::function<void(engine::Color)> set,
                           engine::Color to) {
    colours.push_back({std::move(get), std::move(set), to});
  };
  auto number = [&numbers](std::function<float()> get, std::function<void(float)> set, float to) {
    numbers.push_back({std::move(get), std::move(set), to});
  };
  if (air) {
    colour([air] { return air ? air->fogColor : engine::Color(); },
           [air](engine::Color c) {
             if (air) air->fogColor = c;
           },
           look.FogColor);
    colour([air] { return air ? air->ambientSky : engine::Color(); },
           [air](engine::Color c) {
             if (air) air->ambientSky = c;
           },
           look.SkyColor);
    colour([air] { return air ? air->ambientEquator : engine::Color(); },
           [air](engine::Color c) {
             if (air) air->ambientEquator = c;
           },
           look.EquatorColor);
    colour([air] { return air ? air->ambientGround : engine::Color(); },
           [air](engine::Color c) {
             if (air) air->ambientGround = c;
           },
           look.GroundColor);
  }
  if (light) {
    colour([light] { return light ? light->color : engine::Color(); },
           [light](engine::Color c) {
             if (light) light->color = c;
           },
           look.MainLightColor);
    // The intensity goes in with the numbers, so it changes after all the colours and ahead of the
    // fog steps.
    number([light] { return light ? light->intensity : 0.0f; },
           [light](float v) {
             if (light) light->intensity = v;
           },
           look.MainLightIntensity);
  }
  if (air && IsLinear(look.mode)) {
    number([air] { return air ? air->fogStart : 0.0f; },
           [air](float v) {
             if (air) air->fogStart = v;
           },
           look.FogStart);
    number([air] { return air ? air->fogEnd : 0.0f; },
           [air](float v) {
             if (air) air->fogEnd = v;
           },
           look.FogEnd);
  } else if (air && IsExponential(look.mode)) {
    number([air] { return air ? air->fogDensity : 0.0f; },
           [air](float v) {
             if (air) air->fogDensity = v;
           },
           look.FogDensity);
  }

  if (SmoothTime <= 0) {
    for (const auto& step : colours) step.set(step.to);
    for (const auto& step : numbers) step.set(step.to);
    return;
  }
  // One step after another on real time, so the change goes on while the game
  // is paused or slowed. A change still running is left to run.
  engine::Tweens& tweens = app().Service<engine::Tweens>();
  engine::Tweens::Sequence sequence = tweens.MakeSequence(this);
  // Each step takes the whole SmoothTime. With air, light and linear fog there are five colours
  // and three numbers, so a SmoothTime of 2 takes 16 seconds; exponential fog has two numbers and
  // takes 14.
  for (const auto& step : colours) sequence.Append(tweens.To(this, step.get, step.set, step.to, SmoothTime));
  for (const auto& step : numbers) sequence.Append(tweens.To(this, step.get, step.set, step.to, SmoothTime));
  sequence.tween().SetRealTime();
}

// --- TriggerCameraAnimation ----------------------------------------------------------------------

void TriggerCameraAnimation::Describe(engine::Fields<TriggerCameraAnimation>& f) {
  f.Base<LogicTriggerBase>();
  f.Add("IsStopAllAI", &TriggerCameraAnimation::IsStopAllAI);
  f.Add("TriggerInAni", &TriggerCameraAnimation::TriggerInAni);
  f.Add("TriggerOutAni", &TriggerCameraAnimation::TriggerOutAni);
  f.Add("EndTime", &TriggerCameraAnimation::EndTime);
}

void TriggerCameraAnimation::OnStart() { bUpdate = false; }

void TriggerCameraAnimation::OnEnter(engine::Collider& /*other*/) {
  // Once the animation has ended the trigger is off: another entry would pause
  // the battle with nothing left to resume it.
  if (!enabled()) return;
  if (IsStopAllAI)
    if (SceneBase* mode = SceneMgr::I().CurrentScene()) mode->PaushScene(true);
  CameraTrigger(TriggerInAni);
  // With an EndTime of zero or less no countdown starts, and the out trigger is not fired. An
  // entry during a running countdown starts it again from zero.
  if (EndTime > 0) {
    updateTime = 0;
    bUpdate = true;
  }
}

void TriggerCameraAnimation::OnPhysicsStep() {
  if (!bUpdate) return;
  // The countdown relies on physics steps going on while the scene is paused. With a step of 0.02
  // and an EndTime of 1, the out trigger fires after about 50 steps.
  updateTime += world().clock().physicsStep;
  if (updateTime < EndTime) return;
  bUpdate = false;
  CameraTrigger(TriggerOutAni);
  if (IsStopAllAI)
    if (SceneBase* mode = SceneMgr::I().CurrentScene()) mode->PaushScene(false);
  // Makes the animation a one-time event: the enabled() test in OnEnter turns later entries away.
  SetEnabled(false);
}

// --- TriggerCameraFilter -------------------------------------------------------------------------

void TriggerCameraFilter::Describe(engine::Fields<TriggerCameraFilter>& f) {
  f.Base<LogicTriggerBase>();
  f.Add("mainCamera", &TriggerCameraFilter::mainCamera);
  f.Add("ShowLayer", &TriggerCameraFilter::ShowLayer);
}

void TriggerCameraFilter::OnCreate() {
  // A camera set on the component comes first, and HasInstance keeps the lookup from reaching for
  // a scene manager that does not exist. If no camera is found here, none is searched for later
  // and the filter does nothing.
  if (!mainCamera && SceneMgr::HasInstance())
    mainCamera = dynamic_cast<engine::CameraView*>(SceneMgr::I().MainCam.Get());
  // The list is saved once at creation, not at entry, so a repeated entry cannot store ShowLayer
  // as the original. Leaving puts back this early list, whatever other code has set since.
  if (engine::CameraView* camera = mainCamera.Get()) orimask = camera->cullingLayers;
}

void TriggerCameraFilter::OnEnter(engine::Collider& /*other*/) {
  if (engine::CameraView* camera = mainCamera.Get()) camera->cullingLayers = ShowLayer;
}

void TriggerCameraFilter::OnExit(engine::Collider& /*other*/) { ResetFilter(); }

void TriggerCameraFilter::ResetFilter() {
  if (engine::CameraView* camera = mainCamera.Get()) camera->cullingLayers = orimask;
}

// --- TriggerChangeCameraState --------------------------------------------------------------------

void TriggerChangeCameraState::Describe(engine::Fields<TriggerChangeCameraState>& f) {
  f.Base<LogicTriggerBase>();
  f.Add("AnimationName", &TriggerChangeCameraState::AnimationName);
}

void TriggerChangeCameraState::OnStart() {
  // An empty name is reported once here; the handlers then ignore entry and exit quietly.
  if (AnimationName.empty()) BLog::LogError("切换摄像机动画脚本出错，动画名称不能为空!");
}

void TriggerChangeCameraState::OnEnter(engine::Collider& /*other*/) {
  if (AnimationName.empty()) return;
  // A bool holds until it is set back, unlike a trigger, which a transition uses up, so the camera
  // state lasts from entry until OnExit clears it.
  if (engine::Animator* animator = LevelLinks::CameraAnimator()) animator->SetBool(AnimationName, true);
}

void TriggerChangeCameraState::OnExit(engine::Collider& /*other*/) {
  if (AnimationName.empty()) return;
  if (engine::Animator* animator = LevelLinks::CameraAnimator()) animator->SetBool(AnimationName, false);
}
