#pragma once
// Collision in scene terms: collider, body and controller components, and the Physics service
// that owns the PhysicsWorld and answers queries with components.
//
// What game code can rely on:
// - A collider follows its object: the pose (with world scale), the object's layer and its
//   enabled switch. Written transforms are brought over before every query, controller move and
//   step, by comparing Transform::version(), so objects that don't move cost one comparison.
// - Contacts are delivered after each physics step, in Phase::PhysicsContacts, to every
//   component of both objects (disabled ones too), with the other collider. An event whose
//   collider was switched off by an earlier delivery is dropped. Colliders under one Rigidbody
//   never report contacts with each other.
// - Disabling, deactivating or destroying a collider fires no exit; moving or parking it away
//   does. A component may destroy its own object inside a contact hook.
// - A dynamic Rigidbody writes its object's transform after each step; a kinematic one follows
//   the transform. A CharacterController moves at once in Move() and takes teleports by
//   transform; what it runs into reaches OnControllerHit on its object's components.
// - Query results are live colliders, valid for this frame.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/bounds.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/component.h"

namespace engine {

class AssetCache;
class CharacterController;
class Physics;
class Rigidbody;

// The common base of every shape the game puts on objects.
class Collider : public Component {
 public:
  static void Describe(Fields<Collider>& f);

  Vec3 center() const { return center_; }
  void SetCenter(Vec3 center);
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);

  int layer() const;
  const std::string& tag() const;
  // The enabled Rigidbody on this object or the nearest parent; null when there is none.
  Rigidbody* attachedRigidbody() const;
  // The world box around the shape, as the transform stands now; empty when not in collision.
  Bounds bounds() const;
  Vec3 ClosestPointOnBounds(Vec3 point) const { return bounds().ClosestPoint(point); }

  // The collider in the physics world; null while the component is off (switching it off
  // takes it out, so switching it on again meets everything anew).
  physics::ColliderHandle handle() const { return handle_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  // The shape in the object's own space.
  virtual physics::ShapeDesc Shape() const = 0;
  void ShapeChanged();

 private:
  friend class Physics;
  friend class Rigidbody;
  friend class CharacterController;
  // How the shape enters the physics world and takes a new size; the controller has its own.
  virtual physics::ColliderHandle Build(physics::PhysicsWorld& world, const physics::Pose& pose, int layer);
  virtual void Reshape(physics::PhysicsWorld& world);
  virtual void Relayer(physics::PhysicsWorld& world, int layer);

 protected:
  Vec3 center_{0};
  bool isTrigger_ = false;

 private:
  physics::ColliderHandle handle_;
  Physics* physics_ = nullptr;  // the service it is registered with, while on
  size_t liveIndex_ = 0;        // place in the service's list of live colliders
};

class BoxCollider : public Collider {
 public:
  static void Describe(Fields<BoxCollider>& f);
  Vec3 size() const { return size_; }  // full size
  void SetSize(Vec3 size);

 protected:
  physics::ShapeDesc Shape() const override;

 private:
  Vec3 size_{1};
};

class SphereCollider : public Collider {
 public:
  static void Describe(Fields<SphereCollider>& f);
  float radius() const { return radius_; }
  void SetRadius(float radius);

 protected:
  physics::ShapeDesc Shape() const override;

 private:
  float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  static void Describe(Fields<CapsuleCollider>& f);
  float radius() const { return radius_; }
  float height() const { return height_; }  // caps included
  int axis() const { return axis_; }        // 0 along X, 1 along Y, 2 along Z
  void SetRadius(float radius);
  void SetHeight(float height);
  void SetAxis(int axis);

 protected:
  physics::ShapeDesc Shape() const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int axis_ = 1;
};

// Makes the first collider of its object a moving body. Without a collider it holds its
// settings until one comes.
class Rigidbody : public Component {
 public:
  static void Describe(Fields<Rigidbody>& f);

  bool isKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);
  float mass() const { return mass_; }
  void SetMass(float kg);
  float drag() const { return drag_; }  // share of speed lost per second, 0..1
  void SetDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  // In the object's own space; none turns the body about its shape's centre.
  std::optional<Vec3> centerOfMass() const { return centerOfMass_; }
  void SetCenterOfMass(Vec3 local);

  Vec3 velocity() const;
  void SetVelocity(Vec3 velocity);
  // Dynamic bodies only.
  void AddForce(Vec3 force, physics::ForceMode mode = physics::ForceMode::Force);

  // The collider it moves; null when it has none.
  Collider* collider() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }

 private:
  friend class Physics;
  friend class Collider;
  physics::BodyDesc Desc() const;
  void Apply();

  bool isKinematic_ = false;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  std::optional<Vec3> centerOfMass_;
  Vec3 velocity_{0};  // held while there is no body
  Collider* collider_ = nullptr;
  physics::BodyHandle body_;
  Physics* physics_ = nullptr;
};

// Which sides of the controller its last move touched.
enum CollisionFlags : uint8_t {
  kCollidedNone = 0,
  kCollidedSides = 1u << 0,
  kCollidedAbove = 1u << 1,
  kCollidedBelow = 1u << 2,
};

// One thing a controller's move ran into, as its object's components hear of it.
struct ControllerHit {
  CharacterController* controller = nullptr;
  Collider* collider = nullptr;
  Vec3 point{0};
  Vec3 normal{0};
  Vec3 moveDirection{0};  // of the whole move, unit length
  float moveLength = 0;
};

// A capsule that moves only when told, sliding along what it meets, with no gravity of its own.
// Triggers meet it and queries find it, as any collider.
class CharacterController : public Collider {
 public:
  static void Describe(Fields<CharacterController>& f);

