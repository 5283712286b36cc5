#pragma once
// The primitives that model pieces are made of, as bare triangles in the piece's
// own space, centred on its origin. Each triangle winds so that
// cross(b - a, c - a) points out of the solid.
#include <vector>

#include "engine/base/math.h"

namespace engine::model {

enum class ShapeKind { Box, Wedge, Cylinder, Cone, Capsule, Sphere, Ring, Plate };

struct ShapeParams {
  ShapeKind kind = ShapeKind::Box;
  Vec3 size{1};              // full extents along X, Y, Z
  float bevel = -1;          // edge rounding radius; below 0 takes the kind's default
  int segments = 0;          // around a round shape, or rounding steps of a capsule; 0 takes the default
  float top = -1;            // wedge front height, cone top radius, as a fraction; below 0 takes the default
  float hole = 0.6f;         // ring: inner radius as a fraction of the outer
  std::vector<Vec2> points;  // plate: an outline in X and Y, either way round, extruded along Z by size.z
};

struct Triangle {
  Vec3 a, b, c;
};

// Empty when the shape has no volume.
std::vector<Triangle> BuildShape(const ShapeParams& params);

// True when the outline has three or more corners and no edge crosses or
// touches another (it may be concave and wound either way).
bool IsSimpleOutline(const std::vector<Vec2>& points);

}  // namespace engine::model
