#pragma once
// How the robot shows that it is being hit. Many weak hits from a crowd inside a
// short window, or one hit from a stronger enemy, each pick a set of reactions:
// a camera shake and a camera flash (triggers on the main camera's animator), a hit
// state of the robot, and a pulse of the robot's rim colour and intensity.
//
//   MainPlayerStrikeSystem   chooses the tier (G1-G3 for crowds, S1-S3 for Small, Mid, Big)
//   CarStrikeController      plays the reactions on the camera and the robot
//   CVMShakeEffect           on pooled effects: a camera impulse each time one is shown
//
// Both vehicle parts sit on the vehicle's template:
//
//   component MainPlayerStrikeSystem
//     G2
//       NoiseName Shake_Mid
//       AniName GetHit_L,GetHit_R
//       MatPropertyDuration 0.4
//       MatPropertyEnableFloatValue 1
//       MatPropertyFloatValue 2
//       MatPropertyTimeIn 0.05
//       MatPropertyTimeOut 0.25
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/render/property_block.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"
#include "game/combat/combat_types.h"
#include "game/core/game_pool.h"

namespace engine {
class Animator;
class ImpulseSource;
class MeshRenderer;
class Transform;
}  // namespace engine
class MainPlayerLogic;
class CarStrikeController;

// One set of reactions.
struct StrikeReaction {
  std::string NoiseName;                // camera shake trigger
  std::string AniName;                  // robot hit states, comma-separated: one is played
  std::string FlashName;                // camera flash triggers, comma-separated: one is set
  float MatPropertyDuration = 0;        // s of the whole rim pulse
  int MatPropertyEnableFloatValue = 0;  // > 0: the intensity pulses
  int MatPropertyEnableColorValue = 0;  // > 0: the colour pulses
  float MatPropertyFloatValue = 0;      // peak intensity
  engine::Color MatPropertyColorValue{0, 0, 0, 1};
  float MatPropertyTimeIn = 0;   // s of the rise
  float MatPropertyTimeOut = 0;  // s of the fall
  int PhoneVibrateCount = 0;
  static void Describe(engine::Fields<StrikeReaction>& f);
};

class MainPlayerStrikeSystem : public engine::Component {
 public:
  float updateDamageTime = 0;  // s left in the crowd window
  float MaxUpdateDamageTime = 0.5f;
  int groupEnemyDamageCount = 0;
  int GroupHurtCountStep1 = 2;
  int GroupHurtCountStep2 = 4;
  int GroupHurtCountStep3 = 6;
  StrikeReaction G1, G2, G3;  // crowds
  StrikeReaction S1, S2, S3;  // one Small, Mid or Big hit

  // The loadout object and the reaction player (found when first asked).
  MainPlayerLogic* player();
  CarStrikeController* carStrikeController();

  // One crowd hit; the first opens the window, later ones do not extend it.
  void AddGroupEnemyHurtCount();
  void OnSpecialEnemyHurt(eDamagePowerType value);
  // The same, as a whole number, for callers by name.
  void OnSpecialEnemyHurtValue(const engine::Value& value);
  // Points the reactions at the current robot model.
  void ResetRender();
  // Plays one set, in its written order.
  void PlayReaction(const StrikeReaction& reaction);

  void OnStart() override;
  void OnFrame() override;
  static void Describe(engine::Fields<MainPlayerStrikeSystem>& f);

 private:
  engine::Ref<CarStrikeController> carStrikeController_;
};

class CarStrikeController : public engine::Component {
 public:
  // One robot renderer with its own block and resting rim values.
  struct EffectMateralInfo {
    engine::Ref<engine::MeshRenderer> meshRender;
    engine::PropertyBlock block;
    engine::Color OriginalColor{0, 0, 0, 1};
    float OriginalFloat = 0;
  };

  engine::Ref<engine::Transform> RobotTransform;
  std::vector<EffectMateralInfo> Infos;
  bool AllowAnimator = true;  // cleared by the sprint skill while the vehicle is a car
  std::string MaterialColorName = "_RimColor";
  std::string MaterialFloatName = "_RimIntensity";
  bool bIsChangeMatProperty = false;  // a pulse runs
  engine::Color OriginalColor{0, 0, 0, 1};
  float OriginalFloat = 0;
  int PhoneVibrateCount = 0;  // stored only: nothing vibrates for hits

  // The robot animator of the player's vehicle.
  engine::Animator* Animator() const;

  void OnStrikeCameraShake(const std::string& NoiseSettingName);
  void OnStrikeCameraFlash(const std::string& CameraFlashAni);
  void OnStrikeAnimation(const std::string& name);
  // Starts a rim pulse unless one runs.
  void OnStrikeChangeMaterialProperty(float length, bool enablefloat, bool enablecolor, float floatvalue,
                                      engine::Color colorvalue, float timeIn, float timeOut);
  void SetRenderers();
  void SetMaterialColor(engine::Color c);
  void SetMaterialFloat(float f);
  void ResetMaterial();
  void OnPhoneVibrate(int duration);

  static void Describe(engine::Fields<CarStrikeController>& f);

 private:
  // The rim values `k` of the way from rest (0) to the peak (1).
  void ApplyPulse(float k, bool enablefloat, bool enablecolor, float floatvalue, engine::Color colorvalue);
  engine::Routine RimPulse(float length, bool enablefloat, bool enablecolor, float floatvalue, engine::Color colorvalue,
                           float timeIn, float timeOut);
};

// A camera impulse each time the effect that carries it is shown.
class CVMShakeEffect : public engine::Component, public PooledEffectPart {
 public:
  engine::Vec3 velocity{0, -1, 0};

  void OnShake();
  void OnEffectEnable(bool bEnable) override {
    if (bEnable) OnShake();
  }
  static void Describe(engine::Fields<CVMShakeEffect>& f);

 private:
  engine::Ref<engine::ImpulseSource> MyInpulse;
};
