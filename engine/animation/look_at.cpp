/*
 * Enrols constraints with the animation system while they are enabled, and turns an object towards
 * its target. Each pass blends from a remembered unturned local rotation instead of the last
 * result, and spots outside changes by comparing the present rotation with the one written last.
 */
#include "engine/animation/look_at.h"

#include "engine/animation/animation_system.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {

void Constraint::OnEnable() { app().Service<AnimationSystem>().AddConstraint(this); }

void Constraint::OnDisable() {
  if (world().HasApp())
    if (auto* system = app().FindService<AnimationSystem>()) system->RemoveConstraint(this);
}

void Constraint::OnDestroy() { Constraint::OnDisable(); }

void LookAtConstraint::Describe(Fields<LookAtConstraint>& f) {
  f.Base<Component>();
  f.AddAuthored("target", &LookAtConstraint::target);
  f.Add("weight", &LookAtConstraint::weight);
  f.AddAuthored("aimAxis", &LookAtConstraint::aimAxis);
  f.AddAuthored("upAxis", &LookAtConstraint::upAxis);
  f.AddAuthored("worldUp", &LookAtConstraint::worldUp);
}
ENGINE_REGISTER_COMPONENT(LookAtConstraint, "LookAtConstraint");

void LookAtConstraint::ApplyConstraint() {
  Transform& self = transform();
  // Someone else (an animator, the game) wrote the rotation since our last turn:
  // that is the pose to start from.
  if (!hasWritten_ || self.localRotation() != written_) source_ = self.localRotation();
  const float share = math::Clamp01(weight);
  Transform* goal = target.Get();
  if (!goal || share <= 0) {
    if (hasWritten_ && self.localRotation() == written_) self.SetLocalRotation(source_);
    hasWritten_ = false;
    return;
  }
  const Vec3 direction = goal->position() - self.position();
  // Too close to give a direction: the object keeps its present rotation, and the remembered state
  // stays for the next pass.
  if (math::SqrLength(direction) < math::kEpsilon * math::kEpsilon) return;
  const Quat parent = self.parent() ? self.parent()->rotation() : math::Identity();
  const Quat sourceWorld = parent * source_;
  // World rotation that carries the local aim and up axes onto the direction and world up.
  const Quat axes = math::LookRotation(aimAxis, upAxis);
  const Quat look = math::LookRotation(direction, worldUp, sourceWorld * axes) * glm::inverse(axes);
  // With weight 0.5 and a target 40 degrees off, each pass lands on 20 degrees, since it starts
  // from the source again.
  const Quat world = math::Slerp(sourceWorld, look, share);
  written_ = glm::normalize(glm::inverse(parent) * world);
  self.SetLocalRotation(written_);
  // Read back because the test at the top compares exactly: a value altered in storing would pass
  // for someone else's write.
  written_ = self.localRotation();
  hasWritten_ = true;
}

}  // namespace engine
