// The character controller: an immediate collide-and-slide of a capsule, with a step up and a
// slope limit, reporting what it ran into.
#include <algorithm>

#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"

namespace engine::physics {
namespace {

struct SweepHit {
  uint32_t slot = 0;
  float fraction = 1;
  Vec3 point{0};
  Vec3 normal{0};
};

// A move shorter than this is treated as no move at all.
constexpr float kTinyMove = 1e-5f;  // units
// Slides per pass: enough for a corner between two walls and the floor.
constexpr int kSlideIterations = 4;
// Overlaps shallower than this are left alone: resting contact is not an overlap.
constexpr float kAllowedPenetration = 0.001f;  // units
// Push-outs per move, deepest overlap first.
constexpr int kRecoverIterations = 4;

// Finds the deepest overlap of the controller's capsule and the way out of it.
struct DeepestOverlap : btCollisionWorld::ContactResultCallback {
  QueryFilter filter;
  const btCollisionObject* query = nullptr;
  float depth = 0;
  Vec3 out{0};
  uint32_t slot = kNoSlot;  // what the deepest overlap is with

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ContactResultCallback::needsCollision(proxy) && filter.Accepts(proxy);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    const float d = -static_cast<float>(cp.getDistance());
    if (d <= depth) return 0;
    depth = d;
    // The normal points from the second object towards the first.
    const Vec3 n = FromBt(cp.m_normalWorldOnB);
    const bool first = w0->getCollisionObject() == query;
    out = first ? n : -n;
    const btCollisionObject* other = (first ? w1 : w0)->getCollisionObject();
    slot = other ? static_cast<uint32_t>(other->getUserIndex()) : kNoSlot;
    return 0;
  }
};

class Mover {
 public:
  Mover(WorldImpl& world, ControllerRecord& controller)
      : world_(world), controller_(controller), record_(world.colliders[controller.colliderSlot]) {
    shape_ = static_cast<const btConvexShape*>(record_.shape.get());
    turn_ = record_.centerTransform.getRotation();
    mask_ = world.matrix[record_.desc.layer];
    cosSlope_ = std::cos(std::clamp(controller.desc.slopeLimit, 0.0f, 90.0f) * math::kDeg2Rad);
  }

  // Returns how far the capsule's centre moved.
  Vec3 Move(Vec3 displacement) {
    moveLength_ = math::Length(displacement);
    moveDirection_ = math::Normalize(displacement);
    const Vec3 origin = FromBt(record_.centerTransform.getOrigin());
    // Something moved into the controller, or it was teleported into something: step out first.
    const Vec3 start = Recover(origin);
    const float rise = glm::dot(displacement, kUp);
    const Vec3 across = displacement - kUp * rise;
    const float step = std::max(controller_.desc.stepOffset, 0.0f);
    const bool tryStep = step > 0 && math::SqrLength(across) > kTinyMove * kTinyMove;
    const size_t firstHit = world_.controllerHits.size();

    Vec3 end = Attempt(start, across, rise, tryStep ? step : 0.0f);
    if (tryStep && steppedOntoSteep_) {
      // A step must not carry the controller up a slope it could not walk.
      world_.controllerHits.resize(firstHit);
      end = Attempt(start, across, rise, 0.0f);
    }
    return end - origin;
  }

 private:
  static constexpr Vec3 kUp{0, 1, 0};

  Vec3 Attempt(Vec3 pos, Vec3 across, float rise, float step) {
    steppedOntoSteep_ = false;
    float lifted = 0;
    if (step > 0) lifted = FreeTravel(pos, kUp * step);
    pos += kUp * lifted;
    Slide(pos, across + kUp * std::max(rise, 0.0f), false);
    const float drop = lifted + std::max(-rise, 0.0f);
    const bool landed = Slide(pos, -kUp * drop, true);
    if (lifted > 0 && landed && lastNormal_.y < cosSlope_) steppedOntoSteep_ = true;
    return pos;
  }

