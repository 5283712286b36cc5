// The enemy tree's movement and facing tasks, in trees run by the real tree runtime.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "../../data/data_fixture.h"
#include "engine/behaviour/behaviour_tree.h"
#include "engine/behaviour/tree_manager.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/enemies/tasks/movement_tasks.h"

namespace enemy_tasks_test {
namespace {

// Trees here are loaded onto objects the test places itself, then driven frame by frame through
// the application, so that movement, turning and timers can be watched as they go. The world holds
// no navigation mesh, which several results below depend on. A tree's variables are set after
// MakeTree and before the first frame that runs it.
class MovementTasksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = data_test::FreshFolder("tasks");
    std::filesystem::copy(data_test::ShippedAssets() / "physics", root / "physics");
    app = std::make_unique<engine::Application>(engine::Application::Options{root, 3});
    app->Service<engine::Physics>();
    app->Service<engine::TreeManager>();
  }
  void TearDown() override {
    app.reset();
    std::filesystem::remove_all(root);
  }
  engine::World& world() { return app->world(); }
  engine::BehaviourTree* MakeTree(const std::string& text, engine::GameObject* on) {
    const std::string path = "trees/t" + std::to_string(++trees) + ".tree";
    data_test::WriteFile(root / path, text);
    auto* tree = on->AddComponent<engine::BehaviourTree>();
    EXPECT_TRUE(tree->SetTree(path));
    return tree;
  }
  engine::GameObject* Object(const std::string& name, engine::Vec3 at) {
    engine::GameObject* object = world().CreateObject(name);
    object->transform().SetPosition(at);
    return object;
  }
  // Walls go on the Terrain layer because that is the layer the tasks under test are told to
  // check.
  void Wall(engine::Vec3 at, engine::Vec3 size) {
    engine::GameObject* wall = Object("Wall", at);
    wall->SetLayer(world().layers().IndexOf("Terrain"));
    wall->AddComponent<engine::BoxCollider>()->SetSize(size);
  }
  // Null when the tree's root is a task of another type.
  template <class T>
  T* Root(engine::BehaviourTree* tree) {
    return dynamic_cast<T*>(tree->root());
  }
  // Sixty frames make a second, so 40 frames are about 0.67 s.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app->Frame(1.0f / 60);
  }
  // Degrees clockwise from +z, so +x is 90 and -x, which atan2 gives as -90, becomes 270. The
  // small margin keeps a rounding error just below zero from turning into almost 360.
  static float Yaw(const engine::Transform& t) {
    const engine::Vec3 f = t.forward();
    float yaw = std::atan2(f.x, f.z) * 180 / 3.14159265f;
    return yaw < -0.01f ? yaw + 360 : yaw;
  }

  std::filesystem::path root;
  std::unique_ptr<engine::Application> app;
  int trees = 0;
};

TEST_F(MovementTasksTest, DirectionRangesWrapAndEqualBoundsTakeEveryBearing) {
  struct Case {
    float angle, lo, hi;
    bool in;
  };
  // A low bound above the high one runs through zero: 300 to 60 holds 330 and 10 but not 100.
  // Angles outside a full turn count as their equivalents, -30 as 330 and 720 as 0.
  const std::vector<Case> cases = {{30, 0, 60, true},     {61, 0, 60, false},    {330, 300, 60, true},
                                   {10, 300, 60, true},   {100, 300, 60, false}, {123, 45, 45, true},
                                   {-30, 300, 360, true}, {720, -10, 10, true}};
  for (const Case& c : cases) EXPECT_EQ(enemy_tasks::AngleInRange(c.angle, c.lo, c.hi), c.in) << c.angle;
}

