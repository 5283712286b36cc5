#pragma once
// Collision for the game: colliders, a 32 x 32 layer matrix, trigger and collision contacts,
// queries, shovable rigid bodies and the character controller. One PhysicsWorld per Application.
//
// What a caller can rely on:
// - Every setter takes effect at once for queries: a pose written and then queried is seen,
//   with no step between. Setters never report contacts.
// - Step() simulates dynamic bodies, then reports the contacts that began or ended since the
//   last step, once for each pair, sorted by the creation order of the two colliders.
// - Disabling or destroying a collider forgets its pairs: no exit, and switching it on again
//   reports enter again. Moving or parking it away reports exit at the next step.
// - Events are delivered one by one by the caller; IsCurrent() says whether an event still
//   holds after earlier deliveries switched a collider off (drop it if not).
// - Handles know when they are stale: a destroyed collider, body or controller answers false,
//   nullopt or nothing, and never touches freed memory.
// - A collider whose centre lies near the parking position is taken out of collision
//   altogether, so pooled objects parked there cost nothing and meet nothing.
// - Handles are 0-based slots with a generation; a default handle is null.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/bounds.h"
#include "engine/base/math.h"

namespace engine::physics {

inline constexpr int kLayerCount = 32;
using LayerMask = uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
// "Endless" rays stop here: far beyond any level, short enough for float arithmetic.
inline constexpr float kEndlessDistance = 100000.0f;

template <typename Tag>
struct Handle {
  uint32_t slot = 0;
  uint32_t generation = 0;  // 0 is never issued: a default handle is null
  bool IsNull() const { return generation == 0; }
  explicit operator bool() const { return !IsNull(); }
  bool operator==(const Handle&) const = default;
};
using ColliderHandle = Handle<struct ColliderTag>;
using BodyHandle = Handle<struct BodyTag>;
using ControllerHandle = Handle<struct ControllerTag>;

// Where an object's transform puts it: position, rotation and the world (lossy) scale.
struct Pose {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1};
};

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

// Sizes are in the collider's own space, before the pose's scale.
struct ShapeDesc {
  ShapeKind kind = ShapeKind::Box;
  Vec3 center{0};
  Vec3 size{1};         // box: full size along each axis
  float radius = 0.5f;  // sphere and capsule; scaled by the largest scale across the capsule
  float height = 2.0f;  // capsule: full height, caps included
  int axis = 1;         // capsule: 0 along X, 1 along Y, 2 along Z
};

struct ColliderDesc {
  ShapeDesc shape;
  Pose pose;
  int layer = 0;  // 0..31; out-of-range layers are clamped into range
  bool trigger = false;
  bool enabled = true;
  int64_t user = 0;  // the caller's id for whatever owns the collider
};

// A collider without a body is static: it still follows every pose written to it.
enum class BodyKind : uint8_t { Static, Kinematic, Dynamic };
enum class ForceMode : uint8_t { Force, Impulse, VelocityChange };

struct BodyDesc {
  BodyKind kind = BodyKind::Dynamic;
  float mass = 1.0f;          // kg
  float drag = 0.0f;          // share of speed lost per second, 0..1
  float angularDrag = 0.05f;  // share of spin lost per second, 0..1
  bool useGravity = true;
  std::optional<Vec3> centerOfMass;  // in the object's own space; none: the shape's centre
};

struct ContactEvent {
  enum class Phase : uint8_t { Enter, Exit };
  Phase phase = Phase::Enter;
  bool trigger = true;  // false: two solid colliders touching, at least one of them dynamic
  ColliderHandle a, b;  // a was created before b
  int64_t userA = 0, userB = 0;
  // How often each collider had been switched off when the event was made; IsCurrent compares.
  uint32_t switchesA = 0, switchesB = 0;
};

struct RayHit {
  ColliderHandle collider;
  int64_t user = 0;
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
};

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};  // need not be unit length
};

enum class Triggers : uint8_t { Include, Ignore };

struct ControllerDesc {
  Pose pose;  // the object's pose; the capsule sits at position + rotation * center
  Vec3 center{0};
  float radius = 0.5f;
  float height = 2.0f;
  float stepOffset = 0.3f;   // highest ledge climbed without a slope, in units
  float slopeLimit = 45.0f;  // steepest climbable ground, in degrees from level
  float skinWidth = 0.02f;   // gap kept from what it slides along, in units
  int layer = 0;             // its capsule's layer; it collides with what the matrix lets this layer meet
  bool enabled = true;
  int64_t user = 0;
};

// One thing that a controller's move ran into.
struct ControllerHit {
  ColliderHandle collider;
  int64_t user = 0;
  Vec3 point{0};
  Vec3 normal{0};
  Vec3 moveDirection{0};  // of the whole move, unit length
  float moveLength = 0;   // of the whole move
};

struct PhysicsSettings {
  Vec3 gravity{0, -9.81f, 0};
  // Pooled objects wait here; colliders whose centre lies within `parkingReach` of it on every
  // axis leave collision until they are moved out.
  Vec3 parkingPosition{-9999, -9999, -9999};
  float parkingReach = 1000.0f;
};

