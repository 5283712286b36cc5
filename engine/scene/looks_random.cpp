#include "engine/scene/looks_random.h"

#include "engine/scene/application.h"

namespace engine {

namespace {

// Keeps the looks' stream apart from the game's for the same seed.
constexpr uint64_t kLooksStream = 0x9e3779b97f4a7c15ULL;

struct LooksRandomSource {
  explicit LooksRandomSource(Application& app) : random(app.options().seed ^ kLooksStream) {}
  Random random;
};

}  // namespace

Random& LooksRandom(Application& app) { return app.Service<LooksRandomSource>().random; }

}  // namespace engine
