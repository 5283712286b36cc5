/*
 * Keeps a Detour tile mesh in step with a set of marked shapes and walks agents over it with a
 * Detour crowd. Shapes are hashed and snapshotted into a plan; its tiles are built in the calling
 * thread or on a worker and swapped in by Adopt, which then repairs the agents standing on the old
 * tiles. Update advances the frame, lands a due build, steps the crowd and settles arrivals. An
 * agent lives in a slot and has a crowd index only while on the mesh; crowdSlots is the way back,
 * and both must change together.
 */
#include "engine/navigation/navigation_world.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <map>
#include <thread>

#include "engine/base/log.h"
#include "engine/navigation/tile_build.h"

namespace engine {
namespace {

using navigation_detail::BuildPlan;
using navigation_detail::kFarthest;
using navigation_detail::SourceSnapshot;
using navigation_detail::TileKey;
using navigation_detail::TileResult;

constexpr int kFirstCrowdCapacity = 64;  // doubled whenever more agents stand on the mesh
constexpr int kQueryNodes = 4096;        // search nodes for planning and nearest-point queries
// A longer path is walked in parts, replanned on the way; the crowd's corridors hold one fewer than 256.
constexpr int kMaxPathPolys = 255;
constexpr int kMaxPathCorners = 256;
constexpr float kArriveDistance = 0.05f;  // m from the end of its path at which an agent has arrived
constexpr float kTurnMinSpeed = 0.01f;    // m/s below which the facing is left alone
// Within this many radii of its path's end, with the end in sight, an agent
// walks straight in. The cheap sampled avoidance has no slow steps toward a
// wall or a standing agent, so it would stop short there for good.
constexpr float kFinalApproachRadii = 2.0f;
// Multiplied by the agent's own radius: at 0.5 m an agent looks 6 m around for neighbours and
// walls, and shortens its path over 15 m.
constexpr float kCollisionQueryRadii = 12.0f;
constexpr float kPathOptimisationRadii = 30.0f;
// Marks a crowd index that no agent holds.
constexpr uint32_t kNoSlot = 0xffffffffu;
// The cheapest avoidance the crowd offers: an adaptive sampling pattern searched one level deep.
constexpr unsigned char kCrowdUpdateFlags =
    DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;

// Detour reads three floats in a row from here, and the pointer lasts only as long as the vector
// it was taken from.
const float* Ptr(const Vec3& v) { return &v.x; }
Vec3 ToVec(const float* p) { return {p[0], p[1], p[2]}; }

// Slots with generations: a handle stays stale once its slot is freed, even after reuse.
template <class T, class Handle>
class Slots {
 public:
  // Reuses the slot freed last. The first handle to slot 3 is {3, 1}; after its removal the slot
  // stands at generation 2, so the next Add gives {3, 2} and the old handle finds nothing.
  Handle Add(T value) {
    uint32_t slot;
    if (!free_.empty()) {
      slot = free_.back();
      free_.pop_back();
    } else {
      slot = static_cast<uint32_t>(entries_.size());
      entries_.push_back({});
    }
    Entry& e = entries_[slot];
    e.alive = true;
    e.value = std::move(value);
    return {slot, e.generation};
  }
  // The pointer leads into entries_, which a later Add may reallocate, so it must not be kept
  // across one.
  T* Get(Handle h) {
    if (h.slot >= entries_.size()) return nullptr;
    Entry& e = entries_[h.slot];
    return e.alive && e.generation == h.generation ? &e.value : nullptr;
  }
  const T* Get(Handle h) const { return const_cast<Slots*>(this)->Get(h); }
  // Checks neither range nor generation: for slot numbers that come from the owner's own tables or
  // from a loop below Size().
  T* AtSlot(uint32_t slot) { return entries_[slot].alive ? &entries_[slot].value : nullptr; }
  bool Remove(Handle h) {
    if (!Get(h)) return false;
    Entry& e = entries_[h.slot];
    e.alive = false;
    // Lets go of what the value held at once, such as a share in a mesh, instead of when the slot
    // is next used.
    e.value = T{};
    ++e.generation;
    free_.push_back(h.slot);
    return true;
  }
  // Counts freed slots too, so it is the bound for AtSlot and not the number alive.
  uint32_t Size() const { return static_cast<uint32_t>(entries_.size()); }

