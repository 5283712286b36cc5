// Post effects, overlay cameras and cameras drawing into pictures, read back as pixels.
#include <gtest/gtest.h>

#include "engine/render/ui/ui_renderer.h"
#include "render_fixture.h"

namespace engine {
namespace {

// Checks vignette, colour lookup, chromatic aberration, overlay cameras and cameras that draw into
// a texture, by comparing pixels before and after a setting changes. Each test sets fields on the
// fixture's camera, draws, and reads back spots where the effect should or should not show. Unlit
// materials and disabled shadows keep the expected colours simple enough to work out by hand.
// Tests with two cameras call BeginFrame and Render themselves, because an overlay depends on a
// base camera drawn earlier in the same frame.
class PostEffectsTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    Material plain;
    plain.shader = ShaderKind::Unlit;
    unlit = renderer->CreateMaterial(plain);
    environment.light.shadows = false;
  }

  // The item keeps only the pointer to the block, so the caller's block must live until the draw
  // is done.
  DrawItem Flat(MeshHandle mesh, Vec3 position, Vec3 scale, const PropertyBlock* block = nullptr) {
    DrawItem item = Item(mesh, position, scale);
    item.material = unlit;
    item.properties = block;
    return item;
  }

  // An N-slice colour lookup that sends every colour to `map` of it.
  template <class Map>
  TextureHandle Lookup(int n, Map map) {
    // Green picks the row, blue the slice and red the column inside it. With n = 4, r = 1, g = 2,
    // b = 3 lands in row 2, column 3 * 4 + 1 = 13, and stands for (1/3, 2/3, 1). n must be at
    // least 2, since n - 1 is a divisor.
    std::vector<uint8_t> rgba;
    for (int g = 0; g < n; ++g) {
      for (int b = 0; b < n; ++b) {
        for (int r = 0; r < n; ++r) {
          Color c = map(Color(float(r) / float(n - 1), float(g) / float(n - 1), float(b) / float(n - 1), 1));
          // Adding 0.5 before the cast rounds to the nearest byte: 0.5 becomes 128, not 127.
          for (float v : {c.r, c.g, c.b, 1.0f}) rgba.push_back(uint8_t(math::Clamp01(v) * 255.0f + 0.5f));
        }
      }
    }
    return renderer->CreateTexture({n * n, n}, rgba);
  }

  MaterialHandle unlit;
};

TEST_F(PostEffectsTest, VignetteDarkensTheCornersAndLeavesTheCentre) {
  camera.clearColor = {0.8f, 0.8f, 0.8f, 1};
  camera.vignette = {true, Color::Black(), {0.5f, 0.5f}, 0.6f, 0.4f};
  Draw({});
  Save("vignette.png");
  // (80, 120) is the middle of the 160 x 240 picture, where the vignette must leave the clear
  // colour alone.
  Color centre = Pixel({80, 120}), corner = Pixel({2, 2});
  EXPECT_NEAR(centre.r, 0.8f, 0.02f);
  EXPECT_LT(corner.r, centre.r - 0.25f);
  EXPECT_EQ(renderer->Stats().postEffects, 1);

  // With a red tint the corner keeps its red while green drops, so the two channels part.
  camera.vignette.color = {1, 0, 0, 1};  // tinted towards red instead of black
  Draw({});
  EXPECT_GT(Pixel({2, 2}).r, Pixel({2, 2}).g + 0.1f);
}

