// Render passes, global values and the baked-animation shader, read back as pixels.
#include <gtest/gtest.h>

#include <functional>

#include "render_fixture.h"

namespace engine {
namespace {

// Draws small scenes through a real renderer and reads single pixels back to check render passes,
// named global values, cloud shadows, queue order and the baked-animation shader. FunctionPass
// wraps a lambda as a pass, so a test can run its own drawing at a chosen event and then check how
// often and in what order the renderer called it. PassesTest adds an unlit material to the shared
// fixture, and BakedTest builds on that with a box whose position tells which animation frame was
// shown. Globals, shader time and property values must be set before the draw that is meant to see
// them.
constexpr int kParticleLayer = 5;

// A pass made of a function, at an event.
class FunctionPass : public RenderPass {
 public:
  // The event belongs to the base class, so it is set in the body and not in the initialiser list.
  // Lambdas here capture test locals by reference, so those locals must outlive every frame drawn
  // with the pass.
  FunctionPass(int at, std::function<void(PassContext&)> run) : run_(std::move(run)) { event = at; }
  // Returning false turns the camera down. The count goes up first, so it includes cameras that
  // were refused.
  bool Setup(const Camera&, bool overlay) override {
    ++setups;
    return !(baseOnly && overlay);
  }
  void Execute(PassContext& context) override {
    order.push_back(event);
    run_(context);
  }
  // Counts the cameras the pass was finished for. A camera refused in Setup adds nothing, which
  // the blur test relies on.
  void Cleanup() override { ++cleanups; }
  bool baseOnly = false;
  int setups = 0, cleanups = 0;
  // One list shared by all passes, because the order between two passes can't be seen from either
  // one alone. It outlives a test, so the fixture's SetUp empties it.
  inline static std::vector<int> order;

 private:
  std::function<void(PassContext&)> run_;
};

class PassesTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    FunctionPass::order.clear();
    Material flat;
    flat.shader = ShaderKind::Unlit;
    unlit = renderer->CreateMaterial(flat);
    // Keeps cast shadows out of the brightness readings, so a change in a pixel comes from what
    // the test switched on.
    environment.light.shadows = false;
  }
  // Swaps the lit material for the unlit one, so a white box reads 1.0 whichever way its faces
  // point.
  DrawItem Flat(Vec3 position, Vec3 scale, int layer = 0) {
    DrawItem item = Item(box, position, scale);
    item.material = unlit;
    item.layer = layer;
    return item;
  }
  MaterialHandle unlit;
};

TEST_F(PassesTest, AParticlePassDrawsItsLayerSmallAndAddsItOverTheScene) {
  // The scene leaves the particle layer to the pass, which draws it into a target of
  // half the camera's size cleared to black, and adds that over the picture.
  renderer->SetSceneLayers(~(1u << kParticleLayer));
  // Additive blending sums source and target: white over the 0.2 grey clamps to 1.0, and the
  // target's black background leaves 0.2 as it was.
  Material add;
  add.shader = ShaderKind::Copy;
  add.blend = BlendMode::Additive;
  MaterialHandle composite = renderer->CreateMaterial(add);
  IVec2 particleSize{0};
  TextureHandle particles;
  // Stores the handle in a local that the blit lambda reads later in the same frame, so this pass
  // must have the earlier event. The temporary is also published as a global under its name until
  // the camera is done.
  auto draw = std::make_shared<FunctionPass>(kEventOpaques - 100, [&](PassContext& c) {
    particles = c.GetTemporary("ParticleColor", 0.5f, TargetFilter::Point);
    particleSize = renderer->TextureSize(particles);
    EXPECT_EQ(renderer->GlobalTexture("ParticleColor"), particles);
    c.SetTarget(particles);
    c.Clear(Color::Black());
    // The mask has only bit 5 set, the exact complement of the layers the scene was given above,
    // so no item is drawn twice.
    c.DrawRenderers({0, 5000, 1u << kParticleLayer});
  });
  auto blit = std::make_shared<FunctionPass>(kEventAfterTransparents + 1,
                                             [&](PassContext& c) { c.Blit(particles, c.CameraColor(), composite); });
  camera.clearColor = {0.2f, 0.2f, 0.2f, 1};
  std::vector<DrawItem> items = {Flat({1, 0, 0}, {1, 1, 1}, kParticleLayer), Flat({-1.5f, 0, 0}, {1, 1, 1})};

  // A draw before any pass is added gives the baseline: the box on layer 5 must be missing and the
  // grey background show through.
  Draw(items);
  EXPECT_NEAR(PixelAt({1, 0, -0.5f}).r, 0.2f, 0.02f) << "without the pass its layer is not drawn";
  renderer->AddPass(blit);  // added first, runs second: events order the passes
  renderer->AddPass(draw);
  Draw(items);
  Save("particle_pass.png");
  EXPECT_EQ(FunctionPass::order, (std::vector<int>{kEventOpaques - 100, kEventAfterTransparents + 1}));
  EXPECT_EQ(particleSize, kSize / 2);
  EXPECT_NEAR(PixelAt({1, 0, -0.5f}).r, 1.0f, 0.02f) << "white added over grey";
  EXPECT_NEAR(PixelAt({-1.5f, 0, -0.5f}).r, 1.0f, 0.02f) << "the scene's own box";
  EXPECT_NEAR(Pixel({2, 2}).r, 0.2f, 0.02f) << "black added changes nothing";
  EXPECT_EQ(renderer->Stats().passes, 2);
  EXPECT_EQ(draw->cleanups, 1);
  EXPECT_FALSE(renderer->GlobalTexture("ParticleColor")) << "released when the camera is done";

  // With both passes gone the per-frame count must fall back to 0, which also shows that it does
  // not carry over from the frame before.
  renderer->RemovePass(draw.get());
  renderer->RemovePass(blit.get());
  Draw(items);
  EXPECT_EQ(renderer->Stats().passes, 0);
}

