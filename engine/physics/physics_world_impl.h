#pragma once
// The inside of PhysicsWorld, shared by its .cpp files. Only this folder sees the library.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/physics_world.h"

namespace engine::physics {

// The game's numbers are float, and so is the library we link: a double build would not match.
static_assert(sizeof(btScalar) == sizeof(float), "link the single-precision Bullet (pkg-config bullet)");

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// Slots are reused; the generation tells an old handle from the new occupant.
template <typename Record>
class SlotArray {
 public:
  uint32_t Add(Record record) {
    uint32_t slot;
    if (!free_.empty()) {
      slot = free_.back();
      free_.pop_back();
    } else {
      slot = static_cast<uint32_t>(items_.size());
      items_.emplace_back();
    }
    const uint32_t generation = items_[slot].generation;
    items_[slot] = std::move(record);
    items_[slot].generation = generation;
    items_[slot].alive = true;
    return slot;
  }
  void Remove(uint32_t slot) {
    Record& r = items_[slot];
    const uint32_t next = r.generation + 1 == 0 ? 1 : r.generation + 1;
    r = Record{};
    r.generation = next;
    r.alive = false;
    free_.push_back(slot);
  }
  template <typename H>
  Record* Find(H handle) {
    if (handle.IsNull() || handle.slot >= items_.size()) return nullptr;
    Record& r = items_[handle.slot];
    return r.alive && r.generation == handle.generation ? &r : nullptr;
  }
  template <typename H>
  const Record* Find(H handle) const {
    return const_cast<SlotArray*>(this)->Find(handle);
  }
  Record& operator[](uint32_t slot) { return items_[slot]; }
  const Record& operator[](uint32_t slot) const { return items_[slot]; }
  size_t size() const { return items_.size(); }

 private:
  std::vector<Record> items_;
  std::vector<uint32_t> free_;
};

struct ColliderRecord {
  uint32_t generation = 1;
  bool alive = false;
  uint64_t serial = 0;  // creation order: the stable key of every sort
  ColliderDesc desc;
  uint32_t switches = 0;  // times switched off or destroyed
  uint32_t bodySlot = UINT32_MAX;
  uint32_t controllerSlot = UINT32_MAX;
  std::unique_ptr<btCollisionShape> primitive;               // the box, sphere or capsule, when `shape` wraps it
  std::unique_ptr<btCollisionShape> shape;                   // what the library sees
  std::unique_ptr<btCollisionObject> object;                 // a btRigidBody when it has a body
  btTransform centerTransform = btTransform::getIdentity();  // the pivot in the world
  bool inWorld = false;
  bool parked = false;
  bool dirty = false;         // queued for the next flush
  bool needsRebuild = false;  // shape, layer, trigger or body changed: take it out and put it back
  uint32_t queryStamp = 0;    // dedupes one query's results
};

struct BodyRecord {
  uint32_t generation = 1;
  bool alive = false;
  uint32_t colliderSlot = 0;
  BodyDesc desc;
};

struct ControllerRecord {
  uint32_t generation = 1;
  bool alive = false;
  ControllerDesc desc;
  uint32_t colliderSlot = 0;
  Vec3 velocity{0};
  std::vector<ColliderHandle> ignored;
};

// A touching pair, keyed by the creation order of its two colliders.
struct PairKey {
  uint64_t serialA = 0, serialB = 0;
  uint32_t slotA = 0, slotB = 0;
  bool trigger = true;
  bool operator<(const PairKey& o) const {
    if (serialA != o.serialA) return serialA < o.serialA;
    if (serialB != o.serialB) return serialB < o.serialB;
    return trigger < o.trigger;
  }
  bool SameAs(const PairKey& o) const { return serialA == o.serialA && serialB == o.serialB && trigger == o.trigger; }
};

inline constexpr uint32_t kNoSlot = UINT32_MAX;

// Lets a pair through only when its contact matters: the layers meet and either side is a
// trigger or a dynamic body. Agents and walls that merely stand near each other never pair.
class PairFilter : public btOverlapFilterCallback {
 public:
  explicit PairFilter(WorldImpl* world) : world_(world) {}
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;

