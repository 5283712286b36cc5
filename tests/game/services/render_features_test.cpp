// The pipeline asset: the shipped one reads cleanly into its three features, and
// a mistake names its file and line.
#include "game/services/render_features.h"

#include <fstream>

#include "engine/scene/application.h"
#include "services_fixture.h"

namespace {

// CheckFile returns the list of errors it found, so an empty result means the whole shipped file
// was read.
TEST(RenderPipelineFile, TheShippedPipelineReadsWithoutErrors) {
  engine::Application app(engine::Application::Options{services_test::ShippedAssets()});
  EXPECT_TRUE(RenderPipeline::CheckFile(app, RenderPipeline::kAsset).empty());
}

// Feature names and field names are checked alike, and reading goes on after an error, so one pass
// reports both mistakes.
TEST(RenderPipelineFile, AnUnknownFeatureOrFieldIsReportedWithItsLine) {
  TestFolder folder{"torvane_pipeline"};
  std::filesystem::create_directories(folder.path() / "render");
  std::ofstream(folder.path() / "render/Bad.pipeline") << "feature ParticleBlit\n"
                                                          "  material m.material\n"
                                                          "feature Sparkle\n"
                                                          "feature ParticleRenderObjects\n"
                                                          "  TextureScal 0.5\n";
  engine::Application app(engine::Application::Options{folder.path()});
  const std::vector<engine::FieldError> errors = RenderPipeline::CheckFile(app, "render/Bad.pipeline");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].line, 3);
  EXPECT_NE(errors[0].ToString().find("Sparkle"), std::string::npos);
  EXPECT_EQ(errors[1].line, 5);
}

// Setup itself replaces the scale of 0 by 1 and writes it back into the field, so later reads see
// 1 as well.
TEST(RenderFeatures, AScaleOfNothingDrawsAtFullSizeAndIsKept) {
  ParticleRenderObjects particles;
  particles.TextureScale = 0;
  EXPECT_TRUE(particles.Setup(engine::Camera{}, false));
  EXPECT_FLOAT_EQ(particles.TextureScale, 1);
  GaussianBlurRenderPassFeature blur;  // no materials: adds no pass
  EXPECT_FALSE(blur.Setup(engine::Camera{}, false));
}

}  // namespace
