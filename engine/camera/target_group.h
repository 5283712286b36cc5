#pragma once
// A weighted group of targets whose weighted centre a virtual camera follows or
// looks at. The group moves its own object to that centre each frame, before the
// cameras, so a camera simply names the group's object as its target.
//
//   object TargetGroup
//     component TargetGroup
//       targets
//         player
//           weight 1
//           radius 1.5
//         secondary
//         focus
//
// Members with no target, a destroyed target or a weight of 0 or less count for
// nothing; when none counts, the group stays at its last good position.
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace engine {

struct GroupMember {
  Ref<Transform> target;
  float weight = 1;
  float radius = 1;  // metres around the target that belong to the group's extent
  static void Describe(Fields<GroupMember>& f);
};

class TargetGroup : public Component {
 public:
  static void Describe(Fields<TargetGroup>& f);

  // Slots are kept in place: the game sets targets and weights by index.
  std::vector<GroupMember> targets;

  // The weighted centre now, or the last good one.
  Vec3 Position();
  // How far the counted members reach from the centre, their radii included.
  float Radius();
  // True when some member counts.
  bool HasLiveMembers() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Cameras;
  void Update();
  Vec3 last_{0};
  float radius_ = 0;
  bool hasLast_ = false;
};

}  // namespace engine
