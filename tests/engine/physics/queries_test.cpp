/*
 * Checks what a PhysicsWorld answers when asked about space: overlaps, rays, sweeps, bounds and
 * layer masks. Each test builds its own world, fills it through the two descriptor helpers, and
 * queries it without running a simulation step, so the answers rest on the create and set calls
 * alone. Queries that can find several colliders write into a buffer the caller owns and return
 * how many they wrote. Distances and positions are compared within a small tolerance because they
 * are computed in floats.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/physics/physics_world.h"

namespace engine::physics {
namespace {

// The size is the full edge length, so a default box at z 10 has its near face at 9.5. The shape
// kind is left at its default, which these tests rely on being a box.
ColliderDesc Box(Vec3 at, Vec3 size = Vec3(1), int layer = 0) {
  ColliderDesc d;
  d.shape.size = size;
  d.pose.position = at;
  d.layer = layer;
  return d;
}

ColliderDesc Sphere(Vec3 at, float radius, int layer = 0) {
  ColliderDesc d;
  d.shape.kind = ShapeKind::Sphere;
  d.shape.radius = radius;
  d.pose.position = at;
  d.layer = layer;
  return d;
}

TEST(Queries, SeeWrittenPosesAtOnceWithNoStep) {
  PhysicsWorld world;
  const ColliderHandle box = world.CreateCollider(Box({50, 0, 0}));
  std::array<ColliderHandle, 4> found;
  EXPECT_EQ(world.OverlapSphere({50, 0, 0}, 1, kAllLayers, found), 1);

  // Only the position is named, so rotation and scale go back to their defaults. The next ray then
  // meets the near face at 10 - 0.5 = 9.5.
  world.SetPose(box, {.position = {0, 0, 10}});
  EXPECT_EQ(world.OverlapSphere({50, 0, 0}, 1, kAllLayers, found), 0);
  const auto hit = world.Raycast({{0, 0, 0}, {0, 0, 1}}, kEndlessDistance, kAllLayers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, box);
  EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);

  world.SetEnabled(box, false);
  EXPECT_FALSE(world.Raycast({{0, 0, 0}, {0, 0, 1}}, kEndlessDistance, kAllLayers));
  world.SetEnabled(box, true);
  // Starting from the current shape means that only the size changes. A depth of 5 around z 10
  // puts the near face at 10 - 2.5 = 7.5.
  ShapeDesc wide = world.Describe(box)->shape;
  wide.size = {1, 1, 5};
  world.SetShape(box, wide);
  EXPECT_NEAR(world.Raycast({{0, 0, 0}, {0, 0, 1}}, kEndlessDistance, kAllLayers)->distance, 7.5f, 1e-3f);
}

TEST(Queries, OverlapsFillTheCallersBufferByMaskInCreationOrder) {
  PhysicsWorld world;
  std::vector<ColliderHandle> made;
  // The centres repeat between x 0 and 0.9, well inside the radius of 3 used below. With 25
  // spheres on each spot, position cannot decide the order, so the index checks below really test
  // creation order.
  for (int i = 0; i < 250; ++i) made.push_back(world.CreateCollider(Sphere({float(i % 10) * 0.1f, 0, 0}, 0.2f, 4)));
  const ColliderHandle other = world.CreateCollider(Sphere({0, 0, 0}, 0.2f, 5));
  ColliderDesc zone = Sphere({0, 0, 0}, 0.2f, 4);
  zone.trigger = true;
  const ColliderHandle trigger = world.CreateCollider(zone);

  // Smaller than the 251 matches on purpose: the call returns what it wrote, not the total, and
  // keeps the earliest created.
  std::vector<ColliderHandle> buffer(200);
  EXPECT_EQ(world.OverlapSphere({0.5f, 0, 0}, 3, 1u << 4, buffer), 200);
  EXPECT_EQ(buffer[0], made[0]);
  EXPECT_EQ(buffer[199], made[199]);

  std::vector<ColliderHandle> all(300);
  // 250 solid spheres plus the trigger, which was created last and so comes at index 250. The
  // sphere on layer 5 was made before it but is masked out.
  EXPECT_EQ(world.OverlapSphere({0.5f, 0, 0}, 3, 1u << 4, all), 251);
  EXPECT_EQ(all[250], trigger);
  EXPECT_EQ(world.OverlapSphere({0.5f, 0, 0}, 3, 1u << 4, all, Triggers::Ignore), 250);
  EXPECT_EQ(world.OverlapSphere({0.5f, 0, 0}, 3, (1u << 4) | (1u << 5), all), 252);

  // An oriented box: thin along its own X, turned so that X lies along world Z.
  std::array<ColliderHandle, 4> few;
  world.CreateCollider(Box({0, 0, 30}, Vec3(0.2f)));
  world.CreateCollider(Box({1.5f, 0, 30}, Vec3(0.2f)));
  const Quat turned = math::AngleAxis(90, math::Up());
  // The second argument holds half extents. Turned, the box reaches 2 along world X and touches
  // the cube that begins at x 1.4; as a full length, 2 would reach only to 1. Unturned it reaches
  // 0.1 along X and finds just the cube at its centre.
  EXPECT_EQ(world.OverlapBox({0, 0, 30}, {0.1f, 0.5f, 2}, turned, kAllLayers, few), 2);
  EXPECT_EQ(world.OverlapBox({0, 0, 30}, {0.1f, 0.5f, 2}, math::Identity(), kAllLayers, few), 1);
  (void)other;
}

TEST(Queries, RaysReportNormalsAndEveryHitNearestFirst) {
  PhysicsWorld world;
  const ColliderHandle near = world.CreateCollider(Box({0, 0, 5}));
  const ColliderHandle far = world.CreateCollider(Box({0, 0, 10}));
  ColliderDesc zone = Sphere({0, 0, 7}, 0.5f);
  zone.trigger = true;
  const ColliderHandle trigger = world.CreateCollider(zone);

  // The direction has length 2, yet the hit must still lie on the near face at z 4.5, so callers
  // need not normalise. The normal points back towards the ray's origin.
  const auto hit = world.Raycast({{0, 0, 0}, {0, 0, 2}}, kEndlessDistance, kAllLayers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, near);
  EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1, 1e-3f);

  std::array<RayHit, 8> hits;
  // Surfaces are met at 4.5, 6.5 and 9.5. The trigger was created last but comes second, so the
  // order is by distance, unlike that of overlaps.
  ASSERT_EQ(world.RaycastAll({{0, 0, 0}, {0, 0, 1}}, 100, kAllLayers, hits), 3);
  EXPECT_EQ(hits[0].collider, near);
  EXPECT_EQ(hits[1].collider, trigger);
  EXPECT_EQ(hits[2].collider, far);
  EXPECT_EQ(world.RaycastAll({{0, 0, 0}, {0, 0, 1}}, 100, kAllLayers, hits, Triggers::Ignore), 2);
  // With room for one hit, the nearest must be the one kept, whatever the order in which colliders
  // are visited.
  EXPECT_EQ(world.RaycastAll({{0, 0, 0}, {0, 0, 1}}, 100, kAllLayers, std::span(hits).first(1)), 1);
  EXPECT_EQ(hits[0].collider, near);

  // The near box spans z 4.5 to 5.5: a segment ending at 6 crosses it, one ending at 4 stops
  // short.
  EXPECT_TRUE(world.Linecast({0, 0, 0}, {0, 0, 6}, kAllLayers));
  EXPECT_FALSE(world.Linecast({0, 0, 0}, {0, 0, 4}, kAllLayers));
  EXPECT_FALSE(world.Raycast({{0, 0, 0}, {0, 0, -1}}, kEndlessDistance, kAllLayers));
  // A zero direction counts as a miss. The line after it misses because its mask holds only layer
  // 3 while these colliders sit on layer 0.
  EXPECT_FALSE(world.Raycast({{0, 0, 0}, {0, 0, 0}}, kEndlessDistance, kAllLayers));
  EXPECT_FALSE(world.Raycast({{0, 0, 0}, {0, 0, 1}}, kEndlessDistance, 1u << 3));
}

// A bouncing shot's path: the wall it starts against must not stop it at once.
TEST(Queries, BoxSweepIgnoresWhatItStartsIn) {
  PhysicsWorld world;
  const ColliderHandle start = world.CreateCollider(Box({0, 0, 0}, Vec3(2)));
  const ColliderHandle wall = world.CreateCollider(Box({0, 0, 10}, {4, 4, 1}));
  // The swept box is given by half extents, so its leading face starts at 0.5. The wall's face is
  // at 10 - 0.5 = 9.5, which leaves 9.0 to travel.
  const auto hit = world.BoxCast({0, 0, 0}, Vec3(0.5f), math::Identity(), {0, 0, 1}, 50, kAllLayers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, wall);
  EXPECT_NEAR(hit->distance, 9.0f, 0.05f);
  EXPECT_NEAR(hit->normal.z, -1, 1e-2f);
  // A reach of 5 ends before the wall, and the box it starts in must not be reported in its place.
  EXPECT_FALSE(world.BoxCast({0, 0, 0}, Vec3(0.5f), math::Identity(), {0, 0, 1}, 5, kAllLayers));
  (void)start;
}

TEST(Queries, BoundsFollowPoseScaleAndCentre) {
  PhysicsWorld world;
  // Size times scale gives 2, 2, 1; the quarter turn swaps X and Z to 1, 2, 2, hence half sizes
  // 0.5, 1, 1. The local centre is scaled as well, so its y of 1 becomes 2.
  ColliderDesc d = Box({10, 0, 0}, {2, 1, 1});
  d.shape.center = {0, 1, 0};
  d.pose.scale = {1, 2, 1};
  d.pose.rotation = math::AngleAxis(90, math::Up());  // local X becomes world -Z
  const ColliderHandle box = world.CreateCollider(d);
  const auto bounds = world.GetBounds(box);
  ASSERT_TRUE(bounds);
  EXPECT_NEAR(bounds->Center().y, 2, 1e-3f);
  EXPECT_NEAR(bounds->Extents().x, 0.5f, 1e-3f);
  EXPECT_NEAR(bounds->Extents().y, 1, 1e-3f);
  EXPECT_NEAR(bounds->Extents().z, 1, 1e-3f);
  // The bounds run over x 9.5 to 10.5, y 1 to 3 and z -1 to 1.
  EXPECT_TRUE(bounds->Contains({10, 2.5f, 0.9f}));
  EXPECT_FALSE(bounds->Contains({10.6f, 2, 0}));
  const Vec3 closest = bounds->ClosestPoint({0, 2, 0});
  EXPECT_NEAR(closest.x, 9.5f, 1e-3f);
  EXPECT_NEAR(closest.y, 2, 1e-3f);
}

TEST(Queries, LayersHaveNamesAndMasks) {
  PhysicsWorld world;
  world.SetLayerName(8, "Enemy");
  world.SetLayerName(9, "Terrain");
  EXPECT_EQ(world.LayerIndex("Enemy"), 8);
  EXPECT_EQ(world.LayerIndex("Nothing"), -1);
  EXPECT_EQ(world.LayerIndex(""), -1);
  EXPECT_EQ(world.LayerName(9), "Terrain");
  const std::vector<std::string> names{"Enemy", "Terrain", "Missing"};
  // A name that no layer has adds no bit to the mask and does not spoil the others.
  EXPECT_EQ(world.MaskOf(names), (1u << 8) | (1u << 9));
  world.SetLayersCollide(8, 8, false);
  EXPECT_FALSE(world.LayersCollide(8, 8));
  EXPECT_EQ(world.CollisionMask(8), kAllLayers & ~(1u << 8));
  // Layer 40 lies beyond the 32 bits of a mask; the answer is false rather than a shift out of
  // range.
  EXPECT_FALSE(world.LayersCollide(40, 1));
}

}  // namespace
}  // namespace engine::physics
