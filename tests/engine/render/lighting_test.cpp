/*
 * Draws small scenes and reads pixels back to check light, shadow, fog and bloom. A test sets up
 * the fixture's camera, environment and renderer, calls Draw, then samples the image at world
 * positions. A sample belongs to the latest Draw, so values compared across draws are copied out
 * first. Many checks ask for a margin between two samples rather than an exact shade.
 */
#include <gtest/gtest.h>

#include "render_fixture.h"

namespace engine {
namespace {

TEST_F(RenderTest, LitBoxIsBrighterOnItsLitFace) {
  // A box turned 45 degrees shows two faces; the light travels along +X, so the face
  // turned towards -X takes it and the other only sees the ambient light.
  environment.light.direction = {1, 0, 0};
  environment.light.shadows = false;
  Draw({Item(box, {0, 0, 0}, Vec3(2), 45)});
  Save("lit-box.png");
  // The same 45 degree turn finds the face centres, which lie 1 from the middle of a box 2 wide.
  // (0, 0, -1) turns to about (-0.7, 0, -0.7), towards the light, and (1, 0, 0) to (0.7, 0, -0.7),
  // away from it.
  Quat turn = math::Euler(0, 45, 0);
  Color litFace = PixelAt(turn * Vec3(0, 0, -1));
  Color darkFace = PixelAt(turn * Vec3(1, 0, 0));
  EXPECT_GT(Brightness(litFace), Brightness(darkFace) + 0.2f);
  EXPECT_GT(Brightness(darkFace), 0.05f) << "ambient light keeps the unlit face visible";
  EXPECT_EQ(Pixel({2, 2}), Color::Black()) << "the clear colour around it";
}

TEST_F(RenderTest, ShadowDarkensTheFloorUnderABox) {
  camera.position = {0, 8, -8};
  camera.rotation = math::Euler(45, 0, 0);
  environment.light.direction = {1, -1, 0};
  environment.light.intensity = 0.6f;  // the lit white floor stays below white
  environment.light.shadowStrength = 1;
  std::vector<DrawItem> items = {Item(floor, {0, 0, 0}), Item(box, {0, 1.5f, 0}, Vec3(2))};
  // At this 45 degree slant a point at height y lands y further along X. The box spans x -1 to 1
  // and y 0.5 to 2.5, so its shadow covers x -0.5 to 3.5: 2.5 is inside it yet clear of the box,
  // and -4 is outside.
  Vec3 under{2.5f, 0, 0};  // the light, leaning towards +X, throws the shadow beside the box
  Vec3 away{-4, 0, 0};
  struct Case {
    RenderQuality quality;
    bool shadowed;
  };
  for (Case c : {Case{RenderQuality::High, true}, Case{RenderQuality::Medium, true}, Case{RenderQuality::Low, false}}) {
    renderer->SetQuality(c.quality);
    Draw(items);
    Save("shadow-" + std::to_string(int(c.quality)) + ".png");
    Color shadowed = PixelAt(under);
    Color open = PixelAt(away);
    if (c.shadowed) {
      EXPECT_LT(Brightness(shadowed), Brightness(open) * 0.7f) << int(c.quality);
      EXPECT_GT(renderer->Stats().shadowDrawCalls, 0);
    } else {
      EXPECT_NEAR(Brightness(shadowed), Brightness(open), 0.02f) << "Low draws no shadows";
      EXPECT_EQ(renderer->Stats().shadowDrawCalls, 0);
    }
  }
}

TEST_F(RenderTest, FogTintsDistantObjectsInEveryModeAndQuality) {
  environment.light.shadows = false;
  environment.fogColor = {1, 0, 0, 1};
  environment.fogStart = 4;
  environment.fogEnd = 40;
  // By the usual formulas at depths 4.5 and 28, linear fog covers about 1% and 67%, exponential
  // 24% and 81%, squared 7% and 94%. Each gap clears the 0.3 margin below, and the near box keeps
  // over half its white.
  environment.fogDensity = 0.06f;
  camera.position = {0, 0, 0};
  camera.fieldOfView = 40;
  Material white;
  white.shader = ShaderKind::Unlit;
  renderer->SetMaterial(lit, white);
  DrawItem nearBox = Item(box, {-1, 0, 5});
  DrawItem farBox = Item(box, {6, 0, 30}, Vec3(4));
  // Zero for white, grey or black and 1 for pure red, so it measures the tint apart from
  // brightness.
  auto redness = [](const Color& c) { return c.r - (c.g + c.b) / 2; };
  for (FogMode mode : {FogMode::Linear, FogMode::Exponential, FogMode::ExponentialSquared}) {
    for (RenderQuality quality : {RenderQuality::Low, RenderQuality::High}) {
      environment.fog = mode;
      renderer->SetQuality(quality);
      Draw({nearBox, farBox});
      Color nearColor = PixelAt({-1, 0, 4.5f});
      Color farColor = PixelAt({6, 0, 28});
      EXPECT_GT(redness(farColor), redness(nearColor) + 0.3f) << int(mode) << " " << int(quality);
      EXPECT_GT(nearColor.g, 0.5f) << "near things keep their colour";
    }
  }
  // The control: the same far box without fog shows that the redness above isn't its own.
  environment.fog = FogMode::Off;
  Draw({farBox});
  EXPECT_LT(redness(PixelAt({6, 0, 28})), 0.05f);
}

TEST_F(RenderTest, BloomSpreadsOnlyWhatGlows) {
  environment.light.shadows = false;
  PropertyBlock glowing;
  glowing.SetColor("Emission", {0, 2, 2, 1});
  DrawItem lamp = Item(box, {-1.2f, 0, 0});
  // The item holds a pointer, so the block has to outlive the Draw calls.
  lamp.properties = &glowing;
  DrawItem plain = Item(box, {1.2f, 0, 0});
  Vec3 besideLamp{-1.2f, 0.75f, -0.5f};  // just above each box, on the black background
  Vec3 besidePlain{1.2f, 0.75f, -0.5f};

  Draw({lamp, plain});
  Color lampBefore = PixelAt(besideLamp), plainBefore = PixelAt(besidePlain);
  int callsBefore = renderer->Stats().drawCalls;
  camera.bloom.enabled = true;
  Draw({lamp, plain});
  Save("bloom.png");
  EXPECT_GT(PixelAt(besideLamp).g, lampBefore.g + 0.1f);
  EXPECT_NEAR(Brightness(PixelAt(besidePlain)), Brightness(plainBefore), 0.01f);
  EXPECT_EQ(renderer->Stats().drawCalls, callsBefore + 4) << "bright pass, two blurs, composite";
  EXPECT_EQ(Pixel({2, 2}), Color::Black());
}

TEST_F(RenderTest, BloomThresholdKeepsDimGlowAndTintColoursTheHalo) {
  environment.light.shadows = false;
  PropertyBlock glowing;
  glowing.SetColor("Emission", {0, 2, 2, 1});
  DrawItem lamp = Item(box, {-1.2f, 0, 0});
  lamp.properties = &glowing;
  const Vec3 besideLamp{-1.2f, 0.75f, -0.5f};
  Draw({lamp});
  const Color unlit = PixelAt(besideLamp);
  camera.bloom.enabled = true;
  camera.bloom.threshold = 1;  // the lamp's glow is all below it
  Draw({lamp});
  EXPECT_NEAR(PixelAt(besideLamp).g, unlit.g, 0.02f);

  camera.bloom.threshold = 0;
  camera.bloom.tint = {1, 0, 0, 1};  // a cyan lamp under a red tint spreads no light
  Draw({lamp});
  EXPECT_NEAR(PixelAt(besideLamp).g, unlit.g, 0.02f);
  // The control for the two checks above: with a white tint the same pixel does pick up the halo,
  // so an idle bloom can't be what satisfied them.
  camera.bloom.tint = Color::White();
  Draw({lamp});
  EXPECT_GT(PixelAt(besideLamp).g, unlit.g + 0.1f);
}

}  // namespace
}  // namespace engine