  // Steps out of what overlaps the capsule, deepest first. A step out is swept
  // against everything but what it leaves, so a crowd pressing in can push the
  // capsule up to a wall but never into it and out through its far side.
  Vec3 Recover(Vec3 pos) {
    btCollisionObject& probe = *world_.queryObject;
    uint32_t leaving = 0;
    for (int i = 0; i < kRecoverIterations; ++i) {
      probe.setCollisionShape(const_cast<btConvexShape*>(shape_));
      probe.setWorldTransform(btTransform(turn_, ToBt(pos)));
      DeepestOverlap cb;
      cb.m_collisionFilterGroup = -1;
      cb.m_collisionFilterMask = static_cast<int>(mask_);
      cb.filter = {&world_, Triggers::Ignore, controller_.colliderSlot, 0, &controller_.ignored};
      cb.query = &probe;
      world_.world->contactTest(&probe, cb);
      probe.setCollisionShape(nullptr);
      if (cb.depth <= kAllowedPenetration || cb.slot == kNoSlot) break;
      if (leaving == 0) leaving = world_.NextStamp();
      world_.colliders[cb.slot].queryStamp = leaving;
      const Vec3 out = cb.out * (cb.depth + controller_.desc.skinWidth * 0.5f);
      const float length = math::Length(out);
      SweepHit hit;
      const float travel =
          Sweep(pos, out, hit, leaving) ? std::max(hit.fraction * length - controller_.desc.skinWidth, 0.0f) : length;
      pos += cb.out * travel;
    }
    return pos;
  }

  // How far the capsule can go along `motion` before it comes within the skin of something.
  float FreeTravel(Vec3 pos, Vec3 motion) {
    const float length = math::Length(motion);
    SweepHit hit;
    if (!Sweep(pos, motion, hit)) return length;
    return std::max(hit.fraction * length - controller_.desc.skinWidth, 0.0f);
  }

  // Collide and slide; true when the last contact stopped the motion (used for landing).
  bool Slide(Vec3& pos, Vec3 motion, bool downward) {
    bool touched = false;
    for (int i = 0; i < kSlideIterations; ++i) {
      const float length = math::Length(motion);
      if (length < kTinyMove) break;
      const Vec3 dir = motion / length;
      SweepHit hit;
      if (!Sweep(pos, motion, hit)) {
        pos += motion;
        break;
      }
      const float travel = std::max(hit.fraction * length - controller_.desc.skinWidth, 0.0f);
      pos += dir * travel;
      Record(hit);
      touched = true;
      lastNormal_ = hit.normal;
      Vec3 rest = dir * (length - travel);
      const bool walkable = hit.normal.y >= cosSlope_;
      if (downward && walkable) break;  // standing on it: no creeping down the slope
      if (!walkable && !downward) {
        // A wall or a steep slope: slide along it without climbing.
        const Vec3 flat = math::Normalize(Vec3(hit.normal.x, 0, hit.normal.z));
        const Vec3 n = flat == Vec3(0) ? hit.normal : flat;
        rest -= n * std::min(glm::dot(rest, n), 0.0f);
        rest.y = std::min(rest.y, 0.0f);
        rest -= hit.normal * std::min(glm::dot(rest, hit.normal), 0.0f);
      } else {
        rest -= hit.normal * std::min(glm::dot(rest, hit.normal), 0.0f);
      }
      motion = rest;
    }
    return touched;
  }

  bool Sweep(Vec3 pos, Vec3 motion, SweepHit& out, uint32_t skipStamp = 0) {
    const btTransform from(turn_, ToBt(pos));
    const btTransform to(turn_, ToBt(pos + motion));
    SweepCallback cb(from.getOrigin(), to.getOrigin());
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = static_cast<int>(mask_);
    cb.filter = {&world_, Triggers::Ignore, controller_.colliderSlot, skipStamp, &controller_.ignored};
    world_.world->convexSweepTest(shape_, from, to, cb);
    if (!cb.hasHit()) return false;
    out.slot = static_cast<uint32_t>(cb.m_hitCollisionObject->getUserIndex());
    out.fraction = static_cast<float>(cb.m_closestHitFraction);
    out.point = FromBt(cb.m_hitPointWorld);
    out.normal = math::Normalize(FromBt(cb.m_hitNormalWorld));
    return true;
  }

  void Record(const SweepHit& hit) {
    ControllerHit h;
    h.collider = world_.HandleOf(hit.slot);
    h.user = world_.colliders[hit.slot].desc.user;
    h.point = hit.point;
    h.normal = hit.normal;
    h.moveDirection = moveDirection_;
    h.moveLength = moveLength_;
    world_.controllerHits.push_back(h);
  }

  WorldImpl& world_;
  ControllerRecord& controller_;
  ColliderRecord& record_;
  const btConvexShape* shape_ = nullptr;
  btQuaternion turn_;
  LayerMask mask_ = 0;
  float cosSlope_ = 0;
  float moveLength_ = 0;
  Vec3 moveDirection_{0};
  Vec3 lastNormal_{0, 1, 0};
  bool steppedOntoSteep_ = false;
};

}  // namespace

Vec3 WorldImpl::MoveController(ControllerRecord& c, Vec3 displacement) {
  Flush();
  Mover mover(*this, c);
  return mover.Move(displacement);
}

