/*
 * Owns the objects and templates of a world and drives the live ones a frame at a time. Frame
 * advances the clock, then runs input, loads, physics, starts, frame steps, routines, late steps
 * and drawing hooks in a fixed order. Destroying an object runs its hooks at once but only moves
 * its memory to a doomed list, freed at the end of the frame, so raw pointers held by a pass in
 * progress stay readable. For the same reason step, hook and routine entries are marked during a
 * pass and swept later. Component hooks go through Guard, which reports an exception and carries
 * on.
 */
#include "engine/scene/world.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <functional>
#include <map>

#include "engine/assets/asset_cache.h"
#include "engine/base/log.h"

namespace engine {

// ---- layers ------------------------------------------------------------------

Layers::Layers() {
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
}

int Layers::IndexOf(std::string_view name) const {
  // Unnamed slots such as 3 hold an empty string and would otherwise match an empty name.
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (names_[i] == name) return i;
  return -1;
}

const std::string& Layers::NameOf(int index) const {
  static const std::string kNone;
  return index >= 0 && index < 32 ? names_[index] : kNone;
}

void Layers::SetName(int index, std::string name) {
  if (index >= 0 && index < 32) names_[index] = std::move(name);
}

namespace {
template <class Names>
uint32_t MaskOf(const Layers& layers, const Names& names) {
  // Unknown names add no bit and an empty list gives 0. With the names set above, {"Water", "UI"}
  // sets bits 4 and 5, which is 48.
  uint32_t mask = 0;
  for (std::string_view n : names) {
    const int i = layers.IndexOf(n);
    if (i >= 0) mask |= 1u << i;
  }
  return mask;
}
}  // namespace

uint32_t Layers::Mask(std::initializer_list<std::string_view> names) const { return MaskOf(*this, names); }
uint32_t Layers::Mask(std::span<const std::string> names) const { return MaskOf(*this, names); }

// ---- world -------------------------------------------------------------------

World::World(Application* app) : app_(app) {}

World::~World() {
  DestroyAll();
  // Templates are never live: no hooks, just memory.
  for (auto& t : templates_) t->destroyed_ = true;
  templates_.clear();
}

Application& World::app() const {
  if (!app_) throw std::logic_error("this world has no application");
  return *app_;
}

// Makes an object with its Transform but places it nowhere: for a live object the caller must add
// it to a parent or the roots and then update its activity. Serials only grow, and CloneLifeless
// relies on that to recover the order of creation.
GameObject* World::NewObject(std::string name, bool isTemplate) {
  auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject* raw = object.get();
  raw->serial_ = nextSerial_++;
  raw->isTemplate_ = isTemplate;
  auto transform = ClassOf<Transform>("Transform").create();
  transform->object_ = raw;
  transform->class_ = &ClassOf<Transform>();
  transform->serial_ = raw->serial_;
  raw->transform_ = static_cast<Transform*>(transform.get());
  raw->components_.push_back(std::move(transform));
  (isTemplate ? templates_ : objects_).push_back(std::move(object));
  return raw;
}

GameObject* World::CreateObject(std::string name, GameObject* parent) {
  GameObject* object = NewObject(std::move(name), false);
  if (parent && !parent->isTemplate_ && !parent->destroyed_) {
    object->transform_->parent_ = parent->transform_;
    parent->transform_->children_.push_back(object->transform_);
    object->transform_->MarkDirty();
    object->UpdateActiveInHierarchy(parent->activeInHierarchy_);
  } else {
    AddRoot(object);
    object->UpdateActiveInHierarchy(true);
  }
  return object;
}

GameObject* World::CreateTemplate(std::string name) { return NewObject(std::move(name), true); }

void World::DestroyTemplate(GameObject* root) {
  if (!root || !root->isTemplate_) return;
  std::vector<GameObject*> all;
  std::function<void(GameObject*)> collect = [&](GameObject* o) {
    all.push_back(o);
    for (Transform* child : o->transform_->children_) collect(&child->gameObject());
  };
  collect(root);
  // A root inside a larger tree must leave its parent's list, or the parent would keep a pointer
  // to memory that is soon freed.
  if (Transform* parent = root->transform_->parent_) {
    auto& siblings = parent->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), root->transform_), siblings.end());
  }
  for (GameObject* o : all) {
    o->destroyed_ = true;
    for (auto& c : o->components_) {
      c->destroyed_ = true;
      c->Invalidate();
    }
    o->Invalidate();
    auto it = std::find_if(templates_.begin(), templates_.end(), [o](const auto& p) { return p.get() == o; });
    if (it != templates_.end()) {
      // Templates sit in one flat list, each child as its own entry, so every object of the tree
      // is moved out singly. The memory lasts until FreeDestroyed.
      doomedObjects_.push_back(std::move(*it));
      templates_.erase(it);
    }
  }
}

