#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/physics_world.h"

namespace engine::physics {
namespace {

constexpr float kStep = 1.0f / 60;

ColliderHandle AddBox(PhysicsWorld& world, Vec3 at, Vec3 size, Quat rotation = math::Identity()) {
  ColliderDesc d;
  d.shape.size = size;
  d.pose.position = at;
  d.pose.rotation = rotation;
  return world.CreateCollider(d);
}

// A controller standing on a floor at y = 0: its object sits at its feet.
struct Walker {
  PhysicsWorld world;
  ColliderHandle floor = AddBox(world, {0, -0.5f, 0}, {40, 1, 40});
  ControllerHandle controller;

  explicit Walker(Vec3 at = {0, 0.05f, 0}) {
    ControllerDesc d;
    d.pose.position = at;
    d.center = {0, 1, 0};
    d.radius = 0.5f;
    d.height = 2;
    d.stepOffset = 0.3f;
    d.slopeLimit = 45;
    controller = world.CreateController(d);
  }
  Vec3 Position() const { return world.DescribeController(controller)->pose.position; }
  // Walks in small moves, as frames do, with the game's own gravity term.
  void Walk(Vec3 direction, float distance, float fall = 0.1f) {
    const int steps = int(distance / 0.1f);
    for (int i = 0; i < steps; ++i)
      world.Move(controller, math::Normalize(direction) * 0.1f + Vec3(0, -fall, 0), kStep);
  }
};

TEST(CharacterController, MovesAtOnceWithNoGravityOfItsOwn) {
  Walker w;
  const Vec3 before = w.Position();
  w.world.Move(w.controller, {1, 0, 0}, 0.5f);
  EXPECT_NEAR(w.Position().x, before.x + 1, 1e-3f);
  EXPECT_NEAR(w.Position().y, before.y, 1e-3f);
  EXPECT_NEAR(w.world.ControllerVelocity(w.controller)->x, 2, 1e-2f);

  // Its capsule moved with it, so a query sees it straight away.
  std::vector<ColliderHandle> found(4);
  EXPECT_EQ(w.world.OverlapSphere(w.Position() + Vec3(0, 1, 0), 0.1f, kAllLayers, found), 1);
  EXPECT_EQ(found[0], w.world.ControllerCollider(w.controller));

  // Falling onto the floor stops at it and reports the floor below.
  const auto hits = w.world.Move(w.controller, {0, -1, 0}, kStep);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.back().collider, w.floor);
  EXPECT_GT(hits.back().normal.y, 0.99f);
  EXPECT_NEAR(hits.back().moveDirection.y, -1, 1e-5f);
  EXPECT_NEAR(hits.back().moveLength, 1, 1e-5f);
  EXPECT_NEAR(w.Position().y, 0, 0.05f);
  EXPECT_GE(w.Position().y, 0);
}

TEST(CharacterController, SlidesAlongWallsAndReportsThem) {
  Walker w;
  const ColliderHandle wall = AddBox(w.world, {0, 1, 2}, {20, 2, 1});
  w.Walk({1, 0, 1}, 6);
  EXPECT_NEAR(w.Position().z, 1.5f - 0.5f, 0.03f);  // held off the wall's face by its radius
  EXPECT_GT(w.Position().x, 3.0f);                  // but went on sideways
  const auto hits = w.world.Move(w.controller, {0, 0, 0.5f}, kStep);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0].collider, wall);
  EXPECT_NEAR(hits[0].normal.z, -1, 1e-2f);
  EXPECT_NEAR(w.world.ControllerVelocity(w.controller)->z, 0, 0.1f);
}

