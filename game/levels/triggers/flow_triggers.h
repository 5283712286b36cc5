#pragma once
// The triggers that drive a level's flow: the pass point and the transition or
// level end behind it, the boss-fight opening, the progress-strip marker, the
// segment starts, objects shown on entry, guide steps and the
// temporary weapon's uses.
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "game/levels/triggers/logic_trigger_base.h"

namespace engine {
class Transform;
}
class TerrainLogic;

// The pass point: the remaining enemies die and the guide skill drives the vehicle on.
class TriggerPassLevel : public LogicTriggerBase {
 public:
  static void Describe(engine::Fields<TriggerPassLevel>& f);
  engine::Ref<engine::Transform> CameraTargetGroup;
  float CameraEnterTime = 1.5f;
  bool EnableGuideUI = false;
  void OnEnter(engine::Collider& other) override;
};

// With IsLevelEnd: the victory. Without: the flash and clear of a level transition.
class TriggerPassLevelEnd : public LogicTriggerBase {
 public:
  static void Describe(engine::Fields<TriggerPassLevelEnd>& f);
  engine::Ref<engine::Transform> CameraTargetGroup;
  float ScreenFlashTime = 2;
  float CameraSmoothTime = 2;
  bool IsLevelEnd = false;
  bool bEnter = false;
  void OnEnter(engine::Collider& other) override;

 private:
  void EndFlash();
  void EndTransition();
};

// The boss-fight opening: the actors hold while the camera visits the boss.
class TriggerActiveBoss : public LogicTriggerBase {
 public:
  static void Describe(engine::Fields<TriggerActiveBoss>& f);
  bool IsStopAllAI = true;
  float CameraEnterTime = 1;
  float CameraExitTime = 1;
  std::string CameraEnterAni;
  std::string CameraExitAni;
  std::string BGM;
  engine::Ref<engine::Transform> CameraTargetGroup;
  std::vector<engine::Ref<engine::GameObject>> ActiveObject;
  float EndTime = 3;
  float updateTime = 0;
  float exitTime = 0;
  bool bExit = false;
  bool bUpdate = false;
  bool IsEnter = false;
  void OnStart() override;
  void OnEnter(engine::Collider& other) override;
  void OnPhysicsStep() override;
};

// Moves the vehicle marker of the level-progress strip on by one segment.
class TriggerNextLevelProgress : public LogicTriggerBase {
 public:
  static void Describe(engine::Fields<TriggerNextLevelProgress>& f);
  bool IsEnter = false;
  void OnEnter(engine::Collider& other) override;
};

// Wakes a segment's first wave.
class TriggerUpdateEnemy : public LogicTriggerBase {
 public:
  static void Describe(engine::Fields<TriggerUpdateEnemy>& f);
  engine::Ref<TerrainLogic> Terrain;
  void OnEnter(engine::Collider& other) override;
};

// Shows and hides objects on entry, optionally after a wait and only at a guide step.
class TriggerActiveObject : public LogicTriggerBase {
 public:
  static void Describe(engine::Fields<TriggerActiveObject>& f);
  std::vector<engine::Ref<engine::GameObject>> ActiveObjectArrays;
  std::vector<engine::Ref<engine::GameObject>> DisableObjectArrays;
  int GuideStep = 0;  // g > 0: only while the saved guide step is g - 1
  float WaitTime = 0;
  bool bEnter = false;
  void OnStart() override;
  void OnEnter(engine::Collider& other) override;

 private:
  void Activate();
};

// Ends a guide step.
class TriggerGuideEnd : public LogicTriggerBase {
 public:
  static void Describe(engine::Fields<TriggerGuideEnd>& f);
  int GuideStep = 0;
  void OnEnter(engine::Collider& other) override;
};

// Uses up the temporary weapons' uses.
class TriggerCutdownTempWeapon : public LogicTriggerBase {
 public:
  static void Describe(engine::Fields<TriggerCutdownTempWeapon>& f);
  int count = 1;
  void OnEnter(engine::Collider& other) override;
};