TEST_F(PassesTest, ABlurInPlaceSoftensEdgesOutsideItsRadiusOnly) {
  Material horizontal, vertical;
  horizontal.shader = ShaderKind::BlurHorizontal;
  vertical.shader = ShaderKind::BlurVertical;
  MaterialHandle h = renderer->CreateMaterial(horizontal), v = renderer->CreateMaterial(vertical);
  // The pass reads this block by reference each time it runs, so changing a value between draws
  // alters the next frame without adding the pass again.
  PropertyBlock values;
  values.SetVector("_offset", {3, 3, 0, 0});
  values.SetFloat("_radius", 0);
  values.SetVector("_center", {0.5f, 0.5f, 0, 0});
  auto blur = std::make_shared<FunctionPass>(kEventBeforePostProcessing, [&](PassContext& c) {
    // Two temporaries, because no blit may read the texture it is writing: camera to a, a to b,
    // then b back to the camera.
    TextureHandle a = c.GetTemporary("", 1), b = c.GetTemporary("", 1);
    c.Blit(c.CameraColor(), a, h, &values);
    c.Blit(a, b, v, &values);
    c.Blit(b, c.CameraColor());
  });
  blur->baseOnly = true;
  // A white bar across the middle, with hard top and bottom edges.
  std::vector<DrawItem> items = {Flat({0, 0, 0}, {20, 1, 0.02f})};
  // The bar is 1 high and centred on 0, so its top edge is at y = 0.5. Pixel rows count upwards,
  // so adding 2 to y samples the black just above it.
  Vec2 edge = Vec2(WorldToScreen(camera, kSize, {0, 0.5f, 0}));
  Draw(items);
  float hardAbove = Pixel(edge + Vec2(0, 2)).r;
  EXPECT_LT(hardAbove, 0.05f);

  renderer->AddPass(blur);
  Draw(items);
  EXPECT_GT(Pixel(edge + Vec2(0, 2)).r, hardAbove + 0.1f) << "light spreads past the edge";

  values.SetFloat("_radius", 2);  // every pixel inside: nothing blurs
  Draw(items);
  EXPECT_LT(Pixel(edge + Vec2(0, 2)).r, 0.05f);

  // An overlay camera is not blurred again.
  values.SetFloat("_radius", 0);
  // Both cameras draw in one frame. The pass accepts the base and refuses the overlay, so the
  // frame counts one pass, and cleanups reach 3: two earlier draws plus this base camera.
  Camera top = camera;
  top.overlay = true;
  renderer->BeginFrame(platform->DrawableSize());
  renderer->Render(camera, environment, items);
  renderer->Render(top, environment, {});
  EXPECT_EQ(renderer->Stats().passes, 1);
  EXPECT_EQ(blur->cleanups, 3);
}