TEST(CharacterController, ClimbsStepsAndGentleSlopesOnly) {
  struct Case {
    const char* name;
    float ledge;  // height of a block ahead; 0 for none
    float slope;  // degrees of a ramp ahead; 0 for none
    bool climbs;
  };
  const Case cases[] = {
      {"low ledge", 0.25f, 0, true},
      {"high ledge", 0.6f, 0, false},
      {"gentle ramp", 0, 30, true},
      {"steep ramp", 0, 60, false},
  };
  for (const Case& c : cases) {
    Walker w;
    if (c.ledge > 0) AddBox(w.world, {0, c.ledge / 2, 12}, {10, c.ledge, 20});
    if (c.slope > 0) AddBox(w.world, {0, 0, 6}, {10, 0.2f, 10}, math::AngleAxis(-c.slope, math::Right()));
    w.Walk({0, 0, 1}, 9);
    const bool climbed = w.Position().y > 0.2f;
    EXPECT_EQ(climbed, c.climbs) << c.name << " ended at " << w.Position().y << ", z " << w.Position().z;
  }
}

TEST(CharacterController, PassesTriggersIgnoredCollidersAndTeleports) {
  Walker w;
  const ColliderHandle wall = AddBox(w.world, {0, 1, 2}, {20, 2, 1});
  ColliderDesc zone;
  zone.shape.size = {4, 4, 0.5f};
  zone.pose.position = {0, 1, 1};
  zone.trigger = true;
  w.world.CreateCollider(zone);
  // The trigger does not stop it, the wall does.
  w.world.Move(w.controller, {0, 0, 3}, kStep);
  EXPECT_LT(w.Position().z, 1.0f);
  EXPECT_TRUE(w.world.IgnoreCollision(w.controller, wall));
  w.world.Move(w.controller, {0, 0, 3}, kStep);
  EXPECT_GT(w.Position().z, 3.0f);

  ControllerDesc d = *w.world.DescribeController(w.controller);
  d.pose.position = {5, 0.05f, 5};
  w.world.SetControllerDesc(w.controller, d);
  EXPECT_EQ(w.Position(), d.pose.position);
  d.enabled = false;
  w.world.SetControllerDesc(w.controller, d);
  EXPECT_TRUE(w.world.Move(w.controller, {1, 0, 0}, kStep).empty());
  EXPECT_EQ(w.Position(), Vec3(5, 0.05f, 5));
}

TEST(CharacterController, StepsOutOfWhatMovedIntoIt) {
  Walker w;
  const ColliderHandle wall = AddBox(w.world, {0, 1, 0.3f}, {20, 2, 1});  // its face at z = -0.2
  w.world.Move(w.controller, {0, 0, 0}, kStep);
  EXPECT_NEAR(w.Position().z, -0.7f, 0.03f);
  EXPECT_NEAR(w.Position().y, 0.05f, 1e-3f);
  EXPECT_LT(w.world.ControllerVelocity(w.controller)->z, -1);

  // An ignored collider is not pushed against.
  w.world.SetPose(wall, {.position = {0, 1, -0.5f}});
  w.world.IgnoreCollision(w.controller, wall);
  w.world.Move(w.controller, {0, 0, 0}, kStep);
  EXPECT_NEAR(w.Position().z, -0.7f, 0.03f);
}

// A crowd shoves the walker against a thin wall behind it: it steps out up to the
// wall, never into it and out on the far side.
TEST(CharacterController, StepsOutOfAShoveOnlyAsFarAsTheWallBehindIt) {
  Walker w;
  AddBox(w.world, {0, 1, -1.2f}, {20, 2, 0.4f});  // a thin wall, its near face at z = -1
  // Something has moved into the walker from the front, 1.25 m deep: its own way
  // out would carry the capsule's centre past the wall's middle.
  AddBox(w.world, {0, 1, 0.25f}, {2, 2, 2});  // its near face at z = -0.75
  for (int i = 0; i < 3; ++i) w.world.Move(w.controller, {0, 0, 0}, kStep);
  EXPECT_GT(w.Position().z, -0.55f) << "pressed against the wall's near face, on this side";
  EXPECT_NEAR(w.Position().y, 0.05f, 1e-3f);
}

