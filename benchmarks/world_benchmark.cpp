// A warm frame of a world of idle objects: what it costs, and that it allocates
// nothing. Prints a hash of the end state so that two runs can be compared.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "engine/animation/tween.h"
#include "engine/scene/world.h"
#include "tools/support/allocation_counter.h"

namespace {

// A component that wakes every frame and does a little work, like a timer.
class Ticker : public engine::Component {
 public:
  static void Describe(engine::Fields<Ticker>& f) { f.Base<engine::Component>(); }
  void OnFrame() override { elapsed += world().clock().frameTime; }
  float elapsed = 0;
};
ENGINE_REGISTER_COMPONENT(Ticker, "Ticker");

// A component with no steps at all: a marker, a settings holder.
class Marker : public engine::Component {
 public:
  static void Describe(engine::Fields<Marker>& f) { f.Base<engine::Component>(); }
};
ENGINE_REGISTER_COMPONENT(Marker, "Marker");

void BuildWorld(engine::World& world, int objects) {
  for (int i = 0; i < objects; ++i) {
    engine::GameObject* o = world.CreateObject("idle");
    o->transform().SetLocalPosition({static_cast<float>(i % 100), 0, static_cast<float>(i / 100)});
    o->AddComponent<Marker>();
    if (i % 10 == 0) o->AddComponent<Ticker>();
  }
  for (int i = 0; i < 3; ++i) world.Frame(1.0f / 60.0f);  // starts done, lists warm
}

void IdleFrame(benchmark::State& state) {
  engine::World world;
  engine::Tweens tweens(world);
  BuildWorld(world, static_cast<int>(state.range(0)));
  const long before = allocation_counter::Count();
  for (auto _ : state) world.Frame(1.0f / 60.0f);
  const long allocations = allocation_counter::Count() - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  std::printf("idle_frame objects=%lld hash=%016llx\n", static_cast<long long>(state.range(0)),
              static_cast<unsigned long long>(world.StateHash()));
}
BENCHMARK(IdleFrame)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
