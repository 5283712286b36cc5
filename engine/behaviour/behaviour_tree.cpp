/*
 * Builds a tree of tasks from an asset and steps it one pass at a time. Build makes fresh
 * variables and tasks; Tick then calls Run on the root, and parents reach their children through
 * RunChild, which leads back to Run. While ticking_ is set, Enable, Disable and Restart change
 * only the state and flags, because task code is on the call stack. Once interrupted_ is set,
 * further Run calls return at once, and FinishInterruptedTick ends or pauses the tasks after the
 * stack has unwound.
 */
#include "engine/behaviour/behaviour_tree.h"

#include <string>

#include "engine/base/log.h"
#include "engine/behaviour/tree_manager.h"
#include "engine/scene/application.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(BehaviourTree, "BehaviourTree");

void BehaviourTree::Describe(Fields<BehaviourTree>& f) {
  f.Base<Component>();
  f.AddAuthored("tree", &BehaviourTree::source_);
  f.AddAuthored("group", &BehaviourTree::group_);
  f.AddAuthored("startWhenEnabled", &BehaviourTree::startWhenEnabled_);
  f.AddAuthored("restartWhenComplete", &BehaviourTree::restartWhenComplete_);
  f.AddAuthored("pauseWhenDisabled", &BehaviourTree::pauseWhenDisabled_);
}

// ---- hooks of the component ---------------------------------------------------

void BehaviourTree::OnCreate() {
  if (source_.asset) {
    Build(source_.asset);
    return;
  }
  // Calls Build directly because SetTree would clear the overrides: source_.asset is still null
  // here and so differs from the loaded asset.
  if (!source_.path.empty()) {
    if (auto asset = LoadTree(app().assets(), source_.path)) Build(asset);
  }
}

void BehaviourTree::OnEnable() {
  if (startWhenEnabled_) Enable();
}

// Paused tasks go on at the next OnEnable only if startWhenEnabled_ is set; otherwise they wait
// for an explicit Enable.
void BehaviourTree::OnDisable() { Disable(pauseWhenDisabled_); }

// ---- building -------------------------------------------------------------------

bool BehaviourTree::SetTree(std::shared_ptr<const TreeAsset> asset) {
  if (!asset) return false;
  // Setting the same asset again keeps the overrides and rebuilds with the variables back at their
  // starting values.
  if (asset != source_.asset) {
    source_.overrides.clear();  // they were written for another tree
    source_.path = asset->file();
    source_.asset = asset;
  }
  return Build(std::move(asset));
}

bool BehaviourTree::SetTree(std::string_view path) {
  auto asset = LoadTree(app().assets(), path);
  if (!asset) return false;
  return SetTree(std::move(asset));
}

bool BehaviourTree::Build(std::shared_ptr<const TreeAsset> asset) {
  // A build replaces the old tasks, and during a tick one of them is on the call stack.
  if (ticking_) {
    LogError("tree {} on {}: cannot be replaced inside its own tick", asset->file(), gameObject().Path());
    return false;
  }
  if (root_) End(*root_);

  // Variables first, from the declared initial values and this component's overrides.
  std::vector<TreeVariable> variables;
  CopyContext plain;
  for (const TreeVariable& v : asset->variables()) variables.push_back({v.name, v.type, v.value->Clone(plain)});
  // An override counts only when name and type both match; an int written for a float variable is
  // skipped without an error.
  for (const TreeSource::Override& o : source_.overrides) {
    for (TreeVariable& v : variables)
      if (v.name == o.name && v.value->type() == o.value->type()) v.value->CopyFrom(*o.value, plain);
  }

  BuiltTasks built;
  std::vector<FieldError> errors;
  if (!BuildTasks(*asset, variables, built, errors)) {
    for (const FieldError& e : errors) LogError("{}", e.ToString());
    return false;
  }
  // The tasks point into the variables: move both, never copy.
  variables_ = std::move(variables);
  tasks_ = std::move(built);
  root_ = tasks_.tasks.front().get();
  // Must come before any OnCreated: a task's accessors, such as gameObject() and world(), go
  // through tree_.
  for (const auto& task : tasks_.tasks) task->tree_ = this;
  if (!registered_) {
    registered_ = true;
    app().Service<TreeManager>().Add(*this);
  }
  // An exception in OnCreated is reported by Guard, but the remaining tasks still get their call
  // and the build counts as done.
  for (const auto& task : tasks_.tasks) {
    Task& t = *task;
    Guard(t, "OnCreated", [&t] { t.OnCreated(); });
  }
  return true;
}

