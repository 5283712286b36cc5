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

#include "engine/navigation/navigation_world.h"

namespace {

using engine::Mat4;
using engine::Vec3;

constexpr float kStep = 1.0f / 60.0f;  // s
constexpr int kAgents = 500;
constexpr int kParked = 1000;
constexpr int kGoalEvery = 15;  // steps between an agent's new goals
constexpr int kSteps = 600;
constexpr float kGroundSize = 80;   // m, square
constexpr float kCellSize = 0.25f;  // m

// The ground: an 80 x 80 floor with pillars on a grid.
struct Box {
  Vec3 centre, size;
  bool walkable;
};

std::vector<Box> Ground() {
  std::vector<Box> boxes = {{{0, -0.5f, 0}, {kGroundSize, 1, kGroundSize}, true}};
  for (int i = -3; i <= 3; ++i) {
    for (int j = -3; j <= 3; ++j) boxes.push_back({{i * 10.0f + 5, 1, j * 10.0f + 5}, {2, 2, 2}, false});
  }
  return boxes;
}

Vec3 StartOf(int i) {
  const int perRow = 23;
  return {-33.0f + static_cast<float>(i % perRow) * 3.0f, 0, -33.0f + static_cast<float>(i / perRow) * 3.0f};
}

// The same goals for both runs: agent i gets a new one on every 15th step, staggered.
struct Goals {
  std::mt19937 random{1};
  std::uniform_real_distribution<float> along{-38, 38};
  Vec3 Next() {
    const float x = along(random);
    return {x, 0, along(random)};
  }
};

uint64_t HashPositions(const std::vector<Vec3>& positions) {
  uint64_t h = 14695981039346656037ull;
  const auto* bytes = reinterpret_cast<const unsigned char*>(positions.data());
  for (size_t i = 0; i < positions.size() * sizeof(Vec3); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  return h;
}

// --- The bare libraries ------------------------------------------------------

void AddBoxTriangles(const Box& box, std::vector<float>& verts, std::vector<int>& tris,
                     std::vector<unsigned char>& areas) {
  const int base = static_cast<int>(verts.size() / 3);
  const Vec3 h = box.size * 0.5f;
  for (int i = 0; i < 8; ++i) {
    verts.insert(verts.end(), {box.centre.x + ((i & 1) ? h.x : -h.x), box.centre.y + ((i & 2) ? h.y : -h.y),
                               box.centre.z + ((i & 4) ? h.z : -h.z)});
  }
  // Wound so that each face's normal points out.
  const int faces[12][3] = {{0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}, {0, 1, 5}, {0, 5, 4},
                            {2, 6, 7}, {2, 7, 3}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
  for (const auto& f : faces) {
    tris.insert(tris.end(), {base + f[0], base + f[1], base + f[2]});
    areas.push_back(0);
  }
  if (!box.walkable) return;
  rcContext ctx(false);
  rcMarkWalkableTriangles(&ctx, 45, verts.data(), static_cast<int>(verts.size() / 3), &tris[tris.size() - 36], 12,
                          &areas[areas.size() - 12]);
}

struct BareMesh {
  dtNavMesh* mesh = nullptr;
  ~BareMesh() { dtFreeNavMesh(mesh); }
};

// The library's usual single-tile bake, with the settings the world uses.
std::unique_ptr<BareMesh> BakeBare(const std::vector<Box>& boxes) {
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  for (const Box& b : boxes) AddBoxTriangles(b, verts, tris, areas);
  rcConfig cfg{};
  cfg.cs = kCellSize;
  cfg.ch = 0.2f;
  cfg.walkableSlopeAngle = 45;
  cfg.walkableHeight = 10;
  cfg.walkableClimb = 2;
  cfg.walkableRadius = 2;
  cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 64;
  cfg.mergeRegionArea = 400;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = 6 * cfg.cs;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(verts.data(), static_cast<int>(verts.size() / 3), cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  rcContext ctx(false);
  rcHeightfield* hf = rcAllocHeightfield();
  rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
  rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(), areas.data(),
                       static_cast<int>(areas.size()), *hf, cfg.walkableClimb);
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
  rcCompactHeightfield* chf = rcAllocCompactHeightfield();
  rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf);
  rcFreeHeightField(hf);
  rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
  rcBuildDistanceField(&ctx, *chf);
  rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
  rcContourSet* cset = rcAllocContourSet();
  rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
  rcPolyMesh* pmesh = rcAllocPolyMesh();
  rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
  rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
  rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
  rcFreeCompactHeightfield(chf);
  rcFreeContourSet(cset);
  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = 1;

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  params.walkableHeight = 2;
  params.walkableRadius = 0.5f;
  params.walkableClimb = 0.4f;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  dtCreateNavMeshData(&params, &data, &size);
  rcFreePolyMesh(pmesh);
  rcFreePolyMeshDetail(dmesh);
  auto out = std::make_unique<BareMesh>();
  out->mesh = dtAllocNavMesh();
  out->mesh->init(data, size, DT_TILE_FREE_DATA);
  return out;
}

dtCrowdAgentParams BareAgentParams() {
  dtCrowdAgentParams p{};
  p.radius = 0.5f;
  p.height = 2;
  p.maxAcceleration = 8;
  p.maxSpeed = 3.5f;
  p.collisionQueryRange = 0.5f * 12;
  p.pathOptimizationRange = 0.5f * 30;
  p.updateFlags =
      DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  return p;
}

void BM_CrowdBare(benchmark::State& state) {
  const std::unique_ptr<BareMesh> mesh = BakeBare(Ground());
  dtCrowd* crowd = dtAllocCrowd();
  crowd->init(kAgents, 0.5f, mesh->mesh);
  dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
  avoid.velBias = 0.5f;
  avoid.adaptiveDivs = 5;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 1;
  crowd->setObstacleAvoidanceParams(0, &avoid);
  const dtCrowdAgentParams params = BareAgentParams();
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
      dtPolyRef ref = 0;
      float point[3];
      query->findNearestPoly(&goal.x, extents, filter, &ref, point);
      if (ref) crowd->requestMoveTarget(i, ref, point);
    }
    crowd->update(kStep, nullptr);
    ++step;
  }
  std::vector<Vec3> positions;
  int moving = 0;
  for (int i = 0; i < kAgents; ++i) {
    const float* p = crowd->getAgent(i)->npos;
    positions.push_back({p[0], p[1], p[2]});
    if (dtVlen(crowd->getAgent(i)->vel) > 0.1f) ++moving;
  }
  state.counters["moving"] = moving;
  state.SetLabel(fmt::format("hash {:016x}", HashPositions(positions)));
  dtFreeNavMeshQuery(query);
  dtFreeCrowd(crowd);
}

