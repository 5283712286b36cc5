#pragma once
// What the player's vehicle, actor and input ask of the player's active skills (the
// sprint, guide, super and attach skills and their manager). The skills fill these
// when their manager starts; an empty entry is skipped, so the vehicle drives, walks
// and is tested without them. One per Application: PlayerSkillSeams::Of().
#include <cstdint>
#include <functional>
#include <optional>

enum class SkillState { start = 0, exec = 1, end = 2 };

struct PlayerSkillSeams {
  static PlayerSkillSeams& Of();

  // Aborts the current skill when one runs and has not ended.
  std::function<void()> Abort;
  // Aborts the current skill only when it is the sprint skill, running at least resetTime.
  std::function<bool(float resetTime)> AbortDC;
  // The stick is held: time scale back to 1 during a running skill.
  std::function<void()> InputHeld;
  // The stick is released: the skill's slow motion, when it allows it.
  std::function<void(float timeScale)> InputReleased;
  std::function<void(bool IsShow, float NewGuidTimeScale, float ScaleLerpTime)> GuideUI;
  std::function<void(uint32_t skillID, std::function<void(SkillState)> callBack)> BindDCSkill;
  std::function<void(uint32_t skillID)> BindGuideSkill;
  std::function<void(uint32_t skillID)> BindSuperSkill;
  std::function<void(uint32_t skillID)> BindAttachSkill;
  // The manager's per-frame step.
  std::function<void()> Tick;
  std::function<void(bool)> SetLockSkill;
  // The bound sprint skill's damage multiplier; none without a sprint skill.
  std::function<std::optional<float>()> SprintDamageRate;
  std::function<void(uint32_t count)> SetSprintCount;
  // The battle is left: every running skill ends and none carries into the next battle.
  std::function<void()> LeaveBattle;
  // An enemy died worth `points` ultimate points: they fill an energy attach skill.
  std::function<void(uint32_t points)> AddUltPoints;
  // The bound sprint skill's state; none without a sprint skill.
  std::function<std::optional<SkillState>()> SprintState;
};
