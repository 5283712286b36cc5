#pragma once
// Passive skills that act through objects on or around the car, mostly switched by
// the transform: area buffs dropped at the car, blades, wider ram boxes, a damaging
// object, the jump attack at the end of the transform and the shadow car.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "game/skills/passive/passive_skill_base.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

// An effect object a skill keeps for its whole life and shows again and again. It
// is taken from the effect pool once and never given back to the pool's lists
// while the skill lives, so nobody else is handed it and clearing the pool does not
// take it away: put away, it is stopped and parked; shown, it is restarted. A new
// one is taken when the kept one was destroyed, and it goes back to the pool once,
// when the skill is removed.
class KeptEffect {
 public:
  // Takes the object when it has none (or lost it); null when the pool has none.
  engine::GameObject* Take(const std::string& name);
  engine::GameObject* Object() const { return object_.Get(); }
  bool Shown() const { return shown_ && object_; }
  // Restarts the parked object.
  void Show();
  // Stops and parks it (a second call does nothing).
  void PutAway();
  // Back to the pool, once.
  void Return();

 private:
  std::string name_;
  engine::Ref<engine::GameObject> object_;
  bool shown_ = false;
};

// Drops area buffs (its conditionData names one) at the car at every activation.
class SkillPlayerTransformAddRangeBuff : public PassiveSkillBase {
 public:
  void init(uint32_t id) override;
  void SetSkillActive(bool active) override;
  std::vector<uint32_t> buffIDs;
};

// Shows one more damaging blade on the car at each activation; hides the last one shown.
class SkillDashBlade : public PassiveSkillBase {
 public:
  void SetSkillActive(bool active) override;
  int32_t index = 0;
};

// Wider ram boxes (TypeOfDate holds the half-extents) with an effect (stringData).
class SkillDashBroaden : public PassiveSkillBase {
 public:
  void SetSkillActive(bool active) override;
};

// A damaging object (stringData) at the car on every switch, on or off.
class SkillTransEndAddMould : public PassiveSkillBase {
 public:
  void SetSkillActive(bool active) override;
};

// The jump attack at the end of the transform; TypeOfDate holds the robot trigger,
// the animation length, the wait and the time-scale curve key. conditionData
// seconds after each switch-off it drops its landing object (stringData).
class SkillTransEndJumpATK : public PassiveSkillBase, public std::enable_shared_from_this<SkillTransEndJumpATK> {
 public:
  void init(uint32_t id) override;
  void SetSkillActive(bool active) override;
  void OnRemove() override;
  float waitShowMould = 0;  // seconds

  // Drops the landing object at the car; nothing when the car is gone.
  void ShowMould();
};

// A shadow car on the car model's ghost mount while active.
class SkillDashShadowCar : public PassiveSkillBase {
 public:
  void init(uint32_t id) override;
  void SetSkillActive(bool active) override;
  void OnRemove() override;
  std::string ActiveName;  // the animator's bool
  std::string mouldName;
  KeptEffect mould;
  engine::Ref<engine::Animator> animator;
};
