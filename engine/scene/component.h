#pragma once
// Components: the behaviour on scene objects. The world calls their hooks:
//
//   OnCreate     once, when the object is first active (after all authored fields
//                and inner references of a template copy are set)
//   OnEnable     each time the component becomes enabled on an active object
//   OnStart      once, before its first frame step, physics step or contact
//   OnPhysicsStep, OnFrame, OnLateFrame   the steps, by class order, then by creation
//   OnDisable    each time it stops being enabled and active (also through a parent)
//   OnDestroy    once, when it or its object is destroyed (only if created)
//
// A class overrides only the steps it uses; the world never calls the others.
// Classes made by name register beside their definition with
// ENGINE_REGISTER_COMPONENT(Class, "Name").
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/base/fields.h"
#include "engine/base/ref.h"
#include "engine/scene/object_fields.h"
#include "engine/scene/routine.h"

namespace engine {

class Application;
class Collider;
class GameObject;
class Transform;
class World;
struct ControllerHit;

enum StepFlags : uint32_t {
  kStepNone = 0,
  kStepPhysics = 1u << 0,
  kStepFrame = 1u << 1,
  kStepLate = 1u << 2,
};

class Component;

struct ComponentClass {
  std::string name;
  std::type_index type;
  std::function<std::unique_ptr<Component>()> create;
  const FieldList* fields = nullptr;
  uint32_t steps = kStepNone;
  int order = 0;  // frame-step order; lower runs first
};

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  World& world() const;
  Application& app() const;
  const ComponentClass& componentClass() const { return *class_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // Routines owned by this component (see routine.h).
  RoutineId StartRoutine(Routine routine) { return StartRoutine(std::string(), std::move(routine)); }
  RoutineId StartRoutine(std::string name, Routine routine);
  void StopRoutine(std::string_view name);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  // Calls a method registered with Fields::Method on this component.
  bool Call(std::string_view method, const Value& argument = {});

  static void Describe(Fields<Component>& f);

  // Hooks the physics layer calls on every component of both objects.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(Collider& /*other*/) {}
  virtual void OnCollisionExit(Collider& /*other*/) {}
  virtual void OnControllerHit(const ControllerHit& /*hit*/) {}
  // Application notices, sent to every live component.
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  // The hooks; only the world calls them.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnPhysicsStep() {}
  virtual void OnFrame() {}
  virtual void OnLateFrame() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class World;
  GameObject* object_ = nullptr;
  const ComponentClass* class_ = nullptr;
  uint64_t serial_ = 0;  // creation order, for step order
  bool enabled_ = true;
  bool created_ = false;  // OnCreate has run
  bool live_ = false;     // enabled and active: OnEnable has run, OnDisable not yet
  bool startQueued_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  int routines_ = 0;  // live routines owned, so deactivation can skip the search
};

namespace detail {
template <class F>
struct DescribeOwner;
template <class X>
struct DescribeOwner<void (*)(Fields<X>&)> {
  using type = X;
};

template <class T>
uint32_t StepsOf() {
  uint32_t steps = kStepNone;
  // A step counts as used when T (or a base between it and Component) overrides it.
  if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) steps |= kStepPhysics;
  if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) steps |= kStepFrame;
  if constexpr (!std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>) steps |= kStepLate;
  return steps;
}

template <class T>
concept HasFrameOrder = requires {
  T::kFrameOrder;
};

template <class T>
const FieldList& ComponentFields() {
  static const FieldList list = [] {
    FieldList l;
    Fields<T> f(l);
    using Owner = typename DescribeOwner<decltype(&T::Describe)>::type;
    if constexpr (std::is_same_v<Owner, T>)
      T::Describe(f);
    else
      f.template Base<Owner>();
    return l;
  }();
  return list;
}

void RegisterComponentClass(const ComponentClass* cls);
std::string ReadableTypeName(const char* mangled);
}  // namespace detail

// The class record of T, made on first use. `name` is used only the first time.
template <class T>
const ComponentClass& ClassOf(std::string_view name = {}) {
  static_assert(std::is_base_of_v<Component, T>);
  static const ComponentClass cls = [name] {
    ComponentClass c{name.empty() ? detail::ReadableTypeName(typeid(T).name()) : std::string(name),
                     std::type_index(typeid(T)), nullptr};
    if constexpr (!std::is_abstract_v<T>) c.create = [] { return std::unique_ptr<Component>(new T()); };
    c.fields = &detail::ComponentFields<T>();
    c.steps = detail::StepsOf<T>();
    if constexpr (detail::HasFrameOrder<T>) c.order = T::kFrameOrder;
    return c;
  }();
  return cls;
}

// Component classes by registered name.
const ComponentClass* FindComponentClass(std::string_view name);
std::vector<const ComponentClass*> AllComponentClasses();

template <class T>
bool RegisterComponent(std::string_view name) {
  detail::RegisterComponentClass(&ClassOf<T>(name));
  return true;
}

#define ENGINE_REGISTER_COMPONENT(Class, Name) \
  [[maybe_unused]] static const bool kRegistered_##Class = ::engine::RegisterComponent<Class>(Name)

}  // namespace engine
