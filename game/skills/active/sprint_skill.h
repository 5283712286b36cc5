#pragma once
// The sprint: the walking robot becomes the fast car for a while. A sprint-armour pool
// drains over the sprint's time; while it lasts hits do no harm (and with IsHitDeduct
// they wear the pool down instead). A pad extends a running sprint. When it ends the car
// turns back into the robot, perhaps behind an end shield made of left-over armour, and
// perhaps with the transform-end jump attack in slow motion.
//
// The car mode itself (its timer and its end) is the vehicle's; the vehicle tells the
// skill through its SprintStatusChanged slot, which calls SprintEnd.
#include <memory>

#include "engine/animation/curve.h"
#include "engine/base/ref.h"
#include "engine/scene/routine.h"
#include "game/skills/active/play_skill_base.h"

class SprintSkill : public PlaySkillBase {
 public:
  explicit SprintSkill(std::shared_ptr<PlayerSkillProperty> pros);

  bool IsLockSteer = false;
  bool IsTransform = false;
  float SprintSpeed = 0;
  float SteerSpeed = 0;
  bool DisableHitSpeed = false;
  const engine::Curve* CurveData = nullptr;
  float HPFactor = 1;
  float SkillFactor = 1;
  bool IsHitDeduct = false;
  float EndArmorFactor = 0;
  float EndArmorDuration = 0;
  int EndSheildBron = 0;
  int EndSheildGetHit = 0;
  int EndSheildDeath = 0;
  float tmpDurationRate = 1;
  float AdditionRate = 1;
  bool IsDisCurve = false;
  float JumpATKTimer = 0;
  bool notVisual = false;
  float ProcessValue = 0;
  float EndArmorDurationTimer = 0;
  // A pending end sequence (the jump attack's wait or curve) not yet finished.
  bool EndPending = false;

  void OnVisual(bool IsEnter) override;
  void OnEnter(const SkillArgs& args) override;
  void OnExcuteSkill() override;
  void UpdateTimeLeft() override;
  void OnStay() override;
  void OnExit() override;
  bool Reset() override;
  float AdditionSkill(float count) override;
  bool OnAbort(const SkillArgs& args) override;
  bool AllowTimeScale() override;
  void UpdateProcess(float deltaTime) override;
  float GetProcessNormalized() override;

  float GetSprintArmor() const;
  void WeaponOpreate(bool IsEnter);
  void SprintEnd(bool status);
  void SkillEndRestoreStatus();
  static engine::Routine DelayEndSkill(std::weak_ptr<PlaySkillBase> self, int sequence);
  void EndATKUpdate();
  void BeginArmorDelay();
  void EndArmorDelay();
  // Another skill is about to enter: a jump attack still pending finishes now, so its
  // invincibility, lock and slow motion do not outlive it.
  void FinishPendingEnd();
  // The end shield's countdown; the manager calls it for the sprint that raised the shield.
  void TickEndShield(float dt);

 private:
  float SprintMaxLimit() const;
  bool ended_ = true;
  int endSequence_ = 0;
};
