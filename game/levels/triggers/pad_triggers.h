#pragma once
// Level triggers that act on what passes through them: the buff pad, animator
// triggers fired on entry and exit, the teleport, and the remote that shows an
// object while something is inside.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/fields.h"
#include "engine/base/ref.h"
#include "game/combat/buffs/change_property_buff.h"
#include "game/core/scene_types.h"
#include "game/levels/triggers/logic_trigger_base.h"

namespace engine {
class Animator;
class Collider;
class GameObject;
class Transform;
}  // namespace engine
class BaseController;

// A buff pad: units standing on it receive its buff at a fixed interval; a stand
// pad gives it only while the robot is in fort mode, with a HUD indicator.
class TriggerAddBuff : public LogicTriggerBase {
 public:
  static void Describe(engine::Fields<TriggerAddBuff>& f);

  engine::Ref<engine::Animator> animator;  // flags "StandOn" and "Active"
  int32_t buffID = 0;
  float addBuffTimeInterval = 0.5f;
  bool IsStandTrigger = false;
  bool IsShowUI = true;
  std::vector<engine::Ref<BaseController>> targets;
  float updateTime = 0;
  bool bUpdate = false;
  bool bPlayerEnter = false;
  PropertyType ShowEffectType = PropertyType::Crit;  // Crit or FireSpeed

  void OnEnter(engine::Collider& other) override;
  void OnExit(engine::Collider& other) override;
  void OnPlayerChangeTower(bool bchange);
  void ShowUIEffect(bool bchange);
  void ActiveEffect(bool bActive);

  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  void Leave(BaseController* unit);
  // An enemy's stay on the pad ends with its life: one that dies here is not
  // buffed again when the pool hands it out elsewhere.
  void OnTargetDeath(BaseController* unit);
  bool towerSubscribed_ = false;
};

// Fires one animator's triggers on entry and exit.
class PlayAnimatorTrigger : public LogicTriggerBase {
 public:
  static void Describe(engine::Fields<PlayAnimatorTrigger>& f);
  engine::Ref<engine::Animator> Animator;
  std::string EnterAniName, ExitAniName;
  void OnEnter(engine::Collider& other) override;
  void OnExit(engine::Collider& other) override;
  void OnStart() override;
};

// Fires several animators' triggers; the exit one only when both names are set.
class PlayAnimatorsTrigger : public LogicTriggerBase {
 public:
  static void Describe(engine::Fields<PlayAnimatorsTrigger>& f);
  std::vector<engine::Ref<engine::Animator>> Animators;
  std::string EnterAniName, ExitAniName;
  void OnEnter(engine::Collider& other) override;
  void OnExit(engine::Collider& other) override;
  void OnStart() override;
};

// Moves the player, or the assigned object, to a named destination.
class TransferPointTrigger : public LogicTriggerBase {
 public:
  static void Describe(engine::Fields<TransferPointTrigger>& f);
  eActiveTriggerType TransferTragetType = eActiveTriggerType::ActiveTriggerType_Player;
  ChangeCameraTargetType CameraTargetType = ChangeCameraTargetType::TargetType_None;
  std::string MoveToObjectName;  // an object tagged "TransferPoint"
  engine::Ref<engine::Transform> MoveToPos;

  void OnEnter(engine::Collider& other) override;
  void OnTransmission();
  engine::Transform* GetMoveToTransform();
  void MoveObject(engine::GameObject* obj);
  void MovePlayer();
};

// Shows its target while something is inside.
class TransformRemoteTrigger : public LogicTriggerBase {
 public:
  static void Describe(engine::Fields<TransformRemoteTrigger>& f);
  engine::Ref<engine::Transform> Target;
  bool ShowTarget = false;
  void OnEnter(engine::Collider& other) override;
  void OnExit(engine::Collider& other) override;
  void OnStart() override;
};
