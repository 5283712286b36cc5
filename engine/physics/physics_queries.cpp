// Overlaps, rays and sweeps. Each sorts what it found by a stable key, so that the order never
// depends on how the broad phase happens to be arranged.
#include <algorithm>

#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"

namespace engine::physics {
namespace {

// Bullet stores filter masks as int. The bits carry over unchanged, so a 32-bit mask of 0xFFFFFFFF
// becomes -1 and still selects every layer.
int ToFilterMask(LayerMask mask) { return static_cast<int>(mask); }

// Gathers the slots of the colliders that touch the query object, one entry per collider. `query`,
// `stamp` and `found` must be set before contactTest, since addSingleResult uses them unchecked.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  QueryFilter filter;
  const btCollisionObject* query = nullptr;
  uint32_t stamp = 0;
  std::vector<uint32_t>* found = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ContactResultCallback::needsCollision(proxy) && filter.Accepts(proxy);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // Bullet also reports points where the shapes are close but still apart. Those have a positive
    // distance and don't count, while exact touching, at distance 0, does.
    if (cp.getDistance() > 0) return 0;
    // The query object can arrive as either of the pair, so the collider is whichever one isn't
    // it.
    const btCollisionObject* other =
        w0->getCollisionObject() == query ? w1->getCollisionObject() : w0->getCollisionObject();
    ColliderRecord& r = filter.world->RecordOf(other);
    // One pair can yield several contact points. The first marks the collider's record with the
    // stamp and the rest stop here, so a box touching at four corners is listed once without
    // searching `found`.
    if (r.queryStamp == stamp) return 0;
    r.queryStamp = stamp;
    found->push_back(static_cast<uint32_t>(other->getUserIndex()));
    return 0;
  }
};

struct ClosestRayCallback : btCollisionWorld::ClosestRayResultCallback {
  using ClosestRayResultCallback::ClosestRayResultCallback;
  QueryFilter filter;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return RayResultCallback::needsCollision(proxy) && filter.Accepts(proxy);
  }
};

struct AllRayCallback : btCollisionWorld::RayResultCallback {
  QueryFilter filter;
  std::vector<WorldImpl::FoundHit>* hits = nullptr;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return RayResultCallback::needsCollision(proxy) && filter.Accepts(proxy);
  }
  // A hit at 0.7 of the ray is kept even after one at 0.2, because m_closestHitFraction is
  // returned without being lowered. Hits arrive unsorted and are not merged per collider;
  // RaycastAll orders them.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    const btCollisionObject* object = result.m_collisionObject;
    m_collisionObject = object;
    // A normal given in the object's own space is turned by its rotation alone, as a direction
    // takes no translation.
    const btVector3 normal =
        normalInWorldSpace ? result.m_hitNormalLocal : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    hits->push_back(
        {static_cast<uint32_t>(object->getUserIndex()), static_cast<float>(result.m_hitFraction), FromBt(normal)});
    return m_closestHitFraction;  // keep going: every hit is wanted
  }
};

RayHit MakeHit(const WorldImpl& w, uint32_t slot, Vec3 point, Vec3 normal, float distance) {
  RayHit hit;
  hit.collider = w.HandleOf(slot);
  hit.user = w.colliders[slot].desc.user;
  hit.point = point;
  hit.normal = math::Normalize(normal);
  hit.distance = distance;
  return hit;
}

}  // namespace

// Leaves the overlapping slots in `found`, in order of serial, and this query's stamp on their
// records. Both last only until the next overlap query: CopyOut reads the first, BoxCast relies on
// the second.
int WorldImpl::CollectOverlaps(const btCollisionShape& shape, const btTransform& at, LayerMask mask, Triggers triggers,
                               uint32_t skipSlot) {
  Flush();
  found.clear();
  queryObject->setCollisionShape(const_cast<btCollisionShape*>(&shape));
  queryObject->setWorldTransform(at);
  OverlapCallback cb;
  // With all group bits set, the group half of Bullet's test passes for any proxy whose own mask
  // isn't zero, so the choice rests on the layer mask and the filter.
  cb.m_collisionFilterGroup = -1;
  cb.m_collisionFilterMask = ToFilterMask(mask);
  cb.filter = {this, triggers, skipSlot, 0, nullptr};
  cb.query = queryObject.get();
  // The stamp has to be new for each query; with a reused one, colliders marked earlier would look
  // already found and be dropped.
  cb.stamp = NextStamp();
  cb.found = &found;
  world->contactTest(queryObject.get(), cb);
  // The shape is a local of the calling query, so the long-lived query object must let go of it
  // before that caller returns.
  queryObject->setCollisionShape(nullptr);
  std::sort(found.begin(), found.end(),
            [this](uint32_t a, uint32_t b) { return colliders[a].serial < colliders[b].serial; });
  return static_cast<int>(found.size());
}

namespace {
// Returns how many were written, not how many were found: with 5 found and room for 3, it gives
// the 3 with the lowest serials and returns 3.
int CopyOut(const WorldImpl& w, std::span<ColliderHandle> out) {
  const size_t n = std::min(out.size(), w.found.size());
  for (size_t i = 0; i < n; ++i) out[i] = w.HandleOf(w.found[i]);
  return static_cast<int>(n);
}
}  // namespace

int PhysicsWorld::OverlapSphere(Vec3 center, float radius, LayerMask mask, std::span<ColliderHandle> out,
                                Triggers triggers) {
  const btSphereShape sphere(std::max(radius, 0.0f));
  btTransform at(btQuaternion::getIdentity(), ToBt(center));
  impl_->CollectOverlaps(sphere, at, mask, triggers, kNoSlot);
  return CopyOut(*impl_, out);
}

