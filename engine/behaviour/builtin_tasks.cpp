/*
 * Implements the control-flow tasks and two leaf tasks, Wait and SetAnimatorParameter. Composites
 * and decorators run children through RunChild and turn the returned status into their own;
 * Running hands control back until the next tick. Progress between ticks lives in members that
 * OnStart resets, so a task that starts again forgets its last run. RegisterBuiltInTasks enters
 * the classes in a map under their names.
 */
#include "engine/behaviour/builtin_tasks.h"

#include <cmath>
#include <map>
#include <numeric>

#include "engine/base/random.h"
#include "engine/behaviour/animator_parameters.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

namespace {
// Clock sums of many frame lengths fall a hair short of the round number.
constexpr double kTimeSlack = 1e-6;  // seconds
}  // namespace

TaskStatus Sequence::OnTick() {
  // If the first child succeeds and the second is Running, next_ stays 1 and the next tick resumes
  // there without repeating the first. No children gives success.
  while (next_ < children().size()) {
    const TaskStatus s = RunChild(*children()[next_]);
    if (s == TaskStatus::Running) return s;
    if (s == TaskStatus::Failure) return s;
    ++next_;
  }
  return TaskStatus::Success;
}

TaskStatus Selector::OnTick() {
  // Several failing children can be passed in one tick; with no children the result is failure.
  while (next_ < children().size()) {
    const TaskStatus s = RunChild(*children()[next_]);
    if (s == TaskStatus::Running) return s;
    if (s == TaskStatus::Success) return s;
    ++next_;
  }
  return TaskStatus::Failure;
}

// Running here marks a child that has not finished yet, including one that has not started.
void Parallel::OnStart() { results_.assign(children().size(), TaskStatus::Running); }

TaskStatus Parallel::OnTick() {
  bool running = false;
  for (size_t i = 0; i < children().size(); ++i) {
    // RunChild would start a finished child all over again.
    if (results_[i] != TaskStatus::Running) continue;  // finished earlier
    const TaskStatus s = RunChild(*children()[i]);
    if (Aborted()) return TaskStatus::Running;
    results_[i] = s;
    if (s == TaskStatus::Running) running = true;
    // The tree ends the children still active when this returns.
    if (s == TaskStatus::Failure) return s;
  }
  return running ? TaskStatus::Running : TaskStatus::Success;
}

void RandomSelector::OnStart() {
  order_.resize(children().size());
  std::iota(order_.begin(), order_.end(), size_t{0});
  // Fisher-Yates from the back, one draw a child.
  for (size_t i = order_.size(); i > 1; --i) {
    // Three children need two draws, at i = 3 and i = 2; the last slot is then settled.
    const size_t j = static_cast<size_t>(random().Range(0, static_cast<int>(i)));
    std::swap(order_[i - 1], order_[j]);
  }
  next_ = 0;
}

TaskStatus RandomSelector::OnTick() {
  // The drawn order holds until the next OnStart, so a Running child is found again at the same
  // place.
  while (next_ < order_.size()) {
    const TaskStatus s = RunChild(*children()[order_[next_]]);
    if (s == TaskStatus::Running) return s;
    if (s == TaskStatus::Success) return s;
    ++next_;
  }
  return TaskStatus::Failure;
}

void Repeater::Describe(Fields<Repeater>& f) {
  f.Base<Task>();
  f.Add("count", &Repeater::count);
  f.Add("forever", &Repeater::forever);
  f.Add("endOnFailure", &Repeater::endOnFailure);
}

TaskStatus Repeater::OnTick() {
  const TaskStatus s = RunChild(child());
  if (s == TaskStatus::Running) return s;
  // With count 3 the first two finished runs return Running and the third Success. The test comes
  // after the run, so a count of 0 still runs the child once.
  ++done_;
  if (s == TaskStatus::Failure && endOnFailure.Get()) return TaskStatus::Failure;
  if (!forever.Get() && done_ >= count.Get()) return TaskStatus::Success;
  // The next run starts on the next tick, so a child that ends at once cannot
  // hold the frame.
  return TaskStatus::Running;
}

TaskStatus Inverter::OnTick() {
  const TaskStatus s = RunChild(child());
  if (s == TaskStatus::Success) return TaskStatus::Failure;
  if (s == TaskStatus::Failure) return TaskStatus::Success;
  // Running and Inactive pass through unchanged.
  return s;
}

void Wait::Describe(Fields<Wait>& f) {
  f.Base<Task>();
  f.Add("duration", &Wait::duration);
}

// The end is fixed here, so a later change of duration has no effect until the next start.
void Wait::OnStart() { endTime_ = world().clock().time + duration.Get(); }

TaskStatus Wait::OnTick() {
  // Ten steps of 0.1 add up to 0.9999999999999999 in a double; without the slack a wait of 1 would
  // take one more frame.
  return world().clock().time + kTimeSlack >= endTime_ ? TaskStatus::Success : TaskStatus::Running;
}

// With the end at 12 and a pause at 10, remaining_ is 2; resuming at 50 moves the end to 52.
void Wait::OnPause(bool paused) {
  const double now = world().clock().time;
  if (paused)
    remaining_ = endTime_ - now;
  else
    endTime_ = now + remaining_;
}

void SetAnimatorParameter::Describe(Fields<SetAnimatorParameter>& f) {
  f.Base<Task>();
  f.Add("target", &SetAnimatorParameter::target);
  f.Add("parameter", &SetAnimatorParameter::parameter);
  f.Add("kind", &SetAnimatorParameter::kind);
  f.Add("value", &SetAnimatorParameter::value);
}

TaskStatus SetAnimatorParameter::OnTick() {
  GameObject* object = target.Get().Get();
  if (!object) object = &gameObject();
  auto* sink = object->GetComponent<AnimatorParameters>();
  if (!sink) return TaskStatus::Failure;
  const std::string& name = parameter.Get();
  switch (kind) {
    case AnimatorParameterKind::Bool: sink->SetBool(name, value.Get() != 0.0f); break;
    // lround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3, where a plain cast would
    // cut both to 2 and -2.
    case AnimatorParameterKind::Integer: sink->SetInteger(name, static_cast<int>(std::lround(value.Get()))); break;
    case AnimatorParameterKind::Float: sink->SetFloat(name, value.Get()); break;
    case AnimatorParameterKind::Trigger: sink->SetTrigger(name); break;
    case AnimatorParameterKind::ResetTrigger: sink->ResetTrigger(name); break;
  }
  return TaskStatus::Success;
}

namespace detail {
void RegisterBuiltInTasks(std::map<std::string, const TaskClass*, std::less<>>& out) {
  const TaskClass* classes[] = {
      &TaskClassOf<Sequence>("Sequence"), &TaskClassOf<Selector>("Selector"),
      &TaskClassOf<Parallel>("Parallel"), &TaskClassOf<RandomSelector>("RandomSelector"),
      &TaskClassOf<Repeater>("Repeater"), &TaskClassOf<Inverter>("Inverter"),
      &TaskClassOf<Wait>("Wait"),         &TaskClassOf<SetAnimatorParameter>("SetAnimatorParameter"),
  };
  // emplace keeps an entry already in the map under the same name.
  for (const TaskClass* cls : classes) out.emplace(cls->name, cls);
}
}  // namespace detail

}  // namespace engine
