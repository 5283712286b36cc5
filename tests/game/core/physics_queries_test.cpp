/*
 * Checks the overlap, line-of-sight and reflection queries against small scenes of spheres and box
 * walls, told apart by layer masks. An overlap result is a handle on a buffer: the first live one
 * uses the application's shared buffer, and a query made while that one is held gets another. A
 * handle releases its buffer when it goes out of scope, so the inner braces in these tests are
 * part of what is tested. The last test writes transforms and layers and queries again without a
 * frame between.
 */
#include <vector>

#include "core_fixture.h"
#include "engine/physics/physics.h"
#include "game/core/common_function.h"

namespace core_test {
namespace {

using Common::ColliderBuffers;
using Common::CommonFunction;
using Common::OverlapResults;

constexpr int kEnemyLayer = 8;
constexpr int kWallLayer = 9;
// A layer is a bit position, while the queries take a bit mask: layer 8 becomes 1 << 8 = 256 and
// layer 9 becomes 512. Passing the bare number 8 would select layer 3 instead.
constexpr int kEnemyMask = 1 << kEnemyLayer;
constexpr int kWallMask = 1 << kWallLayer;

class PhysicsQueriesTest : public CoreTest {
 protected:
  engine::GameObject* Ball(const char* name, engine::Vec3 at, int layer) {
    engine::GameObject* object = world().CreateObject(name);
    object->SetLayer(layer);
    object->transform().SetPosition(at);
    // The radius counts in the expected results: a ball at x = 1.5 reaches from 1.2 to 1.8.
    object->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
    return object;
  }
  // A wall 1 unit thick across the X axis, its near face at x = 4.5.
  engine::GameObject* Wall(engine::Vec3 at = {5, 0, 0}) {
    engine::GameObject* object = world().CreateObject("Wall");
    object->SetLayer(kWallLayer);
    object->transform().SetPosition(at);
    // The size is the full extent around the centre, so the default wall covers x from 4.5 to 5.5
    // and y and z from -5 to 5.
    object->AddComponent<engine::BoxCollider>()->SetSize({1, 10, 10});
    return object;
  }
};

TEST_F(PhysicsQueriesTest, OverlapsReportTheMaskIntoTheSharedBufferUpToItsSize) {
  // The balls share ten places from x = 0 to 0.9, all well inside a radius of 3 around x = 0.5.
  // More are in reach than the buffer takes, so the count stops at the limit.
  for (int i = 0; i < 250; ++i) Ball("Enemy", {float(i % 10) * 0.1f, 0, 0}, kEnemyLayer);
  Ball("Pickup", {0, 0, 0}, kEnemyLayer + 2);
  Wall({1, 0, 0});

  ColliderBuffers& buffers = ColliderBuffers::Of(*app);
  {
    // The handle lives only in this block. Its release at the closing brace is what lets the next
    // query use the shared buffer again.
    const OverlapResults found = CommonFunction::OverlapSphere({0.5f, 0, 0}, 3, kEnemyMask);
    EXPECT_EQ(found.count(), CommonFunction::MAX_COLLISION_COUNT);
    EXPECT_EQ(found.colliders().data(), buffers.colliders().data());
    for (engine::Collider* collider : found) EXPECT_EQ(collider->layer(), kEnemyLayer);
  }
  {
    // Two layers joined in one mask: the wall and the single pickup make 2, and the crowd of
    // enemies at the same spot is left out.
    const OverlapResults both = CommonFunction::OverlapSphere({0.5f, 0, 0}, 3, kWallMask | (1 << (kEnemyLayer + 2)));
    EXPECT_EQ(both.count(), 2);
    EXPECT_EQ(both.colliders().data(), buffers.colliders().data());
  }
  // An oriented box: thin along its own X, turned so that X lies along world Z.
  Ball("Near", {0, 0, 30}, kEnemyLayer);
  Ball("Aside", {1.5f, 0, 30}, kEnemyLayer);
  const engine::Quat turned = engine::math::AngleAxis(90, engine::math::Up());
  // The box is given in half extents. Turned by 90 degrees about Y, its long half of 2 lies along
  // world X and reaches the ball at 1.5. Unturned, it reaches only 0.1 along X, short of that
  // ball's edge at 1.2, so just the near one is found.
  EXPECT_EQ(CommonFunction::OverlapBox({0, 0, 30}, {0.1f, 0.5f, 2}, turned, kEnemyMask).count(), 2);
  EXPECT_EQ(CommonFunction::OverlapBox({0, 0, 30}, {0.1f, 0.5f, 2}, engine::math::Identity(), kEnemyMask).count(), 1);
  EXPECT_EQ(CommonFunction::OverlapSphere({0, 50, 0}, 1, kEnemyMask).count(), 0);
  // The handles in the three checks above are temporaries, released at the end of each statement,
  // so no second buffer was needed.
  EXPECT_EQ(buffers.bufferCount(), 1);  // one query after another: the shared buffer only
}

TEST_F(PhysicsQueriesTest, AQueryMadeWhileAnothersResultsAreReadLeavesThemIntact) {
  // A splash finds three enemies; each one, as it is hit, looks for walls nearby.
  std::vector<engine::GameObject*> enemies;
  for (int i = 0; i < 3; ++i) enemies.push_back(Ball("Enemy", {float(i), 0, 0}, kEnemyLayer));
  Wall({0, 0, 2});

  ColliderBuffers& buffers = ColliderBuffers::Of(*app);
  std::vector<engine::GameObject*> hit;
  {
    const OverlapResults outer = CommonFunction::OverlapSphere({1, 0, 0}, 2, kEnemyMask);
    ASSERT_EQ(outer.count(), 3);
    for (int i = 0; i < outer.count(); ++i) {
      // The outer handle still holds the shared buffer here. If this query wrote into the same
      // array, the next outer[i] would be a wall and no longer an enemy. The inner handle is
      // released at the end of each pass.
      const OverlapResults walls = CommonFunction::OverlapSphere(outer[i]->transform().position(), 3, kWallMask);
      EXPECT_EQ(walls.count(), 1);
      EXPECT_NE(walls.colliders().data(), outer.colliders().data());
      hit.push_back(&outer[i]->gameObject());
    }
  }
  // Compares the order as well as the members: each enemy is visited once, in the order of
  // creation.
  EXPECT_EQ(hit, enemies);
  // Both released: the next query is back in the shared buffer, and the nested one's
  // buffer is kept for next time rather than made again.
  const OverlapResults again = CommonFunction::OverlapSphere({1, 0, 0}, 2, kEnemyMask);
  EXPECT_EQ(again.colliders().data(), buffers.colliders().data());
  {
    const OverlapResults nested = CommonFunction::OverlapBox({0, 0, 2}, {1, 1, 1}, engine::math::Identity(), kWallMask);
    EXPECT_EQ(nested.count(), 1);
  }
  // The three wall queries in the loop and the nested one here took turns with a single extra
  // buffer, so the total is the shared one plus one.
  EXPECT_EQ(buffers.bufferCount(), 2);
  EXPECT_EQ(again.count(), 3);
  EXPECT_EQ(&again[0]->gameObject(), enemies[0]);
}

TEST_F(PhysicsQueriesTest, ObstaclesBetweenTwoPoints) {
  Wall();
  engine::GameObject* gun = world().CreateObject("Gun");
  engine::GameObject* target = world().CreateObject("Target");
  target->transform().SetPosition({10, 0, 0});
  struct Case {
    engine::Vec3 a, b;
    int mask;
    bool blocked;
  };
  // In order: through the wall, the same line backwards, a line ending at x = 4 before the face at
  // 4.5, a line at y = 20 over the top at 5, and a line through the wall with a mask that leaves
  // it out.
  for (const Case& c : {Case{{0, 0, 0}, {10, 0, 0}, kWallMask, true}, Case{{10, 0, 0}, {0, 0, 0}, kWallMask, true},
                        Case{{0, 0, 0}, {4, 0, 0}, kWallMask, false}, Case{{0, 20, 0}, {10, 20, 0}, kWallMask, false},
                        Case{{0, 0, 0}, {10, 0, 0}, kEnemyMask, false}})
    EXPECT_EQ(CommonFunction::CheckBetweenObstacle(c.a, c.b, c.mask), c.blocked)
        << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y << " mask " << c.mask;
  EXPECT_TRUE(CommonFunction::CheckBetweenObstacle(gun, target, kWallMask));
  // A missing end on either side counts as not blocked, so callers may pass a null object.
  EXPECT_FALSE(CommonFunction::CheckBetweenObstacle(gun, nullptr, kWallMask));
  EXPECT_FALSE(CommonFunction::CheckBetweenObstacle(nullptr, target, kWallMask));
}

TEST_F(PhysicsQueriesTest, ReflectionOffAWallsNormal) {
  Wall();
  // Filled with 7 in each component, a value no unit normal has, so a normal left unwritten would
  // show.
  engine::Vec3 normal{7};
  // Reflection is d - 2(d·n)n. With d = (1, 0, 0) and n = (-1, 0, 0) the dot product is -1, which
  // gives (-1, 0, 0).
  const engine::Vec3 straight = CommonFunction::GetReflect({0, 0, 0}, {1, 0, 0}, kWallMask, normal);
  EXPECT_NEAR(glm::distance(straight, engine::Vec3(-1, 0, 0)), 0, 1e-4f);
  EXPECT_NEAR(glm::distance(normal, engine::Vec3(-1, 0, 0)), 0, 1e-4f);

  // At a slant, and from a bullet already inside the wall's face: the ray starts behind it.
  const engine::Vec3 slant = glm::normalize(engine::Vec3(1, 0, 1));
  // At x = 4.8 the start is 0.3 past the near face. The result still mirrors only the X part: (1,
  // 0, 1) becomes (-1, 0, 1), both normalised.
  const engine::Vec3 bounced = CommonFunction::GetReflect({4.8f, 0, 0}, slant, kWallMask, normal);
  EXPECT_NEAR(glm::distance(bounced, glm::normalize(engine::Vec3(-1, 0, 1))), 0, 1e-4f);

  // Nothing of the mask in the way.
  normal = engine::Vec3(7);
  EXPECT_EQ(CommonFunction::GetReflect({0, 0, 0}, {1, 0, 0}, kEnemyMask, normal), engine::Vec3(0));
  // A miss clears the normal too. The zero vector is the sign of no hit, so a caller must test for
  // it before using it as a direction.
  EXPECT_EQ(normal, engine::Vec3(0));
  EXPECT_EQ(CommonFunction::GetReflect({0, 20, 0}, {1, 0, 0}, kWallMask, normal), engine::Vec3(0));
}

TEST_F(PhysicsQueriesTest, QueriesSeeATransformWrittenThisFrame) {
  engine::GameObject* wall = Wall();
  engine::GameObject* enemy = Ball("Enemy", {0, 0, 0}, kEnemyLayer);
  Frames(1);
  // Sets the baseline: the wall blocks the line before it is moved, so the change below can only
  // come from the new position.
  ASSERT_TRUE(CommonFunction::CheckBetweenObstacle({0, 0, 0}, {10, 0, 0}, kWallMask));

  // Written with no frame between: the wall leaves the line, the enemy leaves the sphere.
  wall->transform().SetPosition({5, 0, 40});
  enemy->transform().SetPosition({0, 0, 40});
  EXPECT_FALSE(CommonFunction::CheckBetweenObstacle({0, 0, 0}, {10, 0, 0}, kWallMask));
  EXPECT_EQ(CommonFunction::OverlapSphere({0, 0, 0}, 1, kEnemyMask).count(), 0);
  // Finding the ball at its new place shows that it moved in the physics world and did not merely
  // drop out of it.
  const OverlapResults moved = CommonFunction::OverlapSphere({0, 0, 40}, 1, kEnemyMask);
  ASSERT_EQ(moved.count(), 1);
  EXPECT_EQ(&moved[0]->gameObject(), enemy);
  engine::Vec3 normal;
  EXPECT_EQ(CommonFunction::GetReflect({0, 0, 0}, {1, 0, 0}, kWallMask, normal), engine::Vec3(0));
  // A layer changed this frame counts too.
  enemy->SetLayer(kWallLayer);
  // The ball has not moved since it was found here; only its layer differs.
  EXPECT_EQ(CommonFunction::OverlapSphere({0, 0, 40}, 1, kEnemyMask).count(), 0);
}

}  // namespace
}  // namespace core_test