TEST_F(PostEffectsTest, ColourLookupMapsAKnownColour) {
  camera.clearColor = {0.2f, 0.6f, 0.8f, 1};
  // The lookup inverts each channel, so (0.2, 0.6, 0.8) should come out as (0.8, 0.4, 0.2).
  camera.colorLookup = {true, Lookup(16, [](Color c) { return Color(1 - c.r, 1 - c.g, 1 - c.b, 1); }), 1};
  Draw({});
  Color graded = Pixel({80, 120});
  EXPECT_NEAR(graded.r, 0.8f, 0.03f);
  EXPECT_NEAR(graded.g, 0.4f, 0.03f);
  EXPECT_NEAR(graded.b, 0.2f, 0.03f);

  // Halfway between the drawn 0.2 and the graded 0.8 is 0.5.
  camera.colorLookup.contribution = 0.5f;  // half way between drawn and graded
  Draw({});
  EXPECT_NEAR(Pixel({80, 120}).r, 0.5f, 0.03f);

  // The 60 bytes do fit 5 x 3 pixels, so the texture itself is valid; a strip 3 high would have to
  // be 9 wide. Its texels are all zero, so applying it would turn the pixel black instead of
  // leaving 0.2.
  camera.colorLookup.lookup = renderer->CreateTexture({5, 3}, std::vector<uint8_t>(60, 0));  // not a strip
  Draw({});
  EXPECT_NEAR(Pixel({80, 120}).r, 0.2f, 0.02f) << "a lookup of the wrong shape is left out";
}

TEST_F(PostEffectsTest, ChromaticAberrationSplitsAnEdgeTowardsTheSides) {
  // A thin white board at the right: near its edge, far from the centre, red and
  // blue come from different places.
  DrawItem block = Flat(box, {3.9f, 0, 0}, {4, 20, 0.02f});
  // The board is 4 wide and centred on 3.9, which puts its left edge at x = 1.9. The point is also
  // well above the centre, as the split grows away from the middle.
  Vec2 edge = Vec2(WorldToScreen(camera, kSize, {1.9f, 2.9f, 0}));
  Draw({block});
  Color sharp = Pixel(edge + Vec2(-1, 0));
  EXPECT_NEAR(sharp.r, sharp.b, 0.01f);

  camera.chromaticAberration = {true, 1};
  Draw({block});
  Save("chromatic.png");
  bool split = false;
  // Looks across nine pixels, because the coloured fringe may fall a few pixels to either side of
  // the edge.
  for (int dx = -4; dx <= 4; ++dx) {
    Color c = Pixel(edge + Vec2(float(dx), 0));
    split = split || std::fabs(c.r - c.b) > 0.3f;
  }
  EXPECT_TRUE(split);
  EXPECT_NEAR(Pixel({80, 120}).r, Pixel({80, 120}).b, 0.01f) << "the centre does not move";
}

TEST_F(PostEffectsTest, LowQualityAndTheCameraSwitchDropEveryEffect) {
  camera.clearColor = {0.8f, 0.8f, 0.8f, 1};
  camera.vignette = {true, Color::Black(), {0.5f, 0.5f}, 0.6f, 0.4f};
  camera.chromaticAberration = {true, 1};
  // Maps every colour to black, so the centre pixel tells the cases apart: 0.0 when effects run,
  // 0.8 when they don't. The vignette alone would not change that pixel.
  camera.colorLookup = {true, Lookup(4, [](Color) { return Color::Black(); }), 1};
  camera.bloom.enabled = true;
  struct Case {
    RenderQuality quality;
    bool postProcessing;
    bool applied;
  };
  for (Case c : {Case{RenderQuality::High, true, true}, Case{RenderQuality::Medium, true, true},
                 Case{RenderQuality::Low, true, false}, Case{RenderQuality::High, false, false}}) {
    renderer->SetQuality(c.quality);
    camera.postProcessing = c.postProcessing;
    Draw({});
    // Four effects are switched on, yet the expected count is 1: they count together, not one by
    // one.
    EXPECT_EQ(renderer->Stats().postEffects, c.applied ? 1 : 0) << int(c.quality);
    EXPECT_NEAR(Pixel({80, 120}).r, c.applied ? 0.0f : 0.8f, 0.02f) << int(c.quality);
  }
}

