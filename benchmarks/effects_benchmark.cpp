// What effects cost a frame: hundreds parked as the pool leaves them (stopped, moved
// away, still active) against a few that play. Prints a hash of the end state.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "engine/effects/effects.h"
#include "engine/effects/particle_system.h"
#include "engine/graphics/graphics.h"
#include "engine/platform/platform.h"
#include "engine/render/renderer.h"
#include "engine/scene/application.h"
#include "engine/scene/transform.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Both benchmarks build their systems here, so they differ only in looping and in what the caller
// does afterwards.
engine::ParticleSystem* AddSystem(engine::World& world, bool looping) {
  engine::GameObject* o = world.CreateObject("effect");
  auto* ps = o->AddComponent<engine::ParticleSystem>();
  ps->looping = looping;
  ps->rate = 30;
  ps->burstCount = 10;
  // No particle outlives 0.8 seconds; the warm-up of 60 frames, one second, relies on this.
  ps->lifetime = engine::FloatRange(0.4f, 0.8f);
  ps->gravity = 5;
  ps->colorOverLife = {engine::Color(1, 1, 1, 1), engine::Color(1, 0.5f, 0, 0)};
  return ps;
}

// Folds in each system's particle count and the height of each particle, so the result depends on
// the order of systems and particles as well as on their values.
uint64_t Hash(const engine::World& world) {
  uint64_t h = 1469598103934665603ull;
  for (auto* ps : world.FindObjectsOfType<engine::ParticleSystem>()) {
    h = (h ^ ps->particleCount()) * 1099511628211ull;
    // Heights are cut to thousandths. The step through a signed integer keeps negative heights
    // defined: -0.5 becomes -500 and then wraps, where a direct cast from a negative float to an
    // unsigned type would be undefined.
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
      // One frame with the system running before it is stopped, so that it is parked after use and
      // not fresh. Systems parked earlier are stepped along with it.
      app.Frame(kFrame);
      ps->Stop();
      ps->transform().SetPosition(engine::Vec3(-9999));
    }
    for (int64_t i = 0; i < state.range(1); ++i) AddSystem(app.world(), true);
    // Sixty frames are one second, longer than the 0.8 seconds a particle can live.
    for (int i = 0; i < 60; ++i) app.Frame(kFrame);  // the parked ones have died out
    for (auto _ : state) app.Frame(kFrame);
    state.counters["simulated"] = double(effects.stats().simulated);
    std::printf("effects_frame parked=%lld playing=%lld hash=%016llx\n", static_cast<long long>(state.range(0)),
                static_cast<long long>(state.range(1)), static_cast<unsigned long long>(Hash(app.world())));
  }
  // The application lives in the inner block, so it is gone before its root folder is deleted.
  std::filesystem::remove_all(root);
}
// The runs pair up: {500, 0} against {0, 0} gives the cost of parked systems alone, and {500, 20}
// against {0, 20} their cost beside playing ones.
BENCHMARK(EffectsFrame)->Args({0, 0})->Args({500, 0})->Args({0, 20})->Args({500, 20})->Unit(benchmark::kMicrosecond);

// Building and drawing range(0) playing systems (about 25 particles each) through the
// renderer, offscreen at the phone's size.
void EffectsDraw(benchmark::State& state) {
  engine::PlatformOptions options;
  options.offscreen = true;
  std::string error;
  auto platform = engine::Platform::Open(options, &error);
  // Without a platform no renderer is tried, so error still holds the platform's reason and the
  // one check below covers both failures.
  auto renderer = platform ? engine::Renderer::Create(&error) : nullptr;
  if (!renderer) {
    state.SkipWithError(error.c_str());
    return;
  }
  const auto root = std::filesystem::temp_directory_path() / "torvane-effects-benchmark";
  std::filesystem::create_directories(root);
  {
    engine::Application app({root, 1});
    auto& graphics = app.AddService<engine::Graphics>(app.world(), app.assets(), renderer.get());
    // The loop below calls DrawNow itself, between BeginFrame and EndFrame.
    graphics.SetDrawing(false);
    graphics.SetTargetSize(platform->DrawableSize());
    auto& effects = app.AddService<engine::Effects>(app);
    engine::GameObject* eye = app.world().CreateObject("camera");
    eye->transform().SetPosition({0, 7.5f, -10.5f});
    eye->transform().SetEulerAngles({33, 0, 0});
    eye->AddComponent<engine::CameraView>()->fieldOfView = 38;
    for (int64_t i = 0; i < state.range(0); ++i) {
      engine::ParticleSystem* ps = AddSystem(app.world(), true);
      // Rows of five, centred on x = 0: system 7 stands at x = 0, z = 1, and 20 systems fill z
      // from 0 to 3.
      ps->transform().SetPosition({float(i % 5) - 2, 1, float(i / 5)});
    }
    for (int i = 0; i < 60; ++i) app.Frame(kFrame);
    for (auto _ : state) {
      // The world steps first, so the picture shows this frame's particles; both the step and the
      // drawing are timed.
      app.Frame(kFrame);
      renderer->BeginFrame(platform->DrawableSize());
      graphics.DrawNow();
      renderer->EndFrame();
    }
    state.counters["particles"] = double(effects.stats().particles);
    state.counters["meshes"] = double(effects.stats().drawn);
    std::printf("effects_draw systems=%lld hash=%016llx\n", static_cast<long long>(state.range(0)),
                static_cast<unsigned long long>(Hash(app.world())));
  }
  std::filesystem::remove_all(root);
}
// The run with no systems gives the cost of an empty frame, to be taken off the other.
BENCHMARK(EffectsDraw)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
