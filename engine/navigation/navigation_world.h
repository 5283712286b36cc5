#pragma once
// The navigation world: one per application. It turns marked shapes into a
// walkable mesh inside a movable box and moves agents over it, steering round
// each other.
//
// - The mesh is built from the marked shapes (boxes and triangle meshes with a
//   world transform, walkable or not) that overlap the build box. Only the
//   ground near walkable shapes is considered, in square tiles; a build redoes
//   only the tiles whose input changed and does nothing when none did.
// - BuildNow builds at once. StartBuild builds in the background; the result
//   lands inside the Update of frame N + kBuildLandingFrames, where N is the
//   number of Updates before the start. With `waitForBuilds` (a stepped clock)
//   that Update waits for the worker, so runs repeat; without it the result
//   lands at the first Update from then on that finds the worker done.
// - Agents steer round each other with the crowd's cheapest avoidance
//   (adaptive sampling, one level deep) and walk their last steps straight.
// - An agent stands on the mesh or off it. Off the mesh (no mesh below it,
//   disabled, or parked far away as pooled objects are) it costs nothing per
//   frame, never moves, and attaches when it is moved onto mesh or mesh
//   appears under it. Its destination is kept either way and across rebuilds.
// - Handles know when they are stale: calls on a removed source or agent
//   return false or a default value and touch nothing.
// Positions are world metres, angles degrees, speeds metres per second.
// Triangles face the side from which their corners run clockwise.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/base/math.h"

namespace engine {

template <class Tag>
struct NavHandle {
  uint32_t slot = 0;
  uint32_t generation = 0;  // 0 was never issued
  bool operator==(const NavHandle&) const = default;
};
using NavSourceId = NavHandle<struct NavSourceTag>;
using NavAgentId = NavHandle<struct NavAgentTag>;

// A triangle mesh in its own space; shared by every source made from it. It
// must not change once marked: mark a new one instead.
struct NavTriangles {
  std::vector<Vec3> vertices;
  std::vector<uint32_t> indices;  // three per triangle
};

// The agent type the mesh is built for. Values that make no sense (not
// numbers, negative, a cell of nothing) are raised to the least that does.
struct NavBuildSettings {
  float agentRadius = 0.5f;  // m; the mesh keeps this far from walls
  float agentHeight = 2.0f;  // m; lower gaps are not walkable
  float maxClimb = 0.4f;     // m; steps up to this height are walkable
  float maxSlope = 45.0f;    // degrees
  float cellSize = 0.25f;    // m; horizontal resolution
  float cellHeight = 0.2f;   // m; vertical resolution
  float tileSize = 32.0f;    // m; rounded to whole cells
};

struct NavigationSettings {
  NavBuildSettings build;
  // Wait for a background build on its landing frame (stepped clock).
  bool waitForBuilds = true;
};

enum class NavBuildStart { Started, Unchanged, Busy };
enum class NavPathStatus { None, Complete, Partial, Invalid };

// Values below the least the crowd works with (or not numbers) are raised to it.
struct NavAgentParams {
  float radius = 0.5f;          // m
  float height = 2.0f;          // m
  float speed = 3.5f;           // m/s
  float angularSpeed = 120.0f;  // degrees/s; the facing turns toward the velocity
  float acceleration = 8.0f;    // m/s^2
  bool updateRotation = true;   // false leaves the facing to the caller
};

// A way over the mesh as an agent would walk it, pulled tight round what stands in it.
struct NavPath {
  NavPathStatus status = NavPathStatus::None;
  std::vector<Vec3> corners;  // from the start to the end, both included
};

struct NavMeshStats {
  int tiles = 0;
  int polygons = 0;
  int tilesRebuilt = 0;  // by the last build that changed the mesh
  uint64_t version = 0;  // counts the builds that changed the mesh
};

class NavigationWorld {
 public:
  static constexpr int kBuildLandingFrames = 2;

  explicit NavigationWorld(const NavigationSettings& settings = {});
  ~NavigationWorld();
  NavigationWorld(const NavigationWorld&) = delete;
  NavigationWorld& operator=(const NavigationWorld&) = delete;

