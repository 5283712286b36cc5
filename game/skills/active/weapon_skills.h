#pragma once
// Three small active skills on the robot's weapons: turn the aiming ranges with the
// weapons (WeaponForwardSkill), show a pooled object in front of the vehicle
// (ShowMouldSkill), swap pairs of weapon and range points (ChangeWeaponSkill).
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "game/skills/active/play_skill_base.h"

namespace engine {
class GameObject;
}

// The two kinds that run for their duration D: a restart sets D again, an extension
// adds D per count, and an abort ends them.
class TimedSkill : public PlaySkillBase {
 public:
  using PlaySkillBase::PlaySkillBase;
  bool OnAbort(const SkillArgs& args) override;
  bool Reset() override;
  float AdditionSkill(float count) override;

 protected:
  float TimedDuration() const { return Duration * DurationRate; }
};

class WeaponForwardSkill : public TimedSkill {
 public:
  explicit WeaponForwardSkill(std::shared_ptr<PlayerSkillProperty> pros);
  std::vector<engine::Quat> OriginAngleRanges;

  void OnExcuteSkill() override;
  void OnStay() override;
  void OnExit() override;
};

class ShowMouldSkill : public TimedSkill {
 public:
  explicit ShowMouldSkill(std::shared_ptr<PlayerSkillProperty> pros);
  engine::Ref<engine::GameObject> Obj;
  std::string MouldName;
  float SkillDistance = 0;

  void OnExcuteSkill() override;
  void OnStay() override;
  void OnExit() override;
};

class ChangeWeaponSkill : public PlaySkillBase {
 public:
  explicit ChangeWeaponSkill(std::shared_ptr<PlayerSkillProperty> pros);
  std::vector<int> WeaponIndexes;
  float ChangeDelayTime = 0;
  bool IsOriginal = true;
  float timer = 0;
  bool IsDelayExcute = false;

  void OnEnter(const SkillArgs& args) override;
  void OnStay() override;
  bool Reset() override;
  // Displaced before its swap: the swap is dropped and the skill ends.
  bool OnAbort(const SkillArgs& args) override;

  void ExcuteChange();
  void ChangeWeaponPoint(int index1, int index2);
  void ChangeWeaponRange(int index1, int index2);
};