void World::AddRoot(GameObject* object) {
  if (object->isTemplate_) return;
  roots_.push_back(object);
}

void World::RemoveRoot(GameObject* object) {
  auto it = std::find(roots_.begin(), roots_.end(), object);
  if (it != roots_.end()) roots_.erase(it);
}

void World::KeepAcrossScenes(GameObject* object) {
  if (!object || object->isTemplate_) return;
  Transform* root = object->transform_->root();
  // The flag goes on the present root and so covers its whole tree; LandSceneLoads looks at
  // nothing but roots. If the object later moves under another root, that root's flag counts.
  root->gameObject().persistent_ = true;
}

bool World::IsKeptAcrossScenes(const GameObject* object) const {
  if (!object) return false;
  return object->transform_->root()->gameObject().persistent_;
}

namespace {
// The clone of one source tree, before any of its hooks has run.
GameObject* CloneTree(World& world, const GameObject& source, CopyContext& ctx,
                      std::vector<std::pair<const Component*, Component*>>& pairs,
                      GameObject* (*make)(World&, const std::string&)) {
  GameObject* copy = make(world, source.name());
  copy->SetLayer(source.layer());
  copy->SetTag(source.tag());
  ctx.remap[&source] = copy;
  ctx.remap[&source.transform()] = &copy->transform();
  pairs.emplace_back(&source.transform(), &copy->transform());
  for (const auto& component : source.components()) {
    if (component.get() == &source.transform() || !component->componentClass().create) continue;
    Component* c = copy->AddComponent(component->componentClass());  // not live yet: no hooks
    c->SetEnabled(component->enabled());
    ctx.remap[component.get()] = c;
    pairs.emplace_back(component.get(), c);
  }
  for (Transform* child : source.transform().children()) {
    GameObject* childCopy = CloneTree(world, child->gameObject(), ctx, pairs, make);
    childCopy->transform().SetParent(&copy->transform(), false);
  }
  return copy;
}
}  // namespace

GameObject* World::Instantiate(const GameObject& source, GameObject* parent) {
  // Uses the source's local pose as the copy's local pose, so under a parent it lands relative to
  // that parent, unlike the overload that takes a world pose.
  return InstantiateLocal(source, source.transform().localPosition(), source.transform().localRotation(), parent);
}

std::vector<GameObject*> World::CloneLifeless(const std::vector<const GameObject*>& sources) {
  // Build the copies as templates first, so that no hook runs before every field
  // and inner reference of the whole group is set.
  CopyContext ctx;
  std::vector<std::pair<const Component*, Component*>> pairs;
  std::vector<GameObject*> copies;
  // All sources share one context, so that a reference from one scene root to another can lead to
  // the copied root, not the template.
  for (const GameObject* source : sources)
    copies.push_back(CloneTree(*this, *source, ctx, pairs,
                               [](World& w, const std::string& name) { return w.CreateTemplate(name); }));
  // Only now does every source object have its counterpart, so a reference to something later in
  // the tree can be translated.
  for (const auto& [from, to] : pairs) from->componentClass().fields->Copy(from, to, ctx);
  // Each copied object keeps its source's own active switch; then all move from
  // the template list to the live objects, in the order they were made.
  std::vector<GameObject*> made;
  for (const auto& [from, to] : ctx.remap) {
    auto* src = dynamic_cast<const GameObject*>(from);
    if (!src) continue;
    auto* copy = static_cast<GameObject*>(to);
    copy->activeSelf_ = src->activeSelf_;
    made.push_back(copy);
  }
  // The map is keyed by address and says nothing of creation order; sorting by serial restores it,
  // which keeps objects_, and with it StateHash, in the same order on each run.
  std::sort(made.begin(), made.end(), [](GameObject* a, GameObject* b) { return a->serial_ < b->serial_; });
  for (GameObject* o : made) {
    auto it = std::find_if(templates_.begin(), templates_.end(), [o](const auto& p) { return p.get() == o; });
    // From here the objects are live but in no world hierarchy and without hooks; the caller has
    // to place and activate them.
    o->isTemplate_ = false;
    objects_.push_back(std::move(*it));
    templates_.erase(it);
  }
  return copies;
}