TEST_F(MovementTasksTest, FaceConditionDirTurnsToTheDirectionOfTheTargetsBearing) {
  engine::GameObject* enemy = Object("Enemy", engine::Vec3(0));
  engine::GameObject* player = Object("Player", engine::Vec3(0, 0, 10));
  engine::BehaviourTree* tree = MakeTree(
      "variables\n  Target object\ntask AIFace2ConditionDir\n  target $Target\n  RotationDelta 30\n  arriveAngle 1\n"
      "  ContitionDirs\n    - MinAngle 45\n      MaxAngle 135\n      Dir 1 0 0\n"
      "    - MinAngle 300\n      MaxAngle 60\n      Dir 0 0 -1\n",
      enemy);
  tree->SetVariable("Target", engine::Ref<engine::GameObject>(player));
  auto* task = Root<AIFace2ConditionDir>(tree);
  ASSERT_NE(task, nullptr);
  struct Bearing {
    engine::Vec3 at;
    float bearing;
  };
  // No frame runs in this loop, so the enemy does not turn between readings and each bearing comes
  // from the positions alone.
  for (const Bearing& b :
       std::vector<Bearing>{{{0, 0, 10}, 0}, {{10, 0, 0}, 90}, {{0, 0, -10}, 180}, {{-10, 0, 0}, 270}}) {
    player->transform().SetPosition(b.at);
    EXPECT_NEAR(task->Bearing(), b.bearing, 1e-3f);
  }
  player->transform().SetPosition(engine::Vec3(10, 0, 1));  // bearing about 84: face +x
  Frames(6);
  // The task may stop once it is within its arriveAngle of 1 degree, hence the tolerance of just
  // over 1.
  EXPECT_NEAR(Yaw(enemy->transform()), 90, 1.01f);

  // No entry holds 200 degrees: failure, no turn.
  player->transform().SetPosition(engine::Vec3(-3.6f, 0, -10));
  // The enemy now faces about 90, so measured from its own front the player would be at about 110,
  // which the first entry holds. The failure shows that the bearing is taken from the world's +z.
  tree->Restart();
  Frames(2);
  EXPECT_EQ(task->status(), engine::TaskStatus::Failure);
  EXPECT_NEAR(Yaw(enemy->transform()), 90, 1.01f);
}

TEST_F(MovementTasksTest, AwayFromWallStepsOutOfCornersAlongTheOpenMiddle) {
  struct Case {
    std::vector<engine::Vec3> walls;
    std::optional<engine::Vec3> point;
  };
  // The step is 8 long in every case; on a diagonal each axis gets 8 / sqrt(2), about 5.66.
  const float d = 8 / std::sqrt(2.0f);
  // One wall sends the enemy straight away from it, two neighbouring walls send it along the
  // diagonal between the open sides, and three send it through the gap. With walls in front and
  // behind, both sides are open and the right one is taken. No wall or four walls give no point.
  const std::vector<Case> cases = {
      {{}, std::nullopt},
      {{{0, 0, 4}}, engine::Vec3(0, 0, -8)},
      {{{0, 0, 4}, {4, 0, 0}}, engine::Vec3(-d, 0, -d)},  // forward and right: back-left
      {{{4, 0, 0}, {0, 0, -4}}, engine::Vec3(-d, 0, d)},  // right and back: forward-left, away from both
      {{{0, 0, 4}, {0, 0, -4}}, engine::Vec3(8, 0, 0)},
      {{{0, 0, 4}, {4, 0, 0}, {-4, 0, 0}}, engine::Vec3(0, 0, -8)},
      {{{0, 0, 4}, {4, 0, 0}, {-4, 0, 0}, {0, 0, -4}}, std::nullopt},
  };
  int index = 0;
  for (const Case& c : cases) {
    // Cases stay in one world, so each gets its own place 100 units from the last, far beyond the
    // walls at 4 and the step of 8.
    const engine::Vec3 origin(100.0f * float(++index), 0, 0);
    for (engine::Vec3 wall : c.walls) Wall(origin + wall, engine::Vec3(1, 4, 1));
    engine::GameObject* enemy = Object("Enemy", origin);
    engine::BehaviourTree* tree = MakeTree("task AIAwayFromWall\n  CheckLayer Terrain\n", enemy);
    auto* task = Root<AIAwayFromWall>(tree);
    app->Frame(1.0f / 60);
    // Asked for directly, because without a mesh the task ends without walking and the enemy's
    // position would show nothing.
    const std::optional<engine::Vec3> point = task->FindTargetPoint();
    // This has to stop the test on a mismatch: the expected point is dereferenced below whenever
    // one was found.
    ASSERT_EQ(point.has_value(), c.point.has_value()) << index;
    if (point) {
      EXPECT_LT(engine::math::Distance(*point, origin + *c.point), 1e-3f) << index;
    }
    // Nothing to step from (or no mesh to walk): done on the first tick.
    EXPECT_EQ(task->status(), engine::TaskStatus::Success) << index;
  }
}