TEST_F(PassesTest, GlobalValuesAreSharedAndUnsetOnesReadZero) {
  // A float global is kept as a vector with the value in x, which is how it is read back below.
  renderer->SetGlobalFloat("_CloudStrength", 0.4f);
  renderer->SetGlobalVector("_ShadowColor", {0, 0, 0, 0.5f});
  // Setting a name again replaces its value: x goes from 0 to 0.1.
  renderer->SetGlobalVector("_ShadowColor", {0.1f, 0, 0, 0.5f});
  EXPECT_FLOAT_EQ(renderer->GlobalVector("_CloudStrength").x, 0.4f);
  EXPECT_EQ(renderer->GlobalVector("_ShadowColor"), Vec4(0.1f, 0, 0, 0.5f));
  EXPECT_EQ(renderer->GlobalVector("Nothing"), Vec4(0));
  EXPECT_FALSE(renderer->GlobalTexture("_CloudTexture"));
  // A 2 x 2 picture at four bytes a pixel needs exactly 16 bytes. The 15 given at the end of the
  // test must yield an empty handle.
  TextureHandle cloud = renderer->CreateTexture({2, 2}, std::vector<uint8_t>(16, 128));
  renderer->SetGlobalTexture("_CloudTexture", cloud);
  EXPECT_EQ(renderer->GlobalTexture("_CloudTexture"), cloud);
  renderer->SetShaderTime(12.5f);
  EXPECT_FLOAT_EQ(renderer->GlobalVector("Time").x, 12.5f);
  EXPECT_FALSE(renderer->CreateTexture({2, 2}, std::vector<uint8_t>(15, 0))) << "too few bytes";
}

TEST_F(PassesTest, CloudShadowsFromTheGlobalsShadeTheGroundOnly) {
  camera.position = {0, 6, -6};
  camera.rotation = math::Euler(45, 0, 0);
  environment.light.direction = {0, -1, 0.2f};
  DrawItem ground = Item(floor, {0, 0, 0});
  DrawItem tower = Item(box, {1.5f, 8, 0}, {1, 1, 1});  // far above the ground
  Vec3 onGround{-1, 0, 0}, onTower{1.5f, 7.5f, -0.5f};
  Draw({ground, tower});
  float groundLit = Brightness(PixelAt(onGround)), towerLit = Brightness(PixelAt(onTower));

  // All four texels are equal, so the shade does not depend on where the ground samples the cloud
  // or on the tiling.
  renderer->SetGlobalTexture("_CloudTexture", renderer->CreateTexture({2, 2}, std::vector<uint8_t>(16, 255)));
  renderer->SetGlobalFloat("_CloudTilling", 0.1f);
  renderer->SetGlobalFloat("_CloudStrength", 1);
  renderer->SetGlobalVector("_ShadowColor", {0, 0, 0, 0.8f});
  Draw({ground, tower});
  EXPECT_NEAR(Brightness(PixelAt(onGround)), groundLit, 0.01f) << "off until EnableCloudShadow";
  // The switch is the only change between the last two draws, so the darker ground must come from
  // it. Until now it was unset and read as zero.
  renderer->SetGlobalFloat("_EnableCloudShadow", 1);
  Draw({ground, tower});
  Save("clouds.png");
  EXPECT_LT(Brightness(PixelAt(onGround)), groundLit - 0.1f);
  EXPECT_NEAR(Brightness(PixelAt(onTower)), towerLit, 0.01f);
}

// Sorting by distance alone would draw the far blue box first and leave red on top. The queue has
// to win over distance, and red must leave no depth behind that would reject blue.
TEST_F(PassesTest, AHigherQueueDrawsLaterWhateverItsDistance) {
  Material glass;
  glass.shader = ShaderKind::Unlit;
  glass.blend = BlendMode::Transparent;
  glass.queue = kQueueTransparent;
  Material red = glass, blue = glass;
  red.color = {1, 0, 0, 1};
  blue.color = {0, 0, 1, 1};
  blue.queue = kQueueTransparent + 100;
  DrawItem nearRed = Item(box, {0, 0, 0}), farBlue = Item(box, {0, 0, 3});
  nearRed.material = renderer->CreateMaterial(red);
  farBlue.material = renderer->CreateMaterial(blue);
  Draw({nearRed, farBlue});
  EXPECT_GT(PixelAt({0, 0, -0.5f}).b, 0.9f) << "the later queue lands on top";
  red.queue = blue.queue + 1;
  // Updates the material behind the existing handle, so the draw item needs no change. Red's queue
  // is now one past blue's, and red is drawn last.
  renderer->SetMaterial(nearRed.material, red);
  Draw({nearRed, farBlue});
  EXPECT_GT(PixelAt({0, 0, -0.5f}).r, 0.9f);
}

