#include "engine/navigation/tile_build.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::navigation_detail {
namespace {

// Recast's usual tuning, in cells unless said otherwise.
constexpr float kMaxEdgeLength = 12.0f;       // m; long walls are split into edges no longer than this
constexpr float kMaxEdgeError = 1.3f;         // cells a simplified wall may stray from the true one
constexpr int kMinRegionCells = 8 * 8;        // smaller islands are dropped
constexpr int kMergeRegionCells = 20 * 20;    // smaller regions merge into their neighbours
constexpr int kVertsPerPolygon = 6;           // the most the library allows
constexpr float kDetailSampleCells = 6.0f;    // height samples this many cells apart
constexpr float kDetailMaxErrorCells = 1.0f;  // in cell heights
constexpr unsigned short kWalkableFlag = 1;   // every polygon carries it; queries ask for it

CellRect CellsOf(Vec3 min, Vec3 max, float cellSize) {
  return {static_cast<int>(std::floor(min.x / cellSize)), static_cast<int>(std::floor(min.z / cellSize)),
          static_cast<int>(std::ceil(max.x / cellSize)), static_cast<int>(std::ceil(max.z / cellSize))};
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

bool Overlaps(Vec3 aMin, Vec3 aMax, Vec3 bMin, Vec3 bMax) {
  return aMin.x <= bMax.x && aMax.x >= bMin.x && aMin.y <= bMax.y && aMax.y >= bMin.y && aMin.z <= bMax.z &&
         aMax.z >= bMin.z;
}

uint64_t HashRect(const CellRect& r, uint64_t seed) {
  const int values[4] = {r.x0, r.z0, r.x1, r.z1};
  return HashBytes(values, sizeof(values), seed);
}

// World triangles of one source, with the area each one rasterises as.
struct SourceGeometry {
  std::vector<float> vertices;
  std::vector<int> triangles;
  std::vector<unsigned char> areas;
};

void AddTriangle(SourceGeometry& g, int a, int b, int c) { g.triangles.insert(g.triangles.end(), {a, b, c}); }

// Box faces are listed with their outward direction and put clockwise as seen from outside.
void AddBoxTriangles(SourceGeometry& g, Vec3 size) {
  const Vec3 h = glm::abs(size) * 0.5f;
  std::vector<Vec3> corners;
  for (int i = 0; i < 8; ++i) corners.push_back({(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
  for (const Vec3& c : corners) g.vertices.insert(g.vertices.end(), {c.x, c.y, c.z});
  // Each face: four corners going round it, and the axis it faces.
  struct Face {
    int a, b, c, d;
    Vec3 out;
  };
  const Face faces[6] = {{0, 2, 6, 4, {-1, 0, 0}}, {1, 3, 7, 5, {1, 0, 0}},  {0, 1, 5, 4, {0, -1, 0}},
                         {2, 3, 7, 6, {0, 1, 0}},  {0, 1, 3, 2, {0, 0, -1}}, {4, 5, 7, 6, {0, 0, 1}}};
  for (const Face& f : faces) {
    const Vec3 n = glm::cross(corners[f.b] - corners[f.a], corners[f.c] - corners[f.a]);
    if (glm::dot(n, f.out) >= 0) {
      AddTriangle(g, f.a, f.b, f.c);
      AddTriangle(g, f.a, f.c, f.d);
    } else {
      AddTriangle(g, f.a, f.c, f.b);
      AddTriangle(g, f.a, f.d, f.c);
    }
  }
}

SourceGeometry MakeGeometry(const SourceSnapshot& source, const NavBuildSettings& settings) {
  SourceGeometry g;
  if (source.mesh) {
    for (const Vec3& v : source.mesh->vertices) g.vertices.insert(g.vertices.end(), {v.x, v.y, v.z});
    const auto& idx = source.mesh->indices;
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
      AddTriangle(g, static_cast<int>(idx[i]), static_cast<int>(idx[i + 1]), static_cast<int>(idx[i + 2]));
    }
  } else {
    AddBoxTriangles(g, source.boxSize);
  }
  for (size_t i = 0; i < g.vertices.size(); i += 3) {
    const Vec4 w = source.localToWorld * Vec4(g.vertices[i], g.vertices[i + 1], g.vertices[i + 2], 1.0f);
    g.vertices[i] = w.x;
    g.vertices[i + 1] = w.y;
    g.vertices[i + 2] = w.z;
  }
  // A mirroring transform turns every triangle inside out.
  if (glm::determinant(glm::mat3(source.localToWorld)) < 0) {
    for (size_t i = 0; i < g.triangles.size(); i += 3) std::swap(g.triangles[i + 1], g.triangles[i + 2]);
  }
  const float minUp = std::cos(settings.maxSlope * math::kDeg2Rad);
  const auto corner = [&](int index) {
    return Vec3(g.vertices[index * 3], g.vertices[index * 3 + 1], g.vertices[index * 3 + 2]);
  };
  // A corner that is not a finite number would throw the rasteriser off its grid: its triangle is left out.
  std::vector<int> kept;
  kept.reserve(g.triangles.size());
  for (size_t i = 0; i < g.triangles.size(); i += 3) {
    const Vec3 a = corner(g.triangles[i]), b = corner(g.triangles[i + 1]), c = corner(g.triangles[i + 2]);
    if (!Finite(a) || !Finite(b) || !Finite(c)) continue;
    const Vec3 n = glm::cross(b - a, c - a);
    const float length = glm::length(n);
    const bool flatEnough = length > 0 && n.y > minUp * length;
    g.areas.push_back(source.walkable && flatEnough ? RC_WALKABLE_AREA : RC_NULL_AREA);
    kept.insert(kept.end(), g.triangles.begin() + static_cast<std::ptrdiff_t>(i),
                g.triangles.begin() + static_cast<std::ptrdiff_t>(i) + 3);
  }
  g.triangles = std::move(kept);
  return g;
}

struct FreeHeightfield {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct FreeCompact {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct FreeContours {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct FreePolyMesh {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct FreeDetail {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Spans beyond the build box stay solid but are never walked on, so the mesh
// keeps a radius away from the box's sides as it does from walls. So do spans
// whose top is above the box: the heightfield reaches higher than the box only so
// that what stands on its ground is solid to its full height.
void BlockOutsideBox(rcHeightfield& hf, int originX, int originZ, const CellRect& box, int topCell) {
  for (int z = 0; z < hf.height; ++z) {
    for (int x = 0; x < hf.width; ++x) {
      const int cx = originX + x, cz = originZ + z;
      const bool inside = cx >= box.x0 && cx < box.x1 && cz >= box.z0 && cz < box.z1;
      for (rcSpan* s = hf.spans[x + z * hf.width]; s; s = s->next)
        if (!inside || static_cast<int>(s->smax) > topCell) s->area = RC_NULL_AREA;
    }
  }
}

TileResult Failed(TileResult result) {
  result.failed = true;
  return result;
}

TileResult BuildTile(const BuildPlan& plan, const TileJob& job, const std::vector<SourceGeometry>& geometry,
                     const std::atomic<bool>& cancel) {
  TileResult result;
  result.key = job.key;
  result.hash = job.hash;
  const NavBuildSettings& s = plan.settings;
  const int border = BorderCells(s);

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(kMaxEdgeLength / s.cellSize);
  cfg.maxSimplificationError = kMaxEdgeError;
  cfg.minRegionArea = kMinRegionCells;
  cfg.mergeRegionArea = kMergeRegionCells;
  cfg.maxVertsPerPoly = kVertsPerPolygon;
  cfg.borderSize = border;
  cfg.width = job.inner.x1 - job.inner.x0 + 2 * border;
  cfg.height = job.inner.z1 - job.inner.z0 + 2 * border;
  cfg.detailSampleDist = kDetailSampleCells * s.cellSize;
  cfg.detailSampleMaxError = kDetailMaxErrorCells * s.cellHeight;
  const int originX = job.inner.x0 - border, originZ = job.inner.z0 - border;
  cfg.bmin[0] = static_cast<float>(originX) * s.cellSize;
  cfg.bmin[1] = plan.boxMinY;
  cfg.bmin[2] = static_cast<float>(originZ) * s.cellSize;
  cfg.bmax[0] = static_cast<float>(job.inner.x1 + border) * s.cellSize;
  // Headroom over the box: a crate or a wall on ground near the box's top would
  // otherwise be cut off level with it and merge into the ground as a step.
  cfg.bmax[1] = plan.boxMaxY + s.agentHeight + s.maxClimb;
  cfg.bmax[2] = static_cast<float>(job.inner.z1 + border) * s.cellSize;

  rcContext ctx(false);
  std::unique_ptr<rcHeightfield, FreeHeightfield> hf(rcAllocHeightfield());
  if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return Failed(std::move(result));
  for (uint32_t index : job.sources) {
    const SourceGeometry& g = geometry[index];
    if (g.triangles.empty()) continue;
    rcRasterizeTriangles(&ctx, g.vertices.data(), static_cast<int>(g.vertices.size() / 3), g.triangles.data(),
                         g.areas.data(), static_cast<int>(g.areas.size()), *hf, cfg.walkableClimb);
  }
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
  const int topCell = static_cast<int>(std::ceil((plan.boxMaxY - plan.boxMinY) / cfg.ch));
  BlockOutsideBox(*hf, originX, originZ, plan.boxCells, topCell);
  if (cancel) return result;

  std::unique_ptr<rcCompactHeightfield, FreeCompact> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
    return Failed(std::move(result));
  hf.reset();
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
    return Failed(std::move(result));
  if (cancel) return result;

  std::unique_ptr<rcContourSet, FreeContours> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
    return Failed(std::move(result));
  if (contours->nconts == 0) return result;
  std::unique_ptr<rcPolyMesh, FreePolyMesh> polys(rcAllocPolyMesh());
  if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys)) return Failed(std::move(result));
  if (polys->npolys == 0) return result;
  std::unique_ptr<rcPolyMeshDetail, FreeDetail> detail(rcAllocPolyMeshDetail());
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
    return Failed(std::move(result));
  if (polys->npolys > kMaxPolysPerTile || polys->nverts >= 0xffff) return Failed(std::move(result));
  // Spans are at least a cell thick, so the ground comes out a cell high: the
  // mesh is lowered by a cell, which puts level ground at a whole number of
  // cells exactly where it is and other ground less than a cell low. The
  // detail pass lifts its own points by one more cell.
  for (int i = 0; i < detail->nverts; ++i) detail->verts[i * 3 + 1] -= 2 * cfg.ch;
  for (int i = 0; i < polys->npolys; ++i) {
    polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
  }

  dtNavMeshCreateParams params{};
  params.verts = polys->verts;
  params.vertCount = polys->nverts;
  params.polys = polys->polys;
  params.polyAreas = polys->areas;
  params.polyFlags = polys->flags;
  params.polyCount = polys->npolys;
  params.nvp = polys->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.maxClimb;
  params.tileX = job.key.x;
  params.tileY = job.key.z;
  params.tileLayer = 0;
  std::copy(polys->bmin, polys->bmin + 3, params.bmin);
  params.bmin[1] -= cfg.ch;
  std::copy(polys->bmax, polys->bmax + 3, params.bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) return Failed(std::move(result));
  result.blob.data.reset(data);
  result.blob.size = size;
  return result;
}

}  // namespace

void TileBlob::Free::operator()(unsigned char* data) const { dtFree(data); }

CellRect CellRect::Intersect(const CellRect& o) const {
  return {std::max(x0, o.x0), std::max(z0, o.z0), std::min(x1, o.x1), std::min(z1, o.z1)};
}

CellRect CellRect::Union(const CellRect& o) const {
  if (Empty()) return o;
  if (o.Empty()) return *this;
  return {std::min(x0, o.x0), std::min(z0, o.z0), std::max(x1, o.x1), std::max(z1, o.z1)};
}

uint64_t HashBytes(const void* data, size_t size, uint64_t seed) {
  constexpr uint64_t kPrime = 1099511628211ull;
  uint64_t h = seed ^ 14695981039346656037ull;
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * kPrime;
  return h;
}

int TileCells(const NavBuildSettings& settings) {
  return std::max(16, static_cast<int>(std::lround(settings.tileSize / settings.cellSize)));
}

int BorderCells(const NavBuildSettings& settings) {
  return static_cast<int>(std::ceil(settings.agentRadius / settings.cellSize)) + 3;
}

BuildPlan MakePlan(const NavBuildSettings& settings, Vec3 boxCenter, Vec3 boxSize, std::vector<SourceSnapshot> sources,
                   const std::map<TileKey, uint64_t>& built) {
  BuildPlan plan;
  plan.settings = settings;
  const float cs = settings.cellSize;
  const int tileCells = TileCells(settings);
  const int border = BorderCells(settings);
  // A box wider than the mesh has tiles for is cut down about its centre; one
  // that is not finite, or not a box at all, holds nothing.
  const float widest = (std::floor(std::sqrt(static_cast<float>(kMaxTiles))) - 1) * static_cast<float>(tileCells) * cs;
  boxSize = glm::min(boxSize, Vec3(widest, boxSize.y, widest));
  const bool finite =
      Finite(boxCenter) && Finite(boxSize) && std::abs(boxCenter.x) < kFarthest && std::abs(boxCenter.z) < kFarthest;
  bool boxEmpty = !finite || !(boxSize.x > 0 && boxSize.y > 0 && boxSize.z > 0);
  if (boxEmpty) boxCenter = boxSize = Vec3(0);
  const Vec3 boxMin = boxCenter - boxSize * 0.5f, boxMax = boxCenter + boxSize * 0.5f;
  // On the world's grid of cell heights, so ground meets the same cells wherever the box stands.
  plan.boxMinY = std::floor(boxMin.y / settings.cellHeight) * settings.cellHeight;
  plan.boxMaxY = boxMax.y;
  // Cells whose centres lie inside the box.
  plan.boxCells = {static_cast<int>(std::ceil(boxMin.x / cs - 0.5f)), static_cast<int>(std::ceil(boxMin.z / cs - 0.5f)),
                   static_cast<int>(std::floor(boxMax.x / cs - 0.5f)) + 1,
                   static_cast<int>(std::floor(boxMax.z / cs - 0.5f)) + 1};
  boxEmpty = boxEmpty || plan.boxCells.Empty();

  // Only shapes that reach into the box take part; a margin of a border keeps
  // what stands just outside it from being cut off the tiles' edges.
  const Vec3 margin(static_cast<float>(border + 1) * cs, 0, static_cast<float>(border + 1) * cs);
  const Vec3 reachMin = boxMin - margin, reachMax = boxMax + margin;
  if (!boxEmpty) {
    for (SourceSnapshot& s : sources) {
      if (Overlaps(s.worldMin, s.worldMax, reachMin, reachMax)) plan.sources.push_back(std::move(s));
    }
  }
  const auto clippedCells = [&](const SourceSnapshot& s) {
    return CellsOf(glm::max(s.worldMin, reachMin), glm::min(s.worldMax, reachMax), cs);
  };

  // Tiles hold polygons only where a walkable shape lies inside the box.
  std::map<TileKey, TileJob> wanted;
  for (const SourceSnapshot& s : plan.sources) {
    if (!s.walkable || !Overlaps(s.worldMin, s.worldMax, boxMin, boxMax)) continue;
    const CellRect r = clippedCells(s).Intersect(plan.boxCells);
    if (r.Empty()) continue;
    for (int tz = FloorDiv(r.z0, tileCells); tz <= FloorDiv(r.z1 - 1, tileCells); ++tz) {
      for (int tx = FloorDiv(r.x0, tileCells); tx <= FloorDiv(r.x1 - 1, tileCells); ++tx) {
        const CellRect tile{tx * tileCells, tz * tileCells, (tx + 1) * tileCells, (tz + 1) * tileCells};
        TileJob& job = wanted[{tx, tz}];
        job.key = {tx, tz};
        job.inner = job.inner.Union(r.Intersect(tile));
      }
    }
  }

  // Every shape that reaches a tile's cells or its border goes into that tile, in marking order.
  for (uint32_t i = 0; i < plan.sources.size(); ++i) {
    const CellRect r = clippedCells(plan.sources[i]);
    if (r.Empty()) continue;
    const CellRect reach = r.Grown(border);
    for (int tz = FloorDiv(reach.z0, tileCells); tz <= FloorDiv(reach.z1 - 1, tileCells); ++tz) {
      for (int tx = FloorDiv(reach.x0, tileCells); tx <= FloorDiv(reach.x1 - 1, tileCells); ++tx) {
        auto it = wanted.find({tx, tz});
        if (it == wanted.end() || it->second.inner.Grown(border).Intersect(r).Empty()) continue;
        it->second.sources.push_back(i);
      }
    }
  }

  for (auto& [key, job] : wanted) {
    uint64_t h = HashRect(job.inner, static_cast<uint64_t>(tileCells));
    h = HashRect(plan.boxCells.Intersect(job.inner.Grown(border)), h);
    const float ys[2] = {plan.boxMinY, plan.boxMaxY};
    h = HashBytes(ys, sizeof(ys), h);
    for (uint32_t i : job.sources) h = HashBytes(&plan.sources[i].hash, sizeof(uint64_t), h);
    job.hash = h;
    auto old = built.find(key);
    if (old == built.end() || old->second != h) plan.jobs.push_back(std::move(job));
  }
  for (const auto& [key, hash] : built) {
    if (!wanted.contains(key)) plan.removals.push_back(key);
  }
  return plan;
}

std::vector<TileResult> BuildTiles(const BuildPlan& plan, const std::atomic<bool>& cancel) {
  std::vector<SourceGeometry> geometry(plan.sources.size());
  tbb::parallel_for(size_t{0}, plan.sources.size(),
                    [&](size_t i) { geometry[i] = MakeGeometry(plan.sources[i], plan.settings); });
  std::vector<TileResult> results(plan.jobs.size());
  tbb::parallel_for(size_t{0}, plan.jobs.size(), [&](size_t i) {
    if (cancel) return;
    results[i] = BuildTile(plan, plan.jobs[i], geometry, cancel);
  });
  if (cancel) return {};
  return results;
}

}  // namespace engine::navigation_detail
