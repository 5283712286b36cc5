// What effects cost a frame: hundreds parked as the pool leaves them (stopped, moved
// away, still active) against a few that play. Prints a hash of the end state.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "engine/effects/effects.h"
#include "engine/effects/particle_system.h"
#include "engine/scene/application.h"
#include "engine/scene/transform.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

engine::ParticleSystem* AddSystem(engine::World& world, bool looping) {
  engine::GameObject* o = world.CreateObject("effect");
  auto* ps = o->AddComponent<engine::ParticleSystem>();
  ps->looping = looping;
  ps->rate = 30;
  ps->burstCount = 10;
  ps->lifetime = engine::FloatRange(0.4f, 0.8f);
  ps->gravity = 5;
  ps->colorOverLife = {engine::Color(1, 1, 1, 1), engine::Color(1, 0.5f, 0, 0)};
  return ps;
}

uint64_t Hash(const engine::World& world) {
  uint64_t h = 1469598103934665603ull;
  for (auto* ps : world.FindObjectsOfType<engine::ParticleSystem>()) {
    h = (h ^ ps->particleCount()) * 1099511628211ull;
    for (const auto& p : ps->particles()) h = (h ^ uint64_t(int64_t(p.position.y * 1000))) * 1099511628211ull;
  }
  return h;
}

// range(0) parked systems beside range(1) playing ones.
void EffectsFrame(benchmark::State& state) {
  const auto root = std::filesystem::temp_directory_path() / "torvane-effects-benchmark";
  std::filesystem::create_directories(root);
  {
    engine::Application app({root, 1});
    auto& effects = app.AddService<engine::Effects>(app);
    for (int64_t i = 0; i < state.range(0); ++i) {
      engine::ParticleSystem* ps = AddSystem(app.world(), false);
      app.Frame(kFrame);
      ps->Stop();
      ps->transform().SetPosition(engine::Vec3(-9999));
    }
    for (int64_t i = 0; i < state.range(1); ++i) AddSystem(app.world(), true);
    for (int i = 0; i < 60; ++i) app.Frame(kFrame);  // the parked ones have died out
    for (auto _ : state) app.Frame(kFrame);
    state.counters["simulated"] = double(effects.stats().simulated);
    std::printf("effects_frame parked=%lld playing=%lld hash=%016llx\n", static_cast<long long>(state.range(0)),
                static_cast<long long>(state.range(1)), static_cast<unsigned long long>(Hash(app.world())));
  }
  std::filesystem::remove_all(root);
}
BENCHMARK(EffectsFrame)->Args({0, 0})->Args({500, 0})->Args({0, 20})->Args({500, 20})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
