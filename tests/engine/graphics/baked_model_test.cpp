// The animation system's bake and the renderer's baked shader agree: the robot drawn
// by the shader at frame N is the robot posed on the CPU at frame N.
#include <gtest/gtest.h>

#include "../render/render_fixture.h"
#include "engine/animation/animation_assets.h"
#include "engine/animation/baked_animation.h"
#include "engine/base/text_tree.h"
#include "engine/render/model/model.h"

namespace engine {
namespace {

constexpr const char* kClip = R"(clip wave
  length 1
  track shoulder_r rotation
    key 0 0 0 0
    key 1 -90 0 0
  track hips position
    key 0 0 1.06 0
    key 1 0.5 1.3 0
)";

TEST_F(RenderTest, TheBakedRobotAtFrameNIsTheRobotPosedAtFrameN) {
  model::Model robot;
  model::ModelError modelError;
  // Without the variable the path is relative, so the test must then run from the folder that
  // holds assets.
  const char* root = std::getenv("TORVANE_ASSETS");
  ASSERT_TRUE(model::LoadModel(std::string(root ? root : "assets") + "/models/robot.model", robot, modelError))
      << modelError.Text();
  Value tree;
  std::string parseError;
  ASSERT_TRUE(text_tree::Parse(kClip, tree, &parseError)) << parseError;
  std::vector<FieldError> errors;
  auto clips = ReadClipLibrary("wave.clips", tree, nullptr, errors);
  ASSERT_TRUE(clips && errors.empty());
  BakedAnimation baked = BakeClips(BakePartsOf(robot), {clips->clips[0].get()});
  ASSERT_EQ(baked.FrameCount(), 31);

  Material material;
  material.shader = ShaderKind::Baked;
  material.bakedFrames = renderer->CreateBakedFrames(baked.Texels(), baked.partCount, baked.FrameCount());
  ASSERT_TRUE(material.bakedFrames);
  // Each vertex stays in the space of its own part and carries that part's index. The shader and
  // the loop below both start from this mesh and place it with the same baked matrices.
  MeshData partSpace = robot.PartSpaceMesh();
  DrawItem shaded{renderer->CreateMesh(partSpace), renderer->CreateMaterial(material)};
  PropertyBlock block;
  block.SetFloat("StartFrame", 0);
  block.SetFloat("EndFrame", 30);
  block.SetFloat("FrameRate", baked.frameRate);
  // The item keeps only a pointer, so the block must outlive the draws.
  shaded.properties = &block;
  camera.position = {0, 1.2f, -5};
  environment.light.shadows = false;

  std::vector<uint8_t> first;
  for (int frame : {0, 12, 30}) {
    // StartFrame is 0, so this time falls exactly on the wanted frame: at 30 frames a second,
    // frame 12 is 0.4 s.
    renderer->SetShaderTime(float(frame) / baked.frameRate);
    Draw({shaded});
    // Read before the second Draw replaces the picture.
    std::vector<uint8_t> byShader = renderer->ReadPixels({0, 0, kSize.x, kSize.y});
    MeshData posed = partSpace;
    for (size_t i = 0; i < posed.positions.size(); ++i) {
      Mat4 m = baked.PartMatrix(frame, int(partSpace.parts[i]));
      posed.positions[i] = Vec3(m * Vec4(partSpace.positions[i], 1));
      // The 3x3 part leaves out the translation, which must not act on directions.
      posed.normals[i] = math::Normalize(glm::mat3(m) * partSpace.normals[i]);
    }
    // The positions are now final, so the part indices go and the mesh draws with the ordinary lit
    // material.
    posed.parts.clear();
    DrawItem still{renderer->CreateMesh(posed), lit};
    Draw({still});
    std::vector<uint8_t> byHand = renderer->ReadPixels({0, 0, kSize.x, kSize.y});
    int differing = 0;
    // Steps of four bytes compare the red channel of each pixel; a difference of up to 8 in 255 is
    // let through.
    for (size_t i = 0; i < byHand.size(); i += 4) differing += std::abs(int(byHand[i]) - int(byShader[i])) > 8 ? 1 : 0;
    EXPECT_LT(differing, 20) << "frame " << frame;  // a few edge pixels may round apart
    if (frame == 0) first = byShader;
    if (frame == 30) {
      Save("baked_robot.png");
      // Two pictures that both stood still would agree as well, so the last frame must also differ
      // from the first.
      int moved = 0;
      for (size_t i = 0; i < first.size(); i += 4) moved += first[i] != byShader[i] ? 1 : 0;
      EXPECT_GT(moved, 200) << "the wave moved the robot";
    }
  }
}

}  // namespace
}  // namespace engine