TEST_F(MovementTasksTest, WayPointsLoopAndARestartHeadsForTheFirstAgain) {
  engine::GameObject* enemy = Object("Enemy", engine::Vec3(0));
  std::string names;
  for (int i = 0; i < 5; ++i) {
    Object("Point" + std::to_string(i), engine::Vec3(float(i + 1), 0, 0));
    // Each name brings its own leading space, so the list can follow the key directly.
    names += " Point" + std::to_string(i);
  }
  // Speed 60 at 1/60 s a frame moves one unit, the same as the spacing of the points at x = 1 to
  // 5.
  engine::BehaviourTree* tree = MakeTree("task AIMovementWayPoints\n  Speed 60\n  wayPointNames" + names + "\n", enemy);
  auto* task = Root<AIMovementWayPoints>(tree);
  Frames(3);  // a unit per frame: points 0, 1, 2 reached, heading for 3
  EXPECT_EQ(task->currentWayPoint, 3);
  // The enemy is at x = 3 with index 3. The restart changes the target to point 0 but keeps the
  // index, so two frames lead back to x = 1, and arriving there raises the index to 4. Point 3 is
  // passed over.
  tree->Restart();
  Frames(1);
  EXPECT_EQ(task->targetWayPoint, engine::Vec3(1, 0, 0));  // back to point 0 first
  Frames(1);
  EXPECT_EQ(task->currentWayPoint, 4);  // ... then on with the index it had
  EXPECT_EQ(task->targetWayPoint, engine::Vec3(5, 0, 0));
}

TEST_F(MovementTasksTest, ObstacleCheckSucceedsOnAClearLineAndWaitsBeforeCheckingAgain) {
  engine::GameObject* enemy = Object("Enemy", engine::Vec3(0));
  engine::GameObject* player = Object("Player", engine::Vec3(0, 0, 10));
  // The wall stands across the line to the player at z = 10, but leaves the line along +x clear.
  Wall(engine::Vec3(0, 0, 5), engine::Vec3(4, 4, 1));
  engine::BehaviourTree* tree = MakeTree(
      "variables\n  Target object\ntask AIObstacleCheck\n  target $Target\n  RayCheckLayer Terrain\n  CheckTime 0.5\n",
      enemy);
  tree->SetVariable("Target", engine::Ref<engine::GameObject>(player));
  auto* task = Root<AIObstacleCheck>(tree);
  Frames(10);
  EXPECT_EQ(task->status(), engine::TaskStatus::Running);
  player->transform().SetPosition(engine::Vec3(10, 0, 0));
  // About 0.67 s, longer than the CheckTime of 0.5, so a check is sure to fall within it.
  Frames(40);
  EXPECT_EQ(task->status(), engine::TaskStatus::Success);
  // Run again: the timer it kept makes the next check wait.
  tree->Restart();
  // The line is still clear, so only the timer can keep the task running; two frames are about
  // 0.03 s of the 0.5 it waits.
  Frames(2);
  EXPECT_EQ(task->status(), engine::TaskStatus::Running);
}

TEST_F(MovementTasksTest, Move2TargetOffTheMeshDoesNothingAndFails) {
  engine::GameObject* enemy = Object("Enemy", engine::Vec3(0));
  engine::BehaviourTree* tree = MakeTree("task AIMove2Target\n", enemy);
  Frames(1);
  EXPECT_EQ(Root<AIMove2Target>(tree)->status(), engine::TaskStatus::Failure);
  // Compared exactly: not even a small step may be made before the failure.
  EXPECT_EQ(enemy->transform().position(), engine::Vec3(0));
}

TEST_F(MovementTasksTest, RandomOffsetsStayWithinWholeBounds) {
  engine::Random& random = app->random();
  for (int i = 0; i < 200; ++i) {
    // The upper bound is left out and radii are whole numbers, so 5 and 10 give 5, 6, 7, 8 or 9.
    const engine::Vec3 offset = enemy_tasks::RandomOffset(random, engine::math::Up(), 0, 360, 5, 10);
    const float radius = glm::length(offset);
    EXPECT_GE(radius, 4.999f);
    EXPECT_LE(radius, 9.001f);
    EXPECT_NEAR(radius, std::round(radius), 1e-3f);
  }
  // Equal bounds are not an empty range: they give the bound itself.
  EXPECT_NEAR(glm::length(enemy_tasks::RandomOffset(random, engine::math::Up(), 90, 90, 3, 3)), 3, 1e-4f);
}

}  // namespace
}  // namespace enemy_tasks_test
