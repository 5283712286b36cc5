// A frame of walking robots through their animators, and the same with most of
// them parked in the pool.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/graphics/graphics.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60;

// The environment variable wins at run time over the path built into the program.
std::filesystem::path AssetsFolder() {
  const char* env = std::getenv("TORVANE_ASSETS");
  return env ? env : TORVANE_SOURCE_ASSETS;
}

// Builds all the robots and warms them up before the timed loop, so an iteration measures one
// application frame and no set-up.
void WalkingRobots(benchmark::State& state, int walking, int parked) {
  engine::Application app({AssetsFolder(), 1});
  app.Service<engine::Graphics>();
  app.Service<engine::AnimationSystem>();
  auto controller = app.assets().Load<engine::AnimatorController>("animation/robot.animator");
  if (!controller) {
    state.SkipWithError("no robot animator");
    return;
  }
  for (int i = 0; i < walking + parked; ++i) {
    engine::GameObject* robot = app.world().CreateObject("Robot");
    // The robot stays inactive until its model and controller are set, so it never takes part in
    // the world half built.
    robot->SetActive(false);
    robot->AddComponent<engine::ModelRenderer>()->model = "models/robot.model";
    auto* animator = robot->AddComponent<engine::Animator>();
    animator->SetController(controller);
    robot->SetActive(true);
    animator->SetFloat("Speed", 2);
    // Spreads the robots over seven blends: robot 3 gets 3/7, about 0.43, and robot 7 is back at
    // 0.
    animator->SetFloat("VelX", (i % 7) / 7.0f);
    animator->SetFloat("VelY", 1);
    // The parked robots come last and stay active with the same controller and speed; only their
    // place differs. With 100 walking and 500 parked, 100 to 599 are moved.
    if (i >= walking) robot->transform().SetPosition({-9999, -9999, -9999});
  }
  for (int i = 0; i < 30; ++i) app.Frame(kFrameSeconds);  // into the walk
  for (auto _ : state) app.Frame(kFrameSeconds);
  state.counters["robots"] = walking;
}

void BM_WalkingRobots(benchmark::State& state) { WalkingRobots(state, static_cast<int>(state.range(0)), 0); }
BENCHMARK(BM_WalkingRobots)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

// The same 100 walkers as the Arg(100) run above, so the difference between the two is the cost of
// the 500 parked.
void BM_WalkingAndParkedRobots(benchmark::State& state) { WalkingRobots(state, 100, 500); }
BENCHMARK(BM_WalkingAndParkedRobots)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
