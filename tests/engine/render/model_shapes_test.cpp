#include <gtest/gtest.h>

#include "engine/render/mesh_data.h"
#include "engine/render/model/shapes.h"

namespace engine::model {
namespace {

// A closed surface's area vectors cancel out; an outward one encloses positive volume.
struct Solidity {
  Vec3 openness{0};
  float volume = 0;
  Bounds bounds;
};

Solidity Measure(const std::vector<Triangle>& triangles) {
  Solidity s;
  if (!triangles.empty()) s.bounds = {triangles[0].a, triangles[0].a};
  for (const Triangle& t : triangles) {
    s.openness += glm::cross(t.b - t.a, t.c - t.a) * 0.5f;
    s.volume += glm::dot(t.a, glm::cross(t.b, t.c)) / 6.0f;
    for (Vec3 p : {t.a, t.b, t.c}) s.bounds.Encapsulate(p);
  }
  return s;
}

struct ShapeCase {
  const char* name;
  ShapeParams params;
  size_t triangles;
};

ShapeParams Shape(ShapeKind kind, Vec3 size, float bevel, int segments = 0) {
  ShapeParams p;
  p.kind = kind;
  p.size = size;
  p.bevel = bevel;
  p.segments = segments;
  return p;
}

TEST(ModelShapes, TriangleCountsAndClosedOutwardSurfaces) {
  ShapeParams plate = Shape(ShapeKind::Plate, {0.4f, 0.3f, 0.05f}, 0);
  plate.points = {{-0.2f, 0.15f}, {0.2f, 0.15f}, {0.2f, -0.1f}, {0, -0.15f}, {-0.2f, -0.1f}};
  ShapeParams bevelledPlate = plate;
  bevelledPlate.bevel = 0.01f;
  // An L: two corners dent inwards, so its faces need more than a fan.
  ShapeParams notched = Shape(ShapeKind::Plate, {0.4f, 0.4f, 0.05f}, 0.01f);
  notched.points = {{0, 0}, {0.4f, 0}, {0.4f, 0.1f}, {0.1f, 0.1f}, {0.1f, 0.4f}, {0, 0.4f}};
  ShapeParams frustum = Shape(ShapeKind::Cone, {0.4f, 0.4f, 0.4f}, 0, 6);
  frustum.top = 0.5f;
  const ShapeCase cases[] = {
      // 6 quads
      {"sharp box", Shape(ShapeKind::Box, {0.4f, 0.2f, 0.6f}, 0), 12},
      // 6 faces, 12 edge strips, 8 corner triangles
      {"bevelled box", Shape(ShapeKind::Box, {0.4f, 0.2f, 0.6f}, 0.02f), 12 + 24 + 8},
      // 2 triangular sides, 3 quads
      {"sharp wedge", Shape(ShapeKind::Wedge, {0.4f, 0.3f, 0.5f}, 0), 8},
      // 2 six-sided caps and 6 sides
      {"hexagonal cylinder", Shape(ShapeKind::Cylinder, {0.3f, 0.5f, 0.3f}, 0, 6), 4 + 4 + 12},
      // and a bevel strip round each cap; the sides stay soft
      {"bevelled cylinder", Shape(ShapeKind::Cylinder, {0.3f, 0.5f, 0.3f}, 0.02f, 8), 6 + 6 + 16 + 32},
      {"cone", Shape(ShapeKind::Cone, {0.3f, 0.5f, 0.3f}, 0, 8), 6 + 8},
      {"frustum", frustum, 4 + 4 + 12},
      // two fans of 8 and two rows of quads
      {"sphere", Shape(ShapeKind::Sphere, {0.3f, 0.3f, 0.3f}, 0, 8), 8 + 8 + 16 * 2},
      {"ring", Shape(ShapeKind::Ring, {0.5f, 0.1f, 0.5f}, 0, 12), 12 * 8},
      {"sharp plate", plate, 3 + 3 + 10},
      // only the face's edges are bevelled: 5 more strips
      {"bevelled plate", bevelledPlate, 3 + 3 + 10 + 10},
      {"notched plate", notched, 4 + 4 + 12 + 12},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Triangle> triangles = BuildShape(c.params);
    EXPECT_EQ(triangles.size(), c.triangles);
    const Solidity s = Measure(triangles);
    EXPECT_LT(glm::length(s.openness), 1e-4f);
    EXPECT_GT(s.volume, 0.0f);
  }
}

TEST(ModelShapes, BevelsCutInsideTheSharpShapeAndRoundTheCapsule) {
  const Vec3 size{0.4f, 0.2f, 0.6f};
  const Solidity sharp = Measure(BuildShape(Shape(ShapeKind::Box, size, 0)));
  const Solidity bevelled = Measure(BuildShape(Shape(ShapeKind::Box, size, 0.03f)));
  const Solidity capsule = Measure(BuildShape(Shape(ShapeKind::Capsule, size, -1)));
  EXPECT_NEAR(sharp.volume, size.x * size.y * size.z, 1e-5f);
  EXPECT_LT(bevelled.volume, sharp.volume);
  EXPECT_LT(capsule.volume, bevelled.volume);
  // The bevel takes nothing off the overall extents.
  EXPECT_NEAR(bevelled.bounds.max.x, 0.2f, 1e-5f);
  EXPECT_NEAR(bevelled.bounds.min.y, -0.1f, 1e-5f);
  EXPECT_NEAR(capsule.bounds.max.z, 0.3f, 1e-5f);
  EXPECT_LT(glm::length(capsule.openness), 1e-4f);
}

TEST(ModelShapes, BevelsKeepTheOutlineOfSharpAndThinPieces) {
  // A wedge's nose and top edge are sharp: a bevel cuts the same width into
  // both faces, so they draw back only a little. One too big for a thin piece
  // shrinks until it fits.
  struct Case {
    const char* name;
    Vec3 size;
    float bevel;
  };
  const Case cases[] = {{"wedge", {0.24f, 0.11f, 0.2f}, 0.02f}, {"thin wedge", {0.5f, 0.02f, 0.5f}, 0.3f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Triangle> triangles = BuildShape(Shape(ShapeKind::Wedge, c.size, c.bevel));
    ASSERT_FALSE(triangles.empty());
    const Solidity s = Measure(triangles);
    EXPECT_LT(glm::length(s.openness), 1e-4f);
    EXPECT_GT(s.volume, 0.0f);
    EXPECT_NEAR(s.bounds.max.z, c.size.z / 2, 0.03f);
    EXPECT_NEAR(s.bounds.max.x, c.size.x / 2, 1e-4f);
    EXPECT_NEAR(s.bounds.max.y, c.size.y / 2, 0.03f);
    EXPECT_NEAR(s.bounds.min.y, -c.size.y / 2, 1e-4f);  // square edges keep their place
    EXPECT_NEAR(s.bounds.min.z, -c.size.z / 2, 1e-4f);
  }
  EXPECT_GT(BuildShape(Shape(ShapeKind::Wedge, {0.24f, 0.11f, 0.2f}, 0.02f)).size(), 8u);
}

TEST(ModelShapes, OutlinesMayDentButNotCross) {
  EXPECT_TRUE(IsSimpleOutline({{0, 0}, {1, 0}, {1, 1}}));
  EXPECT_TRUE(IsSimpleOutline({{0, 0}, {0, 1}, {1, 1}, {1, 0}}));  // either winding
  EXPECT_TRUE(IsSimpleOutline({{0, 0}, {2, 0}, {1, 0.2f}, {2, 2}, {0, 2}}));
  EXPECT_FALSE(IsSimpleOutline({{0, 0}, {1, 1}, {1, 0}, {0, 1}}));          // a bow tie
  EXPECT_FALSE(IsSimpleOutline({{0, 0}, {2, 0}, {2, 2}, {1, 0}, {0, 2}}));  // a corner on another edge
  EXPECT_FALSE(IsSimpleOutline({{0, 0}, {0, 0}, {1, 1}}));
  EXPECT_FALSE(IsSimpleOutline({{0, 0}, {1, 1}, {2, 2}}));
  EXPECT_FALSE(IsSimpleOutline({{0, 0}, {1, 1}}));
}

}  // namespace
}  // namespace engine::model