// Negative half extents are clamped to zero. Half extents of (1, 2, 3) make a box measuring 2 by 4
// by 6.
int PhysicsWorld::OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, LayerMask mask,
                             std::span<ColliderHandle> out, Triggers triggers) {
  const btBoxShape box(ToBt(glm::max(halfExtents, Vec3(0.0f))));
  btTransform at(ToBt(glm::normalize(rotation)), ToBt(center));
  impl_->CollectOverlaps(box, at, mask, triggers, kNoSlot);
  return CopyOut(*impl_, out);
}

std::optional<RayHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, LayerMask mask, Triggers triggers) {
  const Vec3 dir = math::Normalize(ray.direction);
  // Written as a negation so that a NaN distance is turned away along with zero and negative ones.
  if (dir == Vec3(0) || !(maxDistance > 0)) return std::nullopt;
  impl_->Flush();
  // Caps an infinite or huge distance so that the ray's end stays finite. Hit fractions are shares
  // of this capped length, not of maxDistance: 0.25 of a length of 20 is a distance of 5.
  const float length = std::min(maxDistance, kEndlessDistance);
  const btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + dir * length);
  ClosestRayCallback cb(from, to);
  cb.m_collisionFilterGroup = -1;
  cb.m_collisionFilterMask = ToFilterMask(mask);
  cb.filter = {impl_.get(), triggers, kNoSlot, 0, nullptr};
  impl_->world->rayTest(from, to, cb);
  if (!cb.hasHit()) return std::nullopt;
  return MakeHit(*impl_, static_cast<uint32_t>(cb.m_collisionObject->getUserIndex()), FromBt(cb.m_hitPointWorld),
                 FromBt(cb.m_hitNormalWorld), static_cast<float>(cb.m_closestHitFraction) * length);
}

// The direction needn't be unit length, as Raycast normalizes it. Equal endpoints give a distance
// of 0 and so no hit.
std::optional<RayHit> PhysicsWorld::Linecast(Vec3 from, Vec3 to, LayerMask mask, Triggers triggers) {
  return Raycast({from, to - from}, math::Distance(from, to), mask, triggers);
}

int PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, LayerMask mask, std::span<RayHit> out,
                             Triggers triggers) {
  const Vec3 dir = math::Normalize(ray.direction);
  if (dir == Vec3(0) || !(maxDistance > 0)) return 0;
  WorldImpl& m = *impl_;
  m.Flush();
  const float length = std::min(maxDistance, kEndlessDistance);
  const btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + dir * length);
  m.foundHits.clear();
  AllRayCallback cb;
  cb.m_collisionFilterGroup = -1;
  cb.m_collisionFilterMask = ToFilterMask(mask);
  cb.filter = {&m, triggers, kNoSlot, 0, nullptr};
  cb.hits = &m.foundHits;
  m.world->rayTest(from, to, cb);
  // Hits at exactly the same fraction are ordered by serial, which keeps ties stable between runs
  // of the query.
  std::sort(m.foundHits.begin(), m.foundHits.end(), [&m](const WorldImpl::FoundHit& a, const WorldImpl::FoundHit& b) {
    if (a.fraction != b.fraction) return a.fraction < b.fraction;
    return m.colliders[a.slot].serial < m.colliders[b.slot].serial;
  });
  // Cutting after the sort means a short buffer keeps the nearest hits.
  const size_t n = std::min(out.size(), m.foundHits.size());
  for (size_t i = 0; i < n; ++i) {
    const WorldImpl::FoundHit& h = m.foundHits[i];
    out[i] = MakeHit(m, h.slot, ray.origin + dir * (h.fraction * length), h.normal, h.fraction * length);
  }
  return static_cast<int>(n);
}

std::optional<RayHit> PhysicsWorld::BoxCast(Vec3 center, Vec3 halfExtents, Quat rotation, Vec3 direction,
                                            float maxDistance, LayerMask mask, Triggers triggers) {
  const Vec3 dir = math::Normalize(direction);
  if (dir == Vec3(0) || !(maxDistance > 0)) return std::nullopt;
  WorldImpl& m = *impl_;
  const btBoxShape box(ToBt(glm::max(halfExtents, Vec3(0.0f))));
  // Both ends of the sweep share this rotation, so the box slides without turning.
  const btQuaternion turn = ToBt(glm::normalize(rotation));
  const btTransform from(turn, ToBt(center));
  const float length = std::min(maxDistance, kEndlessDistance);
  const btTransform to(turn, ToBt(center + dir * length));

  // What the box starts in is marked with this query's stamp and left out of the sweep.
  m.CollectOverlaps(box, from, mask, triggers, kNoSlot);
  SweepCallback cb(from.getOrigin(), to.getOrigin());
  cb.m_collisionFilterGroup = -1;
  cb.m_collisionFilterMask = ToFilterMask(mask);
  // CollectOverlaps must run first: it flushes the world for the sweep too, and sets the stamp
  // read here.
  cb.filter = {&m, triggers, kNoSlot, m.queryStamp, nullptr};
  m.world->convexSweepTest(&box, from, to, cb);
  if (!cb.hasHit()) return std::nullopt;
  // The distance is how far the box travels before contact, not the gap from its centre to the hit
  // point. A fraction of 0.3 over a length of 10 puts the box's centre at center + dir * 3.
  return MakeHit(m, static_cast<uint32_t>(cb.m_hitCollisionObject->getUserIndex()), FromBt(cb.m_hitPointWorld),
                 FromBt(cb.m_hitNormalWorld), static_cast<float>(cb.m_closestHitFraction) * length);
}

}  // namespace engine::physics
