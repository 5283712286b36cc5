/*
 * Runs animators and then constraints from two world hooks, each list kept sorted by instance id.
 * Components enter and leave the lists through the Add and Remove calls; while a pass runs, a
 * removal only empties its entry, and the Forget call that ends the pass closes the gaps. Both
 * passes walk runList_, a copy, so code called from a pass may change the lists themselves.
 */
#include "engine/animation/animation_system.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/animation/look_at.h"
#include "engine/scene/application.h"
#include "engine/scene/world.h"

namespace engine {

namespace {

// Creation order (instance ids never repeat), so no order depends on an address.
void InsertByCreation(std::vector<Ref<Component>>& list, Component* c) {
  for (const auto& r : list)
    if (r.Get() == c) return;
  auto at = std::lower_bound(list.begin(), list.end(), c->InstanceId(),
                             [](const Ref<Component>& r, int64_t id) { return r && r->InstanceId() < id; });
  list.insert(at, Ref<Component>(c));
}

void Forget(std::vector<Ref<Component>>& list, Component* c, bool running) {
  for (auto& r : list) {
    if (r.Get() != c) continue;
    r.Reset();  // compacted after the pass
    break;
  }
  if (!running)
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<Component>& r) { return !r; }), list.end());
}

}  // namespace

AnimationSystem::AnimationSystem(Application& app) : world_(app.world()) {
  if (!app.assets().HasLoader<AnimatorController>()) RegisterAnimationAssets(app.assets());
  world_.AddHook(Phase::Animation, this, [this] { RunAnimators(); });
  world_.AddHook(Phase::Constraints, this, [this] { RunConstraints(); });
}

// The hooks capture this, so they must be gone from the world before the system is.
AnimationSystem::~AnimationSystem() { world_.RemoveHooks(this); }

void AnimationSystem::AddAnimator(Animator* animator) { InsertByCreation(animators_, animator); }
void AnimationSystem::RemoveAnimator(Animator* animator) { Forget(animators_, animator, running_); }
void AnimationSystem::AddConstraint(Component* constraint) { InsertByCreation(constraints_, constraint); }
void AnimationSystem::RemoveConstraint(Component* constraint) { Forget(constraints_, constraint, running_); }

bool AnimationSystem::IsParked(Vec3 position) const {
  const Vec3 offset = glm::abs(position - parkingPosition);
  // A box test with its edge included: with the defaults, x = -9000 is 999 away and within reach,
  // but y and z must be too.
  return std::max({offset.x, offset.y, offset.z}) <= parkingReach;
}

void AnimationSystem::RunAnimators() {
  const Clock& clock = world_.clock();
  running_ = true;
  // Over a copy: an event may enable another animator, which then first runs next frame.
  runList_.assign(animators_.begin(), animators_.end());
  for (const Ref<Component>& ref : runList_) {
    auto* animator = static_cast<Animator*>(ref.Get());
    // An animator removed earlier in this pass is still in runList_; these tests are what keep it
    // from running.
    if (!animator || !animator->IsActiveAndEnabled() || IsParked(animator->transform().position())) continue;
    animator->Update(animator->updateMode == AnimatorUpdateMode::Real ? clock.realFrameTime : clock.frameTime);
  }
  running_ = false;
  // Null matches no live entry, so this only drops the entries emptied during the pass.
  Forget(animators_, nullptr, false);
}

void AnimationSystem::RunConstraints() {
  running_ = true;
  runList_.assign(constraints_.begin(), constraints_.end());
  for (const Ref<Component>& ref : runList_) {
    // AddConstraint takes any Component, so this cast relies on callers passing a Constraint.
    auto* c = static_cast<Constraint*>(ref.Get());
    if (c && c->IsActiveAndEnabled() && !IsParked(c->transform().position())) c->ApplyConstraint();
  }
  running_ = false;
  Forget(constraints_, nullptr, false);
}

}  // namespace engine
