// The device benchmark drawing for real, on whatever renderer this machine has, and
// the lowest tier's light handing its direction to the shaders.
#include <gtest/gtest.h>

#include "engine/graphics/graphics.h"
#include "engine/render/renderer.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/services/hardware_level.h"
#include "services_fixture.h"

namespace {

using BenchmarkDraws = services_test::DrawnTest;

TEST_F(BenchmarkDraws, TheTestMeshIsDrawnAndScored) {
  HardwareLevel& level = HardwareLevel::I();
  // Without a drawer for the test mesh there is nothing to measure, so the test ends here.
  ASSERT_TRUE(level.CurRenderInfo->DrawTestBatch);
  int reports = 0;
  QualityLevel tier = QualityLevel::High;
  // The callback writes to locals by reference, so it must not be called after this test has
  // returned.
  level.CalcFinish = [&](QualityLevel t) {
    ++reports;
    tier = t;
  };
  level.TestStart();
  // Runs until the first report; the bound of 20 frames makes a benchmark that never reports fail
  // instead of hang.
  for (int frame = 0; frame < 20 && reports == 0; ++frame) Frame();
  EXPECT_EQ(reports, 1);
  // The score depends on the machine, so it need only be positive; the tier is printed and not
  // checked.
  EXPECT_GT(level.CurInfo.RenderScore, 0);
  RecordProperty("score", std::to_string(level.CurInfo.RenderScore));
  std::printf("score %.1f draws/ms over %d draws, %lld ms; tier %d\n", level.CurInfo.RenderScore,
              level.CurRenderInfo->_TotalDrawTimes, static_cast<long long>(level.CurRenderInfo->_TotalDrawMilliseconds),
              static_cast<int>(tier));
}

TEST_F(BenchmarkDraws, AtTheLowestTierTheSwitchedOffLightStillGivesTheShadersItsDirection) {
  engine::GameObject* sun = app->world().CreateObject("Sun");
  // Turned about two axes, so that no component of the direction is zero and a lost or swapped one
  // would show.
  sun->transform().SetRotation(engine::math::Euler(50, 30, 0));
  auto* light = sun->AddComponent<engine::Sunlight>();
  sun->AddComponent<SetMainLight>();
  Frame();  // no stored level: the lowest tier
  EXPECT_FALSE(light->enabled());
  const engine::Vec4 direction = renderer->GlobalVector("_LightDirection");
  const engine::Vec3 forward = sun->transform().forward();
  EXPECT_NEAR(direction.x, forward.x, 1e-5f);
  EXPECT_NEAR(direction.y, forward.y, 1e-5f);
  EXPECT_NEAR(direction.z, forward.z, 1e-5f);
  // The fourth component stays zero, as for a direction rather than a point.
  EXPECT_EQ(direction.w, 0);
}

}  // namespace
