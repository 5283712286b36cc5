#pragma once
// The three ways a manager is reached. Each lives once per Application, never in
// process-wide state, so a test can make and drop a whole game.
//
//   BMonoSingleton<T>  a component on its own scene object that survives scene
//                      loads; T::I() finds or makes it.
//   BSingleton<T>      a plain manager, made on first use; its Init runs once,
//   Singleton<T>       after construction (a base constructor cannot reach a
//                      subclass's override). Init must not call T::I().
#include <mutex>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "engine/base/ref.h"
#include "engine/scene/application.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace core_detail {
// The recorded component of each singleton type, per Application.
struct MonoSingletonRecords {
  std::unordered_map<std::type_index, engine::Ref<engine::Component>> records;
};
}  // namespace core_detail

template <class T>
class BMonoSingleton : public engine::Component {
 public:
  static T& I() {
    Instantiation();
    return static_cast<T&>(*Record());
  }
  // Records the live T of the loaded scenes, or makes one on a new object named
  // after T.
  static void Instantiation() {
    engine::Ref<engine::Component>& record = Record();
    if (record) return;
    engine::World& world = engine::Application::Current().world();
    if (T* found = world.FindObjectOfType<T>()) {
      record = engine::Ref<engine::Component>(found);
      return;
    }
    engine::GameObject* object = world.CreateObject(engine::detail::ReadableTypeName(typeid(T).name()));
    T* made = object->AddComponent<T>();
    record = engine::Ref<engine::Component>(made);
  }
  static bool HasInstance() { return engine::Application::HasCurrent() && static_cast<bool>(Record()); }

  // A second copy (a scene that holds one, loaded again) removes its own object.
  // Subclasses with creation work of their own call this first.
  void OnCreate() override {
    world().KeepAcrossScenes(&gameObject());
    engine::Ref<engine::Component>& record = Record();
    if (record && record.Get() != this) {
      world().Destroy(&gameObject());
      return;
    }
    record = engine::Ref<engine::Component>(this);
  }

 protected:
  BMonoSingleton() = default;

 private:
  static engine::Ref<engine::Component>& Record() {
    auto& records = engine::Application::Current().Service<core_detail::MonoSingletonRecords>().records;
    return records[std::type_index(typeid(T))];
  }
};

// The plain base under BSingleton: a virtual initialiser, run once after construction.
class NoneMonoScript {
 public:
  virtual ~NoneMonoScript() = default;
  virtual void Init() {}
};

// The one plain base that may be asked from two threads at once: the second test
// inside the lock makes both callers get the same instance.
template <class T>
class BSingleton : public NoneMonoScript {
 public:
  static T& I() {
    engine::Application& app = engine::Application::Current();
    if (T* existing = app.FindService<T>()) return *existing;
    static std::mutex syslock;  // one per T; guards making, never the instance's use
    std::lock_guard<std::mutex> hold(syslock);
    if (T* existing = app.FindService<T>()) return *existing;
    T& made = app.AddService<T>();
    static_cast<NoneMonoScript&>(made).Init();
    return made;
  }
};

template <class T>
class Singleton {
 public:
  virtual ~Singleton() = default;
  static T& Instance() {
    engine::Application& app = engine::Application::Current();
    if (T* existing = app.FindService<T>()) return *existing;
    T& made = app.AddService<T>();
    static_cast<Singleton&>(made).Init();
    return made;
  }
  virtual void Init() {}
};

// Orders and compares the keys of maps keyed by a game enumeration by the value's number.
template <class E>
struct EnumKeyComparer {
  static_assert(std::is_enum_v<E>);
  using U = std::underlying_type_t<E>;
  bool operator()(E a, E b) const { return static_cast<U>(a) < static_cast<U>(b); }
  static bool Equals(E a, E b) { return a == b; }
  static size_t GetHashCode(E value) { return static_cast<size_t>(static_cast<U>(value)); }
};
