#pragma once
// The tasks every tree may use.
//
//   Sequence        children in order until one fails: failure, else success
//   Selector        children in order until one succeeds: success, else failure
//   Parallel        every child each frame: failure as soon as one fails (the
//                   others are ended), success once all have succeeded
//   RandomSelector  a selector over its children in an order drawn at each start
//                   from the application's seeded random source
//   Repeater        runs its child `count` times (or for ever), one run a frame
//                   at most; with endOnFailure a failure ends it with failure
//   Inverter        its child's success is failure and failure success
//   Wait            succeeds after `duration` scaled seconds (stands still while
//                   the game or the tree is paused)
//   SetAnimatorParameter   writes one parameter of the AnimatorParameters on
//                   `target` (the tree's own object when unset) and succeeds;
//                   fails when there is none. Bool is value != 0, Integer rounds.
//
// A child that ends Inactive counts as neither: sequences and selectors go on.
#include <string>
#include <vector>

#include "engine/behaviour/task.h"
#include "engine/behaviour/variables.h"

namespace engine {

class Sequence : public Composite {
 public:
  static void Describe(Fields<Sequence>& f) { f.Base<Task>(); }
  void OnStart() override { next_ = 0; }
  TaskStatus OnTick() override;

 private:
  size_t next_ = 0;
};

class Selector : public Composite {
 public:
  static void Describe(Fields<Selector>& f) { f.Base<Task>(); }
  void OnStart() override { next_ = 0; }
  TaskStatus OnTick() override;

 private:
  size_t next_ = 0;
};

class Parallel : public Composite {
 public:
  static void Describe(Fields<Parallel>& f) { f.Base<Task>(); }
  void OnStart() override;
  TaskStatus OnTick() override;

 private:
  std::vector<TaskStatus> results_;  // Inactive until the child has finished
};

class RandomSelector : public Composite {
 public:
  static void Describe(Fields<RandomSelector>& f) { f.Base<Task>(); }
  void OnStart() override;
  TaskStatus OnTick() override;
  const std::vector<size_t>& order() const { return order_; }

 private:
  std::vector<size_t> order_;
  size_t next_ = 0;
};

class Repeater : public Decorator {
 public:
  Shared<int> count{1};
  Shared<bool> forever{false};
  Shared<bool> endOnFailure{false};
  static void Describe(Fields<Repeater>& f);
  void OnStart() override { done_ = 0; }
  TaskStatus OnTick() override;

 private:
  int done_ = 0;
};

class Inverter : public Decorator {
 public:
  static void Describe(Fields<Inverter>& f) { f.Base<Task>(); }
  TaskStatus OnTick() override;
};

class Wait : public Task {
 public:
  Shared<float> duration{1};  // scaled seconds
  static void Describe(Fields<Wait>& f);
  void OnStart() override;
  TaskStatus OnTick() override;
  void OnPause(bool paused) override;

 private:
  double endTime_ = 0;
  double remaining_ = 0;  // while paused
};

enum class AnimatorParameterKind { Bool, Integer, Float, Trigger, ResetTrigger };
template <>
struct EnumNames<AnimatorParameterKind> {
  static constexpr bool kDefined = true;
  static constexpr std::pair<AnimatorParameterKind, std::string_view> kNames[] = {
      {AnimatorParameterKind::Bool, "Bool"},
      {AnimatorParameterKind::Integer, "Integer"},
      {AnimatorParameterKind::Float, "Float"},
      {AnimatorParameterKind::Trigger, "Trigger"},
      {AnimatorParameterKind::ResetTrigger, "ResetTrigger"},
  };
};

class SetAnimatorParameter : public Task {
 public:
  Shared<Ref<GameObject>> target;
  Shared<std::string> parameter;
  AnimatorParameterKind kind = AnimatorParameterKind::Float;
  Shared<float> value{0};
  static void Describe(Fields<SetAnimatorParameter>& f);
  TaskStatus OnTick() override;
};

}  // namespace engine
