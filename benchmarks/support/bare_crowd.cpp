/*
 * Supplies the ground, start places, mesh bake and crowd settings for runs on the bare libraries.
 * Boxes are turned into triangles, Recast reduces these to polygons, and Detour packs them into a
 * single tile on which a crowd can be made. HashPositions then condenses where the agents ended
 * into one number for comparing runs.
 */
#include "benchmarks/support/bare_crowd.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

namespace bench {

std::vector<Box> Ground() {
  // The floor's top face lies at y = 0. The 49 blocks stand on it, 2 m high, with centres from -25
  // to 35 on both axes.
  std::vector<Box> boxes = {{{0, -0.5f, 0}, {kGroundSize, 1, kGroundSize}, true}};
  for (int i = -3; i <= 3; ++i) {
    for (int j = -3; j <= 3; ++j) boxes.push_back({{i * 10.0f + 5, 1, j * 10.0f + 5}, {2, 2, 2}, false});
  }
  return boxes;
}

Vec3 StartOf(int i) {
  const int perRow = 23;
  // Rows of 23, 3 m apart: agent 24 is at x = -30, z = -30.
  return {-33.0f + static_cast<float>(i % perRow) * 3.0f, 0, -33.0f + static_cast<float>(i / perRow) * 3.0f};
}

uint64_t HashPositions(const std::vector<Vec3>& positions) {
  // 64-bit FNV-1a over the raw bytes. Order counts, and so does each bit: 0.0 and -0.0 hash
  // differently. This relies on Vec3 having no padding.
  uint64_t h = 14695981039346656037ull;
  const auto* bytes = reinterpret_cast<const unsigned char*>(positions.data());
  for (size_t i = 0; i < positions.size() * sizeof(Vec3); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  return h;
}

namespace {
void AddBoxTriangles(const Box& box, std::vector<float>& verts, std::vector<int>& tris,
                     std::vector<unsigned char>& areas) {
  const int base = static_cast<int>(verts.size() / 3);
  const Vec3 h = box.size * 0.5f;
  // Bits 0, 1 and 2 of the corner number choose the side in x, y and z: corner 5 is +x, -y, +z.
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
  // Area 0 means not walkable, so blocks stay obstacles. For a walkable box, the slope test marks
  // just the top face among its last 12 triangles (36 indices). The indices count from the start
  // of `verts`, so the whole array is passed.
  if (!box.walkable) return;
  rcContext ctx(false);
  rcMarkWalkableTriangles(&ctx, 45, verts.data(), static_cast<int>(verts.size() / 3), &tris[tris.size() - 36], 12,
                          &areas[areas.size() - 12]);
}

}  // namespace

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
  // Recast takes these in cells: 10 * 0.2 = 2 m of headroom and 2 * 0.2 = 0.4 m of climb. Detour's
  // parameters below repeat them in metres and must be changed along with them.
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
  // The filters run before compacting, which keeps only walkable spans. This one comes first
  // because it can make spans walkable again that the ledge filter should reject.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
  rcCompactHeightfield* chf = rcAllocCompactHeightfield();
  rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf);
  rcFreeHeightField(hf);
  // Shrinks the walkable area by the agent radius, so that paths can treat an agent as a point.
  rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
  rcBuildDistanceField(&ctx, *chf);
  rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
  rcContourSet* cset = rcAllocContourSet();
  rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
  rcPolyMesh* pmesh = rcAllocPolyMesh();
  rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
  rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
  // Detail heights are sampled from the compact heightfield, so it can be freed only after this
  // call.
  rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
  rcFreeCompactHeightfield(chf);
  rcFreeContourSet(cset);
  // The default query filter rejects polygons whose flags are all zero, so without this no search
  // would find any ground.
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
  // Detour copied the polygon data into this buffer, and the flag makes the mesh its owner, to
  // free it with the tile.
  out->mesh->init(data, size, DT_TILE_FREE_DATA);
  return out;
}

dtCrowdAgentParams BareAgentParams() {
  dtCrowdAgentParams p{};
  p.radius = 0.5f;
  p.height = 2;
  p.maxAcceleration = 8;
  p.maxSpeed = 3.5f;
  // Ranges scale with the 0.5 m radius: 6 m for neighbours and 15 m for path shortcuts.
  p.collisionQueryRange = 0.5f * 12;
  p.pathOptimizationRange = 0.5f * 30;
  p.updateFlags =
      DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  return p;
}

dtCrowd* MakeBareCrowd(const BareMesh& mesh, int agents) {
  dtCrowd* crowd = dtAllocCrowd();
  crowd->init(agents, 0.5f, mesh.mesh);
  // Edits a copy of avoidance set 0 and stores it back; zeroed agent parameters select that set.
  // The crowd borrows the mesh, so the caller must free the crowd first.
  dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
  avoid.velBias = 0.5f;
  avoid.adaptiveDivs = 5;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 1;
  crowd->setObstacleAvoidanceParams(0, &avoid);
  return crowd;
}

}  // namespace bench
