#pragma once
// Small components that designers put on effect templates, level scenes and
// cameras. Each acts on its own object when it is created, started, enabled or
// on every frame; the vibration and follow-up effects are also driven by the
// effect pool, and the rebounding line by the skill step that plays effects.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"
#include "game/core/game_pool.h"

namespace engine {
class LineRenderer;
class TrailRenderer;
class ImpulseSource;
class CameraView;
}  // namespace engine
enum class MonsterWeightType;

// The player's vibration switch: start-up sets it from the stored setting, the
// settings and pause windows change it. One per Application.
struct VibrationSwitch {
  bool IsEnableVibrate = true;
  static VibrationSwitch& Of(engine::Application& app);
};

// Plays its waveform when enabled (with EnableVibrate) or when the effect pool
// hands out the effect it sits on, after DelayTime seconds of game time.
class VibrationController : public engine::Component, public PooledEffectPart {
 public:
  static void Describe(engine::Fields<VibrationController>& f);
  std::string Patterns;    // timings in milliseconds, "40,60,40"
  std::string Amplitudes;  // strength of each timing, 0..255
  bool EnableVibrate = false;
  float DelayTime = 0;
  std::vector<int64_t> m_patterns;
  std::vector<int> m_amplitudes;

  void Vibrate();
  // Plays the waveform once, on a device that can vibrate and with the switch on.
  void OpreateVibrate();
  void DisableVibrate();

  void OnCreate() override;
  void OnEnable() override;
  void OnEffectEnable(bool bEnable) override;

 private:
  engine::Routine VibrateAfter(float seconds);
};

// Leaves a follow-up effect where the pooled effect it sits on ends.
class RecoveryAddEffect : public engine::Component, public PooledEffectPart {
 public:
  static void Describe(engine::Fields<RecoveryAddEffect>& f);
  std::string EffectName;
  bool IsAttachOriginalParent = false;

  void AddEffect(engine::GameObject& OriEffect);
  void OnEffectEnable(bool bEnable) override;
};

// Clears its trail when enabled, so a reused pooled object draws no streak from its old place.
class TrailEffect : public engine::Component {
 public:
  static void Describe(engine::Fields<TrailEffect>& f);
  engine::Ref<engine::TrailRenderer> Render;
  bool IsEnableReset = false;
  void OnEnable() override;
};

// A line that runs from a node along a direction and rebounds off walls a few
// times, shortening as it goes: an aiming line for skills that bounce.
class LineReboundEffect : public engine::Component {
 public:
  static void Describe(engine::Fields<LineReboundEffect>& f);
  int MaxReboundCount = 0;
  float MinDistance = 5;   // a last segment this short is dropped
  float MaxDistance = 50;  // the whole line's length
  std::vector<std::string> ReboundLayer;
  engine::Vec3 BoxSize{1, 1, 1};  // half size of the swept box
  std::vector<engine::Vec3> _LinePositions;
  engine::Ref<engine::LineRenderer> _Render;
  float _LineDistance = 0;
  int _ReboundCount = 0;

  void ClearLine();
  void ResetEffect(const engine::Transform& StartNode, engine::Vec3 Dir);
  void OnCreate() override;

 private:
  void AddPath(engine::Vec3 start, engine::Vec3 dir, uint32_t mask);
};

// Destroys its object when something of the chosen layers (and, for enemies,
// weight classes) touches it, leaving an effect in its place.
class ColliderDisappear : public engine::Component {
 public:
  static void Describe(engine::Fields<ColliderDisappear>& f);
  std::vector<std::string> Uselayer;
  int monsterWeight = 0;  // bit n: weight class n
  std::string DisappearEffct;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(engine::Collider& other) override;

 private:
  void Touched(engine::GameObject& other);
};

// Shows ShowCount of its children, drawn at random, and hides the rest.
class ChildRandomShow : public engine::Component {
 public:
  static void Describe(engine::Fields<ChildRandomShow>& f);
  int ShowCount = 1;
  void OnStart() override;
};

// Animation events switch the listed objects on and off.
class SetObjectActiveEvent : public engine::Component {
 public:
  static void Describe(engine::Fields<SetObjectActiveEvent>& f);
  std::vector<engine::Ref<engine::GameObject>> activeObject;
  void ShowObject(int index);
  void HideObject(int index);

 private:
  void SetShown(int index, bool shown);
};

// Removes its object as soon as it starts: editor-only helpers in a template.
class DestroyAfterInit : public engine::Component {
 public:
  void OnStart() override;
};

// Moves the rigid body's centre of mass to a marker, so a prop tips over as it should.
class CenterOfGravity : public engine::Component {
 public:
  static void Describe(engine::Fields<CenterOfGravity>& f);
  engine::Ref<engine::Transform> gravity;
  void OnStart() override;
};

// A test scene's camera shake on the secondary mouse button.
class JolterImpulseScript : public engine::Component {
 public:
  engine::Ref<engine::ImpulseSource> MyInpulse;
  void OnStart() override;
  void OnFrame() override;
};

// Turns about the vertical axis to face a camera.
class FaceCamera : public engine::Component {
 public:
  static void Describe(engine::Fields<FaceCamera>& f);
  engine::Ref<engine::CameraView> cameraToLookAt;
  void OnFrame() override;
};

// Takes the battle camera's rotation every CheckTime (counted in physics steps, once a frame).
class FaceToMainCamera : public engine::Component {
 public:
  static void Describe(engine::Fields<FaceToMainCamera>& f);
  float CheckTime = 0.5f;
  float time = 0;
  void OnFrame() override;
};