 private:
  struct Entry {
    uint32_t generation = 1;
    bool alive = false;
    T value{};
  };
  std::vector<Entry> entries_;
  std::vector<uint32_t> free_;
};

// The shape's hash is kept apart from the snapshot's, so moving a source does not mean hashing all
// its triangles again. The local bounds serve meshes only; a box gets its bounds from its size.
struct Source {
  SourceSnapshot snapshot;
  uint64_t shapeHash = 0;  // the triangles, or the box size
  Vec3 localMin{0}, localMax{0};
};

// Pending and moving differ: pending outlives a failed or partial path and a spell off the mesh,
// and is what makes a later mesh plan again, while moving holds only as long as the crowd is
// walking a corridor.
struct Agent {
  NavAgentParams params;
  bool enabled = true;
  bool stopped = false;
  int crowdIndex = -1;  // on the mesh when set
  Vec3 position{0};     // while off the mesh; the crowd holds it while on
  Quat rotation = math::Identity();
  bool hasDestination = false;
  Vec3 destination{0};
  bool pending = false;  // the destination is still to be reached
  bool moving = false;   // walking a planned path
  bool finalApproach = false;
  NavPathStatus status = NavPathStatus::None;
  // What arrival is measured against: the goal itself, or for a partial path the last point that
  // can be reached.
  Vec3 pathEnd{0};
};

// An entry stays even when the tile came out empty, because its hash records which input has
// already been built.
struct TileState {
  uint64_t hash = 0;
  dtTileRef ref = 0;  // 0 when the tile holds no polygon
  int polygons = 0;
};

// The worker writes the results, and on failure the plan; the main thread touches neither until it
// has joined. Only the two flags are shared while the worker runs.
struct BuildJob {
  BuildPlan plan;
  std::vector<TileResult> results;
  std::atomic<bool> cancel{false};
  std::atomic<bool> done{false};
  uint64_t startFrame = 0;
  std::thread worker;
};

// Detour allocates these objects with its own allocator, so each must go back through the matching
// free function.
struct MeshDeleter {
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryDeleter {
  void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
struct CrowdDeleter {
  void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};

struct NearestPoint {
  dtPolyRef ref = 0;
  Vec3 point{0};
};

// Sizes and speeds the crowd can work with: not a number, or below the least, becomes the least.
NavAgentParams Sanitised(NavAgentParams p) {
  // Not a number fails every comparison and so takes the least; a radius of -1 likewise becomes
  // 0.01.
  const auto atLeast = [](float v, float least) { return v >= least ? v : least; };
  p.radius = atLeast(p.radius, 0.01f);
  p.height = atLeast(p.height, 0.01f);
  // An endless speed becomes 0 instead of the largest value.
  p.speed = std::isfinite(p.speed) ? atLeast(p.speed, 0) : 0;
  p.angularSpeed = atLeast(p.angularSpeed, 0);
  p.acceleration = std::isfinite(p.acceleration) ? atLeast(p.acceleration, 0) : 0;
  return p;
}

NavBuildSettings Sanitised(NavBuildSettings b) {
  const auto atLeast = [](float v, float least) { return std::isfinite(v) && v >= least ? v : least; };
  b.cellSize = atLeast(b.cellSize, 0.01f);
  b.cellHeight = atLeast(b.cellHeight, 0.01f);
  b.agentRadius = atLeast(b.agentRadius, 0.01f);  // the crowd sizes its grid by it
  // The floor is the cell height, which has to be cleaned up before it is used here.
  b.agentHeight = atLeast(b.agentHeight, b.cellHeight);
  b.maxClimb = atLeast(b.maxClimb, 0);
  b.maxSlope = std::min(atLeast(b.maxSlope, 0), 90.0f);
  b.tileSize = atLeast(b.tileSize, 0);
  return b;
}

// Finds the world bounds of a transformed box. The three bits of i pick the corner: 5 is binary
// 101, so it takes max.x, min.y and max.z. All eight are needed, as a rotation can make any of
// them the outermost.
void CornersOf(Vec3 min, Vec3 max, const Mat4& m, Vec3& outMin, Vec3& outMax) {
  outMin = Vec3(std::numeric_limits<float>::max());
  outMax = Vec3(std::numeric_limits<float>::lowest());
  for (int i = 0; i < 8; ++i) {
    const Vec3 local((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
    const Vec3 w = Vec3(m * Vec4(local, 1.0f));
    outMin = glm::min(outMin, w);
    outMax = glm::max(outMax, w);
  }
}

}  // namespace

struct NavigationWorld::Impl {
  NavigationSettings settings;
  // The query and the crowd point into the mesh. Declared after it, they are destroyed before it.
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
  dtQueryFilter filter;
  int crowdCapacity = 0;
  std::vector<uint32_t> crowdSlots;  // agent slot of each crowd index
  // Must equal the number of agents with a crowd index; Update skips the crowd step at zero.
  int attached = 0;

  Slots<Source, NavSourceId> sources;
  // Freed slots are reused, so slot numbers alone would not give this order.
  std::vector<uint32_t> sourceOrder;  // slots in marking order
  Slots<Agent, NavAgentId> agents;

  std::map<TileKey, TileState> tiles;
  NavMeshStats stats;
  Vec3 boxCenter{0}, boxSize{0};
  uint64_t frame = 0;
  std::unique_ptr<BuildJob> job;

  // What a plan is made from. The dynamic bake asks for a build every frame; while
  // these stand as they did when a plan last found nothing to do, there is no need
  // to plan again.
  struct PlanInputs {
    Vec3 boxCenter{0}, boxSize{0};
    uint64_t sources = 0, mesh = 0;
    bool operator==(const PlanInputs&) const = default;
  };
  uint64_t sourcesVersion = 0;  // bumped whenever a source is added, removed or changes shape
  // Set only when a plan found nothing to do. A moved box, a changed source or a new mesh version
  // makes it differ from Inputs(), and planning resumes.
  std::optional<PlanInputs> settled;

  PlanInputs Inputs() const { return {boxCenter, boxSize, sourcesVersion, stats.version}; }
  bool Settled() const { return settled && *settled == Inputs(); }

  explicit Impl(const NavigationSettings& s) : settings(s) {
    // Cleaned up before anything reads it: tile size, crowd grid and search extents all derive
    // from these values.
    settings.build = Sanitised(s.build);
    const NavBuildSettings& b = settings.build;
    mesh.reset(dtAllocNavMesh());
    dtNavMeshParams params{};
    // Width in metres is cells times cell size: 100 cells of 0.2 m would give tiles of 20 m.
    params.tileWidth = params.tileHeight = static_cast<float>(navigation_detail::TileCells(b)) * b.cellSize;
    params.maxTiles = navigation_detail::kMaxTiles;
    params.maxPolys = navigation_detail::kMaxPolysPerTile;
    if (dtStatusFailed(mesh->init(&params))) LogError("navigation: the mesh could not be set up");
    query.reset(dtAllocNavMeshQuery());
    query->init(mesh.get(), kQueryNodes);
    MakeCrowd(kFirstCrowdCapacity);
  }

  // A std::thread destroyed while still joinable ends the program, and the worker reads from the
  // job, so it is stopped and joined first.
  ~Impl() { Cancel(); }

  // Starts an empty crowd and forgets who stood where; a caller with agents on the mesh has to add
  // them again, as GrowCrowd does.
  void MakeCrowd(int capacity) {
    crowd.reset(dtAllocCrowd());
    crowd->init(capacity, settings.build.agentRadius, mesh.get());
    // Takes the crowd's own defaults for set 0, changes only the sampling and stores them back.
    // CrowdParams picks the same set for all agents.
    dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &avoid);
    crowdCapacity = capacity;
    crowdSlots.assign(capacity, kNoSlot);
  }

  // Half sizes of the search box around a point. With a radius of 0.5 and a height of 2 an agent
  // finds ground up to 1 m to the side and 2 m up or down; a goal may lie 2 m to the side.
  Vec3 AttachExtents() const {
    const NavBuildSettings& b = settings.build;
    return {b.agentRadius * 2, b.agentHeight, b.agentRadius * 2};
  }
  Vec3 GoalExtents() const {
    const NavBuildSettings& b = settings.build;
    return {b.agentRadius * 4, b.agentHeight, b.agentRadius * 4};
  }

  std::optional<NearestPoint> FindNearest(Vec3 at, Vec3 extents) const {
    // The mesh's tile arithmetic needs finite numbers in range.
    const auto usable = [](float v) { return std::isfinite(v) && std::abs(v) < kFarthest; };
    if (!usable(at.x) || !usable(at.y) || !usable(at.z) || !usable(extents.x) || !usable(extents.y) ||
        !usable(extents.z)) {
      return std::nullopt;
    }
    NearestPoint hit;
    float point[3];
    // Detour reports success even when the box holds no polygon, and leaves the reference at 0, so
    // both are checked.
    if (dtStatusFailed(query->findNearestPoly(Ptr(at), Ptr(extents), &filter, &hit.ref, point)) || !hit.ref) {
      return std::nullopt;
    }
    hit.point = ToVec(point);
    return hit;
  }

  dtCrowdAgentParams CrowdParams(const Agent& a) const {
    dtCrowdAgentParams p{};
    p.radius = a.params.radius;
    p.height = a.params.height;
    p.maxAcceleration = a.params.acceleration;
    // A stopped agent keeps its corridor and only has its top speed taken away, so it can go on
    // without planning again.
    p.maxSpeed = a.stopped ? 0.0f : a.params.speed;
    p.collisionQueryRange = a.params.radius * kCollisionQueryRadii;
    p.pathOptimizationRange = a.params.radius * kPathOptimisationRadii;
    p.updateFlags = a.finalApproach ? kCrowdUpdateFlags & ~DT_CROWD_OBSTACLE_AVOIDANCE : kCrowdUpdateFlags;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
  }

  void PushParams(const Agent& a) {
    // Nothing is lost off the mesh: Attach makes the crowd's parameters afresh from the agent.
    if (a.crowdIndex < 0) return;
    const dtCrowdAgentParams p = CrowdParams(a);
    crowd->updateAgentParameters(a.crowdIndex, &p);
  }

  // --- Sources -------------------------------------------------------------

  void Refresh(Source& s) {
    SourceSnapshot& snap = s.snapshot;
    // A box is centred on its origin, so a size of 4 spans -2 to 2.
    const Vec3 localMin = snap.mesh ? s.localMin : -snap.boxSize * 0.5f;
    const Vec3 localMax = snap.mesh ? s.localMax : snap.boxSize * 0.5f;
    CornersOf(localMin, localMax, snap.localToWorld, snap.worldMin, snap.worldMax);
    uint64_t h = navigation_detail::HashBytes(&s.shapeHash, sizeof(s.shapeHash), 0);
    h = navigation_detail::HashBytes(&snap.localToWorld, sizeof(Mat4), h);
    const unsigned char walkable = snap.walkable ? 1 : 0;
    const uint64_t hash = navigation_detail::HashBytes(&walkable, 1, h);
    // Writing a value the source already has gives the same hash, so it does not wake the planner.
    if (hash != snap.hash) ++sourcesVersion;
    snap.hash = hash;
  }

  NavSourceId AddSource(Source s) {
    Refresh(s);
    const NavSourceId id = sources.Add(std::move(s));
    sourceOrder.push_back(id.slot);
    // Bumped whatever Refresh found, since a new source changes the input by being there.
    ++sourcesVersion;
    return id;
  }

  // Copies, so a plan does not depend on sources that change or go while a worker is building.
  // Every slot in sourceOrder is alive, because RemoveSource clears both.
  std::vector<SourceSnapshot> Snapshot() {
    std::vector<SourceSnapshot> out;
    out.reserve(sourceOrder.size());
    for (uint32_t slot : sourceOrder) out.push_back(sources.AtSlot(slot)->snapshot);
    return out;
  }

  // --- Builds --------------------------------------------------------------

  BuildPlan Plan() {
    // The plan is given the hash each tile was last built from, tiles without polygons included.
    std::map<TileKey, uint64_t> built;
    for (const auto& [key, tile] : tiles) built.emplace(key, tile.hash);
    return navigation_detail::MakePlan(settings.build, boxCenter, boxSize, Snapshot(), built);
  }

  // Raises the flag and then waits for the worker to return, so it may block for a moment. The
  // results are thrown away and the mesh stays as it was. True when there was a build to stop.
  bool Cancel() {
    if (!job) return false;
    job->cancel = true;
    job->worker.join();
    job.reset();
    return true;
  }

  // Takes the key by value: ClearMesh passes the key of the very entry that is erased here.
  void DropTile(TileKey key) {
    auto it = tiles.find(key);
    if (it == tiles.end()) return;
    if (it->second.ref) mesh->removeTile(it->second.ref, nullptr, nullptr);
    tiles.erase(it);
  }

  void Adopt(const BuildPlan& plan, std::vector<TileResult>& results) {
    // Leaves the version alone when there is nothing to take over, which is how a build that ran
    // out of memory ends.
    if (results.empty() && plan.removals.empty()) return;
    for (TileKey key : plan.removals) DropTile(key);
    int lost = 0;
    for (TileResult& r : results) {
      // The old tile goes first, since Detour refuses a tile where one already stands.
      DropTile(r.key);
      TileState state;
      state.hash = r.hash;
      if (r.blob.data) {
        dtTileRef ref = 0;
        // On success the mesh frees the data when the tile is removed, so the blob must give it
        // up; on failure the blob still owns it and frees it.
        if (dtStatusSucceed(mesh->addTile(r.blob.data.get(), r.blob.size, DT_TILE_FREE_DATA, 0, &ref))) {
          r.blob.data.release();  // the mesh owns it now
          state.ref = ref;
          state.polygons = mesh->getTileByRef(ref)->header->polyCount;
        } else {
          ++lost;
        }
      }
      if (r.failed) ++lost;
      tiles[r.key] = state;
    }
    // Kept as built, so the same input does not fail again on every build.
    if (lost > 0) LogWarning("navigation: {} tiles were too detailed or too many for the mesh and stay empty", lost);
    stats.tilesRebuilt = static_cast<int>(results.size());
    ++stats.version;
    // Only after every tile is in place, so that agents look for ground on the finished mesh.
    RefreshAgents();
  }

  void LandDueBuild() {
    // With a landing delay of 10 frames, a build started at frame 100 lands at 110 at the
    // earliest. If waitForBuilds is set the join below holds that frame until the worker is
    // through; otherwise each later frame looks again.
    if (!job || frame < job->startFrame + kBuildLandingFrames) return;
    if (!settings.waitForBuilds && !job->done) return;
    job->worker.join();
    // Taken out of the member before Adopt, so no build counts as running while the mesh changes.
    std::unique_ptr<BuildJob> finished = std::move(job);
    Adopt(finished->plan, finished->results);
  }

  // --- Agents --------------------------------------------------------------

  const dtCrowdAgent* CrowdAgent(const Agent& a) const { return crowd->getAgent(a.crowdIndex); }

  // Leaves pending set, so RefreshAgents tries the same destination again when the mesh changes.
  void FailPath(Agent& a) {
    a.moving = false;
    a.status = NavPathStatus::Invalid;
    crowd->resetMoveTarget(a.crowdIndex);
  }

  // Plans the whole way at once and hands the corridor to the crowd, so the
  // status is known in the calling tick.
  bool PlanPath(Agent& a) {
    SetFinalApproach(a, false);
    dtCrowdAgent* ca = crowd->getEditableAgent(a.crowdIndex);
    const std::optional<NearestPoint> goal = FindNearest(a.destination, GoalExtents());
    // The search starts from the polygon the crowd has the agent on, not from a fresh
    // nearest-point query.
    const dtPolyRef start = ca->corridor.getFirstPoly();
    if (!goal || !start) {
      FailPath(a);
      return false;
    }
    std::array<dtPolyRef, kMaxPathPolys> path;
    int count = 0;
    const dtStatus found =
        query->findPath(start, goal->ref, ca->npos, Ptr(goal->point), &filter, path.data(), &count, kMaxPathPolys);
    if (dtStatusFailed(found) || count == 0) {
      FailPath(a);
      return false;
    }
    // For a way of 300 polygons only 255 come back and the last is not the goal's, yet nothing
    // blocked the search: that counts as complete. If the search ran out of ground or nodes
    // instead, the path is partial.
    const bool reached = path[count - 1] == goal->ref;
    // A path longer than the corridor still leads to the goal; the crowd plans the rest on the way.
    const bool cutShort = !reached && (found & DT_BUFFER_TOO_SMALL) && !(found & DT_PARTIAL_RESULT);
    Vec3 end = goal->point;
    // The point on the last polygon nearest to the goal; it is written into x, y and z of end.
    if (!reached) query->closestPointOnPoly(path[count - 1], Ptr(goal->point), &end.x, nullptr);
    const bool complete = reached || cutShort;
    // From here the crowd's own request is filled in as if it had already been answered. Without
    // the valid state and the cleared queue reference the crowd would not walk this corridor as a
    // finished plan.
    ca->corridor.setCorridor(Ptr(end), path.data(), count);
    ca->boundary.reset();
    ca->partial = !complete;
    ca->targetRef = complete ? goal->ref : path[count - 1];
    dtVcopy(ca->targetPos, complete ? Ptr(goal->point) : Ptr(end));
    ca->targetPathqRef = DT_PATHQ_INVALID;
    ca->targetReplan = false;
    ca->targetReplanTime = 0;
    ca->targetState = DT_CROWDAGENT_TARGET_VALID;
    a.status = complete ? NavPathStatus::Complete : NavPathStatus::Partial;
    // For a path cut short this is the real goal, not the end of the corridor, so the agent does
    // not arrive halfway.
    a.pathEnd = ToVec(ca->targetPos);
    a.moving = true;
    return true;
  }

  // Does nothing for an agent that is disabled or already on the mesh, and leaves it off when no
  // ground is near. RefreshAgents calls again after the next mesh change.
  void Attach(uint32_t slot, Agent& a) {
    if (!a.enabled || a.crowdIndex >= 0) return;
    const std::optional<NearestPoint> hit = FindNearest(a.position, AttachExtents());
    if (!hit) return;
    const dtCrowdAgentParams params = CrowdParams(a);
    int index = crowd->addAgent(Ptr(hit->point), &params);
    // A full crowd answers with a negative index; it is doubled and asked once more.
    if (index < 0) {
      GrowCrowd();
      index = crowd->addAgent(Ptr(hit->point), &params);
      if (index < 0) return;
    }
    crowdSlots[index] = slot;
    a.crowdIndex = index;
    ++attached;
    // Needs the crowd index set above. This is how a destination given off the mesh comes to be
    // planned.
    if (a.pending) PlanPath(a);
  }

  void Detach(Agent& a) {
    if (a.crowdIndex < 0) return;
    // Read before the crowd's entry is released. The destination and pending stay, so the agent
    // sets off again once it is back on the mesh.
    a.position = ToVec(CrowdAgent(a)->npos);
    crowd->removeAgent(a.crowdIndex);
    crowdSlots[a.crowdIndex] = kNoSlot;
    a.crowdIndex = -1;
    a.moving = false;
    a.finalApproach = false;
    --attached;
  }

  // Puts an agent that stays on the mesh at a new point, as the crowd does when it adds one.
  void MoveInCrowd(Agent& a, const NearestPoint& at, bool keepVelocity) {
    dtCrowdAgent* ca = crowd->getEditableAgent(a.crowdIndex);
    ca->corridor.reset(at.ref, Ptr(at.point));
    ca->boundary.reset();
    dtVcopy(ca->npos, Ptr(at.point));
    // Kept when the ground was rebuilt under a walking agent, so it does not stutter; cleared when
    // it was put somewhere else.
    if (!keepVelocity) {
      dtVset(ca->vel, 0, 0, 0);
      dtVset(ca->dvel, 0, 0, 0);
      dtVset(ca->nvel, 0, 0, 0);
    }
    ca->topologyOptTime = 0;
    ca->targetReplanTime = 0;
    // Neighbours and corners were gathered at the old place and would steer the next step wrongly.
    ca->nneis = 0;
    ca->ncorners = 0;
    ca->state = DT_CROWDAGENT_STATE_WALKING;
    a.moving = false;
    // The corridor was just reduced to one polygon, so a destination still to be reached needs a
    // new plan.
    if (a.pending) {
      PlanPath(a);
    } else {
      crowd->resetMoveTarget(a.crowdIndex);
    }
  }

  void GrowCrowd() {
    // Both are moved out first because MakeCrowd replaces them: the old crowd is still read below
    // for positions and velocities. Growth goes 64, 128, 256.
    std::unique_ptr<dtCrowd, CrowdDeleter> old = std::move(crowd);
    const std::vector<uint32_t> oldSlots = std::move(crowdSlots);
    MakeCrowd(crowdCapacity * 2);
    for (size_t i = 0; i < oldSlots.size(); ++i) {
      if (oldSlots[i] == kNoSlot) continue;
      Agent& a = *agents.AtSlot(oldSlots[i]);
      const dtCrowdAgent* before = old->getAgent(static_cast<int>(i));
      const dtCrowdAgentParams params = CrowdParams(a);
      const int index = crowd->addAgent(before->npos, &params);
      dtVcopy(crowd->getEditableAgent(index)->vel, before->vel);
      crowdSlots[index] = oldSlots[i];
      a.crowdIndex = index;
      // The new crowd entry has no corridor, so a walking agent is planned again from where it
      // stands.
      if (a.moving) PlanPath(a);
    }
  }

  // A Detour reference carries a salt that changes when its tile is removed, so a path through a
  // replaced tile is invalid even if the new ground looks the same. No target at all counts as
  // valid.
  bool CorridorValid(const dtCrowdAgent* ca) const {
    const dtPolyRef* path = ca->corridor.getPath();
    for (int i = 0; i < ca->corridor.getPathCount(); ++i) {
      if (!mesh->isValidPolyRef(path[i])) return false;
    }
    return !ca->targetRef || mesh->isValidPolyRef(ca->targetRef);
  }

  // After the mesh changed: agents whose ground went away move to the nearest
  // new ground or leave; paths through changed tiles, and paths that fell
  // short, are planned again; agents off the mesh try to attach.
  void RefreshAgents() {
    for (int i = 0; i < crowdCapacity; ++i) {
      if (crowdSlots[i] == kNoSlot) continue;
      Agent& a = *agents.AtSlot(crowdSlots[i]);
      const dtCrowdAgent* ca = CrowdAgent(a);
      if (CorridorValid(ca)) {
        // The corridor is sound, but the destination was out of reach before and the new mesh may
        // have opened a way.
        if (a.pending && a.status != NavPathStatus::Complete) PlanPath(a);
        continue;
      }
      const std::optional<NearestPoint> hit = FindNearest(ToVec(ca->npos), AttachExtents());
      if (!hit) {
        Detach(a);
        continue;
      }
      MoveInCrowd(a, *hit, true);
    }
    // A second pass over the agents, not the crowd: it reaches those without a crowd index. Attach
    // passes over the ones already on the mesh.
    for (uint32_t slot = 0; slot < agents.Size(); ++slot) {
      if (Agent* a = agents.AtSlot(slot)) Attach(slot, *a);
    }
  }

  void Turn(Agent& a, Vec3 velocity, float dt) {
    const Vec3 flat(velocity.x, 0, velocity.z);
    // Without a flat direction there is nothing to face. Dropping the height keeps agents upright
    // on slopes.
    if (glm::length(flat) < kTurnMinSpeed) return;
    // At an angular speed of 120 and a dt of 0.02 the facing turns by at most 2.4 in this step.
    a.rotation = math::RotateTowards(a.rotation, math::LookRotation(flat), a.params.angularSpeed * dt);
  }

  void AfterStep(float dt) {
    for (int i = 0; i < crowdCapacity; ++i) {
      if (crowdSlots[i] == kNoSlot) continue;
      Agent& a = *agents.AtSlot(crowdSlots[i]);
      const dtCrowdAgent* ca = crowd->getAgent(i);
      // The crowd lost the ground under this agent, so it gives up its place and waits for a mesh
      // it can stand on.
      if (ca->state == DT_CROWDAGENT_STATE_INVALID) {
        Detach(a);
        continue;
      }
      // The crowd plans again by itself on the way and can fail at it; the status has to follow.
      if (a.moving && ca->targetState == DT_CROWDAGENT_TARGET_FAILED) {
        a.moving = false;
        a.status = NavPathStatus::Invalid;
      }
      if (a.moving && Arrived(a, ToVec(ca->npos))) {
        a.moving = false;
        // The end of a partial path is not the goal: a later mesh may reach it.
        if (a.status == NavPathStatus::Complete) a.pending = false;
        crowd->resetMoveTarget(i);
      }
      if (dt > 0 && a.params.updateRotation) Turn(a, ToVec(ca->vel), dt);
      // Taken from the corners and position of this step, so it governs avoidance in the next one.
      SetFinalApproach(a, a.moving && EndInReach(a, *ca));
    }
  }

  bool EndInReach(const Agent& a, const dtCrowdAgent& ca) const {
    // One corner left, and it is the path's end, means a straight line to it. With a radius of 0.5
    // the switch comes within 1 m.
    const bool endInSight = ca.ncorners == 1 && (ca.cornerFlags[0] & DT_STRAIGHTPATH_END);
    const float reach = a.params.radius * kFinalApproachRadii;
    const Vec3 d = a.pathEnd - ToVec(ca.npos);
    return endInSight && d.x * d.x + d.z * d.z <= reach * reach;
  }

  void SetFinalApproach(Agent& a, bool on) {
    // Called for each agent every frame, so parameters are pushed only when the state flips.
    if (a.finalApproach == on) return;
    a.finalApproach = on;
    PushParams(a);
  }

  bool Arrived(const Agent& a, Vec3 position) const {
    const Vec3 d = a.pathEnd - position;
    // Flat distance and height are judged apart: 0.04 m to the side counts as there and 0.06 m
    // does not, while a height gap up to the agent's own is allowed. A goal one floor up is thus
    // not reached from below.
    return d.x * d.x + d.z * d.z <= kArriveDistance * kArriveDistance && std::abs(d.y) <= a.params.height;
  }
};

NavigationWorld::NavigationWorld(const NavigationSettings& settings) : impl_(std::make_unique<Impl>(settings)) {}
// Defined here because destroying impl_ needs the complete Impl.
NavigationWorld::~NavigationWorld() = default;

// --- Sources ---------------------------------------------------------------

NavSourceId NavigationWorld::AddBox(const Mat4& localToWorld, Vec3 size, bool walkable) {
  Source s;
  s.snapshot.boxSize = size;
  s.snapshot.localToWorld = localToWorld;
  s.snapshot.walkable = walkable;
  // Start value 1 is for boxes and 2 for meshes. SetBoxSize must use the same one, or setting an
  // unchanged size would look like a change.
  s.shapeHash = navigation_detail::HashBytes(&size, sizeof(size), 1);
  return impl_->AddSource(std::move(s));
}

NavSourceId NavigationWorld::AddMesh(std::shared_ptr<const NavTriangles> mesh, const Mat4& localToWorld,
                                     bool walkable) {
  if (!mesh || mesh->indices.size() % 3 != 0) {
    LogError("navigation: a marked mesh needs three indices for each triangle");
    return {};
  }
  Source s;
  s.localMin = Vec3(std::numeric_limits<float>::max());
  s.localMax = Vec3(std::numeric_limits<float>::lowest());
  for (const Vec3& v : mesh->vertices) {
    s.localMin = glm::min(s.localMin, v);
    s.localMax = glm::max(s.localMax, v);
  }
  // Checked once on entry, so no snapshot holds an index past the end of its vertices.
  for (uint32_t index : mesh->indices) {
    if (index >= mesh->vertices.size()) {
      LogError("navigation: a marked mesh refers to vertex {} of {}", index, mesh->vertices.size());
      return {};
    }
  }
  // With no vertices the bounds would still be the inverted extremes they started from.
  if (mesh->vertices.empty()) s.localMin = s.localMax = Vec3(0);
  uint64_t h = navigation_detail::HashBytes(mesh->vertices.data(), mesh->vertices.size() * sizeof(Vec3), 2);
  s.shapeHash = navigation_detail::HashBytes(mesh->indices.data(), mesh->indices.size() * sizeof(uint32_t), h);
  // Moved only after the hashing above, which still reads through it.
  s.snapshot.mesh = std::move(mesh);
  s.snapshot.localToWorld = localToWorld;
  s.snapshot.walkable = walkable;
  return impl_->AddSource(std::move(s));
}

// False for a stale handle. Like the other source setters it only marks the input as changed; the
// mesh follows with the next build.
bool NavigationWorld::SetSourceTransform(NavSourceId id, const Mat4& localToWorld) {
  Source* s = impl_->sources.Get(id);
  if (!s) return false;
  s->snapshot.localToWorld = localToWorld;
  impl_->Refresh(*s);
  return true;
}

bool NavigationWorld::SetBoxSize(NavSourceId id, Vec3 size) {
  Source* s = impl_->sources.Get(id);
  // A mesh source has no box size, so it is refused like a stale handle.
  if (!s || s->snapshot.mesh) return false;
  s->snapshot.boxSize = size;
  s->shapeHash = navigation_detail::HashBytes(&size, sizeof(size), 1);
  impl_->Refresh(*s);
  return true;
}

bool NavigationWorld::SetWalkable(NavSourceId id, bool walkable) {
  Source* s = impl_->sources.Get(id);
  if (!s) return false;
  s->snapshot.walkable = walkable;
  impl_->Refresh(*s);
  return true;
}

bool NavigationWorld::RemoveSource(NavSourceId id) {
  if (!impl_->sources.Remove(id)) return false;
  // Must happen along with the removal, or Snapshot would meet a dead slot, or list a reused one
  // twice.
  std::erase(impl_->sourceOrder, id.slot);
  ++impl_->sourcesVersion;
  return true;
}

bool NavigationWorld::IsAlive(NavSourceId id) const { return impl_->sources.Get(id) != nullptr; }

void NavigationWorld::SetBuildBox(Vec3 center, Vec3 size) {
  // No version to bump here: the box is itself part of PlanInputs.
  impl_->boxCenter = center;
  impl_->boxSize = size;
}

// --- Builds ----------------------------------------------------------------

bool NavigationWorld::BuildNow() {
  // A background build would land an older state on top of this one; the plan below starts from
  // the current tiles and covers its work.
  impl_->Cancel();
  if (impl_->Settled()) return false;
  BuildPlan plan = impl_->Plan();
  if (plan.Unchanged()) {
    // Reached on the first call after a successful build too: that call plans once more, finds
    // nothing and only then settles.
    impl_->settled = impl_->Inputs();
    return false;
  }
  const std::atomic<bool> never{false};
  std::vector<TileResult> results = navigation_detail::BuildTiles(plan, never);
  impl_->Adopt(plan, results);
  return true;
}

NavBuildStart NavigationWorld::StartBuild() {
  // A running build is never replaced; changes made meanwhile wait for the next start after it has
  // landed or been cancelled.
  if (impl_->job) return NavBuildStart::Busy;
  if (impl_->Settled()) return NavBuildStart::Unchanged;
  BuildPlan plan = impl_->Plan();
  if (plan.Unchanged()) {
    impl_->settled = impl_->Inputs();
    return NavBuildStart::Unchanged;
  }
  auto job = std::make_unique<BuildJob>();
  job->plan = std::move(plan);
  job->startFrame = impl_->frame;
  // The job stays at its heap address when the unique_ptr moves into impl_, so the worker's
  // pointer remains good.
  BuildJob* j = job.get();
  job->worker = std::thread([j] {
    // Out of memory mid-build lands as an unchanged mesh rather than ending the game.
    try {
      j->results = navigation_detail::BuildTiles(j->plan, j->cancel);
    } catch (const std::exception&) {
      j->results.clear();
      // The removals go as well, or Adopt would take tiles away with nothing to put in their
      // place.
      j->plan.removals.clear();
    }
    // Set last, once the results are in place, as LandDueBuild may join on seeing it.
    j->done = true;
  });
  impl_->job = std::move(job);
  return NavBuildStart::Started;
}

bool NavigationWorld::IsBuilding() const { return impl_->job != nullptr; }

bool NavigationWorld::CancelBuild() { return impl_->Cancel(); }

void NavigationWorld::ClearMesh() {
  // Stopped first, or its tiles would land on the emptied mesh some frames later.
  impl_->Cancel();
  while (!impl_->tiles.empty()) impl_->DropTile(impl_->tiles.begin()->first);
  impl_->stats.tilesRebuilt = 0;
  ++impl_->stats.version;
  impl_->RefreshAgents();
}

NavMeshStats NavigationWorld::MeshStats() const {
  NavMeshStats s = impl_->stats;
  s.tiles = 0;
  s.polygons = 0;
  for (const auto& [key, tile] : impl_->tiles) {
    // Entries kept only for their hash do not count.
    if (!tile.ref) continue;
    ++s.tiles;
    s.polygons += tile.polygons;
  }
  return s;
}

void NavigationWorld::Update(float dt) {
  Impl& w = *impl_;
  ++w.frame;
  // Lands before the crowd moves, so agents take this step on the new mesh. At a dt of 0 builds
  // still land, though nobody walks.
  w.LandDueBuild();
  if (dt > 0 && w.attached > 0) w.crowd->update(dt, nullptr);
  w.AfterStep(dt);
}

uint64_t NavigationWorld::FrameNumber() const { return impl_->frame; }

std::optional<Vec3> NavigationWorld::FindNearestPoint(Vec3 point, float maxDistance) const {
  // Written this way round so that not a number is turned away too.
  if (!(maxDistance > 0)) return std::nullopt;
  const std::optional<NearestPoint> hit = impl_->FindNearest(point, Vec3(maxDistance));
  // The search box reaches further at its corners: for 2 m a corner lies about 3.46 m away, so the
  // true distance is checked as well.
  if (!hit || math::Distance(hit->point, point) > maxDistance) return std::nullopt;
  return hit->point;
}

std::optional<Vec3> NavigationWorld::MoveAlongSurface(Vec3 from, Vec3 to) const {
  const Impl& w = *impl_;
  const std::optional<NearestPoint> start = w.FindNearest(from, w.AttachExtents());
  if (!start || !std::isfinite(to.x) || !std::isfinite(to.y) || !std::isfinite(to.z)) return std::nullopt;
  constexpr int kMaxVisited = 16;
  dtPolyRef visited[kMaxVisited];
  int visitedCount = 0;
  float reached[3];
  if (dtStatusFailed(w.query->moveAlongSurface(start->ref, Ptr(start->point), Ptr(to), &w.filter, reached, visited,
                                               &visitedCount, kMaxVisited)) ||
      visitedCount == 0) {
    return std::nullopt;
  }
  // The walk keeps the height it started at; put the point back on its ground.
  float height = reached[1];
  // The last polygon visited gives the ground height; if it does not cover the point, the walked
  // height stands.
  if (dtStatusFailed(w.query->getPolyHeight(visited[visitedCount - 1], reached, &height))) height = reached[1];
  return Vec3(reached[0], height, reached[2]);
}

NavPath NavigationWorld::FindPath(Vec3 from, Vec3 to, float reach) const {
  NavPath way;
  way.status = NavPathStatus::Invalid;
  const Impl& w = *impl_;
  // A reach that is negative or not finite becomes 0, so only ground straight above or below the
  // point is found.
  const float across = std::isfinite(reach) && reach > 0 ? reach : 0.0f;
  const Vec3 extents(across, w.settings.build.agentHeight, across);
  const std::optional<NearestPoint> start = w.FindNearest(from, extents);
  const std::optional<NearestPoint> goal = w.FindNearest(to, extents);
  if (!start || !goal) return way;
  std::array<dtPolyRef, kMaxPathPolys> polys;
  int count = 0;
  const dtStatus found = w.query->findPath(start->ref, goal->ref, Ptr(start->point), Ptr(goal->point), &w.filter,
                                           polys.data(), &count, kMaxPathPolys);
  if (dtStatusFailed(found) || count == 0) return way;
  Vec3 end = goal->point;
  // Stricter than PlanPath: here a way cut off at 255 polygons is Partial, since no crowd will
  // plan the rest.
  const bool reached = polys[count - 1] == goal->ref;
  if (!reached) w.query->closestPointOnPoly(polys[count - 1], Ptr(goal->point), &end.x, nullptr);
  std::array<Vec3, kMaxPathCorners> corners;
  int cornerCount = 0;
  if (dtStatusFailed(w.query->findStraightPath(Ptr(start->point), Ptr(end), polys.data(), count, &corners[0].x, nullptr,
                                               nullptr, &cornerCount, kMaxPathCorners)))
    return way;
  way.status = reached ? NavPathStatus::Complete : NavPathStatus::Partial;
  way.corners.assign(corners.begin(), corners.begin() + cornerCount);
  return way;
}

// --- Agents ----------------------------------------------------------------

NavAgentId NavigationWorld::AddAgent(Vec3 position, const NavAgentParams& params) {
  Agent a;
  a.params = Sanitised(params);
  a.position = position;
  const NavAgentId id = impl_->agents.Add(a);
  // Attached through the stored agent, as Add kept a copy. Without ground nearby the handle is
  // still good and the agent waits off the mesh.
  impl_->Attach(id.slot, *impl_->agents.Get(id));
  return id;
}

bool NavigationWorld::RemoveAgent(NavAgentId id) {
  Agent* a = impl_->agents.Get(id);
  if (!a) return false;
  // Before the slot is freed, or crowdSlots would lead AfterStep to a dead agent.
  impl_->Detach(*a);
  return impl_->agents.Remove(id);
}

bool NavigationWorld::IsAlive(NavAgentId id) const { return impl_->agents.Get(id) != nullptr; }

bool NavigationWorld::SetEnabled(NavAgentId id, bool enabled) {
  Agent* a = impl_->agents.Get(id);
  if (!a) return false;
  if (a->enabled == enabled) return true;
  if (!enabled) impl_->Detach(*a);
  // Set before Attach, which turns disabled agents away.
  a->enabled = enabled;
  if (enabled) impl_->Attach(id.slot, *a);
  return true;
}

bool NavigationWorld::IsEnabled(NavAgentId id) const {
  const Agent* a = impl_->agents.Get(id);
  return a && a->enabled;
}

bool NavigationWorld::IsOnMesh(NavAgentId id) const {
  const Agent* a = impl_->agents.Get(id);
  return a && a->crowdIndex >= 0;
}

bool NavigationWorld::SetParams(NavAgentId id, const NavAgentParams& params) {
  Agent* a = impl_->agents.Get(id);
  if (!a) return false;
  a->params = Sanitised(params);
  impl_->PushParams(*a);
  return true;
}

NavAgentParams NavigationWorld::Params(NavAgentId id) const {
  const Agent* a = impl_->agents.Get(id);
  return a ? a->params : NavAgentParams{};
}

bool NavigationWorld::SetDestination(NavAgentId id, Vec3 destination) {
  Agent* a = impl_->agents.Get(id);
  if (!a) return false;
  a->hasDestination = true;
  a->destination = destination;
  a->pending = true;
  // False, but not forgotten: the destination stays pending and is planned as soon as the agent
  // gets onto the mesh.
  if (a->crowdIndex < 0) {
    a->moving = false;
    a->status = NavPathStatus::Invalid;
    return false;
  }
  return impl_->PlanPath(*a);
}

Vec3 NavigationWorld::Destination(NavAgentId id) const {
  const Agent* a = impl_->agents.Get(id);
  if (!a) return Vec3(0);
  return a->hasDestination ? a->destination : Position(id);
}

NavPathStatus NavigationWorld::PathStatus(NavAgentId id) const {
  const Agent* a = impl_->agents.Get(id);
  return a ? a->status : NavPathStatus::None;
}

bool NavigationWorld::HasPath(NavAgentId id) const {
  const Agent* a = impl_->agents.Get(id);
  return a && a->crowdIndex >= 0 && a->moving;
}

// Adds up the straight stretches between the corners of the corridor: 3 m to a bend and 4 m beyond
// give 7. It reaches to the corridor's end, so for a path cut short it leaves out the rest.
float NavigationWorld::RemainingDistance(NavAgentId id) const {
  const Agent* a = impl_->agents.Get(id);
  if (!a || a->crowdIndex < 0 || !a->moving) return 0;
  const dtCrowdAgent* ca = impl_->CrowdAgent(*a);
  std::array<float, kMaxPathCorners * 3> corners;
  int count = 0;
  impl_->query->findStraightPath(ca->npos, ca->corridor.getTarget(), ca->corridor.getPath(),
                                 ca->corridor.getPathCount(), corners.data(), nullptr, nullptr, &count,
                                 kMaxPathCorners);
  float length = 0;
  Vec3 from = ToVec(ca->npos);
  for (int i = 0; i < count; ++i) {
    const Vec3 to = ToVec(&corners[i * 3]);
    length += math::Distance(from, to);
    from = to;
  }
  return length;
}

bool NavigationWorld::SetStopped(NavAgentId id, bool stopped) {
  Agent* a = impl_->agents.Get(id);
  if (!a) return false;
  a->stopped = stopped;
  impl_->PushParams(*a);
  return true;
}

bool NavigationWorld::IsStopped(NavAgentId id) const {
  const Agent* a = impl_->agents.Get(id);
  return a && a->stopped;
}

Vec3 NavigationWorld::Velocity(NavAgentId id) const {
  const Agent* a = impl_->agents.Get(id);
  if (!a || a->crowdIndex < 0) return Vec3(0);
  return ToVec(impl_->CrowdAgent(*a)->vel);
}

bool NavigationWorld::Warp(NavAgentId id, Vec3 position) {
  Agent* a = impl_->agents.Get(id);
  if (!a) return false;
  // Looked up before anything changes, so a failed warp leaves the agent's place and path
  // untouched.
  const std::optional<NearestPoint> hit = impl_->FindNearest(position, impl_->AttachExtents());
  if (!hit) return false;
  a->hasDestination = false;
  // Cleared before MoveInCrowd, which would otherwise plan a path to the old destination.
  a->pending = false;
  a->moving = false;
  a->status = NavPathStatus::None;
  if (a->crowdIndex >= 0) {
    impl_->MoveInCrowd(*a, *hit, false);
    return true;
  }
  a->position = hit->point;
  impl_->Attach(id.slot, *a);
  return true;
}

// Unlike Warp, keeps the destination and plans to it again from the new place, and takes a point
// without ground by leaving the mesh.
bool NavigationWorld::SetPosition(NavAgentId id, Vec3 position) {
  Agent* a = impl_->agents.Get(id);
  if (!a) return false;
  a->position = position;
  if (!a->enabled) return true;
  const std::optional<NearestPoint> hit = impl_->FindNearest(position, impl_->AttachExtents());
  if (!hit) {
    impl_->Detach(*a);
    // Detach has just stored the crowd's position over the one asked for, so it is written again.
    a->position = position;
    return true;
  }
  if (a->crowdIndex < 0) {
    impl_->Attach(id.slot, *a);
    return true;
  }
  impl_->MoveInCrowd(*a, *hit, false);
  return true;
}

Vec3 NavigationWorld::Position(NavAgentId id) const {
  const Agent* a = impl_->agents.Get(id);
  if (!a) return Vec3(0);
  return a->crowdIndex >= 0 ? ToVec(impl_->CrowdAgent(*a)->npos) : a->position;
}

bool NavigationWorld::SetRotation(NavAgentId id, Quat rotation) {
  Agent* a = impl_->agents.Get(id);
  if (!a) return false;
  a->rotation = rotation;
  return true;
}

Quat NavigationWorld::Rotation(NavAgentId id) const {
  const Agent* a = impl_->agents.Get(id);
  return a ? a->rotation : math::Identity();
}

int NavigationWorld::SimulatedAgentCount() const { return impl_->attached; }

}  // namespace engine
