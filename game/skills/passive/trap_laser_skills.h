#pragma once
// Passive skills that put damaging objects into the level: the fire trap laid
// behind the car while active, through the car's trap emitter, and the laser turret
// that stands at the robot's laser mount while the robot holds still in fort mode.
#include <map>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "game/skills/passive/attached_object_skills.h"
#include "game/skills/passive/passive_skill_base.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

// On the vehicle object: while enabled, drops the car record's trap objects behind
// the car, each when the car has moved farther than the trap's depth from where
// it dropped the last one, or every interval seconds for a timed trap. Every
// switch drops one of each at once.
class PlayerObjectEmitter : public engine::Component {
 public:
  static void Describe(engine::Fields<PlayerObjectEmitter>& f);

  std::map<std::string, engine::Vec3> dicMouldBoundSize;  // learned from each trap's ground damage
  std::vector<engine::Vec3> LastEmittePos;
  std::vector<float> EmiterTimers;

  bool IsEnable() const { return isEnable_; }
  void SetIsEnable(bool value);
  // One pass over the traps; `init` drops every one.
  void EmitterObject(bool init);

  void OnFrame() override;

 private:
  // A trap added to the car's list while the emitter is on gets its slot and its first drop.
  void GrowSlots();
  void DropTrap(size_t index, bool init);
  bool isEnable_ = false;
};

// Lays the car's fire traps while active.
class SkillCarStateAddFireTrap : public PassiveSkillBase {
 public:
  void init(uint32_t id) override;
  void SetSkillActive(bool active) override;
  void OnRemove() override;

 private:
  PlayerObjectEmitter* Emitter() const;
};

// A laser turret at the robot's laser mount while the robot stands in fort mode.
class SkillStopWalkLaserGun : public PassiveSkillBase {
 public:
  void init(uint32_t id) override;
  void Update() override;
  void OnReset() override;
  void OnRemove() override;

  engine::Ref<engine::GameObject> mount;
  std::string mouldName;
  KeptEffect mould;
  engine::Ref<engine::Animator> animator;
  std::string InTrigger, OutTrigger;
  float DeathAniLength = 0;  // seconds of the retract animation
  float CD = 0;              // seconds from one deployment to the next
  float Duration = 0;        // seconds a deployment lasts
  float durationTimer = 0, cdTimer = 0, DyingTimer = 0;
  bool IsExcute = false;  // deployed since the car last moved faster than the threshold

 private:
  bool RobotInFortStand() const;
  void Deploy();
};