void World::BringToLife(GameObject* copy, GameObject* parent) {
  copy->transform_->MarkDirty();
  if (parent && !parent->isTemplate_ && !parent->destroyed_) {
    copy->transform_->parent_ = parent->transform_;
    parent->transform_->children_.push_back(copy->transform_);
    copy->transform_->MarkDirty();
    // Activation comes last because it is what sets off the creation and enable hooks, which may
    // look at the parent and the pose.
    copy->UpdateActiveInHierarchy(parent->activeInHierarchy_);
  } else {
    AddRoot(copy);
    copy->UpdateActiveInHierarchy(true);
  }
}

GameObject* World::Instantiate(const GameObject& source, Vec3 position, Quat rotation, GameObject* parent) {
  // The pose is in the world: under a parent it becomes the matching local pose.
  if (parent && !parent->isTemplate_ && !parent->destroyed_) {
    // With a parent at (10, 0, 0) scaled by 2 and not rotated, a world position of (14, 0, 0)
    // becomes the local (2, 0, 0). The source's scale is taken as it is.
    position = parent->transform_->InverseTransformPoint(position);
    rotation = glm::inverse(parent->transform_->rotation()) * rotation;
  }
  return InstantiateLocal(source, position, rotation, parent);
}

GameObject* World::InstantiateLocal(const GameObject& source, Vec3 position, Quat rotation, GameObject* parent) {
  GameObject* copy = CloneLifeless({&source}).front();
  // Only the top object is renamed, "Zombie" becoming "Zombie(Clone)". Name and pose are set
  // before BringToLife, so creation hooks see them final.
  copy->SetName(source.name() + "(Clone)");
  copy->transform_->localPosition_ = position;
  copy->transform_->localRotation_ = rotation;
  BringToLife(copy, parent);
  return copy;
}

std::vector<GameObject*> World::InstantiateScene(const std::vector<const GameObject*>& roots) {
  std::vector<GameObject*> copies = CloneLifeless(roots);
  // Every root joins the world before any hook runs, so that creation hooks can
  // find the other objects of the scene.
  for (GameObject* copy : copies) {
    copy->transform_->MarkDirty();
    AddRoot(copy);
  }
  // A hook of one root may destroy a later one. Its memory lasts until FreeDestroyed, so the flag
  // can still be read, and the returned list may hold such objects.
  for (GameObject* copy : copies)
    if (!copy->destroyed_) copy->UpdateActiveInHierarchy(true);
  return copies;
}

void World::Destroy(GameObject* object) {
  if (!object || object->destroyed_) return;
  if (object->isTemplate_) {
    LogError("a template cannot be destroyed: {}", object->name());
    return;
  }
  DestroyObject(object);
}

void World::Destroy(Component* component) {
  if (!component || component->destroyed_) return;
  if (component == component->object_->transform_) {
    LogError("the transform of {} cannot be destroyed alone", component->object_->Path());
    return;
  }
  DestroyComponent(component, false);
}

void World::Destroy(GameObject* object, float seconds) {
  if (!object) return;
  if (seconds <= 0) {
    Destroy(object);
    return;
  }
  // Counted on the scaled clock, so the wait stands still while timeScale is 0. The Ref lets the
  // object go sooner by other means.
  timedDestroys_.push_back({Ref<GameObject>(object), clock_.time + seconds});
}

void World::DestroyComponent(Component* c, bool withObject) {
  if (c->destroyed_) return;
  // Set before any hook, so that a hook destroying the same component again returns at once.
  c->destroyed_ = true;
  RunDisable(c);
  if (c->created_) Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
  StopRoutinesOf(c);
  c->Invalidate();
  // The step lists hold raw pointers to this component, which CompactSteps must drop before the
  // memory goes.
  stepsDirty_ = true;
  if (withObject) return;  // the object's own list goes with it
  auto& list = c->object_->components_;
  auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
  if (it != list.end()) {
    // Moved, not freed: the component may be running one of its own hooks right now.
    doomedComponents_.push_back(std::move(*it));
    list.erase(it);
  }
}

