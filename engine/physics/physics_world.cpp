/*
 * Keeps a Bullet world in line with collider and body records that callers address by handle.
 * Setters change a record and queue its slot; the Bullet object catches up when the slot is
 * flushed, either alone for a call that needs it now or with the whole queue at the start of Step.
 * During a step Bullet hands every candidate pair back to ProcessPair, which gathers the touching
 * ones in `current`. MakeEvents then compares them with `previous`, the touching pairs of the last
 * step, and turns the differences into enter and exit events.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world_impl.h"

namespace engine::physics {
namespace {

// Shapes thinner than this would break the library's margins.
constexpr float kSmallestSize = 0.001f;  // units
// Solid contacts count as touching up to this gap, so that resting bodies do not flicker.
constexpr float kSolidTouchGap = 0.01f;  // units

// Layers index the matrix and are used as shift counts, so every stored layer must be in 0..31: -3
// becomes 0 and 40 becomes 31.
int ClampLayer(int layer) { return std::clamp(layer, 0, kLayerCount - 1); }

// A pose that went NaN or infinite would corrupt the broad phase, so such a collider sits out.
bool IsFinite(const btTransform& t) {
  // One NaN or infinite component makes the whole sum NaN or infinite, so a single test covers all
  // of them.
  const btVector3& o = t.getOrigin();
  const btQuaternion q = t.getRotation();
  return std::isfinite(o.x() + o.y() + o.z()) && std::isfinite(q.x() + q.y() + q.z() + q.w());
}

// Takes the place of Bullet's own near callback. The cast holds because WorldImpl installs this
// callback only on the Dispatcher that it creates itself.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  static_cast<Dispatcher&>(dispatcher).world->ProcessPair(pair, info);
}

// Builds the shape around its own centre with the scale baked in, so a change of scale needs a new
// shape. Mirrored (negative) scales count by their size.
std::unique_ptr<btCollisionShape> MakeShape(const ShapeDesc& s, Vec3 scale) {
  scale = glm::abs(scale);
  switch (s.kind) {
    case ShapeKind::Box: {
      const Vec3 half = glm::max(s.size * scale * 0.5f, Vec3(kSmallestSize));
      return std::make_unique<btBoxShape>(ToBt(half));
    }
    case ShapeKind::Sphere: {
      const float r = std::max(s.radius * std::max({scale.x, scale.y, scale.z}), kSmallestSize);
      return std::make_unique<btSphereShape>(r);
    }
    case ShapeKind::Capsule: {
      const int axis = std::clamp(s.axis, 0, 2);
      // The other two axes, by wrapping: for axis 1 they are 2 and 0. With radius 0.5, height 2
      // and scale (2, 3, 1), across is 2, r is 1 and the cylinder is 2 * 3 - 2 * 1 = 4.
      const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      const float r = std::max(s.radius * across, kSmallestSize);
      // Bullet wants the height without the caps. A capsule no taller than its two caps gets a
      // cylinder of 0 and so acts as a sphere.
      const float cylinder = std::max(s.height * scale[axis] - 2 * r, 0.0f);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
      return std::make_unique<btCapsuleShape>(r, cylinder);
    }
  }
  return nullptr;
}

}  // namespace

// Once this callback is set, Bullet no longer applies its own group and mask test, so PairWanted
// alone decides which pairs form.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
  const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
  return world_->PairWanted(world_->RecordOf(oa), world_->RecordOf(ob));
}

Dispatcher::Dispatcher(btCollisionConfiguration* config, WorldImpl* w) : btCollisionDispatcher(config), world(w) {}

WorldImpl::WorldImpl(const PhysicsSettings& s) : settings(s) {
  matrix.fill(kAllLayers);
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<Dispatcher>(config.get(), this);
  // Must be set before the first collision pass, or Bullet would handle the pairs itself and
  // `current` would stay empty.
  dispatcher->setNearCallback(&NearCallback);
  broadphase = std::make_unique<btDbvtBroadphase>();
  // Hundreds of colliders move every frame: pairing them tree against tree once per step is
  // cheaper than a tree query at every pose write.
  broadphase->m_deferedcollide = true;
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  world->setGravity(ToBt(settings.gravity));
  // Resting colliders are updated when they are written, not on every step.
  world->setForceUpdateAllAabbs(false);
  filter = std::make_unique<PairFilter>(this);
  world->getPairCache()->setOverlapFilterCallback(filter.get());
  queryObject = std::make_unique<btCollisionObject>();
}

// Bullet's world still touches the objects it holds while it is being destroyed, so they are taken
// out first, while both sides are alive.
WorldImpl::~WorldImpl() {
  for (size_t i = 0; i < colliders.size(); ++i) {
    if (colliders[static_cast<uint32_t>(i)].inWorld) RemoveFromWorld(colliders[static_cast<uint32_t>(i)]);
  }
}

// The point, in the object's unscaled space, that becomes the origin of the Bullet object. Bullet
// turns a body about its origin, so a centre of mass has to be placed there; static colliders
// ignore it and use the shape's centre.
Vec3 WorldImpl::PivotOf(const ColliderRecord& r) const {
  if (r.bodySlot != kNoSlot) {
    const BodyDesc& b = bodies[r.bodySlot].desc;
    if (b.kind != BodyKind::Static && b.centerOfMass) return *b.centerOfMass;
  }
  return r.desc.shape.center;
}

bool WorldImpl::IsDynamic(const ColliderRecord& r) const {
  return r.bodySlot != kNoSlot && bodies[r.bodySlot].desc.kind == BodyKind::Dynamic;
}

// One lookup is enough because SetLayersCollide keeps the matrix symmetric. Two solid colliders of
// which neither is dynamic never pair, while a trigger pairs even with a static collider.
bool WorldImpl::PairWanted(const ColliderRecord& a, const ColliderRecord& b) const {
  if (!(matrix[a.desc.layer] & (1u << b.desc.layer))) return false;
  return a.desc.trigger || b.desc.trigger || IsDynamic(a) || IsDynamic(b);
}

// Queues a slot once, however many setters run before the flush. A rebuild request sticks: a later
// call with false does not cancel it.
void WorldImpl::MarkDirty(uint32_t slot, bool rebuild) {
  ColliderRecord& r = colliders[slot];
  r.needsRebuild = r.needsRebuild || rebuild;
  if (r.dirty) return;
  r.dirty = true;
  dirty.push_back(slot);
}

void WorldImpl::Flush() {
  // Has to come before the loop, since it queues every living collider for a rebuild.
  if (matrixChanged) {
    matrixChanged = false;
    RebuildAllPairs();
  }
  // FlushOne may not add to the list, so the loop sees a stable vector.
  for (uint32_t slot : dirty) FlushOne(slot);
  dirty.clear();
}

// Places the pivot in the world: position (10, 0, 0), no rotation, pivot (0, 1, 0) and scale 2
// give (10, 2, 0). ReadBackBodies does the inverse, so the two must change together.
void WorldImpl::UpdateCenterTransform(ColliderRecord& r) {
  const Pose& p = r.desc.pose;
  const Vec3 center = p.position + p.rotation * (PivotOf(r) * p.scale);
  r.centerTransform = btTransform(ToBt(glm::normalize(p.rotation)), ToBt(center));
}

// The parking area is a cube, since the largest axis offset decides. With the default settings a
// centre at x = -9500 is 499 away and parked if y and z are as close; at x = -8900 it is 1099 away
// and not parked.
bool WorldImpl::IsParked(const ColliderRecord& r) const {
  const Vec3 offset = glm::abs(FromBt(r.centerTransform.getOrigin()) - settings.parkingPosition);
  return std::max({offset.x, offset.y, offset.z}) <= settings.parkingReach;
}

// Replaces the shape and the Bullet object from the record. The old object must already be out of
// the world, which holds a raw pointer to it; FlushOne sees to that.
void WorldImpl::BuildObject(uint32_t slot) {
  ColliderRecord& r = colliders[slot];
  // Velocity and spin live only in the Bullet body, so they are saved here and given to its
  // successor. Otherwise changing a dynamic body's scale or layer would stop it dead.
  btVector3 keptVelocity(0, 0, 0), keptSpin(0, 0, 0);
  if (auto* old = r.object ? btRigidBody::upcast(r.object.get()) : nullptr) {
    keptVelocity = old->getLinearVelocity();
    keptSpin = old->getAngularVelocity();
  }
  // The object points at the shape, and a compound points at the primitive, so they are released
  // in that order.
  r.object.reset();
  r.shape.reset();
  r.primitive = MakeShape(r.desc.shape, r.desc.pose.scale);
  // Where the shape's centre lies as seen from the pivot, in scaled units. It is zero unless a
  // centre of mass sets the two apart: shape centre (0, 1, 0), centre of mass (0, 0, 0) and scale
  // 2 give (0, 2, 0).
  const Vec3 offset = (r.desc.shape.center - PivotOf(r)) * r.desc.pose.scale;
  if (offset == Vec3(0)) {
    r.shape = std::move(r.primitive);
  } else {
    // A body whose centre of mass is not the shape's centre turns about that point instead.
    auto compound = std::make_unique<btCompoundShape>(false, 1);
    // The compound keeps only a raw pointer to its child, so the record goes on owning the
    // primitive.
    compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(offset)), r.primitive.get());
    r.shape = std::move(compound);
  }
  UpdateCenterTransform(r);

  // A body of kind Static gets a plain collision object, just like a collider without a body.
  const BodyKind kind = r.bodySlot == kNoSlot ? BodyKind::Static : bodies[r.bodySlot].desc.kind;
  int flags = 0;
  if (kind == BodyKind::Static) {
    r.object = std::make_unique<btCollisionObject>();
    r.object->setCollisionShape(r.shape.get());
    flags = btCollisionObject::CF_STATIC_OBJECT;
  } else {
    const BodyDesc& b = bodies[r.bodySlot].desc;
    // Bullet takes a mass of 0 to mean immovable, so a dynamic body always gets at least a tiny
    // mass, while a kinematic one gets exactly 0.
    const float mass = kind == BodyKind::Dynamic ? std::max(b.mass, 1e-4f) : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (mass > 0) r.shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, r.shape.get(), inertia);
    info.m_linearDamping = std::clamp(b.drag, 0.0f, 1.0f);
    info.m_angularDamping = std::clamp(b.angularDrag, 0.0f, 1.0f);
    info.m_startWorldTransform = r.centerTransform;
    auto body = std::make_unique<btRigidBody>(info);
    if (kind == BodyKind::Kinematic) {
      flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
      body->setLinearVelocity(keptVelocity);
      body->setAngularVelocity(keptSpin);
      if (!b.useGravity) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    }
    r.object = std::move(body);
  }
  // Contacts with a trigger are still found, but the solver does not push anything apart because
  // of them.
  if (r.desc.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  // Added to the flags that the constructor set, which a plain assignment would lose.
  r.object->setCollisionFlags(r.object->getCollisionFlags() | flags);
  // ProcessPair gets from a Bullet object back to its slot through this index.
  r.object->setUserIndex(static_cast<int>(slot));
  r.object->setWorldTransform(r.centerTransform);
}

// Adding is also what makes the broad phase look for the object's pairs, so layer and trigger flag
// must be final by now.
void WorldImpl::AddToWorld(ColliderRecord& r) {
  const int group = static_cast<int>(1u << r.desc.layer);
  if (auto* body = btRigidBody::upcast(r.object.get())) {
    world->addRigidBody(body, group, -1);
    // Moving bodies never sleep: the game writes to them at any time and expects them to respond.
    body->forceActivationState(DISABLE_DEACTIVATION);
    if (body->getFlags() & BT_DISABLE_WORLD_GRAVITY) body->setGravity(btVector3(0, 0, 0));
  } else {
    world->addCollisionObject(r.object.get(), group, -1);
    // Asleep, the library leaves its bounds alone; they are updated when the pose is written.
    r.object->forceActivationState(ISLAND_SLEEPING);
  }
  r.inWorld = true;
}

// Takes the object's cached pairs out of the broad phase too, which is why removing and adding
// again re-forms them. Does nothing for a collider that is already out.
void WorldImpl::RemoveFromWorld(ColliderRecord& r) {
  if (!r.inWorld) return;
  if (auto* body = btRigidBody::upcast(r.object.get())) {
    world->removeRigidBody(body);
  } else {
    world->removeCollisionObject(r.object.get());
  }
  r.inWorld = false;
}

// Brings one collider's Bullet object and its place in the world up to date. It may run ahead of
// Flush for a single slot; the slot then stays in the queue, and the cleared dirty flag makes the
// later visit do nothing.
void WorldImpl::FlushOne(uint32_t slot) {
  ColliderRecord& r = colliders[slot];
  if (!r.alive || !r.dirty) return;
  r.dirty = false;
  if (r.needsRebuild) {
    // Comes first because BuildObject destroys the object. It also leaves inWorld false, so a
    // wanted collider is added afresh below and its pairs form under the new settings.
    RemoveFromWorld(r);
    BuildObject(slot);
    r.needsRebuild = false;
  } else {
    UpdateCenterTransform(r);
    r.object->setWorldTransform(r.centerTransform);
  }
  if (auto* body = btRigidBody::upcast(r.object.get()); body && !body->isKinematicObject()) {
    // Bullet bounds a dynamic body at its interpolation transform as well as at its real one.
    // Without this, a teleported body's bounds would stretch from the old place to the new.
    body->setInterpolationWorldTransform(r.centerTransform);
  }
  r.parked = IsParked(r);
  const bool wanted = r.desc.enabled && !r.parked && IsFinite(r.centerTransform);
  if (wanted && !r.inWorld) {
    AddToWorld(r);
  } else if (!wanted && r.inWorld) {
    RemoveFromWorld(r);
  } else if (r.inWorld) {
    // Already in the world and staying there: only the bounds have to follow the pose, and the
    // cached pairs are kept.
    world->updateSingleAabb(r.object.get());
  }
}

// With the pair gone from `previous`, MakeEvents has nothing to report an exit for, and a later
// touch counts as new. Erasing keeps the order of the rest, which MakeEvents relies on.
void WorldImpl::ForgetPairs(uint32_t slot) {
  std::erase_if(previous, [slot](const PairKey& k) { return k.slotA == slot || k.slotB == slot; });
}

// Queues full rebuilds because a mere pose update keeps the pairs that were chosen under the old
// matrix.
void WorldImpl::RebuildAllPairs() {
  for (size_t i = 0; i < colliders.size(); ++i) {
    if (colliders[static_cast<uint32_t>(i)].alive) MarkDirty(static_cast<uint32_t>(i), true);
  }
}

// Runs once for each broad phase pair, inside Bullet's collision pass. Bullet's own callback skips
// a pair in which both objects sleep; this one does not, so a trigger can meet static colliders
// although AddToWorld puts them to sleep.
void WorldImpl::ProcessPair(btBroadphasePair& pair, const btDispatcherInfo& info) {
  auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  const ColliderRecord& a = RecordOf(o0);
  const ColliderRecord& b = RecordOf(o1);
  const bool trigger = a.desc.trigger || b.desc.trigger;
  ++lastPairs;

  btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(), -1, -1);
  btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(), -1, -1);
  // The algorithm is kept in the pair and reused on later steps, together with its contact points.
  if (!pair.m_algorithm) pair.m_algorithm = dispatcher->findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
  if (!pair.m_algorithm) return;

  // A trigger asks only whether the shapes overlap now, so old contact points must not linger.
  if (trigger) {
    manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
  }
  btManifoldResult result(&w0, &w1);
  pair.m_algorithm->processCollision(&w0, &w1, info, &result);

  manifolds.resize(0);
  pair.m_algorithm->getAllContactManifolds(manifolds);
  // Distance is negative when shapes overlap. A gap of 0.005 therefore counts as touching for two
  // solids but not for a trigger.
  const float limit = trigger ? 0.0f : kSolidTouchGap;
  bool touching = false;
  for (int i = 0; i < manifolds.size() && !touching; ++i) {
    for (int p = 0; p < manifolds[i]->getNumContacts(); ++p) {
      if (manifolds[i]->getContactPoint(p).getDistance() <= limit) {
        touching = true;
        break;
      }
    }
  }
  if (!touching) return;
  const uint32_t s0 = static_cast<uint32_t>(o0->getUserIndex());
  const uint32_t s1 = static_cast<uint32_t>(o1->getUserIndex());
  PairKey key{a.serial, b.serial, s0, s1, trigger};
  // Bullet may hand over the two objects in either order. Putting the older serial first gives a
  // pair the same key on every step, so serials 7 and 3 are stored as 3 and 7.
  if (b.serial < a.serial) key = PairKey{b.serial, a.serial, s1, s0, trigger};
  current.push_back(key);
}

// Copies the simulated transforms into the records, so the next pose-only flush starts from where
// the body really is. Nothing is marked dirty, as record and Bullet object now agree. Bodies
// outside the world did not move and are skipped.
void WorldImpl::ReadBackBodies() {
  for (size_t i = 0; i < bodies.size(); ++i) {
    const BodyRecord& b = bodies[static_cast<uint32_t>(i)];
    if (!b.alive || b.desc.kind != BodyKind::Dynamic) continue;
    ColliderRecord& r = colliders[b.colliderSlot];
    if (!r.inWorld) continue;
    r.centerTransform = r.object->getWorldTransform();
    Pose& pose = r.desc.pose;
    pose.rotation = FromBt(r.centerTransform.getRotation());
    // Undoes UpdateCenterTransform: centre (10, 2, 0), pivot (0, 1, 0) and scale 2 with no
    // rotation give back position (10, 0, 0).
    pose.position = FromBt(r.centerTransform.getOrigin()) - pose.rotation * (PivotOf(r) * pose.scale);
    // Queries after the step must find the body where it now is.
    world->updateSingleAabb(r.object.get());
  }
}

void WorldImpl::MakeEvents() {
  std::sort(current.begin(), current.end());
  events.clear();
  // Reads handles, user ids and switch counts from the records as they are now. The slots in
  // `previous` must still be alive for that, which is why DestroyCollider forgets a collider's
  // pairs before it frees the slot.
  auto emit = [this](const PairKey& k, ContactEvent::Phase phase) {
    ContactEvent e;
    e.phase = phase;
    e.trigger = k.trigger;
    e.a = HandleOf(k.slotA);
    e.b = HandleOf(k.slotB);
    e.userA = colliders[k.slotA].desc.user;
    e.userB = colliders[k.slotB].desc.user;
    e.switchesA = colliders[k.slotA].switches;
    e.switchesB = colliders[k.slotB].switches;
    events.push_back(e);
  };
  size_t i = 0, j = 0;
  // Merges two sorted lists. With previous {A, B} and current {B, C}, A exits, B is in both and
  // stays silent, and C enters.
  while (i < previous.size() || j < current.size()) {
    if (j == current.size() || (i < previous.size() && previous[i] < current[j])) {
      emit(previous[i++], ContactEvent::Phase::Exit);
    } else if (i == previous.size() || current[j] < previous[i]) {
      emit(current[j++], ContactEvent::Phase::Enter);
    } else {
      ++i;
      ++j;
    }
  }
  // This step's pairs, already sorted, become the basis for the next comparison, and both buffers
  // keep their memory.
  previous.swap(current);
  current.clear();
}

// Gives out a stamp that no collider carries yet. When the 32-bit counter wraps to 0, all records
// are reset and counting resumes at 1, so a stamp from long ago cannot match by chance.
uint32_t WorldImpl::NextStamp() {
  if (++queryStamp == 0) {
    for (size_t i = 0; i < colliders.size(); ++i) colliders[static_cast<uint32_t>(i)].queryStamp = 0;
    queryStamp = 1;
  }
  return queryStamp;
}

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings) : impl_(std::make_unique<WorldImpl>(settings)) {}
// Defined here because the header only declares WorldImpl, and unique_ptr needs the full type to
// delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetLayerName(int layer, std::string_view name) {
  if (layer < 0 || layer >= kLayerCount) return;
  impl_->layerNames[layer] = std::string(name);
}

// The view points into the stored name, so it holds only until that layer is renamed.
std::string_view PhysicsWorld::LayerName(int layer) const {
  if (layer < 0 || layer >= kLayerCount) return {};
  return impl_->layerNames[layer];
}

int PhysicsWorld::LayerIndex(std::string_view name) const {
  // An unnamed layer would match an empty name, so that search is turned away. If two layers share
  // a name, the lower index wins.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i) {
    if (impl_->layerNames[i] == name) return i;
  }
  return -1;
}

// Unknown names add nothing, so a list without a single known name gives 0. Names on layers 2 and
// 5 give 4 + 32 = 36.
LayerMask PhysicsWorld::MaskOf(std::span<const std::string> names) const {
  LayerMask mask = 0;
  for (const std::string& name : names) {
    const int layer = LayerIndex(name);
    if (layer >= 0) mask |= 1u << layer;
  }
  return mask;
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return;
  // Writing a value that is already there must not cost a rebuild of every collider.
  if (LayersCollide(a, b) == collide) return;
  auto& m = impl_->matrix;
  // Both halves are written because PairWanted reads only one of them.
  if (collide) {
    m[a] |= 1u << b;
    m[b] |= 1u << a;
  } else {
    m[a] &= ~(1u << b);
    m[b] &= ~(1u << a);
  }
  // Pairs are chosen when they form, so every collider re-forms its pairs, once, at the next
  // query or step: a matrix is usually written a pair at a time.
  impl_->matrixChanged = true;
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
  return (impl_->matrix[a] >> b) & 1u;
}

LayerMask PhysicsWorld::CollisionMask(int layer) const {
  if (layer < 0 || layer >= kLayerCount) return 0;
  return impl_->matrix[layer];
}

ColliderHandle PhysicsWorld::CreateCollider(const ColliderDesc& desc) {
  ColliderRecord record;
  record.desc = desc;
  record.desc.layer = ClampLayer(desc.layer);
  // Slots are reused but serials only count up, so serials give the creation order by which pairs
  // are sorted.
  record.serial = impl_->nextSerial++;
  const uint32_t slot = impl_->colliders.Add(std::move(record));
  // Built at once so that the record has an object from the start: a flush without a rebuild uses
  // it unchecked. The collider joins the world only when its slot is flushed.
  impl_->BuildObject(slot);
  impl_->MarkDirty(slot, false);
  ++impl_->aliveColliders;
  return impl_->HandleOf(slot);
}

bool PhysicsWorld::DestroyCollider(ColliderHandle collider) {
  ColliderRecord* r = impl_->Find(collider);
  if (!r) return false;
  // A controller and its capsule go together, so the call is passed on with a handle made from the
  // controller's current generation.
  if (r->controllerSlot != kNoSlot) {
    return DestroyController({r->controllerSlot, impl_->controllers[r->controllerSlot].generation});
  }
  if (r->bodySlot != kNoSlot) {
    // Counted before the body is removed, since IsDynamic reads the body's record.
    if (impl_->IsDynamic(*r)) --impl_->dynamicBodies;
    impl_->bodies.Remove(r->bodySlot);
  }
  impl_->ForgetPairs(collider.slot);
  // Must come before the record is given up, as the world still points at its object.
  impl_->RemoveFromWorld(*r);
  impl_->colliders.Remove(collider.slot);
  --impl_->aliveColliders;
  return true;
}

bool PhysicsWorld::IsAlive(ColliderHandle collider) const { return impl_->Find(collider) != nullptr; }

bool PhysicsWorld::SetPose(ColliderHandle collider, const Pose& pose) {
  ColliderRecord* r = impl_->Find(collider);
  if (!r) return false;
  // Compared before the pose is overwritten. Scale is baked into the shape and forces a rebuild; a
  // move or turn only updates the transform.
  const bool rescaled = pose.scale != r->desc.pose.scale;
  r->desc.pose = pose;
  impl_->MarkDirty(collider.slot, rescaled);
  return true;
}

bool PhysicsWorld::SetShape(ColliderHandle collider, const ShapeDesc& shape) {
  ColliderRecord* r = impl_->Find(collider);
  if (!r) return false;
  r->desc.shape = shape;
  impl_->MarkDirty(collider.slot, true);
  return true;
}

bool PhysicsWorld::SetLayer(ColliderHandle collider, int layer) {
  ColliderRecord* r = impl_->Find(collider);
  if (!r) return false;
  layer = ClampLayer(layer);
  if (r->desc.layer == layer) return true;
  r->desc.layer = layer;
  // The pairs were chosen for the old layer, so the collider has to leave the world and come back.
  impl_->MarkDirty(collider.slot, true);
  return true;
}

bool PhysicsWorld::SetEnabled(ColliderHandle collider, bool enabled) {
  ColliderRecord* r = impl_->Find(collider);
  if (!r) return false;
  if (r->desc.enabled == enabled) return true;
  r->desc.enabled = enabled;
  if (!enabled) {
    // Events already made but not yet delivered carry the old count, so IsCurrent rejects them
    // even if the collider is switched on again in between.
    ++r->switches;
    impl_->ForgetPairs(collider.slot);
  }
  impl_->MarkDirty(collider.slot, false);
  return true;
}

bool PhysicsWorld::SetTrigger(ColliderHandle collider, bool trigger) {
  ColliderRecord* r = impl_->Find(collider);
  if (!r) return false;
  if (r->desc.trigger == trigger) return true;
  r->desc.trigger = trigger;
  // Both the set of wanted pairs and the contact response flag depend on this, so the object is
  // rebuilt.
  impl_->MarkDirty(collider.slot, true);
  return true;
}

bool PhysicsWorld::SetUser(ColliderHandle collider, int64_t user) {
  ColliderRecord* r = impl_->Find(collider);
  if (!r) return false;
  r->desc.user = user;
  return true;
}

std::optional<ColliderDesc> PhysicsWorld::Describe(ColliderHandle collider) const {
  const ColliderRecord* r = impl_->Find(collider);
  if (!r) return std::nullopt;
  return r->desc;
}

std::optional<Bounds> PhysicsWorld::GetBounds(ColliderHandle collider) {
  ColliderRecord* r = impl_->Find(collider);
  if (!r) return std::nullopt;
  // Applies pending writes to this collider alone. The shape exists even while the collider is
  // disabled or parked, so the bounds are available then too.
  impl_->FlushOne(collider.slot);
  btVector3 lo, hi;
  r->shape->getAabb(r->centerTransform, lo, hi);
  return Bounds{FromBt(lo), FromBt(hi)};
}

BodyHandle PhysicsWorld::BodyOf(ColliderHandle collider) const {
  const ColliderRecord* r = impl_->Find(collider);
  if (!r || r->bodySlot == kNoSlot) return {};
  return {r->bodySlot, impl_->bodies[r->bodySlot].generation};
}

BodyKind PhysicsWorld::KindOf(ColliderHandle collider) const {
  const ColliderRecord* r = impl_->Find(collider);
  if (!r || r->bodySlot == kNoSlot) return BodyKind::Static;
  return impl_->bodies[r->bodySlot].desc.kind;
}

BodyHandle PhysicsWorld::CreateBody(ColliderHandle collider, const BodyDesc& desc) {
  ColliderRecord* r = impl_->Find(collider);
  // A collider has at most one body, and a controller's capsule takes none.
  if (!r || r->bodySlot != kNoSlot || r->controllerSlot != kNoSlot) return {};
  BodyRecord record;
  record.colliderSlot = collider.slot;
  record.desc = desc;
  const uint32_t slot = impl_->bodies.Add(record);
  r->bodySlot = slot;
  // Step simulates only while this count is above 0, so every path that adds, removes or changes a
  // dynamic body has to keep it exact.
  if (desc.kind == BodyKind::Dynamic) ++impl_->dynamicBodies;
  impl_->MarkDirty(collider.slot, true);
  return {slot, impl_->bodies[slot].generation};
}

bool PhysicsWorld::DestroyBody(BodyHandle body) {
  BodyRecord* b = impl_->bodies.Find(body);
  if (!b) return false;
  if (b->desc.kind == BodyKind::Dynamic) --impl_->dynamicBodies;
  // Copied out first, because the body's record is given up on the next line.
  const uint32_t colliderSlot = b->colliderSlot;
  impl_->bodies.Remove(body.slot);
  impl_->colliders[colliderSlot].bodySlot = kNoSlot;
  impl_->MarkDirty(colliderSlot, true);
  return true;
}

bool PhysicsWorld::IsAlive(BodyHandle body) const { return impl_->bodies.Find(body) != nullptr; }

bool PhysicsWorld::SetBodyDesc(BodyHandle body, const BodyDesc& desc) {
  BodyRecord* b = impl_->bodies.Find(body);
  if (!b) return false;
  // Adds 1 when the body becomes dynamic, -1 when it stops being so and 0 otherwise. It must run
  // before the old description is overwritten.
  impl_->dynamicBodies += (desc.kind == BodyKind::Dynamic) - (b->desc.kind == BodyKind::Dynamic);
  b->desc = desc;
  impl_->MarkDirty(b->colliderSlot, true);
  return true;
}

std::optional<BodyDesc> PhysicsWorld::DescribeBody(BodyHandle body) const {
  const BodyRecord* b = impl_->bodies.Find(body);
  if (!b) return std::nullopt;
  return b->desc;
}

ColliderHandle PhysicsWorld::ColliderOf(BodyHandle body) const {
  const BodyRecord* b = impl_->bodies.Find(body);
  if (!b) return {};
  return impl_->HandleOf(b->colliderSlot);
}

std::optional<Pose> PhysicsWorld::BodyPose(BodyHandle body) const {
  const BodyRecord* b = impl_->bodies.Find(body);
  if (!b) return std::nullopt;
  return impl_->colliders[b->colliderSlot].desc.pose;
}

namespace {
// The body behind a handle, built as it now stands; null unless it simulates.
btRigidBody* LiveRigidBody(WorldImpl& impl, BodyHandle body) {
  const BodyRecord* b = impl.bodies.Find(body);
  if (!b) return nullptr;
  // Flushed first because a pending rebuild would replace the object and leave the caller with a
  // dangling pointer. A body of kind Static yields null, as its object is not a rigid body.
  impl.FlushOne(b->colliderSlot);
  return btRigidBody::upcast(impl.colliders[b->colliderSlot].object.get());
}
}  // namespace

bool PhysicsWorld::SetVelocity(BodyHandle body, Vec3 velocity) {
  btRigidBody* rb = LiveRigidBody(*impl_, body);
  if (!rb) return false;
  rb->setLinearVelocity(ToBt(velocity));
  rb->activate(true);
  return true;
}

std::optional<Vec3> PhysicsWorld::Velocity(BodyHandle body) const {
  btRigidBody* rb = LiveRigidBody(*impl_, body);
  if (!rb) return std::nullopt;
  return FromBt(rb->getLinearVelocity());
}

bool PhysicsWorld::AddForce(BodyHandle body, Vec3 force, ForceMode mode) {
  btRigidBody* rb = LiveRigidBody(*impl_, body);
  if (!rb || rb->isStaticOrKinematicObject()) return false;
  // A force builds up until the next simulated step, which applies it over that step's time. The
  // other two act at once: on a 2 kg body, an impulse of 10 adds 5 to the velocity and a velocity
  // change of 10 adds 10.
  switch (mode) {
    case ForceMode::Force: rb->applyCentralForce(ToBt(force)); break;
    case ForceMode::Impulse: rb->applyCentralImpulse(ToBt(force)); break;
    case ForceMode::VelocityChange: rb->setLinearVelocity(rb->getLinearVelocity() + ToBt(force)); break;
  }
  rb->activate(true);
  return true;
}

std::span<const ContactEvent> PhysicsWorld::Step(float deltaTime) {
  WorldImpl& m = *impl_;
  // Everything written since the last step must reach Bullet before it looks for pairs.
  m.Flush();
  m.current.clear();
  m.lastPairs = 0;
  if (m.dynamicBodies > 0 && deltaTime > 0) {
    // With 0 substeps allowed, Bullet advances by exactly deltaTime in one step instead of cutting
    // it into fixed ones. Its collision pass runs inside this call and fills `current`.
    m.world->stepSimulation(deltaTime, 0, deltaTime);
    m.ReadBackBodies();
  } else {
    // Nothing simulates: finding the contacts is the whole step.
    m.world->performDiscreteCollisionDetection();
  }
  m.MakeEvents();
  return m.events;
}

bool PhysicsWorld::IsCurrent(const ContactEvent& event) const {
  const ColliderRecord* a = impl_->Find(event.a);
  const ColliderRecord* b = impl_->Find(event.b);
  // Enabled alone would not do: a collider switched off and on again is enabled, but its count has
  // moved on, say from 3 to 4, and the event is stale.
  return a && b && a->desc.enabled && b->desc.enabled && a->switches == event.switchesA &&
         b->switches == event.switchesB;
}

PhysicsStats PhysicsWorld::Stats() const {
  PhysicsStats s;
  s.colliders = impl_->aliveColliders;
  s.inCollision = impl_->world->getNumCollisionObjects();
  s.pairs = impl_->lastPairs;
  // MakeEvents has swapped the last step's touching pairs into `previous`; pairs forgotten since
  // then no longer count.
  s.touching = static_cast<int>(impl_->previous.size());
  return s;
}

}  // namespace engine::physics
