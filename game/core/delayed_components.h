#pragma once
// Components that act a fixed time after something happens.
//
//   DelayedRecovery        on pooled objects: sends its object back to its pool
//                          RecoveryTime seconds after it was taken out.
//   WorldlingDelayEnable   switches EnableObject off at start and on DelayTime later.
//   WorldlingDelayDisable  switches DisableObject off DelayTime after each enabling.
//
// An effect gets either a timed return from the effect pool or a DelayedRecovery,
// never both: it would be returned twice. A HurtNum object is parked by its own
// hit-number text, which registers the method "OnHurtNumRecovered" for it.
#include <string>

#include "engine/base/fields.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

enum class RecoveryObjectType { Effect = 0, Worldling = 1, HurtNum = 2, PlayerHurtNum = 3 };

template <>
struct engine::EnumNames<RecoveryObjectType> {
  static constexpr bool kDefined = true;
  static constexpr std::pair<RecoveryObjectType, std::string_view> kNames[] = {
      {RecoveryObjectType::Effect, "Effect"},
      {RecoveryObjectType::Worldling, "Worldling"},
      {RecoveryObjectType::HurtNum, "HurtNum"},
      {RecoveryObjectType::PlayerHurtNum, "PlayerHurtNum"}};
};

class DelayedRecovery : public engine::Component {
 public:
  float RecoveryTime = 0;
  RecoveryObjectType ObjectType = RecoveryObjectType::Effect;
  std::string MouldName;
  bool IsForceDestroy = false;  // removes only this component; the object stays where it is

  // Counts again from 0 (the pools call it when they hand the object out).
  void Init() {
    bRecycled = false;
    updateTime = 0;
  }
  // Set once the object has been sent back: the count stands still.
  bool bRecycled = false;
  float updateTime = 0;

  static void Describe(engine::Fields<DelayedRecovery>& f);

  // The world's hooks.
  void OnStart() override { Init(); }
  void OnFrame() override;
};

class WorldlingDelayEnable : public engine::Component {
 public:
  float DelayTime = 0;
  engine::Ref<engine::GameObject> EnableObject;
  static void Describe(engine::Fields<WorldlingDelayEnable>& f);

  // The world's hooks.
  void OnStart() override;
};

class WorldlingDelayDisable : public engine::Component {
 public:
  float DelayTime = 0;
  engine::Ref<engine::GameObject> DisableObject;
  static void Describe(engine::Fields<WorldlingDelayDisable>& f);

  // The world's hooks.
  void OnEnable() override;
};
