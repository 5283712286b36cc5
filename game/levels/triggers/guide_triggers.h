#pragma once
// The tutorial's and the story's level components: a HUD hint shown inside a
// volume or when the guide asks, a dialogue started on entry, the fort-mode
// lesson that drives the robot to its spot and narrows the camera, the joystick
// hint shown in slow motion while the stick is held.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/fields.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"
#include "game/levels/triggers/logic_trigger_base.h"

namespace engine {
class Animator;
class BoxCollider;
class Collider;
class GameObject;
class Transform;
}  // namespace engine

// Shows a battle-HUD element while the player is inside, or when the guide or
// the player's status asks for it.
class ShowUITrigger : public LogicTriggerBase {
 public:
  static void Describe(engine::Fields<ShowUITrigger>& f);

  std::string UIName;                   // path below the battle HUD
  std::string AnimatorTriggerName;      // fired when shown
  std::string AnimatorHideTriggerName;  // fired to hide
  bool IsSprintChangedHideUI = false;   // follow the player's maintain-status notification
  bool IsNewGuid = false;               // follow the guide's notification instead of the volume
  bool IsEnterTrigger = false;
  bool IsDestroyTriggerAfterHideUI = false;
  engine::Ref<engine::Transform> UITransform;
  engine::Ref<engine::Animator> UiAni;

  void ShowUI();
  void HideUI();
  // True hides, false shows.
  void OnSprintChanged(bool bchange);
  void OnEnter(engine::Collider& other) override;
  void OnExit(engine::Collider& other) override;

  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  void Unsubscribe();
  bool subscribedGuide_ = false, subscribedSprint_ = false;
};

// Starts a dialogue on entry; may hide it on exit.
class ShowDialogTrigger : public LogicTriggerBase {
 public:
  static void Describe(engine::Fields<ShowDialogTrigger>& f);
  uint32_t DialogID = 0;
  bool IsExitHideDialog = false;
  void OnEnter(engine::Collider& other) override;
  void OnExit(engine::Collider& other) override;
};

// The fort-mode lesson: the robot is driven to a marked spot, stood in fort mode,
// the camera narrowed to the lesson's layers, and the controls kept a while.
class ColliderEnableTower : public engine::Component {
 public:
  static void Describe(engine::Fields<ColliderEnableTower>& f);

  // The camera draws layers by name: the lesson's list, and the one it replaced.
  std::vector<std::string> orimask;
  std::vector<std::string> ShowLayer;
  float LockDuration = 0;
  std::string CamTriger;
  std::string RobotTrigger;
  std::vector<engine::Ref<engine::GameObject>> EnableWorldlings, DisableWorldlings;
  engine::Ref<engine::Transform> DatumPoint;
  float MoveSpeed = 500;
  float RotationSpeed = 600;
  float ManageTowerDuration = 5;
  float EndSkillDelayTime = 1;
  engine::Ref<engine::BoxCollider> boxcollider;
  int32_t CamTrigerHash = 0, RobotTriggerHash = 0;
  bool BeginMove = false;
  float DurationTimer = 0, ManageTowerTimer = 0;

  engine::Routine DelayEnalbeTower();
  void ExcuteEnableTower();
  void ExcuteOpreate();
  void ShowCameraFilter(bool bShow);

  void OnCreate() override;
  void OnFrame() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void DisableVolume();
};

// The joystick hint of the fort lesson, shown in slow motion while the stick is held.
class ColliderTowerGuid : public engine::Component {
 public:
  static void Describe(engine::Fields<ColliderTowerGuid>& f);

  bool IsDestory = true;
  float TimeOut = 3;  // real seconds of holding
  std::string UIName = "Guide_Joystick_FortMode";
  std::string AniShowTriggerName, AniHideTriggerName;
  float timeScale = 0.3f;
  engine::Ref<engine::Transform> UITransform;
  engine::Ref<engine::Animator> UiAni;
  int32_t AniShowTriggerNameHash = 0, AniHideTriggerNameHash = 0;
  bool EnableGuid = false;
  float timer = 0;
  bool CurStatus = false;

  void ShowOrHideGuid(bool IsShow);

  void OnStart() override;
  void OnFrame() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  bool JoystickHeld() const;
};
