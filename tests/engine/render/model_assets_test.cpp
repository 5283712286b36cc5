/*
 * Loads model assets from disk and checks their named parts, nodes and poses, their triangle
 * limits and their measurements in model space. The tests load through LoadAsset, then look at the
 * Model at rest or in a pose. PartMatrices returns matrices numbered like the model's parts, which
 * both Lowest and the part-space test build on.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/model/model.h"

namespace engine::model {
namespace {

// The environment variable wins; without it the path is relative to the working directory, so the
// tests then have to run where assets/ can be found.
std::string AssetPath(const std::string& name) {
  const char* root = std::getenv("TORVANE_ASSETS");
  return std::string(root ? root : "assets") + "/models/" + name;
}

Model LoadAsset(const std::string& name) {
  Model model;
  ModelError error;
  // EXPECT rather than ASSERT, since ASSERT needs a void function. After a failed load the model
  // is still returned and the caller's own checks run on it.
  EXPECT_TRUE(LoadModel(AssetPath(name), model, error)) << error.Text();
  return model;
}

// Lowest point of a part (and what it carries) in model space for a pose.
float Lowest(const Model& m, const ModelPose* pose, std::string_view part) {
  const std::vector<Mat4> matrices = m.PartMatrices(pose);
  const int index = m.FindPart(part);
  // An unknown name gives a negative index. The failure is recorded here, and the clamp to 0 below
  // keeps that index from being used.
  EXPECT_GE(index, 0) << part;
  float lowest = 1e9f;
  // Measures the vertices of this one part's mesh, moved from part space to model space by its own
  // matrix.
  for (const Vec3& p : m.parts[std::max(index, 0)].mesh.positions)
    lowest = std::min(lowest, (matrices[std::max(index, 0)] * Vec4(p, 1)).y);
  return lowest;
}

TEST(ModelAssets, ThePartSpaceMeshPlacedByEachPartsMatrixIsTheFlattenedModel) {
  const Model robot = LoadAsset("robot.model");
  const ModelPose* car = robot.FindPose("car");
  ASSERT_NE(car, nullptr);
  const MeshData parts = robot.PartSpaceMesh();
  // One part number per vertex, which the loop below uses to pick the matrix.
  ASSERT_EQ(parts.parts.size(), parts.positions.size());
  EXPECT_EQ(parts.TriangleCount(), robot.TriangleCount());
  // What the baked shader does with one frame of the car pose.
  const std::vector<Mat4> matrices = robot.PartMatrices(car);
  MeshData placed = parts;
  for (size_t i = 0; i < placed.positions.size(); ++i)
    placed.positions[i] = Vec3(matrices[size_t(parts.parts[i])] * Vec4(parts.positions[i], 1));
  // Comparing extents doesn't depend on the two meshes listing their vertices in the same order.
  const Bounds expected = robot.Flatten(car).ComputeBounds(), got = placed.ComputeBounds();
  EXPECT_NEAR(glm::distance(got.min, expected.min), 0, 1e-4f);
  EXPECT_NEAR(glm::distance(got.max, expected.max), 0, 1e-4f);
}

TEST(ModelAssets, TheRobotStandsOnItsFeetAndFoldsOntoItsWheels) {
  const Model robot = LoadAsset("robot.model");
  for (const char* part :
       {"hips", "torso", "cockpit", "thigh_r", "shin_r", "foot_r", "thigh_l", "shin_l", "foot_l", "wheel_front_r",
        "wheel_front_l", "wheel_rear_r", "wheel_rear_l", "shoulder_r", "shoulder_l"})
    EXPECT_GE(robot.FindPart(part), 0) << part;
  EXPECT_LE(robot.TriangleCount(), 2600u);
  for (const char* mount : {"mount_r1", "mount_r2", "mount_l1", "mount_l2"})
    EXPECT_TRUE(robot.FindNode(mount)) << mount;

  const ModelPose* standing = robot.FindPose("robot");
  const ModelPose* car = robot.FindPose("car");
  ASSERT_NE(standing, nullptr);
  ASSERT_NE(car, nullptr);
  constexpr float kContact = 0.03f;  // metres above or below the ground that still touch it
  for (const char* foot : {"foot_r", "foot_l"}) EXPECT_NEAR(Lowest(robot, standing, foot), 0, kContact) << foot;
  for (const char* wheel : {"wheel_front_r", "wheel_front_l", "wheel_rear_r", "wheel_rear_l"}) {
    EXPECT_NEAR(Lowest(robot, car, wheel), 0, kContact) << wheel;
    EXPECT_GT(Lowest(robot, standing, wheel), 0.1f) << wheel;
  }
  // Nothing but the wheels reaches the ground as a car.
  const MeshData body = robot.Flatten(car);
  const Bounds b = body.ComputeBounds();
  EXPECT_GT(b.min.y, -kContact);
  // Folding has to bring the height under 60%: a robot 2 m tall must become a car lower than 1.2
  // m.
  EXPECT_LT(b.max.y, robot.Flatten(standing).ComputeBounds().max.y * 0.6f);
}

TEST(ModelAssets, GunsFloorAndPaletteLoad) {
  for (const char* gun : {"machine_gun.model", "cannon.model"}) {
    const Model m = LoadAsset(gun);
    EXPECT_TRUE(m.FindNode("muzzle")) << gun;
    EXPECT_LE(m.TriangleCount(), 300u) << gun;
    EXPECT_GT(m.FindNode("muzzle")->position.z, 0.3f) << gun;
  }
  const Model floor = LoadAsset("floor.model");
  EXPECT_GT(floor.TriangleCount(), 100u);
  const Bounds b = floor.Flatten().ComputeBounds();
  EXPECT_NEAR(b.max.x - b.min.x, 8, 1e-3f);
  EXPECT_LT(b.max.y, 0.1f);
  // A palette loads as a model without triangles rather than as an error.
  EXPECT_EQ(LoadAsset("palette.model").TriangleCount(), 0u);
}

}  // namespace
}  // namespace engine::model
