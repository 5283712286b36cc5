// A battle's worth of owned timers ticking, and pooled objects taken and returned:
// what each costs once warm, and that neither allocates.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/scene/application.h"
#include "game/core/game_pool.h"
#include "game/core/game_timer_manager.h"
#include "tools/support/allocation_counter.h"

namespace {

// Adds no behaviour of its own: it gives the timers distinct components to belong to.
class Owner : public engine::Component {};

// `owners` components, each re-adding a 0.5 s timer whenever one runs.
void TimerTick(benchmark::State& state) {
  engine::Application app({TORVANE_SOURCE_ASSETS});
  GameTimerManager& timers = GameTimerManager::I();
  const int owners = static_cast<int>(state.range(0));
  std::vector<Owner*> list;
  for (int i = 0; i < owners; ++i) list.push_back(app.world().CreateObject("owner")->AddComponent<Owner>());
  int ran = 0;
  for (Owner* owner : list) {
    struct Repeat {
      GameTimerManager* timers;
      Owner* owner;
      // Each run adds a copy of this functor with a fresh 0.5 s delay, so an owner's chain of
      // timers goes on without the loop's help.
      void operator()() const { timers->AddTimer(owner, 0.5f, *this); }
    };
    // First delays are staggered from 0 to 0.49 s: owner 49 gets 0.49 and owner 50 starts again at
    // 0. Without this every timer would come due in the same tick.
    timers.AddTimer(owner, 0.01f * static_cast<float>(ran++ % 50), Repeat{&timers, owner});
  }
  // 120 ticks of 1/60 s make 2 s, long enough for every owner to have re-added its 0.5 s timer
  // several times before counting starts.
  for (int i = 0; i < 120; ++i) timers.UpdateTimer(1.0f / 60.0f);  // warm
  const long before = allocation_counter::Count();
  for (auto _ : state) timers.UpdateTimer(1.0f / 60.0f);
  state.counters["allocs/tick"] =
      benchmark::Counter(static_cast<double>(allocation_counter::Count() - before) / state.iterations());
}
BENCHMARK(TimerTick)->Arg(100)->Arg(1000);

void PoolTakeAndReturn(benchmark::State& state) {
  engine::Application app({TORVANE_SOURCE_ASSETS});
  GamePool& pool = GamePool::I();
  pool.EnableRecyle();
  std::vector<engine::GameObject*> taken;
  // Room for a whole cycle, and clear() keeps the capacity, so the list itself adds nothing to the
  // allocation count.
  taken.reserve(16);
  auto cycle = [&] {
    for (int i = 0; i < 16; ++i) taken.push_back(pool.GetObject("Worldling/Debris"));
    for (engine::GameObject* o : taken) pool.ReturnObjectToPool("Worldling/Debris", o);
    taken.clear();
  };
  // One cycle outside the measurement, so that the cost of the first sixteen objects is left out
  // of the count.
  cycle();
  const long before = allocation_counter::Count();
  for (auto _ : state) cycle();
  state.counters["allocs/cycle"] =
      benchmark::Counter(static_cast<double>(allocation_counter::Count() - before) / state.iterations());
}
BENCHMARK(PoolTakeAndReturn);

}  // namespace

BENCHMARK_MAIN();
