#pragma once
// The base of the level's trigger volumes. It decides which colliders count
// (the player's, the enemies', one chosen object's or any), calls the trigger's
// entry and exit, and removes the trigger after use when told to. It keeps no
// record of earlier entries: a member that must fire once keeps its own flag.
#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/base/fields.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

enum class eActiveTriggerType : int32_t {
  ActiveTriggerType_Any = 0,
  ActiveTriggerType_Player = 1,        // colliders on the layer "Player"
  ActiveTriggerType_AssignObject = 2,  // only the collider whose object is AssignObject
  ActiveTriggerType_Enemys = 3,        // colliders on the layer "Enemy"
};

enum class eDestroyTriggerType : int32_t {
  None = 0,
  AfterEnter = 1,  // removed right after a counted entry
  AfterExit = 2,   // removed right after a counted exit
};

template <>
struct engine::EnumNames<eActiveTriggerType> {
  static constexpr bool kDefined = true;
  static constexpr std::pair<eActiveTriggerType, std::string_view> kNames[] = {
      {eActiveTriggerType::ActiveTriggerType_Any, "ActiveTriggerType_Any"},
      {eActiveTriggerType::ActiveTriggerType_Player, "ActiveTriggerType_Player"},
      {eActiveTriggerType::ActiveTriggerType_AssignObject, "ActiveTriggerType_AssignObject"},
      {eActiveTriggerType::ActiveTriggerType_Enemys, "ActiveTriggerType_Enemys"},
  };
};

template <>
struct engine::EnumNames<eDestroyTriggerType> {
  static constexpr bool kDefined = true;
  static constexpr std::pair<eDestroyTriggerType, std::string_view> kNames[] = {
      {eDestroyTriggerType::None, "None"},
      {eDestroyTriggerType::AfterEnter, "AfterEnter"},
      {eDestroyTriggerType::AfterExit, "AfterExit"},
  };
};

class LogicTriggerBase : public engine::Component {
 public:
  static void Describe(engine::Fields<LogicTriggerBase>& f);

  eActiveTriggerType type = eActiveTriggerType::ActiveTriggerType_Player;
  engine::Ref<engine::GameObject> AssignObject;
  eDestroyTriggerType DestroyTriggerType = eDestroyTriggerType::None;

  // The player vehicle's model object, taken on first read while a mode exists.
  engine::GameObject* PlayerObject();
  void SetPlayerObject(engine::GameObject* object) { playerObject_ = object; }

  // Whether `other` counts for this trigger's type.
  bool Counts(const engine::Collider& other) const;

  virtual void OnEnter(engine::Collider& other) { (void)other; }
  virtual void OnExit(engine::Collider& other) { (void)other; }
  // Switches the trigger's object off and destroys it.
  virtual void DestroyTrigger();

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  engine::Ref<engine::GameObject> playerObject_;
};
