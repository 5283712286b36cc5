#pragma once
// The wall clock that the game and the engine read: the system clock, unless a run
// that steps its own time sets another (the playtest driver moves it with its frames,
// so that stamps saved before a restart are never in the future after it).
#include <chrono>
#include <functional>

namespace engine {

using WallTime = std::chrono::system_clock::time_point;

WallTime WallClockNow();
// Replaces the clock; an empty function restores the system clock.
void SetWallClock(std::function<WallTime()> clock);

}  // namespace engine
