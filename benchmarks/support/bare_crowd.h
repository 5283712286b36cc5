#pragma once
// The ground and the crowd of the navigation benchmarks, on the bare libraries:
// an 80 x 80 floor with pillars, baked the library's usual single-tile way with
// the settings the engine's world uses.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/base/math.h"

namespace bench {

using engine::Vec3;

constexpr float kGroundSize = 80;   // m, square
constexpr float kCellSize = 0.25f;  // m

struct Box {
  Vec3 centre, size;
  bool walkable;
};

// The floor and its pillars.
std::vector<Box> Ground();
// Where agent i starts: a grid over the floor.
Vec3 StartOf(int i);

// The same goals for every run: drawn from one seeded stream.
struct Goals {
  std::mt19937 random{1};
  std::uniform_real_distribution<float> along{-38, 38};
  Vec3 Next() {
    const float x = along(random);
    return {x, 0, along(random)};
  }
};

uint64_t HashPositions(const std::vector<Vec3>& positions);

struct BareMesh {
  dtNavMesh* mesh = nullptr;
  ~BareMesh() { dtFreeNavMesh(mesh); }
};
std::unique_ptr<BareMesh> BakeBare(const std::vector<Box>& boxes);
dtCrowdAgentParams BareAgentParams();
// A crowd over the mesh with the cheapest avoidance (adaptive, one level deep).
dtCrowd* MakeBareCrowd(const BareMesh& mesh, int agents);

}  // namespace bench