struct PhysicsStats {
  int colliders = 0;    // alive
  int inCollision = 0;  // enabled and not parked
  int pairs = 0;        // pairs the broad phase handed on at the last step
  int touching = 0;     // pairs touching after the last step
};

struct WorldImpl;

class PhysicsWorld {
 public:
  explicit PhysicsWorld(const PhysicsSettings& settings = {});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Layers: 32 named layers; unnamed ones are "". The matrix starts with every pair colliding.
  void SetLayerName(int layer, std::string_view name);
  std::string_view LayerName(int layer) const;
  int LayerIndex(std::string_view name) const;  // -1 when no layer has the name
  LayerMask MaskOf(std::span<const std::string> names) const;
  void SetLayersCollide(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;
  LayerMask CollisionMask(int layer) const;  // the layers that `layer` meets

  // Colliders.
  ColliderHandle CreateCollider(const ColliderDesc& desc);
  bool DestroyCollider(ColliderHandle collider);  // fires no exit
  bool IsAlive(ColliderHandle collider) const;
  bool SetPose(ColliderHandle collider, const Pose& pose);  // teleports a body too
  bool SetShape(ColliderHandle collider, const ShapeDesc& shape);
  bool SetLayer(ColliderHandle collider, int layer);
  bool SetEnabled(ColliderHandle collider, bool enabled);  // off fires no exit
  bool SetTrigger(ColliderHandle collider, bool trigger);
  bool SetUser(ColliderHandle collider, int64_t user);
  std::optional<ColliderDesc> Describe(ColliderHandle collider) const;  // pose as of the last step or write
  std::optional<Bounds> GetBounds(ColliderHandle collider);
  BodyHandle BodyOf(ColliderHandle collider) const;  // null when static
  BodyKind KindOf(ColliderHandle collider) const;    // Static for stale handles too

  // Rigid bodies: each moves one collider. A dynamic body's pose is read back after Step().
  BodyHandle CreateBody(ColliderHandle collider, const BodyDesc& desc);  // null if it has one
  bool DestroyBody(BodyHandle body);                                     // its collider stays, static
  bool IsAlive(BodyHandle body) const;
  bool SetBodyDesc(BodyHandle body, const BodyDesc& desc);
  std::optional<BodyDesc> DescribeBody(BodyHandle body) const;
  ColliderHandle ColliderOf(BodyHandle body) const;
  std::optional<Pose> BodyPose(BodyHandle body) const;  // the object's pose, not the shape centre's
  bool SetVelocity(BodyHandle body, Vec3 velocity);
  std::optional<Vec3> Velocity(BodyHandle body) const;
  bool AddForce(BodyHandle body, Vec3 force, ForceMode mode = ForceMode::Force);  // dynamic only

  // Character controllers: a capsule moved only by Move() and teleports, with no gravity of its
  // own. Its capsule is an ordinary collider, so triggers meet it and queries find it.
  ControllerHandle CreateController(const ControllerDesc& desc);
  bool DestroyController(ControllerHandle controller);
  bool IsAlive(ControllerHandle controller) const;
  bool SetControllerDesc(ControllerHandle controller, const ControllerDesc& desc);  // teleports
  std::optional<ControllerDesc> DescribeController(ControllerHandle controller) const;
  ColliderHandle ControllerCollider(ControllerHandle controller) const;
  // Collide-and-slide at once against the solid colliders of the layers it meets; returns what
  // it ran into, in order, valid until the next Move. `deltaTime` only sets the velocity.
  std::span<const ControllerHit> Move(ControllerHandle controller, Vec3 displacement, float deltaTime);
  std::optional<Vec3> ControllerVelocity(ControllerHandle controller) const;  // of the last move
  bool IgnoreCollision(ControllerHandle controller, ColliderHandle collider, bool ignore = true);

  // Queries. Results go into the caller's buffer, sorted by creation order (rays: nearest first),
  // and the count is returned; what does not fit is dropped. Once warm, queries allocate nothing.
  int OverlapSphere(Vec3 center, float radius, LayerMask mask, std::span<ColliderHandle> out,
                    Triggers triggers = Triggers::Include);
  int OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, LayerMask mask, std::span<ColliderHandle> out,
                 Triggers triggers = Triggers::Include);
  std::optional<RayHit> Raycast(const Ray& ray, float maxDistance, LayerMask mask,
                                Triggers triggers = Triggers::Include);
  std::optional<RayHit> Linecast(Vec3 from, Vec3 to, LayerMask mask, Triggers triggers = Triggers::Include);
  int RaycastAll(const Ray& ray, float maxDistance, LayerMask mask, std::span<RayHit> out,
                 Triggers triggers = Triggers::Include);
  // Sweeps a box; colliders it overlaps where it starts are ignored.
  std::optional<RayHit> BoxCast(Vec3 center, Vec3 halfExtents, Quat rotation, Vec3 direction, float maxDistance,
                                LayerMask mask, Triggers triggers = Triggers::Include);

  // The physics step: dynamic bodies move, then contacts are found. The events stay valid until
  // the next Step().
  std::span<const ContactEvent> Step(float deltaTime);
  bool IsCurrent(const ContactEvent& event) const;
  PhysicsStats Stats() const;

 private:
  std::unique_ptr<WorldImpl> impl_;
};

}  // namespace engine::physics
