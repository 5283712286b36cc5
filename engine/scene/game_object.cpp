/*
 * Keeps the table of component classes by name, switches objects on and off, and holds the
 * transform tree. A change of active flag or of parent first marks the affected subtree, then asks
 * the world to run the hooks object by object, parents before children. Transforms store local
 * poses; the world matrix is worked out on demand, cached, and made stale down the tree by each
 * setter. Hooks run inside these calls and may change the very objects being walked, so the loops
 * work on copies and test the flags again at each step.
 */
#include "engine/scene/game_object.h"

#include <cxxabi.h>
#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "engine/base/log.h"
#include "engine/base/scratch.h"
#include "engine/scene/world.h"

namespace engine {

// ---- component classes -------------------------------------------------------

namespace {
// The map is a function static because classes register from static initialisers in other source
// files, which may run before a namespace-level map here would exist. std::less<> lets find() take
// a string_view without building a string.
std::map<std::string, const ComponentClass*, std::less<>>& Registry() {
  static std::map<std::string, const ComponentClass*, std::less<>> registry;
  return registry;
}
}  // namespace

namespace detail {
void RegisterComponentClass(const ComponentClass* cls) {
  // emplace keeps the first entry, so a second class with the same name is logged and stays out of
  // the table. Registering the same record again is silent.
  auto [it, added] = Registry().emplace(cls->name, cls);
  if (!added && it->second != cls) LogError("two component classes are named {}", cls->name);
}
std::string ReadableTypeName(const char* mangled) {
  int status = 0;
  // The demangler returns a malloc'd buffer, so it is released with free, which also accepts the
  // null of a failed call. On failure the mangled name is used as it is.
  char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && readable ? readable : mangled;
  std::free(readable);
  return name;
}
}  // namespace detail

const ComponentClass* FindComponentClass(std::string_view name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : it->second;
}

std::vector<const ComponentClass*> AllComponentClasses() {
  std::vector<const ComponentClass*> all;
  for (const auto& [name, cls] : Registry()) all.push_back(cls);
  return all;
}

// ---- component ---------------------------------------------------------------

Component::~Component() = default;

Transform& Component::transform() const { return *object_->transform_; }
World& Component::world() const { return *object_->world_; }
Application& Component::app() const { return object_->world_->app(); }

void Component::Describe(Fields<Component>& f) { f.AddAuthored("enabled", &Component::enabled_); }

// The flag is stored before any hook runs, so a hook that reads enabled() sees the new value, and
// a nested call with that value returns at once.
void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // A component still under construction has no object yet; in that case, and on templates or
  // destroyed components, only the flag changes.
  if (!object_ || object_->isTemplate_ || destroyed_) return;
  if (enabled)
    object_->world_->RunEnable(this);
  else
    object_->world_->RunDisable(this);
}

// Differs from enabled(): a component whose flag is true on an inactive object gives false here.
bool Component::IsActiveAndEnabled() const { return live_; }

// Needs object_, which AddComponent sets only after construction, so a component's constructor
// cannot start routines.
RoutineId Component::StartRoutine(std::string name, Routine routine) {
  return object_->world_->StartRoutineFor(this, std::move(name), std::move(routine));
}

void Component::StopRoutine(std::string_view name) { object_->world_->StopRoutine(this, name); }
void Component::StopRoutine(RoutineId id) { object_->world_->StopRoutine(id.value()); }
void Component::StopAllRoutines() { object_->world_->StopRoutinesOf(this); }

// False means that the class has no method of that name; it says nothing about how the called
// method fared.
bool Component::Call(std::string_view method, const Value& argument) {
  const FieldList::Method* m = class_->fields->FindMethod(method);
  if (!m) return false;
  m->call(this, argument);
  return true;
}

// ---- game object -------------------------------------------------------------

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() {
  // Components go before the object (the transform last: others may ask for it).
  while (components_.size() > 1) components_.pop_back();
  // At most the transform is left by now. Clearing the full list in one go would leave the order
  // of destruction to the library.
  components_.clear();
}

