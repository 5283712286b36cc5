#pragma once
// Triggers that change how the scene looks while the player passes through:
// the fog, ambient light and main light (at once or step by step), a camera
// animation that may freeze the battle while it plays, the layers the main
// camera draws, and a camera animator flag held on while inside.
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/render/environment.h"
#include "engine/scene/game_object.h"  // the base makes a Ref<GameObject> inline
#include "game/levels/triggers/logic_trigger_base.h"

namespace engine {
class CameraView;
}

// A complete look of fog and light.
struct LightFogInfo {
  static void Describe(engine::Fields<LightFogInfo>& f);
  engine::Color FogColor{0.55f, 0.62f, 0.72f, 1};
  float FogDensity = 0.02f;
  engine::FogMode mode = engine::FogMode::Linear;
  float FogStart = 20;
  float FogEnd = 80;
  engine::Color SkyColor{0.42f, 0.52f, 0.68f, 1};
  engine::Color EquatorColor{0.30f, 0.34f, 0.42f, 1};
  engine::Color GroundColor{0.17f, 0.17f, 0.20f, 1};
  engine::Color MainLightColor{1.0f, 0.92f, 0.78f, 1};
  float MainLightIntensity = 1.1f;
};

class TriggerChangeLight : public LogicTriggerBase {
 public:
  static void Describe(engine::Fields<TriggerChangeLight>& f);
  LightFogInfo LightInfo;  // the look inside
  float SmoothTime = 0;    // seconds per step of the change; 0 changes at once
  LightFogInfo OriginalInfo;

  void OnEnter(engine::Collider& other) override;
  void OnExit(engine::Collider& other) override;
  void ResetLight();

 private:
  void RecordLook();
  void ApplyLook(const LightFogInfo& look);
};

class TriggerCameraAnimation : public LogicTriggerBase {
 public:
  static void Describe(engine::Fields<TriggerCameraAnimation>& f);
  bool IsStopAllAI = true;  // the battle holds while it plays
  std::string TriggerInAni;
  std::string TriggerOutAni;
  float EndTime = 3;  // seconds until the end; 0 never ends
  float updateTime = 0;
  bool bUpdate = false;

  void OnStart() override;
  void OnEnter(engine::Collider& other) override;
  void OnPhysicsStep() override;
};

class TriggerCameraFilter : public LogicTriggerBase {
 public:
  static void Describe(engine::Fields<TriggerCameraFilter>& f);
  engine::Ref<engine::CameraView> mainCamera;  // the battle's main camera unless set
  std::vector<std::string> orimask;            // the camera's layers when the trigger was made
  std::vector<std::string> ShowLayer;          // the layers drawn while inside

  void OnCreate() override;
  void OnEnter(engine::Collider& other) override;
  void OnExit(engine::Collider& other) override;
  void ResetFilter();
};

class TriggerChangeCameraState : public LogicTriggerBase {
 public:
  static void Describe(engine::Fields<TriggerChangeCameraState>& f);
  std::string AnimationName;  // a bool of the camera animator

  void OnStart() override;
  void OnEnter(engine::Collider& other) override;
  void OnExit(engine::Collider& other) override;
};