TEST(RigidBodies, FallLandAndReadBackAfterTheStep) {
  PhysicsWorld world;
  AddBox(world, {0, -0.5f, 0}, {20, 1, 20});
  ColliderDesc d;
  d.shape.size = Vec3(1);
  d.shape.center = {0, 0.5f, 0};  // the object's pivot sits at the bottom of the box
  d.pose.position = {0, 3, 0};
  const ColliderHandle crate = world.CreateCollider(d);
  const BodyHandle body = world.CreateBody(crate, {.mass = 2});
  EXPECT_EQ(world.BodyOf(crate), body);
  EXPECT_EQ(world.ColliderOf(body), crate);
  EXPECT_EQ(world.KindOf(crate), BodyKind::Dynamic);

  world.Step(kStep);
  EXPECT_LT(world.BodyPose(body)->position.y, 3);
  EXPECT_LT(world.Velocity(body)->y, 0);
  for (int i = 0; i < 180; ++i) world.Step(kStep);
  EXPECT_NEAR(world.BodyPose(body)->position.y, 0, 0.05f);
  EXPECT_NEAR(world.Describe(crate)->pose.position.y, 0, 0.05f);
  // A query right after the step finds it where it landed.
  std::vector<ColliderHandle> found(4);
  EXPECT_EQ(world.OverlapSphere({0, 0.5f, 0}, 0.1f, kAllLayers, found), 1);
}

TEST(RigidBodies, CanBeShovedAndHaveSettableVelocity) {
  PhysicsWorld world({.gravity = {0, 0, 0}});
  ColliderDesc d;
  d.shape.kind = ShapeKind::Sphere;
  const ColliderHandle ball = world.CreateCollider(d);
  const BodyHandle body = world.CreateBody(ball, {.mass = 2});
  EXPECT_TRUE(world.SetVelocity(body, {3, 0, 0}));
  EXPECT_EQ(*world.Velocity(body), Vec3(3, 0, 0));
  world.AddForce(body, {0, 0, 4}, ForceMode::Impulse);  // 4 N s on 2 kg
  EXPECT_NEAR(world.Velocity(body)->z, 2, 1e-4f);
  world.AddForce(body, {0, 1, 0}, ForceMode::VelocityChange);
  EXPECT_NEAR(world.Velocity(body)->y, 1, 1e-4f);
  world.Step(0.5f);
  EXPECT_NEAR(world.BodyPose(body)->position.x, 1.5f, 1e-3f);

  world.AddForce(body, {0, 0, 120}, ForceMode::Force);  // over one step of 0.5 s: +30 m/s
  world.Step(0.5f);
  EXPECT_NEAR(world.Velocity(body)->z, 32, 1e-2f);

  // A kinematic body follows its pose and cannot be shoved.
  BodyDesc kinematic = *world.DescribeBody(body);
  kinematic.kind = BodyKind::Kinematic;
  world.SetBodyDesc(body, kinematic);
  EXPECT_FALSE(world.AddForce(body, {1, 0, 0}, ForceMode::Impulse));
  world.SetPose(ball, {.position = {7, 7, 7}});
  world.Step(kStep);
  EXPECT_EQ(world.BodyPose(body)->position, Vec3(7, 7, 7));
}

// A tall block stands; moved past the edge of its base, its centre of mass tips it over.
TEST(RigidBodies, TurnAboutTheirCentreOfMass) {
  for (const bool shifted : {false, true}) {
    PhysicsWorld world;
    AddBox(world, {0, -0.5f, 0}, {20, 1, 20});
    ColliderDesc d;
    d.shape.size = {1, 2, 1};
    d.shape.center = {0, 1, 0};
    d.pose.position = {0, 0.01f, 0};
    const ColliderHandle block = world.CreateCollider(d);
    BodyDesc b;
    if (shifted) b.centerOfMass = Vec3(1.5f, 1, 0);
    const BodyHandle body = world.CreateBody(block, b);
    for (int i = 0; i < 120; ++i) world.Step(kStep);
    const float tilt = math::Angle(world.BodyPose(body)->rotation * math::Up(), math::Up());
    if (shifted) {
      EXPECT_GT(tilt, 30);
    } else {
      EXPECT_LT(tilt, 1);
      EXPECT_NEAR(world.BodyPose(body)->position.y, 0, 0.02f);
      EXPECT_NEAR(world.GetBounds(block)->Center().y, 1, 0.02f);
    }
  }
}

