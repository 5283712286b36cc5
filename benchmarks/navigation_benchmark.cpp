// Crowd steps and mesh bakes through the navigation world and on the bare
// libraries, over the same ground in the same run. Each crowd run takes the
// same 600 steps and labels itself with a hash of where its agents ended.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <tbb/global_control.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "benchmarks/support/bare_crowd.h"
#include "engine/navigation/navigation_world.h"

namespace {

using namespace bench;
using engine::Mat4;
using engine::Vec3;

constexpr float kStep = 1.0f / 60.0f;  // s
constexpr int kAgents = 500;
constexpr int kParked = 1000;
// The step number and the agent index are added before the modulo, which spreads new goals over
// the steps: with 500 agents, 33 or 34 are due on any one step, not all at once.
constexpr int kGoalEvery = 15;  // steps between an agent's new goals
constexpr int kSteps = 600;

void BM_CrowdBare(benchmark::State& state) {
  const std::unique_ptr<BareMesh> mesh = BakeBare(Ground());
  dtCrowd* crowd = MakeBareCrowd(*mesh, kAgents);
  const dtCrowdAgentParams params = BareAgentParams();
  // Agents go into an empty crowd in order, so loop index i is also the crowd's own index for that
  // agent. The later requestMoveTarget(i) and getAgent(i) calls depend on this.
  for (int i = 0; i < kAgents; ++i) {
    const Vec3 start = StartOf(i);
    crowd->addAgent(&start.x, &params);
  }
  const dtQueryFilter* filter = crowd->getFilter(0);
  const float* extents = crowd->getQueryHalfExtents();
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  query->init(mesh->mesh, 2048);
  Goals goals;
  int step = 0;
  for (auto _ : state) {
    for (int i = 0; i < kAgents; ++i) {
      if ((step + i) % kGoalEvery != 0) continue;
      const Vec3 goal = goals.Next();
      // The reference stays 0 when no polygon lies within the search extents, and the agent then
      // keeps its former target. The goal has still been drawn, so the sequence stays in step with
      // the run through the world.
      dtPolyRef ref = 0;
      float point[3];
      query->findNearestPoly(&goal.x, extents, filter, &ref, point);
      if (ref) crowd->requestMoveTarget(i, ref, point);
    }
    crowd->update(kStep, nullptr);
    ++step;
  }
  // Results are gathered after the timed loop, so that hashing and formatting cost nothing in the
  // measurement.
  std::vector<Vec3> positions;
  int moving = 0;
  for (int i = 0; i < kAgents; ++i) {
    const float* p = crowd->getAgent(i)->npos;
    positions.push_back({p[0], p[1], p[2]});
    if (dtVlen(crowd->getAgent(i)->vel) > 0.1f) ++moving;
  }
  state.counters["moving"] = moving;
  state.SetLabel(fmt::format("hash {:016x}", HashPositions(positions)));
  // The query and the crowd point into the mesh, so they are freed here, before `mesh` is
  // destroyed on return.
  dtFreeNavMeshQuery(query);
  dtFreeCrowd(crowd);
}

// --- Through the navigation world --------------------------------------------

void AddGround(engine::NavigationWorld& world) {
  for (const Box& b : Ground())
    world.AddBox(engine::math::TRS(b.centre, engine::math::Identity(), Vec3(1)), b.size, b.walkable);
  world.SetBuildBox({0, 0, 0}, {1000, 10, 1000});
}

// Follows the same schedule of starts and goals as BM_CrowdBare. Parked agents are added last and
// their ids are not kept, so they get no destination and count in neither the hash nor "moving";
// runs with and without them can be compared by label.
void CrowdThroughWorld(benchmark::State& state, int parked) {
  engine::NavigationWorld world;
  AddGround(world);
  world.BuildNow();
  std::vector<engine::NavAgentId> agents;
  for (int i = 0; i < kAgents; ++i) agents.push_back(world.AddAgent(StartOf(i)));
  for (int i = 0; i < parked; ++i) world.AddAgent({-9999, -9999, -9999});
  Goals goals;
  int step = 0;
  for (auto _ : state) {
    for (int i = 0; i < kAgents; ++i) {
      if ((step + i) % kGoalEvery == 0) world.SetDestination(agents[i], goals.Next());
    }
    world.Update(kStep);
    ++step;
  }
  std::vector<Vec3> positions;
  int moving = 0;
  for (engine::NavAgentId id : agents) {
    positions.push_back(world.Position(id));
    if (glm::length(world.Velocity(id)) > 0.1f) ++moving;
  }
  state.counters["moving"] = moving;
  state.SetLabel(fmt::format("hash {:016x}", HashPositions(positions)));
}

void BM_CrowdWorld(benchmark::State& state) { CrowdThroughWorld(state, 0); }
void BM_CrowdWorldWithParked(benchmark::State& state) { CrowdThroughWorld(state, kParked); }

// --- Bakes --------------------------------------------------------------------

void BM_BakeBare(benchmark::State& state) {
  const std::vector<Box> ground = Ground();
  // The temporary mesh is destroyed at the end of each iteration, so releasing it is part of the
  // measured time.
  for (auto _ : state) benchmark::DoNotOptimize(BakeBare(ground));
}

// The world builds its tiles in parallel; `state.range(0)` caps the threads (0: as many as there are).
void BM_BakeWorld(benchmark::State& state) {
  // The cap holds for as long as this object lives. It is declared before the world so that it is
  // destroyed after it, and it stays null for argument 0, which sets no cap.
  std::unique_ptr<tbb::global_control> threads;
  if (state.range(0) > 0) {
    threads = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, state.range(0));
  }
  engine::NavigationWorld world;
  AddGround(world);
  for (auto _ : state) {
    // Clearing makes each pass start without the tiles of the pass before; the clear itself is
    // timed too.
    world.ClearMesh();
    world.BuildNow();
  }
  state.SetLabel(fmt::format("{} tiles, {} polygons", world.MeshStats().tiles, world.MeshStats().polygons));
}

void BM_UnchangedRebuildCheck(benchmark::State& state) {
  engine::NavigationWorld world;
  AddGround(world);
  world.BuildNow();
  // Nothing changes after BuildNow, so this times what a build request costs on unchanged ground.
  for (auto _ : state) benchmark::DoNotOptimize(world.StartBuild());
}

// The iteration count is fixed because one iteration is one step: a count chosen by the library
// would stop the crowds at different moments and make their hashes incomparable.
BENCHMARK(BM_CrowdBare)->Iterations(kSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdWorld)->Iterations(kSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdWorldWithParked)->Iterations(kSteps)->Unit(benchmark::kMillisecond);
// Wall time is used for both bakes, because CPU time of the main thread would miss work done on
// other threads.
BENCHMARK(BM_BakeBare)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BakeWorld)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnchangedRebuildCheck)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
