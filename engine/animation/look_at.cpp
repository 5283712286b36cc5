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
  f.AddAuthored("Target", &LookAtConstraint::Target);
  f.Add("Weight", &LookAtConstraint::Weight);
  f.AddAuthored("AimAxis", &LookAtConstraint::AimAxis);
  f.AddAuthored("UpAxis", &LookAtConstraint::UpAxis);
  f.AddAuthored("WorldUp", &LookAtConstraint::WorldUp);
}
ENGINE_REGISTER_COMPONENT(LookAtConstraint, "LookAtConstraint");

void LookAtConstraint::ApplyConstraint() {
  Transform& self = transform();
  // Someone else (an animator, the game) wrote the rotation since our last turn:
  // that is the pose to start from.
  if (!hasWritten_ || self.localRotation() != written_) source_ = self.localRotation();
  const float weight = math::Clamp01(Weight);
  Transform* target = Target.Get();
  if (!target || weight <= 0) {
    if (hasWritten_ && self.localRotation() == written_) self.SetLocalRotation(source_);
    hasWritten_ = false;
    return;
  }
  const Vec3 direction = target->position() - self.position();
  if (math::SqrLength(direction) < math::kEpsilon * math::kEpsilon) return;
  const Quat parent = self.parent() ? self.parent()->rotation() : math::Identity();
  const Quat sourceWorld = parent * source_;
  // World rotation that carries the local aim and up axes onto the direction and world up.
  const Quat axes = math::LookRotation(AimAxis, UpAxis);
  const Quat look = math::LookRotation(direction, WorldUp, sourceWorld * axes) * glm::inverse(axes);
  const Quat world = math::Slerp(sourceWorld, look, weight);
  written_ = glm::normalize(glm::inverse(parent) * world);
  self.SetLocalRotation(written_);
  written_ = self.localRotation();
  hasWritten_ = true;
}

}  // namespace engine
