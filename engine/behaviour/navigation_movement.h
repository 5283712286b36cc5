#pragma once
// The base of tasks that walk their object over the navigation mesh.
//
// The navigation agent component implements NavigationSteering beside Component;
// the task takes the first one on its own object when the tree is built.
// Without one, every call below does nothing and HasArrived is false.
//
//   class MoveToTarget : public NavMovementTask {
//     static void Describe(Fields<MoveToTarget>& f) { f.Base<NavMovementTask>(); ... }
//     void OnStart() override { if (OnMesh()) StartMovement(); ... SetDestination(p); }
//     TaskStatus OnTick() override { if (HasArrived()) { Stop(); return TaskStatus::Success; } ... }
//   };
//
// A subclass that overrides OnCreated or OnEnd calls the base's first.
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/behaviour/task.h"
#include "engine/behaviour/variables.h"
#include "engine/navigation/steering.h"

namespace engine {

class Component;

class NavMovementTask : public Task {
 public:
  Shared<float> speed{10};             // m/s, copied to the agent at start
  Shared<float> angularSpeed{120};     // degrees/s, copied to the agent at start
  Shared<float> arriveDistance{0.2f};  // m; at or below counts as arrived
  Shared<bool> stopOnTaskEnd{true};    // at the end: stop, else only restore the rotation flag
  Shared<bool> updateRotation{true};   // applied to the agent at start

  static void Describe(Fields<NavMovementTask>& f);

  void OnCreated() override;
  void OnStart() override { StartMovement(); }
  void OnEnd() override;

  // The agent, or null when there is none (or it was destroyed).
  NavigationSteering* agent() const;

 protected:
  bool OnMesh() const;
  // Copies the speeds, resumes the agent when it is active and enabled,
  // remembers its rotation flag and applies updateRotation.
  void StartMovement();
  // Nothing when the destination is already `point`; else resumes and sets it.
  bool SetDestination(Vec3 point);
  // Restores the remembered rotation flag and halts the agent when it has a path.
  void Stop();
  // The agent's remaining distance is within arriveDistance.
  virtual bool HasArrived() const;

 private:
  Ref<Component> agentComponent_;
  bool rotationBefore_ = true;
};

}  // namespace engine
