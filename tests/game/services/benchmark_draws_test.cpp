// The device benchmark drawing for real, on whatever renderer this machine has.
#include <gtest/gtest.h>

#include "engine/graphics/graphics.h"
#include "engine/platform/platform.h"
#include "engine/render/renderer.h"
#include "engine/scene/application.h"
#include "game/services/hardware_level.h"
#include "services_fixture.h"

namespace {

TEST(BenchmarkDraws, TheTestMeshIsDrawnAndScored) {
  std::string error;
  engine::PlatformOptions platformOptions;
  platformOptions.offscreen = true;
  platformOptions.vsync = false;
  auto platform = engine::Platform::Open(platformOptions, &error);
  ASSERT_NE(platform, nullptr) << error;
  auto renderer = engine::Renderer::Create(&error);
  ASSERT_NE(renderer, nullptr) << error;
  {
    engine::Application app({services_test::ShippedAssets()});
    app.AddService<engine::Graphics>(app.world(), app.assets(), renderer.get());
    HardwareLevel& level = HardwareLevel::I();
    ASSERT_TRUE(level.CurRenderInfo->DrawTestBatch);
    int reports = 0;
    QualityLevel tier = QualityLevel::High;
    level.CalcFinish = [&](QualityLevel t) {
      ++reports;
      tier = t;
    };
    level.TestStart();
    for (int frame = 0; frame < 20 && reports == 0; ++frame) {
      renderer->BeginFrame(platform->DrawableSize());
      app.Frame(services_test::kFrame);
      renderer->EndFrame();
    }
    EXPECT_EQ(reports, 1);
    EXPECT_GT(level.CurInfo.RenderScore, 0);
    RecordProperty("score", std::to_string(level.CurInfo.RenderScore));
    std::printf("score %.1f draws/ms over %d draws, %lld ms; tier %d\n", level.CurInfo.RenderScore,
                level.CurRenderInfo->_TotalDrawTimes,
                static_cast<long long>(level.CurRenderInfo->_TotalDrawMilliseconds), static_cast<int>(tier));
  }
  renderer.reset();
}

}  // namespace