std::string GameObject::Path() const {
  std::string path = name_;
  for (const Transform* t = transform_->parent(); t; t = t->parent()) path = t->gameObject().name_ + "/" + path;
  return path;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  if (isTemplate_) return;
  const Transform* parent = transform_->parent();
  // Under an inactive parent the effective state stays false, so no hook runs now; the stored flag
  // takes effect when the parent is next activated.
  UpdateActiveInHierarchy(parent ? parent->gameObject().activeInHierarchy_ : true);
}

void GameObject::SetLayerRecursively(int layer) {
  layer_ = layer;
  for (Transform* child : transform_->children()) child->gameObject().SetLayerRecursively(layer);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  // The whole subtree takes its new state before any hook runs, so a parent's OnCreate
  // or OnEnable finds its children already active (GetComponentsInChildren sees them).
  Scratch<std::pair<GameObject*, bool>> changed;
  MarkActiveInHierarchy(parentActive, *changed);
  for (const auto& [object, active] : *changed) {
    // An earlier hook may have destroyed the object or flipped it back already.
    if (object->destroyed_ || object->activeInHierarchy_ != active) continue;
    object->RunActivationHooks(active);
  }
}

void GameObject::MarkActiveInHierarchy(bool parentActive, std::vector<std::pair<GameObject*, bool>>& changed) {
  if (isTemplate_ || destroyed_) return;
  const bool active = parentActive && activeSelf_;
  // A child's state depends only on its parent's state and its own flag, so an unchanged object
  // means an unchanged subtree. Activating P with children A (flag on) and B (flag off) records P
  // and A and stops at B.
  if (active == activeInHierarchy_) return;
  activeInHierarchy_ = active;
  changed.emplace_back(this, active);
  for (Transform* child : transform_->children()) child->gameObject().MarkActiveInHierarchy(active, changed);
}

void GameObject::RunActivationHooks(bool active) {
  // Hooks may add or remove components: walk a copy, skip the dead.
  Scratch<Component*> components;
  for (auto& c : components_) components->push_back(c.get());
  for (Component* c : *components) {
    // If a hook flips the object back, the nested call has already done its own pass, so the rest
    // of this one is dropped. The copy holds plain pointers, so a component destroyed by a hook
    // must stay allocated until the walk ends.
    if (c->destroyed_ || activeInHierarchy_ != active) continue;
    if (active) {
      world_->RunCreate(c);
      world_->RunEnable(c);
    } else {
      world_->RunDisable(c);
      // Comes after RunDisable so that routines started from OnDisable are stopped too.
      world_->StopRoutinesOf(c);
    }
  }
}

Component* GameObject::AddComponent(const ComponentClass& cls) {
  if (!cls.create) {
    LogError("the component class {} cannot be made (it is abstract)", cls.name);
    return nullptr;
  }
  if (destroyed_) return nullptr;
  std::unique_ptr<Component> component = cls.create();
  Component* c = component.get();
  c->object_ = this;
  c->class_ = &cls;
  c->serial_ = world_->nextSerial_++;
  // The component joins the list before its hooks run, so GetComponent finds it from inside its
  // own OnCreate. On an inactive object the hooks wait for RunActivationHooks.
  components_.push_back(std::move(component));
  if (activeInHierarchy_) {
    world_->RunCreate(c);
    world_->RunEnable(c);
  }
  return c;
}

GameObject* GameObject::FindChild(std::string_view path) const {
  if (path.empty()) return const_cast<GameObject*>(this);
  Transform* t = transform_->Find(path);
  return t ? &t->gameObject() : nullptr;
}

bool GameObject::SendMessage(std::string_view method, const Value& argument) {
  bool any = false;
  // A called method may destroy other components, so the targets are held as Refs and looked up
  // again before each call. Components added meanwhile are not called.
  std::vector<Ref<Component>> targets;
  for (auto& c : components_) targets.emplace_back(c.get());
  for (auto& ref : targets) {
    Component* c = ref.Get();
    if (!c) continue;
    if (c->Call(method, argument)) any = true;
  }
  return any;
}