// For an active Zombie with a child Body the order is: Zombie's disable hooks, Body's disable
// hooks, Body's destroy hooks, Zombie's destroy hooks. An object that is not active skips the
// disable part.
void World::DestroyObject(GameObject* object) {
  if (object->destroyed_) return;
  object->destroyed_ = true;
  // Disable hooks first, as for a deactivation; then the children go; then this
  // object's destroy hooks.
  if (object->activeInHierarchy_) {
    // Cleared before the hooks, so that none of them can enable a component or start a routine on
    // this object again.
    object->activeInHierarchy_ = false;
    for (auto& c : object->components_) {
      RunDisable(c.get());
      StopRoutinesOf(c.get());
    }
  }
  // A copy, because each child removes itself from the original list.
  const std::vector<Transform*> children = object->transform_->children_;
  for (Transform* child : children) DestroyObject(&child->gameObject());
  for (auto& c : object->components_) DestroyComponent(c.get(), true);
  // Leave the hierarchy.
  if (object->transform_->parent_) {
    auto& siblings = object->transform_->parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), object->transform_), siblings.end());
    object->transform_->parent_ = nullptr;
  } else {
    RemoveRoot(object);
  }
  object->transform_->children_.clear();
  object->Invalidate();
  auto it = std::find_if(objects_.begin(), objects_.end(), [object](const auto& p) { return p.get() == object; });
  if (it != objects_.end()) {
    doomedObjects_.push_back(std::move(*it));
    objects_.erase(it);
  }
}

void World::DestroyAll() {
  destroyingAll_ = true;
  while (!roots_.empty()) DestroyObject(roots_.back());
  // Objects created by destroy hooks, or never placed.
  while (!objects_.empty()) DestroyObject(objects_.back().get());
  for (auto& entry : routines_)
    if (entry->handle) entry->handle.destroy();
  routines_.clear();
  startQueue_.clear();
  physicsSteps_.clear();
  frameSteps_.clear();
  lateSteps_.clear();
  doomedComponents_.clear();
  doomedObjects_.clear();
  destroyingAll_ = false;
}

uint64_t World::StateHash() const {
  uint64_t h = 1469598103934665603ULL;
  auto mix = [&h](const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Xor, then multiply, for each byte, so the result depends on the order of the objects as well
    // as their contents.
    for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ULL;
  };
  auto mixInt = [&mix](int64_t v) { mix(&v, sizeof v); };
  mixInt(clock_.frame);
  for (const auto& object : objects_) {
    mix(object->name_.data(), object->name_.size());
    mixInt(object->activeSelf_ ? 1 : 0);
    mixInt(object->layer_);
    mixInt(static_cast<int64_t>(object->components_.size()));
    const Vec3 p = object->transform_->position();
    const Quat q = object->transform_->rotation();
    // Rounded to thousandths, so 1.2341 and 1.2344 both give 1234 and tiny float differences
    // mostly vanish. Values that fall on either side of a rounding edge still differ.
    for (float v : {p.x, p.y, p.z}) mixInt(math::ToInt64(std::round(static_cast<double>(v) * 1000.0)));
    for (float v : {q.w, q.x, q.y, q.z}) mixInt(math::ToInt64(std::round(static_cast<double>(v) * 1000.0)));
  }
  return h;
}

// ---- finding -----------------------------------------------------------------

namespace {
GameObject* FindActiveByName(GameObject* object, std::string_view name) {
  if (!object->activeInHierarchy()) return nullptr;
  if (object->name() == name) return object;
  for (Transform* child : object->transform().children())
    if (GameObject* found = FindActiveByName(&child->gameObject(), name)) return found;
  return nullptr;
}
void CollectWithTag(GameObject* object, std::string_view tag, std::vector<GameObject*>& out) {
  if (!object->activeInHierarchy()) return;
  if (object->CompareTag(tag)) out.push_back(object);
  for (Transform* child : object->transform().children()) CollectWithTag(&child->gameObject(), tag, out);
}
}  // namespace

GameObject* World::Find(std::string_view nameOrPath) const {
  if (nameOrPath.empty()) return nullptr;
  if (nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
  const size_t slash = nameOrPath.find('/');
  // Without an inner slash the name is sought at any depth, so "/Main" is not limited to roots.
  // With one, "Cameras/Main" matches "Cameras" against roots only, and this branch does not ask
  // whether the root is active.
  if (slash == std::string_view::npos) {
    for (GameObject* root : roots_)
      if (GameObject* found = FindActiveByName(root, nameOrPath)) return found;
    return nullptr;
  }
  const std::string_view rootName = nameOrPath.substr(0, slash);
  for (GameObject* root : roots_) {
    if (root->name() != rootName) continue;
    // Several roots may share a name; if this one lacks the child, the next is tried.
    if (GameObject* found = root->FindChild(nameOrPath.substr(slash + 1))) return found;
  }
  return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  std::vector<GameObject*> all = FindAllWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (GameObject* root : roots_) CollectWithTag(root, tag, out);
  return out;
}

// ---- hooks -------------------------------------------------------------------

void World::ReportFailure(const Component* component, const char* what, const std::string& message) {
  std::string text = std::string("exception in ") + what;
  if (component) {
    text += " of " + component->componentClass().name;
    if (component->object_) text += " on " + component->object_->Path();
  }
  text += ": " + message;
  logging::Write(LogType::Exception, text);
  callbackFailed.Raise(text);
}

template <class F>
void World::Guard(const Component* component, const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    ReportFailure(component, what, e.what());
  } catch (...) {
    ReportFailure(component, what, "unknown exception");
  }
}