 private:
  WorldImpl* world_;
};

class Dispatcher : public btCollisionDispatcher {
 public:
  Dispatcher(btCollisionConfiguration* config, WorldImpl* world);
  // The pair filter already chose; resting objects must still meet triggers.
  bool needsCollision(const btCollisionObject*, const btCollisionObject*) override { return true; }
  WorldImpl* world;
};

struct WorldImpl {
  explicit WorldImpl(const PhysicsSettings& settings);
  ~WorldImpl();

  PhysicsSettings settings;
  std::array<std::string, kLayerCount> layerNames;
  std::array<LayerMask, kLayerCount> matrix;
  bool matrixChanged = false;

  SlotArray<ColliderRecord> colliders;
  SlotArray<BodyRecord> bodies;
  SlotArray<ControllerRecord> controllers;
  uint64_t nextSerial = 1;
  int aliveColliders = 0;
  int dynamicBodies = 0;

  std::vector<uint32_t> dirty;
  std::vector<PairKey> previous;  // touching after the last step, sorted
  std::vector<PairKey> current;   // being found in this step
  std::vector<ContactEvent> events;
  int lastPairs = 0;

  // Scratch space reused by queries and moves, so that they allocate nothing once warm.
  uint32_t queryStamp = 0;
  std::vector<uint32_t> found;
  struct FoundHit {
    uint32_t slot;
    float fraction;
    Vec3 normal;
  };
  std::vector<FoundHit> foundHits;
  std::vector<ControllerHit> controllerHits;
  btAlignedObjectArray<btPersistentManifold*> manifolds;
  std::unique_ptr<btCollisionObject> queryObject;

  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<Dispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<PairFilter> filter;

  ColliderRecord* Find(ColliderHandle h) { return colliders.Find(h); }
  const ColliderRecord* Find(ColliderHandle h) const { return colliders.Find(h); }
  ColliderHandle HandleOf(uint32_t slot) const { return {slot, colliders[slot].generation}; }
  ColliderRecord& RecordOf(const btCollisionObject* object) {
    return colliders[static_cast<uint32_t>(object->getUserIndex())];
  }

  bool PairWanted(const ColliderRecord& a, const ColliderRecord& b) const;
  bool IsDynamic(const ColliderRecord& r) const;
  // The point of the object, in its own space, that the library's transform follows.
  Vec3 PivotOf(const ColliderRecord& r) const;
  void MarkDirty(uint32_t slot, bool rebuild);
  void Flush();
  void FlushOne(uint32_t slot);
  void BuildObject(uint32_t slot);
  void UpdateCenterTransform(ColliderRecord& r);
  bool IsParked(const ColliderRecord& r) const;
  void AddToWorld(ColliderRecord& r);
  void RemoveFromWorld(ColliderRecord& r);
  void ForgetPairs(uint32_t slot);
  void RebuildAllPairs();
  void ProcessPair(btBroadphasePair& pair, const btDispatcherInfo& info);
  void ReadBackBodies();
  void MakeEvents();
  uint32_t NextStamp();
  int CollectOverlaps(const btCollisionShape& shape, const btTransform& at, LayerMask mask, Triggers triggers,
                      uint32_t skipSlot);
  Vec3 MoveController(ControllerRecord& c, Vec3 displacement);
};

// The shared filter of every query: layer mask, triggers, and colliders to leave out.
struct QueryFilter {
  WorldImpl* world = nullptr;
  Triggers triggers = Triggers::Include;
  uint32_t skipSlot = kNoSlot;  // the querying controller's own capsule
  uint32_t skipStamp = 0;       // colliders marked with this stamp are left out
  const std::vector<ColliderHandle>* ignored = nullptr;

  bool Accepts(const btBroadphaseProxy* proxy) const {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const uint32_t slot = static_cast<uint32_t>(object->getUserIndex());
    const ColliderRecord& r = world->colliders[slot];
    if (slot == skipSlot) return false;
    if (triggers == Triggers::Ignore && r.desc.trigger) return false;
    if (skipStamp != 0 && r.queryStamp == skipStamp) return false;
    if (ignored) {
      const ColliderHandle h{slot, r.generation};
      if (std::find(ignored->begin(), ignored->end(), h) != ignored->end()) return false;
    }
    return true;
  }
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  using ClosestConvexResultCallback::ClosestConvexResultCallback;
  QueryFilter filter;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ConvexResultCallback::needsCollision(proxy) && filter.Accepts(proxy);
  }
};

}  // namespace engine::physics
