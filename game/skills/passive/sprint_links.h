#pragma once
// What the passive skills read and write of the player's sprint (the active skill
// bound to the sprint button). Every call does nothing, or answers none, while no
// sprint skill is bound.
#include <cstdint>
#include <optional>

namespace SprintLinks {

// The sprint skill is the running skill and is in its execute state: the car is out.
bool SprintExecuting();
// The sprint's charge limit.
std::optional<uint32_t> MaxCount();
// Multiplies the sprint's ram and area damage.
std::optional<float> DamageRate();
void SetDamageRate(float rate);
// Scales the time a charge takes to come back.
std::optional<float> RestoreTimeRate();
void SetRestoreTimeRate(float rate);

}  // namespace SprintLinks
