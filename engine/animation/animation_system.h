#pragma once
// The per-application service that runs animators after routines and look-at
// rigs after them (Phase::Animation, then Phase::Constraints), each in creation
// order. Components join it themselves when enabled; nobody else needs to call it.
//
// Pooled objects wait, active, at the parking position: an animator or rig whose
// object stands within `parkingReach` of it on every axis is skipped (its time
// stands still) until the object is moved out.
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"

namespace engine {

class Animator;
class Application;
class Component;
class World;

class AnimationSystem {
 public:
  explicit AnimationSystem(Application& app);
  ~AnimationSystem();
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  void AddAnimator(Animator* animator);
  void RemoveAnimator(Animator* animator);
  // Constraints are components with an Apply(); see look_at.h.
  void AddConstraint(Component* constraint);
  void RemoveConstraint(Component* constraint);

  size_t AnimatorCount() const { return animators_.size(); }

  Vec3 parkingPosition{-9999, -9999, -9999};
  float parkingReach = 1000.0f;
  bool IsParked(Vec3 position) const;

 private:
  void RunAnimators();
  void RunConstraints();
  World& world_;
  std::vector<Ref<Component>> animators_;    // by instance id: creation order
  std::vector<Ref<Component>> constraints_;  // likewise
  std::vector<Ref<Component>> runList_;      // the copy a pass walks, reused each frame
  bool running_ = false;
};

}  // namespace engine