// ---- switching --------------------------------------------------------------------

TaskStatus BehaviourTree::status() const { return root_ ? root_->status() : TaskStatus::Inactive; }

void BehaviourTree::Enable() {
  switch (state_) {
    case TreeState::Running: return;
    // After a Disable in the same tick endRequested_ stays set, so the old tasks still end before
    // the root starts again.
    case TreeState::Disabled:
    case TreeState::Complete: state_ = TreeState::Running; return;  // the next pass starts at the root
    case TreeState::Paused:
      state_ = TreeState::Running;
      if (ticking_) {
        pauseRequested_ = false;  // paused and resumed in one tick: nobody heard of it
        return;
      }
      if (root_) PauseActive(*root_, false);
      return;
  }
}

// A paused tree disabled without pause falls through and ends its held tasks. A complete tree has
// none active, so it becomes Disabled even when pause is asked for.
void BehaviourTree::Disable(bool pause) {
  if (state_ == TreeState::Disabled) return;
  if (state_ == TreeState::Paused && pause) return;
  if (state_ == TreeState::Complete) {
    state_ = TreeState::Disabled;
    return;
  }
  const bool wasRunning = state_ == TreeState::Running;
  state_ = pause ? TreeState::Paused : TreeState::Disabled;
  if (ticking_) {
    interrupted_ = true;
    if (pause)
      pauseRequested_ = true;
    else
      endRequested_ = true;
    return;
  }
  if (!root_) return;
  if (!pause)
    End(*root_);
  else if (wasRunning)
    PauseActive(*root_, true);
}

// A paused or disabled tree keeps its state and only loses its active tasks; a complete one
// becomes Running again.
void BehaviourTree::Restart() {
  if (ticking_) {
    interrupted_ = true;
    endRequested_ = true;
    return;
  }
  if (root_) End(*root_);
  if (state_ == TreeState::Complete) state_ = TreeState::Running;
}

// ---- running -------------------------------------------------------------------

void BehaviourTree::Tick() {
  if (state_ != TreeState::Running || !root_ || !IsActiveAndEnabled()) return;
  ticking_ = true;
  const TaskStatus result = Run(*root_);
  ticking_ = false;
  // The result is dropped, since the switch has already set the state. A Restart from the root's
  // OnEnd thus runs the tree again even without restartWhenComplete_.
  if (interrupted_) {
    FinishInterruptedTick();
    return;
  }
  if (result != TaskStatus::Running && !restartWhenComplete_) state_ = TreeState::Complete;
}

TaskStatus BehaviourTree::Run(Task& task) {
  if (interrupted_) return TaskStatus::Running;
  // Any status but Running means a fresh start, so running a finished child again calls its
  // OnStart anew.
  if (task.status_ != TaskStatus::Running) {
    task.status_ = TaskStatus::Running;
    if (!Guard(task, "OnStart", [&task] { task.OnStart(); })) {
      if (interrupted_) return TaskStatus::Running;
      // Ends children that OnStart may have run and calls the task's OnEnd; End leaves the status
      // Inactive, so Failure is set after it.
      End(task);
      task.status_ = TaskStatus::Failure;
      return TaskStatus::Failure;
    }
    if (interrupted_) return TaskStatus::Running;
  }
  TaskStatus result = TaskStatus::Failure;  // what a tick that threw counts as
  Guard(task, "OnTick", [&task, &result] { result = task.OnTick(); });
  if (interrupted_) return TaskStatus::Running;
  if (result == TaskStatus::Running) return result;
  // A parent may finish while children are still active (a parallel that failed).
  if (auto* parent = dynamic_cast<ParentTask*>(&task))
    for (Task* child : parent->children()) End(*child);
  if (task.status_ != TaskStatus::Running) return result;  // ended by a hook meanwhile
  // Set before OnEnd, so the hook sees the result and an End on this task from inside it does
  // nothing.
  task.status_ = result;
  Guard(task, "OnEnd", [&task] { task.OnEnd(); });
  return result;
}

