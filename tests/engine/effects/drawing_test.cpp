/*
 * Draws particles, lines and trails with a real renderer into an offscreen picture and judges them
 * by the brightness of its middle pixel and by the effects service's counters. Each test sets up
 * components, advances the world with Step, then calls DrawAndReadMiddle, which draws in a
 * renderer frame of its own.
 */
#include <gtest/gtest.h>

#include "engine/graphics/graphics.h"
#include "engine/platform/platform.h"
#include "engine/render/renderer.h"
#include "tests/engine/effects/effects_fixture.h"

namespace engine {
namespace {

class EffectsDrawingTest : public EffectsTest {
 protected:
  static constexpr IVec2 kSize{120, 160};

  void SetUp() override {
    PlatformOptions options;
    options.offscreen = true;
    options.offscreenSize = kSize;
    std::string error;
    platform_ = Platform::Open(options, &error);
    ASSERT_TRUE(platform_) << error;
    renderer_ = Renderer::Create(&error);
    ASSERT_TRUE(renderer_) << error;
    // The base SetUp builds the application, which calls the AddServices override below, so the
    // renderer must exist by now.
    EffectsTest::SetUp();
    GameObject* eye = world().CreateObject("camera");
    eye->transform().SetPosition(Vec3(0, 0, -6));
    // Against black, brightness in the middle can come only from what the test draws.
    eye->AddComponent<CameraView>()->clearColor = Color::Black();
  }
  void TearDown() override {
    // The application goes first because its Graphics service was given a raw pointer to the
    // renderer.
    EffectsTest::TearDown();
    renderer_.reset();
    platform_.reset();
  }
  void AddServices(Application& app) override {
    app.AddService<Graphics>(app.world(), app.assets(), renderer_.get()).SetTargetSize(kSize);
    EffectsTest::AddServices(app);
  }
  // Draws the world as it stands and reads the middle of the picture.
  float DrawAndReadMiddle() {
    renderer_->BeginFrame(platform_->DrawableSize());
    app_->FindService<Graphics>()->DrawNow();
    const auto p = renderer_->ReadPixels({kSize.x / 2, kSize.y / 2, 1, 1});
    renderer_->EndFrame();
    // Mean of red, green and blue scaled to 0..1, alpha left out: 255, 255, 255 gives 1. Anything
    // but exactly four bytes reads as black.
    return p.size() == 4 ? (p[0] + p[1] + p[2]) / (3 * 255.0f) : 0;
  }

  std::unique_ptr<Platform> platform_;
  std::unique_ptr<Renderer> renderer_;
};

TEST_F(EffectsDrawingTest, ParticlesDrawAsOneMeshAndParkedOnesDrawNothing) {
  ParticleSystem* ps = MakeSystem("glow");
  // Local particles move with their object, so parking the transform later takes the living ones
  // along.
  ps->space = SimulationSpace::Local;
  ps->shape = EmitShape::Box;
  // With no box and no speed, all 30 particles sit on the origin, which the camera sees in the
  // middle.
  ps->box = Vec3(0);
  ps->speed = FloatRange(0);
  ps->size = FloatRange(1.5f);
  ps->burstCount = 30;
  ps->Play();
  Step();
  EXPECT_GT(DrawAndReadMiddle(), 0.9f);
  EXPECT_EQ(effects().stats().drawn, 1u);
  EXPECT_EQ(effects().stats().particles, 30u);

  // Parked, still playing and active: out of every view, so no mesh is built.
  ps->transform().SetPosition(Vec3(-9999));
  Step();
  EXPECT_LT(DrawAndReadMiddle(), 0.05f);
  EXPECT_EQ(effects().stats().drawn, 0u);
}

TEST_F(EffectsDrawingTest, LinesAndTrailsDrawAcrossTheView) {
  GameObject* beam = world().CreateObject("beam");
  auto* line = beam->AddComponent<LineRenderer>();
  line->width = 0.6f;
  line->SetPoints({Vec3(-3, 0, 0), Vec3(3, 0, 0)});
  Step();
  EXPECT_GT(DrawAndReadMiddle(), 0.9f);
  EXPECT_EQ(effects().stats().drawn, 1u);
  // With the line emptied, the count of one drawn mesh below can only be the trail.
  line->SetPointCount(0);

  GameObject* bullet = world().CreateObject("bullet");
  auto* trail = bullet->AddComponent<TrailRenderer>();
  trail->width = 1.0f;
  trail->time = 1;
  // 13 frames, about 0.22 s, so no point reaches the trail's age of 1 s.
  for (float x = -3; x <= 3; x += 0.5f) {
    bullet->transform().SetPosition(Vec3(x, 0, 0));
    Step();
  }
  EXPECT_GT(DrawAndReadMiddle(), 0.4f);
  EXPECT_EQ(effects().stats().drawn, 1u);
  trail->Clear();
  // No Step since Clear: the trail must be gone at the very next draw.
  EXPECT_LT(DrawAndReadMiddle(), 0.05f);
}

}  // namespace
}  // namespace engine
