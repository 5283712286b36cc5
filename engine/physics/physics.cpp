/*
 * Ties collider and rigid body components to a physics::PhysicsWorld and runs it from two scene
 * hooks. Registered colliders sit in live_, a packed list for syncing, and in bySlot_, which leads
 * from a handle back to its component. An enabled Rigidbody is in bodies_ once it has a collider
 * and in waitingBodies_ until then. Simulate pushes changed transforms, steps, keeps the events
 * and writes body poses back; DeliverContacts turns those events into component hooks. Queries
 * sync transforms first, so they see moves made since the last step. Character controllers
 * register like other colliders but move through their own Move.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <exception>

#include "engine/assets/asset_cache.h"
#include "engine/base/log.h"
#include "engine/base/text_tree.h"
#include "engine/scene/application.h"
#include "engine/scene/world.h"

namespace engine {

namespace {

physics::Pose PoseOf(const Transform& t) { return {t.position(), t.rotation(), t.lossyScale()}; }

// Contact and hit hooks are the game's code: one that throws is reported and the rest go on.
template <class F>
void Guarded(World& world, const Component& c, const char* what, F&& f) {
  // Success returns from inside the try, so the rest runs just for a failure. The message is
  // copied out because the exception is gone once its handler ends.
  std::string message;
  try {
    f();
    return;
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "unknown exception";
  }
  std::string text =
      std::string(what) + " of " + c.componentClass().name + " on " + c.gameObject().Path() + ": " + message;
  logging::Write(LogType::Exception, text);
  world.callbackFailed.Raise(text);
}

}  // namespace

// ---- service -----------------------------------------------------------------

Physics::Physics(Application& app) : Physics(app.world(), &app.assets()) {
  // The layer file is optional. LoadLayers logs its own errors and changes nothing when it fails,
  // so its result is not needed here.
  if (app.assets().Exists(kLayersAsset)) LoadLayers(kLayersAsset);
}

Physics::Physics(World& world, AssetCache* assets)
    : scene_(world), assets_(assets), world_(std::make_unique<physics::PhysicsWorld>()) {
  for (int i = 0; i < physics::kLayerCount; ++i) world_->SetLayerName(i, scene_.layers().NameOf(i));
  // Both hooks are filed under this, the key the destructor uses to remove them.
  scene_.AddHook(Phase::PhysicsSimulate, this, [this] { Simulate(); });
  scene_.AddHook(Phase::PhysicsContacts, this, [this] { DeliverContacts(); });
}

Physics::~Physics() {
  // The hooks capture this, so they go before anything they use is torn down.
  scene_.RemoveHooks(this);
  // Components that outlive the service let go of it; their handles die with the world.
  for (const Watch& w : live_) {
    // With physics_ null, a later OnDisable or setter on the component does nothing instead of
    // calling into a destroyed service.
    w.collider->physics_ = nullptr;
    w.collider->handle_ = {};
  }
  for (Rigidbody* b : bodies_) {
    b->physics_ = nullptr;
    b->collider_ = nullptr;
    b->body_ = {};
  }
  // Waiting bodies hold no collider or body handle, so the pointer is all there is to clear.
  for (Rigidbody* b : waitingBodies_) b->physics_ = nullptr;
}

// Null for a world without an application; components enabled there stay unregistered and their
// physics calls fall through.
Physics* Physics::Of(const Component& component) {
  World& world = component.world();
  return world.HasApp() ? &world.app().Service<Physics>() : nullptr;
}

// Slots are reused, so the slot alone does not identify a collider. Comparing the whole handle
// turns a stale one into null instead of the slot's new holder.
Collider* Physics::ColliderOf(physics::ColliderHandle handle) const {
  if (!handle || handle.slot >= bySlot_.size()) return nullptr;
  Collider* c = bySlot_[handle.slot];
  return c && c->handle_ == handle ? c : nullptr;
}

void Physics::Register(Collider& c) {
  if (c.physics_) return;
  Transform& t = c.transform();
  const int layer = c.gameObject().layer();
  c.handle_ = c.Build(*world_, PoseOf(t), layer);
  c.physics_ = this;
  c.liveIndex_ = live_.size();
  // The version and layer just given to Build are noted, so the next sync does not push them
  // again.
  live_.push_back({&t, &c.gameObject(), &c, t.version(), layer});
  // Grows to cover the slot: slot 7 with five entries makes it eight long, the gaps null.
  if (bySlot_.size() <= c.handle_.slot) bySlot_.resize(c.handle_.slot + 1, nullptr);
  bySlot_[c.handle_.slot] = &c;
  // A body that waited for a collider on this object takes it.
  for (Rigidbody* b : waitingBodies_) {
    if (&b->gameObject() == &c.gameObject()) {
      // AttachBody may erase from waitingBodies_, which breaks the iteration, so the loop must end
      // right after it.
      AttachBody(*b);
      break;
    }
  }
}

void Physics::Unregister(Collider& c) {
  if (c.physics_ != this) return;
  // Its body goes with it (the world destroys both); the Rigidbody waits for another collider.
  for (Rigidbody* b : bodies_) {
    if (b->collider_ == &c) {
      // Read while the body still exists. AttachBody gives this speed to the body made on the next
      // collider.
      b->velocity_ = b->velocity();
      DetachBody(*b);
      break;
    }
  }
  world_->DestroyCollider(c.handle_);
  bySlot_[c.handle_.slot] = nullptr;
  // Removal by swapping with the last entry keeps live_ packed: when entry 1 of five leaves, entry
  // 4 moves to 1 and its collider's liveIndex_ becomes 1. If c is the last entry, it is copied
  // onto itself and popped.
  live_[c.liveIndex_] = live_.back();
  live_[c.liveIndex_].collider->liveIndex_ = c.liveIndex_;
  live_.pop_back();
  c.handle_ = {};
  // Must be null before the search below, since AttachBody takes colliders whose physics_ is this
  // service and would pick c again.
  c.physics_ = nullptr;
  for (Rigidbody* b : waitingBodies_) {
    if (&b->gameObject() == &c.gameObject()) {
      AttachBody(*b);
      break;
    }
  }
}

// Pushes a pose or layer just when it differs from what the Watch last recorded, so an unmoved
// collider costs two comparisons. posesPushed_ counts layer changes too.
void Physics::SyncAt(size_t index) {
  Watch& w = live_[index];
  if (const uint32_t version = w.transform->version(); version != w.version) {
    w.version = version;
    world_->SetPose(w.collider->handle_, PoseOf(*w.transform));
    ++posesPushed_;
  }
  if (const int layer = w.object->layer(); layer != w.layer) {
    w.layer = layer;
    // Goes through the collider because a controller has to store the layer in its own settings as
    // well.
    w.collider->Relayer(*world_, layer);
    ++posesPushed_;
  }
}

void Physics::SyncTransforms() {
  for (size_t i = 0; i < live_.size(); ++i) SyncAt(i);
}

// Marks the transform's present version as known. Used after a pose has come from the physics
// world, so that the next sync does not send it straight back.
void Physics::Adopt(Collider& c) {
  if (c.physics_ == this) live_[c.liveIndex_].version = c.transform().version();
}

// Moves b into bodies_ when a collider is found and into waitingBodies_ otherwise. Runs when the
// body is enabled and again when a collider on its object comes or goes. b must not be in bodies_
// already.
void Physics::AttachBody(Rigidbody& b) {
  // The first collider of the object that is on and not a controller (which moves itself).
  Collider* target = nullptr;
  for (const auto& component : b.gameObject().components()) {
    auto* c = dynamic_cast<Collider*>(component.get());
    // The Static test passes over a collider that is already Kinematic or Dynamic, the two kinds
    // Rigidbody::Desc asks for.
    if (c && c->physics_ == this && !dynamic_cast<CharacterController*>(c) &&
        world_->KindOf(c->handle_) == physics::BodyKind::Static) {
      target = c;
      break;
    }
  }
  auto waiting = std::find(waitingBodies_.begin(), waitingBodies_.end(), &b);
  if (!target) {
    // A retry can fail again while b is still queued, so it is added just once.
    if (waiting == waitingBodies_.end()) waitingBodies_.push_back(&b);
    return;
  }
  if (waiting != waitingBodies_.end()) waitingBodies_.erase(waiting);
  // Pushes a pending move first, so the body is created where the transform is now.
  Sync(*target);
  b.collider_ = target;
  b.body_ = world_->CreateBody(target->handle_, b.Desc());
  // velocity_ holds what was set before there was a body, or what was saved when the last one
  // went. A kinematic body is not given it.
  if (!b.isKinematic_) world_->SetVelocity(b.body_, b.velocity_);
  bodies_.push_back(&b);
}

void Physics::DetachBody(Rigidbody& b) {
  // A body found in bodies_ is destroyed and queued for another collider; one that was waiting
  // stays in the queue as it is.
  auto it = std::find(bodies_.begin(), bodies_.end(), &b);
  if (it != bodies_.end()) {
    bodies_.erase(it);
    world_->DestroyBody(b.body_);
    waitingBodies_.push_back(&b);
  }
  b.body_ = {};
  b.collider_ = nullptr;
}

void Physics::Forget(Rigidbody& b) {
  DetachBody(b);
  // Must follow DetachBody, which puts b in this queue; otherwise a disabled body would be picked
  // up by the next collider registered on its object.
  waitingBodies_.erase(std::remove(waitingBodies_.begin(), waitingBodies_.end(), &b), waitingBodies_.end());
}

void Physics::Simulate() {
  SyncTransforms();
  const auto events = world_->Step(scene_.clock().physicsStep);
  // Copied because delivery happens in a separate phase, from DeliverContacts.
  events_.assign(events.begin(), events.end());
  ReadBackBodies();
}

void Physics::ReadBackBodies() {
  for (Rigidbody* b : bodies_) {
    // A kinematic body follows its transform, so there is nothing to read back.
    if (b->isKinematic_) continue;
    const auto pose = world_->BodyPose(b->body_);
    if (!pose) continue;
    Transform& t = b->transform();
    // A body at rest gives back the same pose; skipping it leaves the transform untouched.
    if (pose->position == t.position() && pose->rotation == t.rotation()) continue;
    t.SetPositionAndRotation(pose->position, pose->rotation);
    // AttachBody picks a collider on the body's own object, so this is the collider whose
    // transform was just written.
    Adopt(*b->collider_);
  }
}

void Physics::DeliverContacts() {
  // Objects made since the last frame's starts start before they hear of their first contact.
  if (!events_.empty()) scene_.RunPendingStarts();
  // Hooks may query, which never steps, so the batch stays put while it is delivered.
  for (const physics::ContactEvent event : events_) {
    // Checked per event, as are the lookups below, because hooks run for an earlier event may have
    // destroyed a collider named in a later one.
    if (!world_->IsCurrent(event)) continue;
    Collider* a = ColliderOf(event.a);
    Collider* b = ColliderOf(event.b);
    if (!a || !b) continue;
    // Colliders of one body are one thing: a sensor under a body never meets that body.
    if (Rigidbody* body = a->attachedRigidbody(); body && body == b->attachedRigidbody()) continue;
    const bool enter = event.phase == physics::ContactEvent::Phase::Enter;
    // Both sides hear of a contact that held when its delivery began, even if the first side's
    // hooks then destroy their own object.
    Deliver(a->gameObject(), *b, event.trigger, enter);
    Deliver(b->gameObject(), *a, event.trigger, enter);
  }
  // Without this, a contact phase with no step before it would deliver the same batch again.
  events_.clear();
}

void Physics::Deliver(GameObject& object, Collider& other, bool trigger, bool enter) {
  // The other side's hooks may have destroyed this object just before.
  if (!object.IsAlive()) return;
  // Hooks may add or destroy components: walk a snapshot and skip the ones gone since.
  const size_t start = receivers_.size();
  for (const auto& c : object.components())
    if (c->IsAlive()) receivers_.push_back(Ref<Component>(c.get()));
  const char* what =
      trigger ? (enter ? "OnTriggerEnter" : "OnTriggerExit") : (enter ? "OnCollisionEnter" : "OnCollisionExit");
  // Walks by index because receivers_ may grow, and so move, while a hook runs. Entries below
  // start belong to an outer call and are left alone.
  for (size_t i = start; i < receivers_.size(); ++i) {
    Component* c = receivers_[i].Get();
    if (!c) continue;
    Guarded(scene_, *c, what, [&] {
      if (trigger)
        enter ? c->OnTriggerEnter(other) : c->OnTriggerExit(other);
      else
        enter ? c->OnCollisionEnter(other) : c->OnCollisionExit(other);
    });
  }
  receivers_.resize(start);
}

// ---- queries -----------------------------------------------------------------

namespace {
// Packs the handles that have a component into the front of out, keeping their order. The result
// can be smaller than count, since a handle ColliderOf does not know is dropped; n stays at or
// below i, so no slot is overrun.
template <class Handles>
int ToColliders(const Physics& p, const Handles& handles, int count, std::span<Collider*> out) {
  int n = 0;
  for (int i = 0; i < count; ++i)
    if (Collider* c = p.ColliderOf(handles[i])) out[n++] = c;
  return n;
}
}  // namespace

int Physics::OverlapSphere(Vec3 center, float radius, uint32_t mask, std::span<Collider*> out, Triggers triggers) {
  SyncTransforms();
  // handles_ is a scratch buffer that grows and is kept between queries. The span below is cut to
  // out.size(), so with 64 entries left from before and room for 8 in out, the world is offered 8.
  if (handles_.size() < out.size()) handles_.resize(out.size());
  const int count = world_->OverlapSphere(center, radius, mask, std::span(handles_.data(), out.size()), triggers);
  return ToColliders(*this, handles_, count, out);
}

int Physics::OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, uint32_t mask, std::span<Collider*> out,
                        Triggers triggers) {
  SyncTransforms();
  if (handles_.size() < out.size()) handles_.resize(out.size());
  const int count =
      world_->OverlapBox(center, halfExtents, rotation, mask, std::span(handles_.data(), out.size()), triggers);
  return ToColliders(*this, handles_, count, out);
}

// A hit on a collider without a component counts as no hit; nothing behind it is looked for.
std::optional<RaycastHit> Physics::ToHit(const std::optional<physics::RayHit>& hit) const {
  if (!hit) return std::nullopt;
  Collider* c = ColliderOf(hit->collider);
  if (!c) return std::nullopt;
  return RaycastHit{c, hit->point, hit->normal, hit->distance};
}

std::optional<RaycastHit> Physics::Raycast(const physics::Ray& ray, float maxDistance, uint32_t mask,
                                           Triggers triggers) {
  SyncTransforms();
  return ToHit(world_->Raycast(ray, maxDistance, mask, triggers));
}

std::optional<RaycastHit> Physics::Linecast(Vec3 from, Vec3 to, uint32_t mask, Triggers triggers) {
  SyncTransforms();
  return ToHit(world_->Linecast(from, to, mask, triggers));
}

int Physics::RaycastAll(const physics::Ray& ray, float maxDistance, uint32_t mask, std::span<RaycastHit> out,
                        Triggers triggers) {
  SyncTransforms();
  if (rayHits_.size() < out.size()) rayHits_.resize(out.size());
  const int count = world_->RaycastAll(ray, maxDistance, mask, std::span(rayHits_.data(), out.size()), triggers);
  int n = 0;
  // Hits without a component leave no gap in out, and the rest keep the world's order.
  for (int i = 0; i < count; ++i)
    if (auto hit = ToHit(rayHits_[i])) out[n++] = *hit;
  return n;
}

std::optional<RaycastHit> Physics::BoxCast(Vec3 center, Vec3 halfExtents, Quat rotation, Vec3 direction,
                                           float maxDistance, uint32_t mask, Triggers triggers) {
  SyncTransforms();
  return ToHit(world_->BoxCast(center, halfExtents, rotation, direction, maxDistance, mask, triggers));
}

// ---- layers ------------------------------------------------------------------

bool Physics::LoadLayers(std::string_view path) {
  if (!assets_) return false;
  const auto tree = assets_->ReadTree(path);
  if (!tree) return false;
  // Errors are collected so one run reports them together, and nothing is applied until the list
  // is known to be empty.
  std::vector<std::string> errors;
  auto error = [&](const Value& at, const std::string& why) {
    errors.push_back(fmt::format("{}:{}: {}", path, at.line, why));
  };

  // layers: "<index> <name>" a line.
  std::string names[physics::kLayerCount];
  // Starts from the names in use, so layers the file does not mention keep theirs and can still be
  // named under ignore.
  for (int i = 0; i < physics::kLayerCount; ++i) names[i] = scene_.layers().NameOf(i);
  const Value* layers = tree->Find("layers");
  if (!layers || !layers->IsObject()) {
    errors.push_back(fmt::format("{}: layers: missing", path));
  } else {
    for (const auto& [key, value] : layers->members()) {
      int64_t index = -1;
      const auto tokens = text_tree::Tokens(value);
      // A line "5 Water" sets names[5]; "x Water" or "32 Water" fails here, and "5 Deep Water"
      // fails below for having two names.
      if (!ParseInt(key, index) || index < 0 || index >= physics::kLayerCount) {
        error(value, "layers: '" + key + "' is not a layer number from 0 to 31");
      } else if (tokens.size() != 1 || tokens[0].empty()) {
        error(value, "layers: layer " + key + " needs one name");
      } else {
        names[index] = std::string(tokens[0]);
      }
    }
  }
  // Searches the names as the file leaves them, before they are applied. If two layers share a
  // name, the lower number is found.
  auto indexOf = [&names](std::string_view name) {
    for (int i = 0; i < physics::kLayerCount; ++i)
      if (names[i] == name) return i;
    return -1;
  };

  // ignore: "<layer> <layer>..." a line; "*" stands for every layer. Other pairs collide.
  std::vector<std::pair<int, int>> ignored;
  if (const Value* ignore = tree->Find("ignore")) {
    for (const auto& [key, value] : ignore->members()) {
      // Turns one name into layer numbers. An unknown name adds none and records an error, which
      // rejects the whole file.
      auto expand = [&](std::string_view name, std::vector<int>& into) {
        if (name == "*") {
          for (int i = 0; i < physics::kLayerCount; ++i) into.push_back(i);
        } else if (const int i = indexOf(name); i >= 0) {
          into.push_back(i);
        } else {
          error(value, "ignore: no layer named '" + std::string(name) + "'");
        }
      };
      std::vector<int> left, right;
      expand(key, left);
      const auto tokens = text_tree::Tokens(value);
      if (tokens.empty()) error(value, "ignore: layer " + key + " names no other layer");
      for (std::string_view t : tokens) expand(t, right);
      // Pairs each layer on the left with each on the right: a key A with the value "B C" gives
      // A-B and A-C, and "*" against one layer gives a pair for each layer number.
      for (int a : left)
        for (int b : right) ignored.emplace_back(a, b);
    }
  }
  for (const auto& [key, value] : tree->members())
    if (key != "layers" && key != "ignore") error(value, "unknown section '" + key + "'");

  if (!errors.empty()) {
    for (const auto& e : errors) LogError("{}", e);
    return false;
  }
  for (int i = 0; i < physics::kLayerCount; ++i) {
    scene_.layers().SetName(i, names[i]);
    world_->SetLayerName(i, names[i]);
    // Pairs are set back to colliding first, so those ignored by an earlier load do not linger.
    // Starting j at i takes each pair once and includes a layer with itself.
    for (int j = i; j < physics::kLayerCount; ++j) world_->SetLayersCollide(i, j, true);
  }
  for (const auto& [a, b] : ignored) world_->SetLayersCollide(a, b, false);
  return true;
}

// ---- colliders ---------------------------------------------------------------

ENGINE_REGISTER_COMPONENT(BoxCollider, "BoxCollider");
ENGINE_REGISTER_COMPONENT(SphereCollider, "SphereCollider");
ENGINE_REGISTER_COMPONENT(CapsuleCollider, "CapsuleCollider");
ENGINE_REGISTER_COMPONENT(CharacterController, "CharacterController");
ENGINE_REGISTER_COMPONENT(Rigidbody, "Rigidbody");

void Collider::Describe(Fields<Collider>& f) {
  f.Base<Component>();
  f.Add("center", &Collider::center_);
  f.Add("isTrigger", &Collider::isTrigger_);
}

int Collider::layer() const { return gameObject().layer(); }
const std::string& Collider::tag() const { return gameObject().tag(); }

void Collider::SetCenter(Vec3 center) {
  center_ = center;
  ShapeChanged();
}

// The flag is kept even when unregistered, as Build reads it on the next enable.
void Collider::SetTrigger(bool trigger) {
  isTrigger_ = trigger;
  if (physics_) physics_->world().SetTrigger(handle_, trigger);
}

// The shape setters end here. While unregistered there is nothing to update, because Build asks
// for Shape() when the collider is enabled.
void Collider::ShapeChanged() {
  if (physics_) Reshape(physics_->world());
}

// Called by Register, which stores the handle returned. CharacterController has its own version
// that makes a controller instead.
physics::ColliderHandle Collider::Build(physics::PhysicsWorld& world, const physics::Pose& pose, int layer) {
  physics::ColliderDesc d;
  d.shape = Shape();
  d.pose = pose;
  d.layer = layer;
  d.trigger = isTrigger_;
  return world.CreateCollider(d);
}

void Collider::Reshape(physics::PhysicsWorld& world) { world.SetShape(handle_, Shape()); }
void Collider::Relayer(physics::PhysicsWorld& world, int layer) { world.SetLayer(handle_, layer); }

// Climbs from the collider's own object to the root and returns the nearest enabled Rigidbody; a
// disabled one is passed over and the climb goes on.
Rigidbody* Collider::attachedRigidbody() const {
  for (const GameObject* o = &gameObject(); o;
       o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
    if (auto* b = o->GetComponent<Rigidbody>(); b && b->IsActiveAndEnabled()) return b;
  }
  return nullptr;
}

Bounds Collider::bounds() const {
  if (!physics_) return {};
  // Pushes a pending move, so the bounds match the transform as it is now. An unregistered
  // collider gets default bounds above.
  physics_->Sync(const_cast<Collider&>(*this));
  return physics_->world().GetBounds(handle_).value_or(Bounds{});
}

void Collider::OnEnable() {
  if (Physics* p = Physics::Of(*this)) p->Register(*this);
}
void Collider::OnDisable() {
  if (physics_) physics_->Unregister(*this);
}
// May follow an OnDisable that has already run; physics_ is null by then, so the second call does
// nothing.
void Collider::OnDestroy() { OnDisable(); }

void BoxCollider::Describe(Fields<BoxCollider>& f) {
  f.Base<Collider>();
  f.Add("size", &BoxCollider::size_);
}
void BoxCollider::SetSize(Vec3 size) {
  size_ = size;
  ShapeChanged();
}
physics::ShapeDesc BoxCollider::Shape() const {
  return {.kind = physics::ShapeKind::Box, .center = center(), .size = size_};
}

void SphereCollider::Describe(Fields<SphereCollider>& f) {
  f.Base<Collider>();
  f.Add("radius", &SphereCollider::radius_);
}
void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}
physics::ShapeDesc SphereCollider::Shape() const {
  return {.kind = physics::ShapeKind::Sphere, .center = center(), .radius = radius_};
}

void CapsuleCollider::Describe(Fields<CapsuleCollider>& f) {
  f.Base<Collider>();
  f.Add("radius", &CapsuleCollider::radius_);
  f.Add("height", &CapsuleCollider::height_);
  f.Add("axis", &CapsuleCollider::axis_);
}
void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}
void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  ShapeChanged();
}
void CapsuleCollider::SetAxis(int axis) {
  // Out of range values go to the nearest axis: -1 becomes 0 and 5 becomes 2.
  axis_ = std::clamp(axis, 0, 2);
  ShapeChanged();
}
// Clamped again because axis_ is also a described field, which can be filled without going through
// SetAxis.
physics::ShapeDesc CapsuleCollider::Shape() const {
  return {.kind = physics::ShapeKind::Capsule,
          .center = center(),
          .radius = radius_,
          .height = height_,
          .axis = std::clamp(axis_, 0, 2)};
}

// ---- rigid body --------------------------------------------------------------

void Rigidbody::Describe(Fields<Rigidbody>& f) {
  f.Base<Component>();
  f.Add("isKinematic", &Rigidbody::isKinematic_);
  f.Add("mass", &Rigidbody::mass_);
  f.Add("drag", &Rigidbody::drag_);
  f.Add("angularDrag", &Rigidbody::angularDrag_);
  f.Add("useGravity", &Rigidbody::useGravity_);
}

physics::BodyDesc Rigidbody::Desc() const {
  physics::BodyDesc d;
  d.kind = isKinematic_ ? physics::BodyKind::Kinematic : physics::BodyKind::Dynamic;
  d.mass = mass_;
  d.drag = drag_;
  d.angularDrag = angularDrag_;
  d.useGravity = useGravity_;
  d.centerOfMass = centerOfMass_;
  return d;
}

// Sends the full description after a setter changes one field. With no body yet the fields just
// wait, and AttachBody reads them through Desc.
void Rigidbody::Apply() {
  if (physics_ && body_) physics_->world().SetBodyDesc(body_, Desc());
}

void Rigidbody::SetKinematic(bool kinematic) {
  isKinematic_ = kinematic;
  Apply();
}
void Rigidbody::SetCenterOfMass(Vec3 local) {
  centerOfMass_ = local;
  Apply();
}
void Rigidbody::SetMass(float kg) {
  mass_ = kg;
  Apply();
}
void Rigidbody::SetDrag(float drag) {
  drag_ = drag;
  Apply();
}
void Rigidbody::SetUseGravity(bool use) {
  useGravity_ = use;
  Apply();
}

// While a body exists the world's figure is the true one; velocity_ stands in when there is none.
Vec3 Rigidbody::velocity() const {
  if (physics_ && body_) return physics_->world().Velocity(body_).value_or(Vec3(0));
  return velocity_;
}

void Rigidbody::SetVelocity(Vec3 velocity) {
  // Remembered as well as sent, so a velocity set before a collider arrives reaches the body
  // AttachBody makes.
  velocity_ = velocity;
  if (physics_ && body_) physics_->world().SetVelocity(body_, velocity);
}

// Unlike a velocity, a force given while there is no body is dropped, not kept for later.
void Rigidbody::AddForce(Vec3 force, physics::ForceMode mode) {
  if (physics_ && body_) physics_->world().AddForce(body_, force, mode);
}

Collider* Rigidbody::collider() const { return collider_; }

void Rigidbody::OnEnable() {
  // Stays set while the body waits for a collider, which is why the calls above test body_ too.
  physics_ = Physics::Of(*this);
  if (physics_) physics_->AttachBody(*this);
}

void Rigidbody::OnDisable() {
  if (!physics_) return;
  // Saved before Forget destroys the body, so enabling the component again resumes at this speed.
  velocity_ = velocity();
  physics_->Forget(*this);
  physics_ = nullptr;
}

// ---- character controller ----------------------------------------------------

void CharacterController::Describe(Fields<CharacterController>& f) {
  // Takes the fields of Component, not Collider, so isTrigger is not offered for a controller and
  // center is added by hand.
  f.Base<Component>();
  // center_ is a member of Collider, so the plain member pointer has Collider's type; the cast
  // makes it one of CharacterController.
  f.Add("center", static_cast<Vec3 CharacterController::*>(&CharacterController::center_));
  f.Add("radius", &CharacterController::radius_);
  f.Add("height", &CharacterController::height_);
  f.Add("stepOffset", &CharacterController::stepOffset_);
  f.Add("slopeLimit", &CharacterController::slopeLimit_);
  f.Add("skinWidth", &CharacterController::skinWidth_);
}

void CharacterController::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}
void CharacterController::SetHeight(float height) {
  height_ = height;
  ShapeChanged();
}

physics::ShapeDesc CharacterController::Shape() const {
  return {.kind = physics::ShapeKind::Capsule, .center = center(), .radius = radius_, .height = height_, .axis = 1};
}

physics::ControllerDesc CharacterController::Desc(const physics::Pose& pose, int layer) const {
  physics::ControllerDesc d;
  d.pose = pose;
  d.center = center();
  d.radius = radius_;
  d.height = height_;
  d.stepOffset = stepOffset_;
  d.slopeLimit = slopeLimit_;
  d.skinWidth = skinWidth_;
  d.layer = layer;
  return d;
}

physics::ColliderHandle CharacterController::Build(physics::PhysicsWorld& world, const physics::Pose& pose, int layer) {
  // Two handles are kept: controller_ for moves and settings, and the capsule's collider handle,
  // returned for Register, through which contacts and queries find this component.
  controller_ = world.CreateController(Desc(pose, layer));
  return world.ControllerCollider(controller_);
}

void CharacterController::Reshape(physics::PhysicsWorld& world) {
  // SetControllerDesc replaces the whole description, so the pose and layer the world holds are
  // read back and passed in again.
  const auto now = world.DescribeController(controller_);
  if (now) world.SetControllerDesc(controller_, Desc(now->pose, now->layer));
}

// What the controller meets follows its layer, which its own settings hold.
void CharacterController::Relayer(physics::PhysicsWorld& world, int layer) {
  const auto now = world.DescribeController(controller_);
  if (now) world.SetControllerDesc(controller_, Desc(now->pose, layer));
}

// Moves the capsule through the world, copies the result to the transform, then calls the
// OnControllerHit hooks. Returns the sides touched, or kCollidedNone without moving when the
// controller is not registered. Hooks may call Move again, so the shared buffers are used as
// stacks.
uint8_t CharacterController::Move(Vec3 motion) {
  if (!physics_) return kCollidedNone;
  Physics& p = *physics_;
  // Teleports and everything else written this frame count before the move.
  p.SyncTransforms();
  // found views the world's own hit list, which the next Move clears. The hits are therefore
  // copied to hits_ before a hook runs.
  const auto found = p.world().Move(controller_, motion, world().clock().DeltaTime());
  velocity_ = p.world().ControllerVelocity(controller_).value_or(Vec3(0));
  const physics::Pose pose = p.world().DescribeController(controller_)->pose;
  transform().SetPosition(pose.position);
  p.Adopt(*this);

  // Which part of the capsule each hit touched: below the lower cap's centre is ground.
  const Vec3 capsuleCenter = pose.position + pose.rotation * center();
  // Distance from the capsule's centre to the centre of either cap. Height 2 and radius 0.5 give
  // 0.5: with the centre at y 1, a hit under 0.49 is below, over 1.51 is above, and the rest are
  // sides. A radius larger than half the height gives 0.
  const float reach = std::max(0.0f, height_ * 0.5f - radius_);
  constexpr float kCapSlack = 0.01f;  // units; a graze at the cap's edge still counts as a side
  flags_ = kCollidedNone;
  const size_t start = hits_.size();  // a hit hook may move the controller again
  for (const auto& h : found) {
    if (h.point.y < capsuleCenter.y - reach - kCapSlack)
      flags_ |= kCollidedBelow;
    else if (h.point.y > capsuleCenter.y + reach + kCapSlack)
      flags_ |= kCollidedAbove;
    else
      flags_ |= kCollidedSides;
    // A hit without a component still counts in flags_ but reaches no hook.
    if (Collider* other = p.ColliderOf(h.collider))
      hits_.push_back({this, other, h.point, h.normal, h.moveDirection, h.moveLength});
  }
  // A nested Move overwrites flags_, so this call's answer is kept apart.
  const uint8_t result = flags_;
  const Ref<GameObject> self(&gameObject());
  std::vector<Ref<Component>> nested;
  // The outermost call reuses receivers_; a nested one gets its own list, since clearing the
  // shared one would pull it from under the outer loop.
  std::vector<Ref<Component>>& receivers = delivering_ ? nested : receivers_;
  const bool outermost = !delivering_;
  delivering_ = true;
  for (size_t i = start; i < hits_.size() && self; ++i) {
    // A copy, because a nested Move may grow hits_ and move its storage while the hook still holds
    // the reference.
    const ControllerHit hit = hits_[i];
    // Gathered anew for each hit, so a component added by one hook hears of the next hit.
    receivers.clear();
    for (const auto& c : gameObject().components())
      if (c->IsAlive()) receivers.emplace_back(c.get());
    for (const auto& r : receivers)
      if (Component* c = r.Get()) Guarded(world(), *c, "OnControllerHit", [&] { c->OnControllerHit(hit); });
  }
  if (outermost) {
    delivering_ = false;
    receivers_.clear();
  }
  // Drops this call's hits and leaves those of an outer call, which lie below start.
  hits_.resize(start);
  return result;
}

void CharacterController::IgnoreCollision(const Collider& other, bool ignore) {
  // Needs both sides registered, otherwise nothing is recorded. The ignore list belongs to the
  // controller in the physics world, so enabling this component again, which builds a new
  // controller, starts with an empty list.
  if (physics_ && other.handle()) physics_->world().IgnoreCollision(controller_, other.handle(), ignore);
}

}  // namespace engine
