// The enemy tree's conditions on distance, bearing and coordinates, in trees run
// by the real tree runtime.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "../../data/data_fixture.h"
#include "engine/behaviour/behaviour_tree.h"
#include "engine/behaviour/tree_manager.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/enemies/tasks/condition_tasks.h"

namespace enemy_tasks_test {
namespace {

using engine::TaskStatus;

// Each condition runs as the only task of a tree: the text is written to a file in a fresh folder,
// loaded onto a new object by the real runtime, run for one frame, and the root's status is the
// answer. The object in `other` is shared by all trees of a test, so it has to be placed before
// Run.
class ConditionTasksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = data_test::FreshFolder("conditions");
    // The fresh folder holds no physics data, so the shipped folder goes in before the application
    // starts on this root.
    std::filesystem::copy(data_test::ShippedAssets() / "physics", root / "physics");
    app = std::make_unique<engine::Application>(engine::Application::Options{root, 3});
    app->Service<engine::Physics>();
    app->Service<engine::TreeManager>();
    other = Object("Other", engine::Vec3(0));
  }
  void TearDown() override {
    // The application runs on this folder, so it goes first. The world goes with it, and `self`
    // and `other` must not be used after this.
    app.reset();
    std::filesystem::remove_all(root);
  }
  engine::GameObject* Object(const std::string& name, engine::Vec3 at) {
    engine::GameObject* object = app->world().CreateObject(name);
    object->transform().SetPosition(at);
    return object;
  }
  // A tree of one task on a fresh object at `at`, its "Other" variable set to `other`.
  engine::BehaviourTree* Tree(const std::string& task, engine::Vec3 at = engine::Vec3(0)) {
    // The counter goes up before use, giving t1, t2 and so on, so several trees in one test share
    // neither a file nor an object name.
    const std::string path = "trees/t" + std::to_string(++trees) + ".tree";
    data_test::WriteFile(root / path, "variables\n  Other object\ntask " + task);
    self = Object("Self" + std::to_string(trees), at);
    auto* tree = self->AddComponent<engine::BehaviourTree>();
    EXPECT_TRUE(tree->SetTree(path));
    tree->SetVariable("Other", engine::Ref<engine::GameObject>(other));
    return tree;
  }
  // Restart makes a tree that has already ended run anew; these conditions decide at once, so one
  // frame is enough to read the result.
  TaskStatus Run(engine::BehaviourTree* tree) {
    tree->Restart();
    app->Frame(1.0f / 60);
    return tree->root()->status();
  }

  std::filesystem::path root;
  std::unique_ptr<engine::Application> app;
  engine::GameObject* self = nullptr;
  engine::GameObject* other = nullptr;
  int trees = 0;
};

TEST_F(ConditionTasksTest, DistanceCompareSucceedsOnTheComparisonAsked) {
  struct Case {
    const char* type;
    float distance;
    TaskStatus status;
  };
  // The limit is 5 throughout and `self` stands at the origin, so the x of the other object is the
  // distance itself: 3 is less than 5, 7 is not, and 5 compares equal without rounding.
  for (const Case& c : {Case{"Less", 3, TaskStatus::Success}, Case{"Less", 7, TaskStatus::Failure},
                        Case{"Greater", 7, TaskStatus::Success}, Case{"Equal", 5, TaskStatus::Success},
                        Case{"Equal", 4, TaskStatus::Failure}}) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.distance));
    other->transform().SetPosition({c.distance, 0, 0});
    auto* tree =
        Tree(std::string("AIDistanceCompare\n  _CompareType ") + c.type + "\n  target $Other\n  CompareDistance 5\n");
    EXPECT_EQ(Run(tree), c.status);
  }
  // Tree still sets the Other variable here, but the task has no target line that names it.
  auto* unset = Tree("AIDistanceCompare\n  CompareDistance 5\n");
  EXPECT_EQ(Run(unset), TaskStatus::Failure) << "no target";
}

TEST_F(ConditionTasksTest, BearingsRunClockwiseFromTheTargetsFront) {
  struct Case {
    engine::Vec3 local;
    float bearing;
  };
  // The left side must come out as 270, not -90, and the zero vector, which has no direction, as
  // 0.
  for (const Case& c :
       {Case{{0, 0, 4}, 0}, Case{{4, 0, 0}, 90}, Case{{0, 0, -4}, 180}, Case{{-4, 0, 0}, 270}, Case{{0, 0, 0}, 0}})
    EXPECT_NEAR(AIDistanceAndDir::Bearing(c.local), c.bearing, 1e-3f) << c.local.x << "," << c.local.z;
}

TEST_F(ConditionTasksTest, DistanceAndDirTakesTheRangeBetweenTheTwoAnglesWithoutWrapping) {
  // Range 300 and 60: bearings 60 to 300 pass (the side and back), not the 120 degrees in front.
  other->transform().SetRotation(engine::math::AngleAxis(90, engine::Vec3(0, 1, 0)));  // faces +x
  struct Case {
    engine::Vec3 at;
    TaskStatus status;
  };
  for (const Case& c : {Case{{4, 0, 0}, TaskStatus::Failure},      // in front of it
                        Case{{0, 0, -4}, TaskStatus::Success},     // on its right: 90
                        Case{{-4, 0, 0}, TaskStatus::Success},     // behind: 180
                        Case{{-9, 0, 0}, TaskStatus::Failure}}) {  // behind, too far
    // One number names the case in a failure: 400, -4, -400 or -900.
    SCOPED_TRACE(c.at.x * 100 + c.at.z);
    auto* tree = Tree(
        "AIDistanceAndDir\n  target $Other\n  MinAngleTargetRange 300\n  MaxAngleTargetRange 60\n"
        "  TargetMinRangeRadius 5\n",
        c.at);
    EXPECT_EQ(Run(tree), c.status);
  }
}

TEST_F(ConditionTasksTest, CoordinateCompareComparesTheOwnCoordinateWithThePoints) {
  // Only z counts: 3 is greater than 2, while the own x and y of 0 against 9 would fail.
  auto* greater = Tree("AICoordinateCompare\n  _CompareType z\n  targetPoint 9 9 2\n  RetrunType Greater\n", {0, 0, 3});
  EXPECT_EQ(Run(greater), TaskStatus::Success);
  // The own x of 0 is not greater than 1. The own z of 3 is above the point's 0, so a success here
  // would mean the wrong axis was compared.
  auto* less = Tree("AICoordinateCompare\n  _CompareType x\n  targetPoint 1 0 0\n  RetrunType Greater\n", {0, 0, 3});
  EXPECT_EQ(Run(less), TaskStatus::Failure);
}

}  // namespace
}  // namespace enemy_tasks_test
