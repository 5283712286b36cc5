#include "game/enemies/tasks/movement_tasks.h"

#include <cmath>

namespace enemy_tasks {

bool AngleInRange(float angle, float minAngle, float maxAngle) {
  const float a = std::fmod(std::fmod(angle, 360.0f) + 360.0f, 360.0f);
  const float lo = std::fmod(minAngle + 3600000.0f, 360.0f);
  const float hi = std::fmod(maxAngle + 3600000.0f, 360.0f);
  if (lo < hi) return lo <= a && a <= hi;
  return a >= lo || a <= hi;  // wraps past 360, or lo = hi: every angle
}

}  // namespace enemy_tasks