void World::RunCreate(Component* c) {
  if (c->created_ || c->destroyed_) return;
  // Set first, so the hook runs at most once even if it throws or leads back here.
  c->created_ = true;
  Guard(c, "OnCreate", [c] { c->OnCreate(); });
}

void World::RunEnable(Component* c) {
  if (c->live_ || c->destroyed_ || !c->enabled_ || !c->object_->activeInHierarchy_) return;
  if (c == c->object_->transform_) return;
  // Set before the hook, so that a component disabling itself in OnEnable still gets its
  // OnDisable.
  c->live_ = true;
  Guard(c, "OnEnable", [c] { c->OnEnable(); });
  QueueStart(c);
}

void World::RunDisable(Component* c) {
  if (!c->live_) return;
  c->live_ = false;
  Guard(c, "OnDisable", [c] { c->OnDisable(); });
}

void World::QueueStart(Component* c) {
  // OnStart comes once in a component's life, however often it is disabled and enabled again.
  if (c->started_ || c->startQueued_) return;
  c->startQueued_ = true;
  startQueue_.push_back(c);
}

void World::InsertStep(std::vector<StepEntry>& list, Component* c) {
  // Lower class order first, then age: with serials 5 and 9 of the same order in the list, serial
  // 7 goes between them.
  const StepEntry entry{c, c->class_->order, c->serial_};
  auto at = std::upper_bound(list.begin(), list.end(), entry, [](const StepEntry& a, const StepEntry& b) {
    return a.order != b.order ? a.order < b.order : a.serial < b.serial;
  });
  list.insert(at, entry);
}

// Components enter the step lists only here, so none steps before its OnStart. After 64 rounds the
// rest waits for the next frame, which stops starts that keep making new objects from hanging the
// game.
void World::RunStarts() {
  // Starts may make objects whose starts are due before the first frame step too.
  for (int round = 0; round < 64 && !startQueue_.empty(); ++round) {
    std::vector<Component*> queue;
    // Swapped out because OnStart may add to startQueue_ while this round runs.
    queue.swap(startQueue_);
    for (Component* c : queue) {
      // Cleared even for those skipped below, or enabling them again could not queue them.
      c->startQueued_ = false;
      if (c->destroyed_ || c->started_ || !c->live_) continue;  // a disabled one starts when enabled again
      c->started_ = true;
      Guard(c, "OnStart", [c] { c->OnStart(); });
      if (c->destroyed_) continue;
      const uint32_t steps = c->class_->steps;
      if (steps & kStepPhysics) InsertStep(physicsSteps_, c);
      if (steps & kStepFrame) InsertStep(frameSteps_, c);
      if (steps & kStepLate) InsertStep(lateSteps_, c);
    }
  }
}

void World::RunSteps(std::vector<StepEntry>& list, uint32_t step) {
  // Entries are only added by RunStarts, so the list does not grow under us.
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = list[i].component;
    // Destroyed components stay in the list until CompactSteps; disabled ones stay too and are
    // passed over until they are enabled.
    if (c->destroyed_ || !c->live_) continue;
    switch (step) {
      case kStepPhysics: Guard(c, "OnPhysicsStep", [c] { c->OnPhysicsStep(); }); break;
      case kStepFrame: Guard(c, "OnFrame", [c] { c->OnFrame(); }); break;
      case kStepLate: Guard(c, "OnLateFrame", [c] { c->OnLateFrame(); }); break;
      default: break;
    }
  }
}