// Two parts: part 0 stays, part 1 moves 1 m right each frame, over four frames.
class BakedTest : public PassesTest {
 protected:
  void SetUp() override {
    PassesTest::SetUp();
    std::vector<float> texels;
    for (int frame = 0; frame < kFrames; ++frame) {
      for (int part = 0; part < 2; ++part) {
        float x = part == 1 ? float(frame) : 0;
        // The top three rows of a transform, with the x offset in the fourth column. Frames are
        // the outer loop and parts the inner one, so the bake holds 4 x 2 x 12 = 96 floats.
        float rows[12] = {1, 0, 0, x, 0, 1, 0, 0, 0, 0, 1, 0};
        texels.insert(texels.end(), rows, rows + 12);
      }
    }
    Material baked;
    baked.shader = ShaderKind::Baked;
    baked.bakedFrames = renderer->CreateBakedFrames(texels, 2, kFrames);
    ASSERT_TRUE(baked.bakedFrames);
    material = renderer->CreateMaterial(baked);
    MeshData data = MakeBoxMesh({0.6f, 0.6f, 0.6f});
    // Ties every vertex to part 1, the moving one. A shader that picked the wrong part would leave
    // the box at x = 0.
    data.parts.assign(data.positions.size(), 1);
    mover = renderer->CreateMesh(data);
    // Halfway between the first and last positions, 0 and 3, so the box stays in view in all four
    // frames.
    camera.position = {1.5f, 0, -8};
    environment.light.direction = {0, 0, 1};
  }
  // The x of the frame on show, found by where the box is lit.
  int FrameShown() {
    DrawItem item = Item(mover, {0, 0, 0});
    item.material = material;
    item.properties = &block;
    Draw({item});
    // -1 means no position was lit and 99 means more than one was, so neither can match an
    // expected frame. The box is 0.6 wide and the steps are 1, so neighbouring positions never
    // overlap.
    int found = -1;
    for (int x = 0; x < kFrames; ++x)
      if (Brightness(PixelAt({float(x), 0, -0.3f})) > 0.3f) found = found < 0 ? x : 99;
    return found;
  }
  static constexpr int kFrames = 4;
  MaterialHandle material;
  MeshHandle mover;
  PropertyBlock block;
};

TEST_F(BakedTest, TheShaderPlacesTheFrameTheClockHasReached) {
  block.SetFloat("StartFrame", 0);
  block.SetFloat("EndFrame", 3);
  block.SetFloat("StartTime", 10);
  block.SetFloat("FrameRate", 2);
  struct Case {
    float time;
    bool loop;
    int frame;
  };
  // The frame is (time - 10) * 2, rounded down and kept in range: 11.4 gives 2.8 and shows 2, 9
  // gives -2 and shows 0, 20 gives 20 and shows 3.
  const Case cases[] = {
      {9, false, 0},      // before the start: the first frame
      {10, false, 0},     //
      {11, false, 2},     // two frames a second
      {11.4f, false, 2},  // between frames: the one reached
      {11.5f, false, 3},  //
      {20, false, 3},     // a range that does not loop holds its last frame
      {12, true, 1},      // 4 frames played over a span of 3: wrapped to 1
      {13, true, 0},      // 6 frames: wrapped to 0
  };
  for (const Case& c : cases) {
    block.SetFloat("Loop", c.loop ? 1 : 0);
    renderer->SetShaderTime(c.time);
    EXPECT_EQ(FrameShown(), c.frame) << "at " << c.time << (c.loop ? " looping" : "");
  }
  Save("baked.png");

  // At time 10 nothing has elapsed, so the range's own first frame, 1, must show and not frame 0
  // of the bake.
  block.SetFloat("StartFrame", 1);  // a range inside the bake
  block.SetFloat("EndFrame", 2);
  block.SetFloat("Loop", 0);
  renderer->SetShaderTime(10);
  EXPECT_EQ(FrameShown(), 1);
  block.SetFloat("FrameRate", 0);  // a stopped animation stays where it began
  renderer->SetShaderTime(50);
  EXPECT_EQ(FrameShown(), 1);
  EXPECT_FALSE(renderer->CreateBakedFrames(std::vector<float>(10), 2, kFrames)) << "the sizes disagree";
}

}  // namespace
}  // namespace engine
