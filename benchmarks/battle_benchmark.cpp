// A battle's systems in one step: 500 agents chasing a moving target over the
// navigation mesh, each carrying a capsule, and 200 shots (moving triggers) through
// the crowd. The same work runs on the bare libraries (a crowd and a collision
// world) and through the engine (scene objects with agent and collider components,
// one world frame a step), and through the engine again with 1,000 parked pool
// objects. Each run labels itself with a hash of where its agents ended.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "benchmarks/support/bare_battle.h"
#include "engine/navigation/nav_components.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"

namespace {

using namespace bench;

constexpr int kAgents = 500;
constexpr int kShots = 200;
constexpr int kParked = 1000;
constexpr float kStep = kBattleStep;

// ---- through the engine ---------------------------------------------------------------------

struct Engine {
  std::unique_ptr<engine::Application> app;
  engine::Navigation* nav = nullptr;
  std::vector<engine::NavAgent*> agents;
  std::vector<engine::Transform*> shots;
  float time = 0;
  int step = 0;

  explicit Engine(int parked) {
    app =
        std::make_unique<engine::Application>(engine::Application::Options{std::filesystem::temp_directory_path(), 1});
    engine::NavigationSettings settings;
    nav = &app->AddService<engine::Navigation>(app->world(), settings);
    app->AddService<engine::Physics>(*app);
    engine::World& world = app->world();
    for (const Box& b : Ground()) {
      engine::GameObject* o = world.CreateObject("ground");
      o->transform().SetPosition(b.centre);
      auto* surface = o->AddComponent<engine::NavSurface>();
      surface->size = b.size;
      surface->walkable = b.walkable;
    }
    nav->SetBuildBox({0, 0, 0}, {1000, 10, 1000});
    nav->BuildNow();
    auto capsuleOn = [](engine::GameObject* o) {
      auto* c = o->AddComponent<engine::CapsuleCollider>();
      c->SetCenter({0, 0.9f, 0});
      c->SetRadius(0.4f);
      c->SetHeight(1.8f);
      c->SetTrigger(true);
    };
    for (int i = 0; i < kAgents; ++i) {
      engine::GameObject* o = world.CreateObject("enemy");
      o->transform().SetPosition(StartOf(i));
      agents.push_back(o->AddComponent<engine::NavAgent>());
      capsuleOn(o);
    }
    for (int j = 0; j < kShots; ++j) {
      engine::GameObject* o = world.CreateObject("shot");
      o->transform().SetPosition(ShotAt(j, 0));
      auto* s = o->AddComponent<engine::SphereCollider>();
      s->SetRadius(0.2f);
      s->SetTrigger(true);
      shots.push_back(&o->transform());
    }
    for (int k = 0; k < parked; ++k) {
      engine::GameObject* o = world.CreateObject("parked");
      o->transform().SetPosition({-9999, -9999, -9999});
      o->AddComponent<engine::NavAgent>();
      capsuleOn(o);
    }
    world.Frame(kStep);  // starts run; the first frame is not measured
  }
  void Step() {
    time += kStep;
    for (int i = 0; i < kAgents; ++i)
      if ((step + i) % kRetargetEvery == 0) agents[i]->SetDestination(GoalOf(i, time));
    for (int j = 0; j < kShots; ++j) shots[j]->SetPosition(ShotAt(j, time));
    app->world().Frame(kStep);
    ++step;
  }
  std::vector<Vec3> Positions() const {
    std::vector<Vec3> out;
    for (auto* a : agents) out.push_back(a->transform().position());
    return out;
  }
};

template <class World>
void Run(benchmark::State& state, World& world) {
  for (auto _ : state) world.Step();
  state.SetLabel(fmt::format("hash {:016x}", HashPositions(world.Positions())));
}

void BM_BattleBare(benchmark::State& state) {
  BareBattle bare(kAgents, kShots);
  Run(state, bare);
}
void BM_BattleEngine(benchmark::State& state) {
  Engine engine(0);
  Run(state, engine);
}
void BM_BattleEngineWithParked(benchmark::State& state) {
  Engine engine(kParked);
  Run(state, engine);
}

BENCHMARK(BM_BattleBare)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleEngine)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleEngineWithParked)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
