#include "game/skills/passive/sprint_links.h"

#include "game/player/vehicle/player_skill_seams.h"

namespace SprintLinks {

bool SprintExecuting() { return false; }

std::optional<uint32_t> MaxCount() { return std::nullopt; }

std::optional<float> DamageRate() {
  const auto& rate = PlayerSkillSeams::Of().SprintDamageRate;
  return rate ? rate() : std::nullopt;
}

void SetDamageRate(float rate) { (void)rate; }

std::optional<float> RestoreTimeRate() { return std::nullopt; }

void SetRestoreTimeRate(float rate) { (void)rate; }

}  // namespace SprintLinks
