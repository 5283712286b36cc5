// A wave of the shipped scrap-walkers chasing a circling point on the navigation
// mesh: one game frame each iteration with their trees, agents, animators, hit
// boxes and timers, with and without a pool of parked ones. Drawing is left out
// (no renderer); instancing_benchmark measures that. Labels itself with a hash of
// where the crowd ended.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/animation/animation_system.h"
#include "engine/graphics/graphics.h"
#include "engine/navigation/nav_components.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "game/core/game_pool.h"
#include "game/core/game_timer_manager.h"
#include "game/core/scene_seams.h"
#include "game/data/data_cache.h"
#include "game/data/data_services.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/update_enemys.h"

namespace {

constexpr float kStep = 1.0f / 60;
constexpr int kCrawlerRow = 1;

void CrowdFrame(benchmark::State& state) {
  const int crowd = static_cast<int>(state.range(0));
  const int parked = static_cast<int>(state.range(1));
  engine::Application app({TORVANE_SOURCE_ASSETS});
  const std::filesystem::path saves = std::filesystem::temp_directory_path() / "torvane_enemy_crowd_benchmark";
  app.AddService<DataServices::StoreFolders>(DataServices::StoreFolders{saves / "shipped", saves / "user"});
  app.Service<engine::Physics>();
  app.Service<engine::Graphics>();
  app.Service<engine::AnimationSystem>();
  engine::Navigation& nav = app.AddService<engine::Navigation>(app);
  Table::DataCache::Instance().Init(Table::DataCache::kTablePath);
  GamePool::I().EnableRecyle();
  GameTimerManager::I();
  nav.SetBuildBox({0, 0, 0}, {120, 10, 120});
  engine::GameObject* floor = app.world().CreateObject("Floor");
  floor->transform().SetPosition({0, -0.1f, 0});
  floor->AddComponent<engine::NavSurface>()->size = {100, 0.2f, 100};
  nav.BuildNow();
  engine::GameObject* target = app.world().CreateObject("Vehicle");
  SceneSeams::Of().CarObject = [target] { return target; };

  // Parked first: a wave that died before, waiting in the pool.
  auto spawn = [&](int count, float radius) {
    engine::GameObject* object = app.world().CreateObject("Point");
    UpdateEnemys* point = object->AddComponent<UpdateEnemys>();
    point->NpcID = kCrawlerRow;
    point->InitEnemyCount = count;
    point->SetUpdateThresholds(count);
    point->EnemyLevelHpRate = 1;
    point->ViewDistance = 200;
    point->ranges.push_back({radius, &object->transform()});
    point->Init();
    app.Frame(kStep);
    return point;
  };
  if (parked > 0) {
    UpdateEnemys* old = spawn(parked, 30);
    for (const SpawnedLife& life : old->AllEnemys) life.Live()->DeathHide();
  }
  UpdateEnemys* wave = spawn(crowd, 30);
  float t = 0;
  for (int i = 0; i < 120; ++i, t += kStep) app.Frame(kStep);  // warm: trees started, paths found
  for (auto _ : state) {
    target->transform().SetPosition({25 * std::cos(0.3f * t), 0, 25 * std::sin(0.3f * t)});
    app.Frame(kStep);
    t += kStep;
  }
  size_t hash = 0;
  for (const SpawnedLife& life : wave->AllEnemys)
    if (EnemyController* e = life.Live()) {
      const engine::Vec3 p = e->GetObjectPosition();
      hash = hash * 31 +
             std::hash<int>()(static_cast<int>(std::round(p.x * 10)) * 7919 + static_cast<int>(std::round(p.z * 10)));
    }
  state.SetLabel(fmt::format("end {:016x}", hash));
}
BENCHMARK(CrowdFrame)->Args({100, 0})->Args({300, 0})->Args({300, 500})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