// ---- transform ---------------------------------------------------------------

ENGINE_REGISTER_COMPONENT(Transform, "Transform");

void Transform::Describe(Fields<Transform>& f) {
  f.Add("position", &Transform::localPosition_);
  f.Add("rotation", &Transform::localRotation_);
  f.Add("scale", &Transform::localScale_);
}

namespace {
// Every change of a local pose takes the next stamp, so a stamp is newer than
// every one taken before it, wherever in the world that was.
std::atomic<uint32_t> g_poseStamp{1};
}  // namespace

void Transform::MarkDirty() {
  // The stamp moves on even when the transform is already dirty; otherwise two changes with no
  // matrix read between them would look like one to version(). Relaxed order is enough, as only
  // the uniqueness of the number matters.
  stamp_ = g_poseStamp.fetch_add(1, std::memory_order_relaxed) + 1;
  // A dirty transform's descendants are dirty already: only working out a world
  // pose clears the flag, and it clears the ancestors' on the way. So the walk
  // stops at the first child that is, and an animated skeleton, whose bones are
  // set root first, costs one step a bone rather than one a bone and descendant.
  if (dirty_) return;
  dirty_ = true;
  for (Transform* child : children_)
    if (!child->dirty_) child->MarkDirty();
}

uint32_t Transform::version() const {
  // The newest stamp on the way to the root: a change here or on any ancestor
  // moves it on, and it never comes back to a value seen before.
  uint32_t newest = stamp_;
  // With stamps 5 here and 9 on the parent the version is 9. Moving under a parent with stamp 3
  // does not take it back, because SetParent ends in MarkDirty and gives this transform a newer
  // stamp than both.
  for (const Transform* t = parent_; t; t = t->parent_) newest = std::max(newest, t->stamp_);
  return newest;
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(Quat q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkDirty();
}
void Transform::SetLocalPose(Vec3 position, Quat rotation) {
  localPosition_ = position;
  localRotation_ = glm::normalize(rotation);
  MarkDirty();
}

const Mat4& Transform::LocalToWorld() const {
  if (dirty_) {
    const Mat4 local = math::TRS(localPosition_, localRotation_, localScale_);
    // The recursion cleans the ancestors first, which keeps the rule MarkDirty relies on: a clean
    // transform has only clean ancestors. Although const, this writes the caches up the chain.
    localToWorld_ = parent_ ? parent_->LocalToWorld() * local : local;
    dirty_ = false;
  }
  return localToWorld_;
}

Vec3 Transform::position() const { return Vec3(LocalToWorld()[3]); }

// Multiplies the local rotations instead of reading the matrix, whose axes also carry scale. The
// parent goes on the left: 30 degrees under a parent turned 90 about the same axis gives 120.
Quat Transform::rotation() const {
  Quat q = localRotation_;
  for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
  return q;
}

// A product per axis that ignores rotation, so it is exact only while the axes line up. Under a
// parent scaled (2,1,1), a child turned 90 degrees about z is really stretched along its own y,
// yet this returns (2,1,1).
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (const Transform* t = parent_; t; t = t->parent_) s *= t->localScale_;
  return s;
}

void Transform::SetPosition(Vec3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkDirty();
}

void Transform::SetRotation(Quat q) {
  // World rotation is parent * local, so local is inverse(parent) * world: a target of 120 degrees
  // under a parent at 90 stores 30.
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  MarkDirty();
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  if (parent_) {
    localPosition_ = parent_->InverseTransformPoint(p);
    localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
  } else {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
  }
  MarkDirty();
}

void Transform::SetForward(Vec3 direction) { SetRotation(math::LookRotation(direction, math::Up(), rotation())); }

