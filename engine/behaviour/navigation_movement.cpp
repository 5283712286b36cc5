/*
 * Drives a NavigationSteering component for tasks that move their object. OnCreated finds the
 * agent, StartMovement sets it up and saves its rotation flag, and OnEnd gives that flag back.
 * Each call looks the agent up again through the stored reference and copes with null.
 */
#include "engine/behaviour/navigation_movement.h"

#include "engine/scene/game_object.h"

namespace engine {

void NavMovementTask::Describe(Fields<NavMovementTask>& f) {
  f.Base<Task>();
  f.Add("speed", &NavMovementTask::speed);
  f.Add("angularSpeed", &NavMovementTask::angularSpeed);
  f.Add("arriveDistance", &NavMovementTask::arriveDistance);
  f.Add("stopOnTaskEnd", &NavMovementTask::stopOnTaskEnd);
  f.Add("updateRotation", &NavMovementTask::updateRotation);
}

void NavMovementTask::OnCreated() {
  auto* steering = gameObject().GetComponent<NavigationSteering>();
  // The reference is held as a Component, so the interface pointer is cast across and agent()
  // casts it back.
  agentComponent_ = Ref<Component>(dynamic_cast<Component*>(steering));
}

NavigationSteering* NavMovementTask::agent() const { return dynamic_cast<NavigationSteering*>(agentComponent_.Get()); }

bool NavMovementTask::OnMesh() const {
  NavigationSteering* a = agent();
  return a && a->IsOnMesh();
}

void NavMovementTask::StartMovement() {
  NavigationSteering* a = agent();
  if (!a) return;
  a->SetSpeed(speed.Get());
  a->SetAngularSpeed(angularSpeed.Get());
  if (a->IsSteeringEnabled()) a->SetStopped(false);
  // Must be read before the next line overwrites the flag, or Stop and OnEnd would restore the
  // task's own setting.
  rotationBefore_ = a->UpdatesRotation();
  a->SetUpdatesRotation(updateRotation.Get());
}

bool NavMovementTask::SetDestination(Vec3 point) {
  NavigationSteering* a = agent();
  if (!a) return false;
  if (a->Destination() == point) return true;
  a->SetStopped(false);
  return a->SetDestination(point);
}

void NavMovementTask::Stop() {
  NavigationSteering* a = agent();
  if (!a) return;
  a->SetUpdatesRotation(rotationBefore_);
  if (a->HasPath()) a->SetStopped(true);
}

bool NavMovementTask::HasArrived() const {
  NavigationSteering* a = agent();
  return a && a->RemainingDistance() <= arriveDistance.Get();
}

void NavMovementTask::OnEnd() {
  // Both paths restore the rotation flag; repeating Stop after the task called it writes the same
  // value.
  if (stopOnTaskEnd.Get()) {
    Stop();
    return;
  }
  if (NavigationSteering* a = agent()) a->SetUpdatesRotation(rotationBefore_);
}

}  // namespace engine
