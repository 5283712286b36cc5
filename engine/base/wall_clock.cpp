/*
 * Keeps the clock override in a function-local static, so it is constructed on first use, even
 * from another file's static initialiser.
 */
#include "engine/base/wall_clock.h"

#include <utility>

namespace engine {

namespace {
std::function<WallTime()>& Clock() {
  static std::function<WallTime()> clock;
  return clock;
}
}  // namespace

WallTime WallClockNow() { return Clock() ? Clock()() : std::chrono::system_clock::now(); }

void SetWallClock(std::function<WallTime()> clock) { Clock() = std::move(clock); }

}  // namespace engine