void Transform::Translate(Vec3 delta, bool worldSpace) {
  SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(Vec3 eulerDegrees, bool worldSpace) {
  const Quat r = math::Euler(eulerDegrees);
  // Multiplying on the left turns about the world's axes, on the right about the object's own.
  if (worldSpace)
    SetRotation(r * rotation());
  else
    SetLocalRotation(localRotation_ * r);
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
  const Quat r = math::AngleAxis(degrees, axis);
  // Turns the offset from the pivot, then adds the pivot back. With the pivot at (1,0,0), a
  // position of (3,0,0) and 180 degrees about y, the offset (2,0,0) becomes (-2,0,0) and the
  // result is (-1,0,0).
  SetPositionAndRotation(point + r * (position() - point), r * rotation());
}

void Transform::LookAt(Vec3 target, Vec3 up) { SetRotation(math::LookRotation(target - position(), up, rotation())); }

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// A transform counts as its own child here; SetParent relies on that to refuse an object as its
// own parent.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

size_t Transform::siblingIndex() const {
  if (!parent_) {
    const auto& roots = gameObject().world_->roots_;
    return static_cast<size_t>(std::find(roots.begin(), roots.end(), &gameObject()) - roots.begin());
  }
  const auto& siblings = parent_->children_;
  return static_cast<size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(size_t index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  // The index counts positions after the removal and is clamped to the end. In A B C, moving A to
  // 1 gives B A C.
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(std::min(index, siblings.size())), this);
}

Transform* Transform::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (Transform* child : children_) {
    if (child->gameObject().name() != head) continue;
    if (slash == std::string_view::npos) return child;
    // Siblings may share a name, so a failed search below one match goes on to the next: "A/B" is
    // found even if only the second A has a B.
    if (Transform* found = child->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  GameObject& self = gameObject();
  if (parent == parent_ || self.destroyed_) return;
  if (parent && (parent->IsChildOf(*this) || parent->gameObject().destroyed_)) {
    LogError("{} cannot be put under its own child {}", self.Path(), parent->gameObject().Path());
    return;
  }
  if (parent && parent->gameObject().isTemplate_ != self.isTemplate_) {
    LogError("{} cannot be put under {}: templates and live objects do not mix", self.Path(),
             parent->gameObject().Path());
    return;
  }
  // The world pose must be read before the links change, since these calls walk up through
  // parent_.
  const Vec3 worldPosition = position();
  const Quat worldRotation = rotation();
  const Vec3 worldScale = lossyScale();
  // An object moved out to the root stays in the set it was in.
  const bool wasKept = !self.isTemplate_ && root()->gameObject().persistent_;
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  } else {
    self.world_->RemoveRoot(&self);
  }
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
    // The flag counts on roots only, so a child gives it up; when moved out again it takes the
    // flag of the root it leaves.
    self.persistent_ = false;
  } else {
    self.world_->AddRoot(&self);
    self.persistent_ = wasKept;
  }
  if (worldPositionStays) {
    if (parent) {
      localPosition_ = parent->InverseTransformPoint(worldPosition);
      localRotation_ = glm::normalize(glm::inverse(parent->rotation()) * worldRotation);
      const Vec3 parentScale = parent->lossyScale();
      // Divides per axis: world scale 6 under a parent scale of 2 stores 3. A parent axis of 0
      // stores 0 instead of dividing by zero, and the old scale on that axis is lost.
      localScale_ = Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                         parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                         parentScale.z != 0 ? worldScale.z / parentScale.z : 0);
    } else {
      localPosition_ = worldPosition;
      localRotation_ = worldRotation;
      localScale_ = worldScale;
    }
  }
  // Needed even if the local pose was kept, because the cached matrices here and below were worked
  // out under the old parent.
  MarkDirty();
  // Comes last because it runs hooks, which must find the lists, the pose and the persistent flag
  // already settled.
  if (!self.isTemplate_) self.UpdateActiveInHierarchy(parent ? parent->gameObject().activeInHierarchy_ : true);
}

}  // namespace engine
