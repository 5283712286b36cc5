/*
 * Computes mesh bounds by growing a box from the first vertex; an empty mesh gets default bounds.
 */
#include "engine/render/mesh_data.h"

namespace engine {

Bounds MeshData::ComputeBounds() const {
  if (positions.empty()) return {};
  Bounds b{positions.front(), positions.front()};
  for (const Vec3& p : positions) b.Encapsulate(p);
  return b;
}

}  // namespace engine