void World::AddHook(Phase phase, const void* owner, Hook hook, int order) {
  auto& list = hooks_[static_cast<int>(phase)];
  HookEntry entry{owner, order, nextHookSerial_++, std::move(hook)};
  auto at = std::upper_bound(list.begin(), list.end(), entry, [](const HookEntry& a, const HookEntry& b) {
    return a.order != b.order ? a.order < b.order : a.serial < b.serial;
  });
  list.insert(at, std::move(entry));
}

void World::RemoveHooks(const void* owner) {
  // Only emptied, since this may be called from inside RunHooks, which erases the empty entries
  // after its pass.
  for (auto& list : hooks_)
    for (auto& h : list)
      if (h.owner == owner) h.hook = nullptr;
}

void World::RunHooks(Phase phase) {
  auto& list = hooks_[static_cast<int>(phase)];
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i].hook) continue;
    // A copy, because the hook may remove itself or add others and so move the list while it runs.
    const Hook hook = list[i].hook;
    try {
      hook();
    } catch (const std::exception& e) {
      ReportFailure(nullptr, "a frame hook", e.what());
    }
  }
  std::erase_if(list, [](const HookEntry& h) { return !h.hook; });
}

// ---- routines ----------------------------------------------------------------

RoutineId World::StartRoutine(Routine routine, std::string name) {
  return StartRoutineFor(nullptr, std::move(name), std::move(routine));
}

RoutineId World::StartRoutineFor(Component* owner, std::string name, Routine routine) {
  // Release hands over the coroutine frame; from here it belongs to this function until the entry
  // takes it, so the refusal below has to destroy it.
  Routine::Handle handle = routine.Release();
  if (!handle) return {};
  if (owner && (!owner->IsAlive() || !owner->object_->activeInHierarchy_)) {
    LogError("a routine cannot start on the inactive object {}", owner->object_->Path());
    handle.destroy();
    return {};
  }
  auto entry = std::make_unique<RoutineEntry>();
  entry->handle = handle;
  entry->owner = Ref<Component>(owner);
  entry->owned = owner != nullptr;
  entry->name = std::move(name);
  entry->id = nextRoutineId_++;
  if (owner) ++owner->routines_;
  RoutineEntry& e = *entry;
  routines_.push_back(std::move(entry));
  const uint64_t id = e.id;
  // Runs at once up to its first wait. `e` stays put: entries are held by pointer.
  ResumeRoutine(e);
  return RoutineId(id);
}

bool World::IsRoutineRunning(RoutineId id) const {
  for (const auto& e : routines_)
    if (e->id == id.value() && !e->finished) return true;
  return false;
}

bool World::RoutineReady(const RoutineEntry& e) const {
  const RoutineWait& wait = e.handle.promise().wait;
  // A wait set in frame 10 is first looked at in frame 11, even one of zero seconds.
  if (clock_.frame <= e.waitFrame) return false;  // every wait lasts at least a frame
  switch (wait.kind) {
    case RoutineWait::Kind::None:
    case RoutineWait::Kind::Frame: return true;
    case RoutineWait::Kind::ScaledSeconds: return clock_.time >= wait.until;
    case RoutineWait::Kind::RealSeconds: return clock_.realTime >= wait.until;
    // A missing predicate or operation counts as met, so that the routine cannot hang.
    case RoutineWait::Kind::Predicate: return !wait.predicate || wait.predicate();
    case RoutineWait::Kind::Operation: return !wait.operation || wait.operation->IsDone();
    case RoutineWait::Kind::Routine: return !IsRoutineRunning(RoutineId(wait.routine));
  }
  return true;
}

void World::FinishRoutine(RoutineEntry& e) {
  if (e.finished) return;
  e.finished = true;
  if (Component* owner = e.owner.Get()) --owner->routines_;
}

void World::ReleaseRoutineFrame(RoutineEntry& e) {
  // A routine that is running (it stopped itself, or destroyed its owner) keeps
  // its frame until it next suspends.
  if (!e.handle || std::find(resuming_.begin(), resuming_.end(), &e) != resuming_.end()) return;
  e.handle.destroy();
  // An empty handle on a finished entry tells RunRoutines that it can be erased.
  e.handle = {};
}

