#pragma once
// The component that runs one behaviour tree; an object may carry several.
//
//   component BehaviourTree
//     tree trees/enemies/walker.tree    # with overrides of its variables (tree_asset.h)
//     group 1                           # the game switches trees by group
//     startWhenEnabled false
//     restartWhenComplete true
//
// The tree is built (tasks made, fields read and bound, OnCreated run) when the
// component is created, or by SetTree for trees made in code. The manager
// (tree_manager.h) ticks every running tree once a frame, after routines and
// tweens, in the order the trees were built.
//
// - Enable starts the tree from its root, or resumes it after a paused disable.
//   Disable ends the active tasks, or with `pause` pauses them. Restart ends the
//   active tasks and starts again from the root. None of them ticks inside the
//   call: the tree runs at the manager's next pass.
// - All three are legal inside the tree's own tick: the tick stops at once, and
//   the tasks are ended or paused as it unwinds.
// - Restart and disable keep every task's fields and the variables' values.
// - Enabling the component starts the tree when startWhenEnabled is set;
//   disabling it (or its object) disables the tree, with pause when
//   pauseWhenDisabled is set.
// - A tree that completes stops, or starts again on the next pass with
//   restartWhenComplete.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/behaviour/task.h"
#include "engine/behaviour/tree_asset.h"
#include "engine/behaviour/variables.h"
#include "engine/scene/component.h"

namespace engine {

enum class TreeState { Disabled, Running, Paused, Complete };

class BehaviourTree : public Component {
 public:
  static void Describe(Fields<BehaviourTree>& f);

  // ---- setting up
  // Builds from an asset (trees made in code); replaces a tree built before,
  // ending its active tasks. False, with the errors logged, when it does not build.
  bool SetTree(std::shared_ptr<const TreeAsset> asset);
  bool SetTree(std::string_view path);
  bool IsBuilt() const { return root_ != nullptr; }
  const TreeAsset* asset() const { return source_.asset.get(); }

  int group() const { return group_; }
  void SetGroup(int group) { group_ = group; }
  bool startWhenEnabled() const { return startWhenEnabled_; }
  void SetStartWhenEnabled(bool start) { startWhenEnabled_ = start; }
  bool restartWhenComplete() const { return restartWhenComplete_; }
  void SetRestartWhenComplete(bool restart) { restartWhenComplete_ = restart; }
  bool pauseWhenDisabled() const { return pauseWhenDisabled_; }
  void SetPauseWhenDisabled(bool pause) { pauseWhenDisabled_ = pause; }

  // ---- switching
  void Enable();
  void Disable(bool pause = false);
  void Restart();
  TreeState state() const { return state_; }
  bool IsRunning() const { return state_ == TreeState::Running; }
  // The root's status: Running while it is active, else its last result.
  TaskStatus status() const;

  // ---- variables, by name from outside (false or null when absent or of another
  // type; T must be the variable's own type: SetVariable("ViewDistance", 20.0f), not 20)
  bool HasVariable(std::string_view name) const { return FindBox(name) != nullptr; }
  const VariableType* VariableTypeOf(std::string_view name) const;
  template <class T>
  bool SetVariable(std::string_view name, T value) {
    TypedBox<T>* box = FindTyped<T>(name);
    if (!box) return false;
    box->value = std::move(value);
    return true;
  }
  template <class T>
  const T* FindVariable(std::string_view name) const {
    return FindTyped<T>(name) ? &FindTyped<T>(name)->value : nullptr;
  }
  template <class T>
  std::optional<T> GetVariable(std::string_view name) const {
    if (const T* v = FindVariable<T>(name)) return *v;
    return std::nullopt;
  }
  const std::vector<TreeVariable>& variables() const { return variables_; }

  // ---- tasks, depth first from the root
  Task* root() const { return root_; }
  const std::vector<std::unique_ptr<Task>>& tasks() const { return tasks_.tasks; }
  template <class T>
  T* FindTask() const {
    for (const auto& t : tasks_.tasks)
      if (auto* found = dynamic_cast<T*>(t.get())) return found;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindTasks() const {
    std::vector<T*> out;
    for (const auto& t : tasks_.tasks)
      if (auto* found = dynamic_cast<T*>(t.get())) out.push_back(found);
    return out;
  }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ParentTask;
  friend class TreeManager;

  bool Build(std::shared_ptr<const TreeAsset> asset);
  // One pass of the manager.
  void Tick();
  TaskStatus Run(Task& task);
  void End(Task& task);
  void PauseActive(Task& task, bool paused);
  void FinishInterruptedTick();
  template <class F>
  bool Guard(Task& task, const char* hook, F&& f);

  VariableBox* FindBox(std::string_view name) const;
  template <class T>
  TypedBox<T>* FindTyped(std::string_view name) const {
    VariableBox* box = FindBox(name);
    return box && box->type() == typeid(T) ? static_cast<TypedBox<T>*>(box) : nullptr;
  }

  TreeSource source_;
  int group_ = 0;
  bool startWhenEnabled_ = true;
  bool restartWhenComplete_ = false;
  bool pauseWhenDisabled_ = false;

  std::vector<TreeVariable> variables_;
  BuiltTasks tasks_;
  Task* root_ = nullptr;
  TreeState state_ = TreeState::Disabled;
  bool registered_ = false;
  bool ticking_ = false;
  // Set by a switch made inside the tree's own tick: the tick unwinds at once.
  bool interrupted_ = false;
  bool endRequested_ = false;    // a restart or a plain disable
  bool pauseRequested_ = false;  // a disable with pause
};

}  // namespace engine