namespace {
ColliderDesc CapsuleOf(const ControllerDesc& d) {
  ColliderDesc c;
  c.shape.kind = ShapeKind::Capsule;
  c.shape.center = d.center;
  c.shape.radius = d.radius;
  c.shape.height = d.height;
  c.shape.axis = 1;
  c.pose = d.pose;
  c.layer = d.layer;
  c.enabled = d.enabled;
  c.user = d.user;
  return c;
}
}  // namespace

ControllerHandle PhysicsWorld::CreateController(const ControllerDesc& desc) {
  const ColliderHandle capsule = CreateCollider(CapsuleOf(desc));
  ControllerRecord record;
  record.desc = desc;
  record.colliderSlot = capsule.slot;
  const uint32_t slot = impl_->controllers.Add(std::move(record));
  impl_->colliders[capsule.slot].controllerSlot = slot;
  return {slot, impl_->controllers[slot].generation};
}

bool PhysicsWorld::DestroyController(ControllerHandle controller) {
  ControllerRecord* c = impl_->controllers.Find(controller);
  if (!c) return false;
  const ColliderHandle capsule = impl_->HandleOf(c->colliderSlot);
  impl_->controllers.Remove(controller.slot);
  impl_->colliders[capsule.slot].controllerSlot = kNoSlot;
  DestroyCollider(capsule);
  return true;
}

bool PhysicsWorld::IsAlive(ControllerHandle controller) const { return impl_->controllers.Find(controller) != nullptr; }

bool PhysicsWorld::SetControllerDesc(ControllerHandle controller, const ControllerDesc& desc) {
  ControllerRecord* c = impl_->controllers.Find(controller);
  if (!c) return false;
  const ColliderHandle capsule = impl_->HandleOf(c->colliderSlot);
  const ColliderDesc shape = CapsuleOf(desc);
  const ColliderDesc& old = impl_->colliders[capsule.slot].desc;
  if (old.shape.center != shape.shape.center || old.shape.radius != shape.shape.radius ||
      old.shape.height != shape.shape.height) {
    SetShape(capsule, shape.shape);
  }
  SetPose(capsule, desc.pose);
  SetLayer(capsule, desc.layer);
  SetEnabled(capsule, desc.enabled);
  SetUser(capsule, desc.user);
  c->desc = desc;
  return true;
}

std::optional<ControllerDesc> PhysicsWorld::DescribeController(ControllerHandle controller) const {
  const ControllerRecord* c = impl_->controllers.Find(controller);
  if (!c) return std::nullopt;
  ControllerDesc d = c->desc;
  d.pose = impl_->colliders[c->colliderSlot].desc.pose;
  return d;
}

ColliderHandle PhysicsWorld::ControllerCollider(ControllerHandle controller) const {
  const ControllerRecord* c = impl_->controllers.Find(controller);
  if (!c) return {};
  return impl_->HandleOf(c->colliderSlot);
}

std::span<const ControllerHit> PhysicsWorld::Move(ControllerHandle controller, Vec3 displacement, float deltaTime) {
  impl_->controllerHits.clear();
  ControllerRecord* c = impl_->controllers.Find(controller);
  if (!c) return {};
  ColliderRecord& capsule = impl_->colliders[c->colliderSlot];
  // A switched-off controller does not move; that is how the game locks the vehicle in place.
  if (!capsule.desc.enabled) return {};
  const Vec3 moved = impl_->MoveController(*c, displacement);
  Pose pose = capsule.desc.pose;
  pose.position += moved;
  c->desc.pose = pose;
  c->velocity = deltaTime > 0 ? moved / deltaTime : Vec3(0);
  SetPose(impl_->HandleOf(c->colliderSlot), pose);
  return impl_->controllerHits;
}

std::optional<Vec3> PhysicsWorld::ControllerVelocity(ControllerHandle controller) const {
  const ControllerRecord* c = impl_->controllers.Find(controller);
  if (!c) return std::nullopt;
  return c->velocity;
}

bool PhysicsWorld::IgnoreCollision(ControllerHandle controller, ColliderHandle collider, bool ignore) {
  ControllerRecord* c = impl_->controllers.Find(controller);
  if (!c || !IsAlive(collider)) return false;
  auto& list = c->ignored;
  // Handles of destroyed colliders are dropped here, so the list cannot grow without end.
  std::erase_if(list, [this](ColliderHandle h) { return !IsAlive(h); });
  const auto it = std::find(list.begin(), list.end(), collider);
  if (ignore && it == list.end()) list.push_back(collider);
  if (!ignore && it != list.end()) list.erase(it);
  return true;
}

}  // namespace engine::physics