bool World::ResumeRoutine(RoutineEntry& e) {
  e.handle.promise().wait = {};
  // A stack, because a routine may start another, which runs at once, before this one suspends.
  resuming_.push_back(&e);
  e.handle.resume();
  resuming_.pop_back();
  auto& promise = e.handle.promise();
  if (promise.exception) {
    try {
      std::rethrow_exception(promise.exception);
    } catch (const std::exception& ex) {
      ReportFailure(e.owner.Get(), "a routine", ex.what());
    } catch (...) {
      ReportFailure(e.owner.Get(), "a routine", "unknown exception");
    }
    promise.exception = nullptr;
    FinishRoutine(e);
  }
  if (e.handle.done()) FinishRoutine(e);
  // True as well if the routine stopped itself while it ran; ReleaseRoutineFrame left the frame
  // alone then and can destroy it now that `e` is off the stack.
  if (e.finished) {
    ReleaseRoutineFrame(e);
    return false;
  }
  RoutineWait& wait = promise.wait;
  // Deadlines count from the moment of suspending: a wait of 2 seconds begun at time 5 ends at 7.
  if (wait.kind == RoutineWait::Kind::ScaledSeconds) wait.until = clock_.time + wait.seconds;
  if (wait.kind == RoutineWait::Kind::RealSeconds) wait.until = clock_.realTime + wait.seconds;
  e.waitFrame = clock_.frame;
  return true;
}

void World::RunRoutines() {
  // Routines started during this pass have already run to their first wait.
  const size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    // By index and through the pointer, because a resumed routine may start others and make the
    // vector grow.
    RoutineEntry& e = *routines_[i];
    if (e.finished || !e.handle) continue;
    if (e.owned) {
      Component* owner = e.owner.Get();
      // An inactive object ends its routines for good; they do not resume later. Disabling only
      // the component leaves them running.
      if (!owner || !owner->object_->activeInHierarchy_) {
        FinishRoutine(e);
        ReleaseRoutineFrame(e);
        continue;
      }
    }
    if (!RoutineReady(e)) continue;
    ResumeRoutine(e);
  }
  std::erase_if(routines_, [](const auto& e) { return e->finished && !e->handle; });
}

void World::StopRoutine(uint64_t id) {
  for (auto& e : routines_) {
    if (e->id != id || e->finished) continue;
    FinishRoutine(*e);
    ReleaseRoutineFrame(*e);
    return;
  }
}

void World::StopRoutine(Component* owner, std::string_view name) {
  if (!owner || owner->routines_ == 0) return;
  for (auto& e : routines_) {
    if (e->finished || !e->owned || e->owner.Get() != owner || e->name != name) continue;
    FinishRoutine(*e);
    ReleaseRoutineFrame(*e);
  }
}

void World::StopRoutinesOf(Component* owner) {
  if (!owner || owner->routines_ == 0) return;
  for (auto& e : routines_) {
    if (e->finished || !e->owned || e->owner.Get() != owner) continue;
    FinishRoutine(*e);
    ReleaseRoutineFrame(*e);
  }
  owner->routines_ = 0;
}

// ---- the frame ---------------------------------------------------------------

void World::Frame(float realSeconds) {
  // A long stall counts only as maxFrameTime, in real time too. With a limit of 0.1 and a
  // timeScale of 0.5, a 3-second stall adds 0.1 to realTime and 0.05 to time.
  clock_.realFrameTime = std::clamp(realSeconds, 0.0f, clock_.maxFrameTime);
  clock_.frameTime = clock_.realFrameTime * std::max(0.0f, clock_.timeScale);
  clock_.time += clock_.frameTime;
  clock_.realTime += clock_.realFrameTime;
  ++clock_.frame;

  RunHooks(Phase::Input);
  if (assets_) assets_->Pump(clock_.frame);
  // Before physics and starts, so that a scene landing now gets its OnStart calls in this same
  // frame.
  LandSceneLoads();
  // Before the starts: a component started in this frame has its first physics step in a later
  // one.
  PhysicsSteps();
  RunStarts();
  RunSteps(frameSteps_, kStepFrame);
  RunRoutines();
  RunTimedDestroys();
  RunHooks(Phase::Routines);
  RunHooks(Phase::Animation);
  RunHooks(Phase::Constraints);
  RunSteps(lateSteps_, kStepLate);
  RunHooks(Phase::Cameras);
  RunHooks(Phase::Draw);
  RunHooks(Phase::EndOfFrame);
  // Has to come before FreeDestroyed, since it reads destroyed_ through pointers to the doomed
  // components.
  CompactSteps();
  FreeDestroyed();
}