  // Marked shapes. A box is centred on its transform's origin; `size` is its
  // full extent before the transform's scale. Changes show at the next build.
  NavSourceId AddBox(const Mat4& localToWorld, Vec3 size, bool walkable);
  NavSourceId AddMesh(std::shared_ptr<const NavTriangles> mesh, const Mat4& localToWorld, bool walkable);
  bool SetSourceTransform(NavSourceId id, const Mat4& localToWorld);
  bool SetBoxSize(NavSourceId id, Vec3 size);
  bool SetWalkable(NavSourceId id, bool walkable);
  bool RemoveSource(NavSourceId id);
  bool IsAlive(NavSourceId id) const;

  // The box the mesh is built in; read when a build starts.
  void SetBuildBox(Vec3 center, Vec3 size);

  // Builds at once, dropping a background build in progress. True when the mesh changed.
  bool BuildNow();
  // Busy while a build runs; Unchanged, starting nothing, when no tile's input changed.
  NavBuildStart StartBuild();
  bool IsBuilding() const;
  // Drops the background build in progress; false when there was none.
  bool CancelBuild();
  // Drops the mesh (and any build in progress); every agent goes off the mesh.
  void ClearMesh();
  NavMeshStats MeshStats() const;

  // Once a frame: lands a due build, then moves the agents by `dt` seconds (0 moves nothing).
  void Update(float dt);
  // The number of Updates so far.
  uint64_t FrameNumber() const;

  // The mesh point nearest to `point` no farther than `maxDistance`; none when there is no such point.
  std::optional<Vec3> FindNearestPoint(Vec3 point, float maxDistance) const;
  // Where a walker on the mesh at `from` ends when it heads straight for `to`
  // over the ground: `to` itself when the way is open, else the point where the
  // mesh's edge stops it, slid along that edge. None when `from` has no mesh
  // within an agent's reach.
  std::optional<Vec3> MoveAlongSurface(Vec3 from, Vec3 to) const;
  // The way from the mesh point nearest `from` to the one nearest `to`, each
  // looked for within `reach` across and an agent height up or down. Complete;
  // Partial when it ends at the reachable point nearest the goal (or, on a very
  // long way, where the search gave out); Invalid, with no corners, when either
  // end has no mesh near it.
  NavPath FindPath(Vec3 from, Vec3 to, float reach) const;

  NavAgentId AddAgent(Vec3 position, const NavAgentParams& params = {});
  bool RemoveAgent(NavAgentId id);
  bool IsAlive(NavAgentId id) const;
  // A disabled agent leaves the mesh and keeps its settings and destination.
  bool SetEnabled(NavAgentId id, bool enabled);
  bool IsEnabled(NavAgentId id) const;
  bool IsOnMesh(NavAgentId id) const;
  bool SetParams(NavAgentId id, const NavAgentParams& params);
  NavAgentParams Params(NavAgentId id) const;

  // Plans at once, so the status and HasPath answer in the same tick. The goal
  // is the mesh point nearest the destination within four agent radii across
  // and an agent height up or down. The destination is kept even when this
  // fails (off the mesh, or no mesh near it) and is planned again when the
  // agent attaches or the mesh changes.
  bool SetDestination(NavAgentId id, Vec3 destination);
  // The destination, or the agent's position when it has none.
  Vec3 Destination(NavAgentId id) const;
  NavPathStatus PathStatus(NavAgentId id) const;
  // True while the agent is on the mesh and walking a path it has not finished.
  bool HasPath(NavAgentId id) const;
  // Along the path to its end; 0 without a path.
  float RemainingDistance(NavAgentId id) const;
  // A stopped agent brakes and waits, keeping its path.
  bool SetStopped(NavAgentId id, bool stopped);
  bool IsStopped(NavAgentId id) const;
  Vec3 Velocity(NavAgentId id) const;

  // Moves to a mesh point near `position` and forgets the destination; false,
  // changing nothing, when there is no mesh there.
  bool Warp(NavAgentId id, Vec3 position);
  // Adopts a position written from outside (a moved transform): the agent goes
  // on from there toward its destination, or leaves the mesh if there is none.
  bool SetPosition(NavAgentId id, Vec3 position);
  Vec3 Position(NavAgentId id) const;
  bool SetRotation(NavAgentId id, Quat rotation);
  Quat Rotation(NavAgentId id) const;

  // Agents on the mesh, which are the only ones each Update moves.
  int SimulatedAgentCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
