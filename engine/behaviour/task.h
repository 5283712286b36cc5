#pragma once
// Tasks: the nodes of a behaviour tree.
//
// The tree calls a task's hooks:
//   OnCreated   once, when the tree is built (its fields are read and bound)
//   OnStart     when the task becomes active; its first OnTick follows in the same frame
//   OnTick      once a frame while active; returning Running keeps it active, any
//               other status ends it (Inactive means "neither success nor failure":
//               a sequence goes on past it, and so does a selector)
//   OnPause     true when the tree is disabled with pause, false when it resumes
//   OnEnd       when it stops being active: after a tick that did not return
//               Running, or when its parent, a restart or a disable cuts it short
//
// Task classes register by name beside their definition and declare their fields
// once, like components:
//
//   class Wait : public Task {
//    public:
//     Shared<float> duration{1};
//     static void Describe(Fields<Wait>& f) {
//       f.Base<Task>();
//       f.Add("duration", &Wait::duration);
//     }
//     ...
//   };
//   ENGINE_REGISTER_TASK(Wait, "Wait");
//
// Resumable routines that a task starts by method name run on the tree's
// component (so they end with its object), registered in an optional
//   static void DescribeRoutines(TaskRoutines<T>& r) { r.Add("Spin", &T::Spin); }
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/base/fields.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"

namespace engine {

class Application;
class BehaviourTree;
class GameObject;
class Random;
class Task;
class Transform;
class World;

enum class TaskStatus { Inactive = 0, Failure = 1, Success = 2, Running = 3 };
std::string_view TaskStatusName(TaskStatus status);

// How many child tasks a class takes.
enum class TaskKind { Leaf, Decorator, Composite };

template <class T>
class TaskRoutines {
 public:
  using Factory = std::function<Routine(Task&)>;
  explicit TaskRoutines(std::map<std::string, Factory, std::less<>>& out) : out_(out) {}
  TaskRoutines& Add(std::string_view name, Routine (T::*method)()) {
    out_[std::string(name)] = [method](Task& task) { return (static_cast<T&>(task).*method)(); };
    return *this;
  }

 private:
  std::map<std::string, Factory, std::less<>>& out_;
};

struct TaskClass {
  std::string name;
  std::type_index type;
  std::function<std::unique_ptr<Task>()> create;
  const FieldList* fields = nullptr;
  TaskKind kind = TaskKind::Leaf;
  std::map<std::string, std::function<Routine(Task&)>, std::less<>> routines;
};

class Task {
 public:
  virtual ~Task() = default;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;

  // Running while active, else the result of its last run (Inactive before the first).
  TaskStatus status() const { return status_; }
  bool IsActive() const { return status_ == TaskStatus::Running; }
  const TaskClass& taskClass() const { return *class_; }

  // The tree, and the object and transform that carry it.
  BehaviourTree& tree() const { return *tree_; }
  GameObject& gameObject() const;
  Transform& transform() const;
  World& world() const;
  Application& app() const;
  // The application's seeded source, so a run repeats.
  Random& random() const;
  // Scaled seconds of this frame (0 while the game stands still).
  float DeltaTime() const;

  // Starts a routine registered in DescribeRoutines, owned by the tree's component;
  // an empty id (and a logged error) for an unknown name.
  RoutineId StartRoutine(std::string_view method);
  void StopRoutine(std::string_view method);

  static void Describe(Fields<Task>&) {}

  virtual void OnCreated() {}
  virtual void OnStart() {}
  virtual TaskStatus OnTick() { return TaskStatus::Success; }
  virtual void OnPause(bool /*paused*/) {}
  virtual void OnEnd() {}

 protected:
  Task() = default;

 private:
  friend class BehaviourTree;
  friend class TreeBuilder;
  friend class ParentTask;
  BehaviourTree* tree_ = nullptr;  // the owner: it holds every task
  const TaskClass* class_ = nullptr;
  TaskStatus status_ = TaskStatus::Inactive;
};

// A task with child tasks; it runs them from its own OnTick.
class ParentTask : public Task {
 public:
  const std::vector<Task*>& children() const { return children_; }

 protected:
  // Starts the child when it is not active, then ticks it once, in this call.
  // Returns Running, and Aborted() turns true, when the tree was disabled or
  // restarted meanwhile: return at once, whatever you return is ignored.
  TaskStatus RunChild(Task& child);
  // Ends an active child (its active children first).
  void EndChild(Task& child);
  bool Aborted() const;

 private:
  friend class TreeBuilder;
  std::vector<Task*> children_;  // owned by the tree
};

// Runs one child.
class Decorator : public ParentTask {
 protected:
  Task& child() const { return *children().front(); }
};

// Runs any number of children.
class Composite : public ParentTask {};

namespace detail {
template <class T>
concept HasTaskRoutines = requires(TaskRoutines<T>& r) {
  T::DescribeRoutines(r);
};
void RegisterTaskClass(const TaskClass* cls);
}  // namespace detail

template <class T>
const TaskClass& TaskClassOf(std::string_view name = {}) {
  static_assert(std::is_base_of_v<Task, T>);
  static const TaskClass cls = [name] {
    TaskClass c{std::string(name), std::type_index(typeid(T)), nullptr};
    if constexpr (!std::is_abstract_v<T>) c.create = [] { return std::unique_ptr<Task>(new T()); };
    c.fields = &detail::ComponentFields<T>();  // built the way a component's list is
    if constexpr (std::is_base_of_v<Composite, T>)
      c.kind = TaskKind::Composite;
    else if constexpr (std::is_base_of_v<Decorator, T>)
      c.kind = TaskKind::Decorator;
    if constexpr (detail::HasTaskRoutines<T>) {
      TaskRoutines<T> routines(c.routines);
      T::DescribeRoutines(routines);
    }
    return c;
  }();
  return cls;
}

// Task classes by registered name.
const TaskClass* FindTaskClass(std::string_view name);
// Every registered task class's name, in order.
std::vector<std::string> TaskClassNames();

template <class T>
bool RegisterTask(std::string_view name) {
  detail::RegisterTaskClass(&TaskClassOf<T>(name));
  return true;
}

#define ENGINE_REGISTER_TASK(Class, Name) \
  [[maybe_unused]] static const bool kRegisteredTask_##Class = ::engine::RegisterTask<Class>(Name)

}  // namespace engine
