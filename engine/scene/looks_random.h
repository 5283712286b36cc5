#pragma once
// The application's second seeded random source, for what is only seen or heard:
// particles, which sound of a set plays, which of a hit number's animations runs.
// The game's own source (`Application::random`) keeps every draw that can change
// what happens, so an effect made afresh, reused from a pool or never shown moves
// none of the game's numbers, and a run follows its gameplay alone. Both sources
// come from the application's seed, so a run still repeats.
#include "engine/base/random.h"

namespace engine {

class Application;

Random& LooksRandom(Application& app);

}  // namespace engine