void World::PhysicsSteps() {
  const double step = clock_.physicsStep;
  if (step <= 0) return;
  // Scaled time is saved up and spent in whole steps: with a step of 0.02 and 0.05 saved, two
  // steps run and 0.01 stays for the next frame.
  physicsAccumulator_ += clock_.frameTime;
  int steps = 0;
  // A small tolerance, so that a frame of exactly one step always makes one.
  while (physicsAccumulator_ + 1e-7 >= step) {
    if (steps == clock_.maxStepsPerFrame) {
      physicsAccumulator_ = 0;  // too far behind: drop the rest rather than spiral
      break;
    }
    physicsAccumulator_ -= step;
    ++steps;
    clock_.inPhysicsStep = true;
    clock_.physicsTime += step;
    RunSteps(physicsSteps_, kStepPhysics);
    RunHooks(Phase::PhysicsSimulate);
    RunHooks(Phase::PhysicsContacts);
    clock_.inPhysicsStep = false;
  }
  // The tolerance may let a step take slightly more than was saved.
  if (physicsAccumulator_ < 0) physicsAccumulator_ = 0;
}

void World::RunTimedDestroys() {
  if (timedDestroys_.empty()) return;
  // Taken out first, because destroy hooks may schedule further timed destroys.
  std::vector<Ref<GameObject>> due;
  std::erase_if(timedDestroys_, [&](const TimedDestroy& t) {
    if (!t.object) return true;
    if (clock_.time < t.at) return false;
    due.push_back(t.object);
    return true;
  });
  // An earlier one in the list may have taken this one with it, as a parent does its child.
  for (auto& o : due)
    if (GameObject* g = o.Get()) Destroy(g);
}

bool World::LoadFirstScene(const std::string& name) {
  sceneName_ = name;
  if (!sceneBuilder_) return false;
  // Builds at once and removes nothing, unlike a scene load, and raises no sceneLoaded here.
  return sceneBuilder_(*this, name);
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(const std::string& name) {
  auto load = std::make_shared<SceneLoad>();
  load->name_ = name;
  // Lands two frames on, whatever the time scale, so that runs repeat.
  load->dueFrame_ = clock_.frame + 2;
  sceneLoads_.push_back(load);
  return load;
}

void World::LandSceneLoads() {
  if (sceneLoads_.empty()) return;
  // Taken out first, since a hook or handler may ask for another load meanwhile.
  std::vector<std::shared_ptr<SceneLoad>> due;
  std::erase_if(sceneLoads_, [&](const auto& load) {
    if (load->dueFrame_ > clock_.frame) return false;
    due.push_back(load);
    return true;
  });
  for (auto& load : due) {
    // Everything not kept across scenes goes, roots last made first.
    std::vector<GameObject*> doomed;
    for (GameObject* root : roots_)
      if (!root->persistent_) doomed.push_back(root);
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) DestroyObject(*it);
    sceneName_ = load->name_;
    // The old scene is gone by now, so a failed build leaves just the kept objects and whatever
    // the hooks made.
    load->succeeded_ = sceneBuilder_ ? sceneBuilder_(*this, load->name_) : false;
    if (!load->succeeded_) LogError("scene could not be loaded: {}", load->name_);
    // Set on failure too, so that waiting code goes on; succeeded_ tells the two apart, while the
    // notice below goes out either way.
    load->done_ = true;
    // A handler that throws ends only itself, as any other callback does.
    Guard(nullptr, "the scene-loaded notice", [&] { sceneLoaded.Raise(load->name_); });
  }
}

void World::SendPause(bool paused) {
  // Refs, because one handler may destroy a component that is still to be told.
  std::vector<Ref<Component>> live;
  for (const auto& o : objects_)
    for (const auto& c : o->components_)
      if (c->live_) live.emplace_back(c.get());
  for (auto& ref : live)
    if (Component* c = ref.Get()) Guard(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
}

void World::SendQuit() {
  std::vector<Ref<Component>> live;
  for (const auto& o : objects_)
    for (const auto& c : o->components_)
      if (c->created_ && !c->destroyed_) live.emplace_back(c.get());
  for (auto& ref : live)
    if (Component* c = ref.Get()) Guard(c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
}

void World::CompactSteps() {
  if (!stepsDirty_) return;
  auto dead = [](const StepEntry& e) { return e.component->destroyed_; };
  std::erase_if(physicsSteps_, dead);
  std::erase_if(frameSteps_, dead);
  std::erase_if(lateSteps_, dead);
  std::erase_if(startQueue_, [](Component* c) { return c->destroyed_; });
  stepsDirty_ = false;
}

void World::FreeDestroyed() {
  // From here on raw pointers to anything destroyed during the frame are invalid.
  doomedComponents_.clear();
  doomedObjects_.clear();
}

}  // namespace engine
