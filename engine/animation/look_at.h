#pragma once
// Look-at rigs: a weighted constraint that turns an object so that its aim axis
// points at a target and its up axis leans towards world up. It runs after
// animation (Phase::Constraints), over the pose the animators wrote; where no
// animator moves the object, it starts each frame from the rotation it found
// before it first turned it, so a weight below 1 does not creep.
#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object_fields.h"

namespace engine {

class Transform;

// Components that run after animation derive from this.
class Constraint : public Component {
 public:
  virtual void ApplyConstraint() = 0;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

class LookAtConstraint : public Constraint {
 public:
  Ref<Transform> target;
  float weight = 1;       // 0 leaves the animated pose alone, 1 looks straight at the target
  Vec3 aimAxis{0, 0, 1};  // local axis that points at the target
  Vec3 upAxis{0, 1, 0};   // local axis that leans towards worldUp
  Vec3 worldUp{0, 1, 0};
  static void Describe(Fields<LookAtConstraint>& f);

  void ApplyConstraint() override;

 private:
  Quat source_{1, 0, 0, 0};   // local rotation before this rig turned it
  Quat written_{1, 0, 0, 0};  // local rotation this rig wrote last
  bool hasWritten_ = false;
};

}  // namespace engine