// Children end before their parent, deepest first, and tasks that are not Running are skipped with
// all below them.
void BehaviourTree::End(Task& task) {
  if (task.status_ != TaskStatus::Running) return;
  if (auto* parent = dynamic_cast<ParentTask*>(&task))
    for (Task* child : parent->children()) End(*child);
  if (task.status_ != TaskStatus::Running) return;  // a child's OnEnd ended it already
  task.status_ = TaskStatus::Inactive;
  Guard(task, "OnEnd", [&task] { task.OnEnd(); });
}

void BehaviourTree::PauseActive(Task& task, bool paused) {
  if (task.status_ != TaskStatus::Running) return;
  Guard(task, "OnPause", [&task, paused] { task.OnPause(paused); });
  if (auto* parent = dynamic_cast<ParentTask*>(&task))
    for (Task* child : parent->children()) PauseActive(*child, paused);
}

void BehaviourTree::FinishInterruptedTick() {
  interrupted_ = false;
  if (std::exchange(endRequested_, false)) End(*root_);
  // The state check drops a pause that a later plain Disable replaced; after a Restart the root
  // has already ended, so PauseActive returns at once.
  if (std::exchange(pauseRequested_, false) && state_ == TreeState::Paused) PauseActive(*root_, true);
}

// Runs one hook and turns an exception into a log entry and a callbackFailed event, so the
// parent's OnTick is not unwound by a child's error. False means the hook threw.
template <class F>
bool BehaviourTree::Guard(Task& task, const char* hook, F&& f) {
  std::string what;
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "unknown exception";
  }
  const std::string text = std::string("exception in ") + hook + " of task " + task.taskClass().name + " in " +
                           (source_.asset ? source_.asset->file() : std::string("a tree")) + " on " +
                           gameObject().Path() + ": " + what;
  logging::Write(LogType::Exception, text);
  world().callbackFailed.Raise(text);
  return false;
}

// ---- variables ------------------------------------------------------------------

VariableBox* BehaviourTree::FindBox(std::string_view name) const {
  // The box belongs to variables_, so the pointer holds only until the next successful Build.
  for (const TreeVariable& v : variables_)
    if (v.name == name) return v.value.get();
  return nullptr;
}

const VariableType* BehaviourTree::VariableTypeOf(std::string_view name) const {
  for (const TreeVariable& v : variables_)
    if (v.name == name) return v.type;
  return nullptr;
}

// ---- tasks ------------------------------------------------------------------------

GameObject& Task::gameObject() const { return tree_->gameObject(); }
// Like the other accessors here, usable from OnCreated on but not in a task's constructor, where
// tree_ is not set yet.
Transform& Task::transform() const { return tree_->transform(); }
World& Task::world() const { return tree_->world(); }
Application& Task::app() const { return tree_->app(); }
Random& Task::random() const { return tree_->app().random(); }
float Task::DeltaTime() const { return tree_->world().clock().frameTime; }

RoutineId Task::StartRoutine(std::string_view method) {
  auto it = class_->routines.find(method);
  if (it == class_->routines.end()) {
    LogError("task {} has no routine '{}'", class_->name, method);
    return {};
  }
  // The routine runs on the component under the bare method name, not on the task itself.
  return tree_->StartRoutine(std::string(method), it->second(*this));
}

void Task::StopRoutine(std::string_view method) { tree_->StopRoutine(method); }

TaskStatus ParentTask::RunChild(Task& child) { return tree().Run(child); }
void ParentTask::EndChild(Task& child) { tree().End(child); }
bool ParentTask::Aborted() const { return tree().interrupted_; }

}  // namespace engine