// --- Through the navigation world --------------------------------------------

void AddGround(engine::NavigationWorld& world) {
  for (const Box& b : Ground())
    world.AddBox(engine::math::TRS(b.centre, engine::math::Identity(), Vec3(1)), b.size, b.walkable);
  world.SetBuildBox({0, 0, 0}, {1000, 10, 1000});
}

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
  for (auto _ : state) benchmark::DoNotOptimize(BakeBare(ground));
}

// The world builds its tiles in parallel; `state.range(0)` caps the threads (0: as many as there are).
void BM_BakeWorld(benchmark::State& state) {
  std::unique_ptr<tbb::global_control> threads;
  if (state.range(0) > 0) {
    threads = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, state.range(0));
  }
  engine::NavigationWorld world;
  AddGround(world);
  for (auto _ : state) {
    world.ClearMesh();
    world.BuildNow();
  }
  state.SetLabel(fmt::format("{} tiles, {} polygons", world.MeshStats().tiles, world.MeshStats().polygons));
}

void BM_UnchangedRebuildCheck(benchmark::State& state) {
  engine::NavigationWorld world;
  AddGround(world);
  world.BuildNow();
  for (auto _ : state) benchmark::DoNotOptimize(world.StartBuild());
}

BENCHMARK(BM_CrowdBare)->Iterations(kSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdWorld)->Iterations(kSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdWorldWithParked)->Iterations(kSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BakeBare)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BakeWorld)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnchangedRebuildCheck)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
