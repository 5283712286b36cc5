#pragma once
// The scripted drive into a level once it has loaded: the camera looks at a
// point ahead and the player's input is off while the guide skill drives the
// vehicle forward; volumes on the way hand the camera back, give the input back
// and end the run. They react only to colliders on the layer "Player". Also the
// entry record of the scripted entrance effects, and a trigger that streams coins
// from the player into an object.
#include <string>

#include "engine/base/fields.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/routine.h"
#include "game/levels/triggers/logic_trigger_base.h"

namespace engine {
class Collider;
}

// True for a collider of the player's vehicle.
bool IsPlayerCollider(const engine::Collider& other);

// At the level's load end the camera turns to this object and the guide skill
// takes over the vehicle; entering its volume turns the camera back.
class SceneEntryChangeTarget : public engine::Component {
 public:
  static void Describe(engine::Fields<SceneEntryChangeTarget>& f);
  float SoomthTime = 0.5f;
  bool IsLoadEnd = false;
  bool EnableGuideUI = false;

  void _LoadEndEvent();

  void OnCreate() override;
  void OnLateFrame() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnDestroy() override;

 private:
  bool subscribed_ = false;
};

// Gives the player's input back on entry; gone on leaving when asked.
class SceneEntryTimeTrigger : public engine::Component {
 public:
  static void Describe(engine::Fields<SceneEntryTimeTrigger>& f);
  bool IsExitDestroy = true;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

// Ends the guide skill's drive; stays until that abort succeeds.
class SceneEntryEnd : public engine::Component {
 public:
  static void Describe(engine::Fields<SceneEntryEnd>& f);
  void OnTriggerEnter(engine::Collider& other) override;
};

enum class EnterSceneEffectType {
  None = -1,
  PlayerAnimation = 0,
  CameraAnimation = 1,
  PlayerEffect = 2,
  TimeScale = 3
};

template <>
struct engine::EnumNames<EnterSceneEffectType> {
  static constexpr bool kDefined = true;
  static constexpr std::pair<EnterSceneEffectType, std::string_view> kNames[] = {
      {EnterSceneEffectType::None, "None"},
      {EnterSceneEffectType::PlayerAnimation, "PlayerAnimation"},
      {EnterSceneEffectType::CameraAnimation, "CameraAnimation"},
      {EnterSceneEffectType::PlayerEffect, "PlayerEffect"},
      {EnterSceneEffectType::TimeScale, "TimeScale"},
  };
};

// One timed step of a scripted entrance.
struct EnterSceneEffectInfo {
  EnterSceneEffectType type = EnterSceneEffectType::None;
  float EnterTime = 0;  // seconds after the entrance starts
  std::string stringvalue;
  float floatvalue = 0;
  bool IsActive() const { return isActive_; }
  void SetIsActive(bool value) { isActive_ = value; }
  static void Describe(engine::Fields<EnterSceneEffectInfo>& f);

 private:
  bool isActive_ = false;
};

enum class RewardType { RewardType_Coin = 0, RewardType_Weapon = 1 };

// Sends ItemCount coins, one every CreateItemTime seconds, flying from the
// player's vehicle into Target: a hand-over shown, nothing credited.
class ReceiveRewardTrigger : public LogicTriggerBase {
 public:
  static void Describe(engine::Fields<ReceiveRewardTrigger>& f);
  engine::Ref<engine::GameObject> Target;
  int ItemCount = 0;
  float CreateItemTime = 0.5f;
  std::string CoinFlyItemName;
  bool bStart = false;
  int DropCount = 0;

  void ResetTrigger();
  void CreateRewardItem(RewardType type);
  engine::Routine OnReceiveReward();

  void OnStart() override;
  void OnEnter(engine::Collider& other) override;

 private:
  engine::RoutineId stream_;
};