TEST_F(PostEffectsTest, AnOverlayDrawsOverItsBaseClearingOnlyDepth) {
  PropertyBlock red, green;
  red.SetColor("Color", {1, 0, 0, 1});
  green.SetColor("Color", {0, 1, 0, 1});
  DrawItem near = Flat(box, {0, 0, 0}, {4, 2, 1}, &red);
  DrawItem far = Flat(box, {1, 0, 4}, {2, 2, 1}, &green);  // behind the red one's depth
  Camera base = camera;
  // Both cameras get the same two items, and the masks split them: the base sees only layer 0 and
  // the overlay only layer 1.
  base.cullingMask = 1u << 0;
  near.layer = 0;
  far.layer = 1;
  Camera top = camera;
  top.overlay = true;
  top.cullingMask = 1u << 1;
  top.clearColor = {0, 0, 1, 1};  // an overlay never clears colour

  renderer->BeginFrame(platform->DrawableSize());
  renderer->Render(base, environment, std::vector<DrawItem>{near, far});
  renderer->Render(top, environment, std::vector<DrawItem>{near, far});
  Save("overlay.png");
  // The second point is on the green box's front face, at z = 4 - 0.5. The red box covers the same
  // pixel from nearer, so green shows only if the base's depth was cleared.
  Color left = PixelAt({-1.5f, 0, -0.5f}), overlap = PixelAt({1, 0, 3.5f});
  EXPECT_GT(left.r, 0.9f) << "the base camera's picture stays";
  EXPECT_GT(overlap.g, 0.9f) << "the overlay's far box draws over the base's near one";
  EXPECT_LT(Pixel({2, 2}).b, 0.05f) << "the background is the base's";

  // Without a base before it in the frame, an overlay draws as a camera of its own.
  renderer->BeginFrame(platform->DrawableSize());
  renderer->Render(top, environment, std::vector<DrawItem>{near, far});
  EXPECT_GT(Pixel({2, 2}).b, 0.9f);
}

TEST_F(PostEffectsTest, ACameraDrawsIntoAPictureTheUiShows) {
  PropertyBlock orange;
  orange.SetColor("Color", {1, 0.5f, 0, 1});
  std::vector<DrawItem> items = {Flat(box, {0.5f, 0.3f, 0}, {2, 1, 1}, &orange)};
  camera.clearColor = {0.1f, 0.2f, 0.3f, 1};
  Draw(items);
  // The reference picture, taken before anything else is drawn. The texture has the window's size,
  // so the two can be compared byte for byte.
  std::vector<uint8_t> window = renderer->ReadPixels({0, 0, kSize.x, kSize.y});

  TextureHandle picture = renderer->CreateTarget(kSize);
  Camera into = camera;
  into.target = picture;
  renderer->BeginFrame(platform->DrawableSize());
  renderer->Render(into, environment, items);
  EXPECT_EQ(renderer->ReadPixels(picture, {0, 0, kSize.x, kSize.y}), window) << "the same picture";

  // The UI draws it over a cleared window, the right way up.
  glm::ivec4 all{0, 0, kSize.x, kSize.y};
  ui::UiRenderer ui;
  ui::ImageId image = ui.AddTexturePicture("view", renderer->NativeTexture(picture), kSize);
  // Wipes the window first. It may still hold the reference picture, and then the comparison would
  // pass even if the UI drew nothing.
  camera.clearColor = Color::Black();
  Draw({});
  ui.BeginFrame(kSize);
  // An identity space makes the rectangle below count in pixels, so the picture is shown at
  // exactly its own size.
  ui.PushSpace(ui::Affine2(1.0f));
  ui.DrawImage(image, {0, 0, float(kSize.x), float(kSize.y)});
  ui.PopTransform();
  ui.EndFrame();
  std::vector<uint8_t> shown = renderer->ReadPixels(all);
  // Stops here on a size mismatch, because the loop below indexes both arrays by the same i.
  ASSERT_EQ(shown.size(), window.size());
  int worst = 0;
  for (size_t i = 0; i < shown.size(); ++i) worst = std::max(worst, std::abs(int(shown[i]) - int(window[i])));
  EXPECT_LE(worst, 2);

  renderer->DestroyTexture(picture);
  EXPECT_FALSE(renderer->IsAlive(picture));
  into.target = picture;
  renderer->Render(into, environment, items);  // a stale target draws nothing
}

}  // namespace
}  // namespace engine