TEST(Handles, StaleHandlesAnswerEmptyAndSlotsAreReused) {
  PhysicsWorld world;
  ColliderDesc d;
  const ColliderHandle old = world.CreateCollider(d);
  const BodyHandle body = world.CreateBody(old, {});
  EXPECT_FALSE(world.CreateBody(old, {}));  // one body per collider
  ASSERT_TRUE(world.DestroyCollider(old));
  const ColliderHandle fresh = world.CreateCollider(d);
  EXPECT_EQ(fresh.slot, old.slot);
  EXPECT_NE(fresh, old);

  EXPECT_FALSE(world.IsAlive(old));
  EXPECT_FALSE(world.SetPose(old, {}));
  EXPECT_FALSE(world.SetEnabled(old, false));
  EXPECT_FALSE(world.Describe(old));
  EXPECT_FALSE(world.GetBounds(old));
  EXPECT_FALSE(world.DestroyCollider(old));
  EXPECT_FALSE(world.IsAlive(body));
  EXPECT_FALSE(world.Velocity(body));
  EXPECT_FALSE(world.SetVelocity(body, {1, 0, 0}));
  EXPECT_FALSE(world.BodyPose(body));
  EXPECT_FALSE(world.BodyOf(fresh));
  EXPECT_FALSE(world.CreateBody(ColliderHandle{}, {}));
  EXPECT_TRUE(world.Describe(fresh)->enabled);

  ControllerHandle controller = world.CreateController({});
  const ColliderHandle capsule = world.ControllerCollider(controller);
  ASSERT_TRUE(world.DestroyController(controller));
  EXPECT_FALSE(world.IsAlive(capsule));
  EXPECT_TRUE(world.Move(controller, {1, 0, 0}, kStep).empty());
  EXPECT_FALSE(world.ControllerVelocity(controller));
  EXPECT_FALSE(world.IgnoreCollision(controller, fresh));
}

TEST(Parking, ParkedCollidersStayEnabledButCostNothing) {
  PhysicsWorld world;
  std::vector<ColliderHandle> parked;
  for (int i = 0; i < 1000; ++i) {
    ColliderDesc d;
    d.shape.kind = i % 2 ? ShapeKind::Sphere : ShapeKind::Capsule;
    d.trigger = i % 3 == 0;
    d.pose.position = Vec3(-9999) + Vec3(0, float(i % 4), 0);  // children of pooled objects sit nearby
    parked.push_back(world.CreateCollider(d));
  }
  world.Step(kStep);
  EXPECT_EQ(world.Stats().colliders, 1000);
  EXPECT_EQ(world.Stats().inCollision, 0);
  EXPECT_EQ(world.Stats().pairs, 0);
  EXPECT_TRUE(world.Describe(parked[0])->enabled);

  // Taken from the pool, a collider meets what it lands on.
  ColliderDesc zone;
  zone.trigger = true;
  zone.shape.size = Vec3(3);
  const ColliderHandle trap = world.CreateCollider(zone);
  world.SetPose(parked[1], {.position = {0, 0, 0}});
  const auto events = world.Step(kStep);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].a, parked[1]);
  EXPECT_EQ(events[0].b, trap);

  // A pose gone NaN leaves collision like a parked one instead of corrupting it.
  world.SetPose(parked[1], {.position = Vec3(std::nanf(""))});
  EXPECT_EQ(world.Step(kStep).size(), 1u);
  EXPECT_EQ(world.Stats().inCollision, 1);
  std::vector<ColliderHandle> found(4);
  EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 1, kAllLayers, found), 1);
}

}  // namespace
}  // namespace engine::physics
