/*
 * Gives the passive skills narrow access to the bound sprint skill. The sprint is looked up anew
 * on each call, so a rebound or missing sprint needs no notice to the callers.
 */
#include "game/skills/passive/sprint_links.h"

#include "game/skills/active/player_skill_mgr.h"

namespace SprintLinks {

namespace {
PlaySkillBase* Sprint() { return PlayerSkillMgr::I().skillDC.get(); }
}  // namespace

bool SprintExecuting() {
  const PlaySkillBase* current = PlayerSkillMgr::I().Current.get();
  return current && current->_SkillType == SkillType::Sprint && current->state == SkillState::exec;
}

std::optional<uint32_t> MaxCount() {
  const PlaySkillBase* sprint = Sprint();
  if (!sprint) return std::nullopt;
  // Clamped before the cast, because a limit of -1 would otherwise turn into 4294967295.
  return static_cast<uint32_t>(std::max(sprint->MaxCount, 0));
}

std::optional<float> DamageRate() {
  const PlaySkillBase* sprint = Sprint();
  return sprint ? std::optional<float>(sprint->DamageRate) : std::nullopt;
}

// Overwrites the rate, so a caller that wants to add a bonus must read the old value first and
// keep it for the undo.
void SetDamageRate(float rate) {
  if (PlaySkillBase* sprint = Sprint()) sprint->DamageRate = rate;
}

std::optional<float> RestoreTimeRate() {
  const PlaySkillBase* sprint = Sprint();
  return sprint ? std::optional<float>(sprint->RestoreTimeRate) : std::nullopt;
}

void SetRestoreTimeRate(float rate) {
  if (PlaySkillBase* sprint = Sprint()) sprint->RestoreTimeRate = rate;
}

}  // namespace SprintLinks
