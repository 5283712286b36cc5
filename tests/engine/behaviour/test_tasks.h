/*
 * Supplies the task classes that the test trees name in their text. Describe ties the keys of a
 * tree file to the fields, the register macro makes the class known under its name, and the
 * EnumNames tables let a file write words such as "failure" or "pause". Tasks that record their
 * hooks do so through Note, which drops the entry while no journal is set.
 */
#pragma once
// Leaf tasks for the tests. Probe writes "<label>.<hook>" into the journal that
// the test points gJournal at, finishes with `result` after `ticks` running
// ticks, and may switch its own tree on its first tick.
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/behaviour/behaviour_tree.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine::testing {

using Journal = std::vector<std::string>;
// Inline, so all test files that include this header share one pointer. It does not own the
// journal, which must outlive the tasks that write to it.
inline Journal* gJournal = nullptr;
inline void Note(const std::string& entry) {
  if (gJournal) gJournal->push_back(entry);
}

enum class ProbeAction { None, Disable, Pause, Restart, Destroy, Throw };

}  // namespace engine::testing

namespace engine {
template <>
struct EnumNames<TaskStatus> {
  static constexpr bool kDefined = true;
  static constexpr std::pair<TaskStatus, std::string_view> kNames[] = {
      {TaskStatus::Inactive, "inactive"},
      {TaskStatus::Failure, "failure"},
      {TaskStatus::Success, "success"},
      {TaskStatus::Running, "running"},
  };
};
// Both tables stand before Probe, because a template has to be specialised before its first use
// would instantiate it.
template <>
struct EnumNames<testing::ProbeAction> {
  static constexpr bool kDefined = true;
  static constexpr std::pair<testing::ProbeAction, std::string_view> kNames[] = {
      {testing::ProbeAction::None, "none"},       {testing::ProbeAction::Disable, "disable"},
      {testing::ProbeAction::Pause, "pause"},     {testing::ProbeAction::Restart, "restart"},
      {testing::ProbeAction::Destroy, "destroy"}, {testing::ProbeAction::Throw, "throw"},
  };
};
}  // namespace engine

namespace engine::testing {

class Probe : public Task {
 public:
  std::string label = "probe";
  int ticks = 0;  // running ticks before the result
  TaskStatus result = TaskStatus::Success;
  ProbeAction action = ProbeAction::None;
  // Ticks since the last OnStart. It is not in Describe, so a tree file cannot set it.
  int ticked = 0;

  static void Describe(Fields<Probe>& f) {
    f.Base<Task>();
    f.Add("label", &Probe::label);
    f.Add("ticks", &Probe::ticks);
    f.Add("result", &Probe::result);
    f.Add("action", &Probe::action);
  }
  void OnCreated() override { Note(label + ".created"); }
  void OnStart() override {
    // A restarted probe counts and acts afresh, while a resumed one carries on, since resuming
    // calls only OnPause.
    ticked = 0;
    Note(label + ".start");
  }
  TaskStatus OnTick() override {
    Note(label + ".tick");
    // The tick line is written first, so that the end or pause caused by Act follows it in the
    // journal.
    if (++ticked == 1) Act();
    // With ticks 0 the first tick gives the result (1 > 0); with ticks 1 the first is Running and
    // the second gives it (2 > 1). These fields are read after Act, so even a Destroy must leave
    // the task alive until OnTick returns.
    return ticked > ticks ? result : TaskStatus::Running;
  }
  void OnPause(bool paused) override { Note(label + (paused ? ".pause" : ".resume")); }
  void OnEnd() override { Note(label + ".end"); }

 private:
  void Act() {
    switch (action) {
      case ProbeAction::None: break;
      case ProbeAction::Disable: tree().Disable(); break;
      case ProbeAction::Pause: tree().Disable(true); break;
      case ProbeAction::Restart: tree().Restart(); break;
      case ProbeAction::Destroy: world().Destroy(&gameObject()); break;
      case ProbeAction::Throw: throw std::runtime_error("probe threw");
    }
  }
};
ENGINE_REGISTER_TASK(Probe, "Probe");

// Adds one to a shared count on every tick, and keeps its own total.
class Counter : public Task {
 public:
  Shared<int> count;
  // Not reset in OnStart, so it shows whether a restart kept the task object and its fields.
  int total = 0;
  static void Describe(Fields<Counter>& f) {
    f.Base<Task>();
    f.Add("count", &Counter::count);
    f.Add("total", &Counter::total);
  }
  void OnStart() override { Note("counter.start"); }
  TaskStatus OnTick() override {
    count.Set(count.Get() + 1);
    ++total;
    Note("counter.tick");
    // It never finishes by itself; only a stop, a restart or the end of its object ends it.
    return TaskStatus::Running;
  }
  void OnEnd() override { Note("counter.end"); }
};
ENGINE_REGISTER_TASK(Counter, "Counter");

// Writes twice its input to its output.
class Doubler : public Task {
 public:
  Shared<float> in;
  Shared<float> out;
  static void Describe(Fields<Doubler>& f) {
    f.Base<Task>();
    f.Add("in", &Doubler::in);
    f.Add("out", &Doubler::out);
  }
  TaskStatus OnTick() override {
    // The input is read on every tick, so a variable changed between runs is seen by the next one.
    out.Set(in.Get() * 2);
    return TaskStatus::Success;
  }
};
ENGINE_REGISTER_TASK(Doubler, "Doubler");

}  // namespace engine::testing
