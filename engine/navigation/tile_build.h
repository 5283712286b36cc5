#pragma once
// Private to the navigation folder: how a build is planned on the main thread
// and carried out, tile by tile, on any thread. The plan holds copies of
// everything a build reads, so the worker never looks at the world.
#include <atomic>
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/navigation/navigation_world.h"

namespace engine::navigation_detail {

struct TileKey {
  int x = 0;
  int z = 0;
  // Rows first, so walking a map of tiles is the same walk on every run.
  auto operator<=>(const TileKey& other) const {
    if (auto c = z <=> other.z; c != 0) return c;
    return x <=> other.x;
  }
  bool operator==(const TileKey&) const = default;
};

// A rectangle of cells on the world grid, ends exclusive.
struct CellRect {
  int x0 = 0, z0 = 0, x1 = 0, z1 = 0;
  bool Empty() const { return x1 <= x0 || z1 <= z0; }
  CellRect Intersect(const CellRect& o) const;
  CellRect Union(const CellRect& o) const;
  CellRect Grown(int cells) const { return {x0 - cells, z0 - cells, x1 + cells, z1 + cells}; }
};

// One marked shape as the build sees it.
struct SourceSnapshot {
  std::shared_ptr<const NavTriangles> mesh;  // none for a box
  Vec3 boxSize{0};
  Mat4 localToWorld{1};
  bool walkable = true;
  Vec3 worldMin{0}, worldMax{0};  // conservative bounds of the shape
  uint64_t hash = 0;              // shape, transform and walkability
};

struct TileJob {
  TileKey key;
  CellRect inner;                 // the cells whose polygons this tile holds
  std::vector<uint32_t> sources;  // indices into BuildPlan::sources, in marking order
  uint64_t hash = 0;
};

struct BuildPlan {
  NavBuildSettings settings;
  CellRect boxCells;  // cells inside the build box
  float boxMinY = 0, boxMaxY = 0;
  std::vector<SourceSnapshot> sources;
  std::vector<TileJob> jobs;      // tiles to build anew
  std::vector<TileKey> removals;  // tiles to drop
  bool Unchanged() const { return jobs.empty() && removals.empty(); }
};

// The tile data in the form the mesh takes it; freed with the library's allocator.
struct TileBlob {
  struct Free {
    void operator()(unsigned char* data) const;
  };
  std::unique_ptr<unsigned char[], Free> data;
  int size = 0;
};

struct TileResult {
  TileKey key;
  uint64_t hash = 0;
  TileBlob blob;        // empty when the tile holds no polygon
  bool failed = false;  // the library gave up on this tile (too detailed)
};

int TileCells(const NavBuildSettings& settings);
int BorderCells(const NavBuildSettings& settings);

// Compares the wanted tiles with `built` (tile and input hash of the present
// mesh) and lists what must change.
BuildPlan MakePlan(const NavBuildSettings& settings, Vec3 boxCenter, Vec3 boxSize, std::vector<SourceSnapshot> sources,
                   const std::map<TileKey, uint64_t>& built);

// Builds every job of the plan, in parallel; one result for each job in job
// order. Stops early, with fewer results, once `cancel` is set.
std::vector<TileResult> BuildTiles(const BuildPlan& plan, const std::atomic<bool>& cancel);

uint64_t HashBytes(const void* data, size_t size, uint64_t seed);

// The largest tile count and polygon count of one tile that the mesh can address.
inline constexpr int kMaxTiles = 2048;
inline constexpr int kMaxPolysPerTile = 2048;
// m from the origin; build boxes and queries farther out hold nothing, which
// keeps cell and tile numbers in range.
inline constexpr float kFarthest = 1.0e6f;

}  // namespace engine::navigation_detail
