#pragma once
// An axis-aligned box in world or model space, shared by drawing and collision.
#include "engine/base/math.h"

namespace engine {

struct Bounds {
  Vec3 min{0};
  Vec3 max{0};
  Vec3 Center() const { return (min + max) * 0.5f; }
  Vec3 Extents() const { return (max - min) * 0.5f; }
  Vec3 Size() const { return max - min; }
  bool Contains(Vec3 p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
  }
  // A point inside gives itself back.
  Vec3 ClosestPoint(Vec3 p) const { return glm::clamp(p, min, max); }
  void Encapsulate(Vec3 p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
};

}  // namespace engine