  float radius() const { return radius_; }
  float height() const { return height_; }
  void SetRadius(float radius);
  void SetHeight(float height);
  float stepOffset() const { return stepOffset_; }
  float slopeLimit() const { return slopeLimit_; }  // degrees from level

  // Moves at once by `motion`, writes the object's position and tells the object's components
  // about each hit. Nothing moves while the component is off.
  uint8_t Move(Vec3 motion);
  Vec3 velocity() const { return velocity_; }  // of the last move
  bool isGrounded() const { return (flags_ & kCollidedBelow) != 0; }
  uint8_t collisionFlags() const { return flags_; }
  // Makes the controller pass through `other` (or meet it again).
  void IgnoreCollision(const Collider& other, bool ignore = true);

 protected:
  physics::ShapeDesc Shape() const override;

 private:
  physics::ColliderHandle Build(physics::PhysicsWorld& world, const physics::Pose& pose, int layer) override;
  void Reshape(physics::PhysicsWorld& world) override;
  void Relayer(physics::PhysicsWorld& world, int layer) override;
  physics::ControllerDesc Desc(const physics::Pose& pose, int layer) const;

  float radius_ = 0.5f;
  float height_ = 2.0f;
  float stepOffset_ = 0.3f;
  float slopeLimit_ = 45.0f;
  float skinWidth_ = 0.02f;
  physics::ControllerHandle controller_;
  Vec3 velocity_{0};
  uint8_t flags_ = kCollidedNone;
  std::vector<ControllerHit> hits_;  // scratch of the move in progress
  // Who hears each hit, reused from move to move; a hit hook that moves the
  // controller again gathers its own.
  std::vector<Ref<Component>> receivers_;
  bool delivering_ = false;
};

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
};

// The physics of one Application: made on first use through app.Service<Physics>().
class Physics {
 public:
  static constexpr const char* kLayersAsset = "physics/collision.layers";

  // Loads the layer names and matrix from kLayersAsset when the assets hold it.
  explicit Physics(Application& app);
  Physics(World& world, AssetCache* assets);
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // The service a component's world uses; null when the world has no application.
  static Physics* Of(const Component& component);

  // Layers. The names go to World::Layers as well, so both agree. A malformed file is an error
  // naming its line, and changes nothing.
  bool LoadLayers(std::string_view path);
  void SetLayersCollide(int a, int b, bool collide) { world_->SetLayersCollide(a, b, collide); }
  bool LayersCollide(int a, int b) const { return world_->LayersCollide(a, b); }

  // Queries, in scene terms. Overlaps fill the caller's buffer in creation order and return the
  // count; rays report the nearest first. Written transforms are seen with no step between.
  using Triggers = physics::Triggers;
  int OverlapSphere(Vec3 center, float radius, uint32_t mask, std::span<Collider*> out,
                    Triggers triggers = Triggers::Include);
  int OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, uint32_t mask, std::span<Collider*> out,
                 Triggers triggers = Triggers::Include);
  std::optional<RaycastHit> Raycast(const physics::Ray& ray, float maxDistance, uint32_t mask,
                                    Triggers triggers = Triggers::Include);
  std::optional<RaycastHit> Linecast(Vec3 from, Vec3 to, uint32_t mask, Triggers triggers = Triggers::Include);
  int RaycastAll(const physics::Ray& ray, float maxDistance, uint32_t mask, std::span<RaycastHit> out,
                 Triggers triggers = Triggers::Include);
  // Sweeps a box; what it starts in is ignored.
  std::optional<RaycastHit> BoxCast(Vec3 center, Vec3 halfExtents, Quat rotation, Vec3 direction, float maxDistance,
                                    uint32_t mask, Triggers triggers = Triggers::Include);

  // Brings every written transform and layer over; queries and steps call it themselves.
  void SyncTransforms();
  // The component behind a handle of the physics world; null for none or a stale one.
  Collider* ColliderOf(physics::ColliderHandle handle) const;

  physics::PhysicsWorld& world() { return *world_; }
  // Poses and layers brought over so far: objects that stand still add nothing.
  int64_t posesPushed() const { return posesPushed_; }

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class CharacterController;

  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void Sync(Collider& collider) { SyncAt(collider.liveIndex_); }
  void SyncAt(size_t index);
  // What the collider's own motion wrote into its transform need not go back to it.
  void Adopt(Collider& collider);
  // Gives the body to the first free collider of its object, or keeps it waiting for one.
  void AttachBody(Rigidbody& body);
  void DetachBody(Rigidbody& body);  // back to waiting
  void Forget(Rigidbody& body);
  void Simulate();
  void DeliverContacts();
  void Deliver(GameObject& object, Collider& other, bool trigger, bool enter);
  void ReadBackBodies();
  std::optional<RaycastHit> ToHit(const std::optional<physics::RayHit>& hit) const;

  World& scene_;
  AssetCache* assets_;
  std::unique_ptr<physics::PhysicsWorld> world_;
  // What the sync compares, side by side so that a scan of objects standing still stays cheap.
  struct Watch {
    const Transform* transform;
    const GameObject* object;
    Collider* collider;
    uint32_t version;  // the transform version last brought over
    int layer;         // the object's layer last brought over
  };
  std::vector<Watch> live_;                       // colliders that are on, in no particular order
  std::vector<Collider*> bySlot_;                 // by handle slot
  std::vector<Rigidbody*> bodies_;                // attached to a collider
  std::vector<Rigidbody*> waitingBodies_;         // on, but their object has no free collider
  std::vector<physics::ContactEvent> events_;     // of the last step, awaiting delivery
  std::vector<physics::ColliderHandle> handles_;  // query scratch
  std::vector<physics::RayHit> rayHits_;          // query scratch
  std::vector<Ref<Component>> receivers_;         // delivery scratch
  int64_t posesPushed_ = 0;
};

}  // namespace engine
