// The scene components of drawing with a real renderer: a scene's PostVolume, cameras
// that draw into pictures or over others, and the shader clock.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../render/render_fixture.h"
#include "engine/graphics/graphics.h"
#include "engine/scene/application.h"
#include "engine/scene/templates.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

// Puts an Application with templates and Graphics on top of the renderer that RenderTest provides.
// A test writes its scene as text with Scene, draws it with Frame, then looks at pixels or at the
// state of Graphics.
class GraphicsTest : public RenderTest {
 protected:
  void SetUp() override {
    // Makes the renderer, which Graphics is handed below.
    RenderTest::SetUp();
    root = std::filesystem::temp_directory_path() /
           ("torvane-graphics-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "scenes");
    app = std::make_unique<Application>(Application::Options{root, 3});
    app->AddService<TemplateLibrary>(*app);
    graphics = &app->AddService<Graphics>(app->world(), app->assets(), renderer.get());
    graphics->SetTargetSize(kSize);
  }
  void TearDown() override {
    // The application holds services that point at the renderer, so it goes before the base class
    // tears that down; its folder goes last.
    app.reset();
    RenderTest::TearDown();
    std::filesystem::remove_all(root);
  }
  void Scene(const std::string& text) {
    // The unnamed stream closes at the end of this statement, so the text is on disk before
    // BuildScene looks for the scene.
    std::ofstream(root / "scenes" / "Test.scene") << text;
    ASSERT_TRUE(app->FindService<TemplateLibrary>()->BuildScene(app->world(), "Test"));
  }
  void Frame() {
    renderer->BeginFrame(kSize);
    // The cameras draw during the application's frame, so it has to run between BeginFrame and
    // EndFrame.
    app->Frame(1.0f / 60.0f);
    renderer->EndFrame();
  }
  std::filesystem::path root;
  std::unique_ptr<Application> app;
  Graphics* graphics = nullptr;
};

// Nothing but a flat grey background of 0.8 (CC is 204 of 255), so any difference between two
// pixels comes from an effect.
constexpr const char* kGreyRoom = R"(object Cameras
  tag MainCamera
  component CameraView
    clearColor CCCCCC
object Look
  component PostVolume
    vignette
      intensity 0.6
)";

TEST_F(GraphicsTest, TheScenesVolumeGivesEveryCameraItsEffects) {
  Scene(kGreyRoom);
  Frame();
  // The corner must be darker than a point well inside the picture; without the vignette both
  // would be the same grey.
  EXPECT_LT(Pixel({1, 1}).r, Pixel({80, 120}).r - 0.25f) << "the volume's vignette";
  PostVolume* volume = graphics->CurrentVolume();
  ASSERT_TRUE(volume);
  EXPECT_FALSE(volume->bloom) << "what the file leaves out, the volume has not";

  // An inactive override is applied as off; a missing one leaves the camera's own.
  Camera camera;
  camera.bloom.enabled = true;
  volume->vignette->active = false;
  volume->ApplyTo(camera, *graphics);
  EXPECT_FALSE(camera.vignette.enabled);
  EXPECT_TRUE(camera.bloom.enabled);
  Frame();
  EXPECT_NEAR(Pixel({1, 1}).r, Pixel({80, 120}).r, 0.02f);

  // Switching the volume's object off (as the lowest tier does) drops its effects.
  volume->vignette->active = true;
  volume->gameObject().SetActive(false);
  // The volume stops counting at once, before another frame is drawn.
  EXPECT_EQ(graphics->CurrentVolume(), nullptr);
  Frame();
  EXPECT_NEAR(Pixel({1, 1}).r, Pixel({80, 120}).r, 0.02f);
  // The volume is on again with its vignette active, so the even picture below is due to the
  // camera's switch alone.
  volume->gameObject().SetActive(true);
  graphics->MainCamera()->postProcessing = false;  // the camera's own switch
  Frame();
  EXPECT_NEAR(Pixel({1, 1}).r, Pixel({80, 120}).r, 0.02f);
}

TEST_F(GraphicsTest, ACameraWithAPictureDrawsThereAndAnOverlayOverTheMainOne) {
  // Three cameras: the main one fills the window, Garage draws into a picture of 32 by 16, and Top
  // lies over the main one with a clear colour that must not show.
  Scene(R"(object Cameras
  tag MainCamera
  component CameraView
    clearColor 336699
object Garage
  component CameraView
    clearColor FF8000
    targetPicture garage_view
    targetSize 32 16
object Top
  component CameraView
    overlay true
    depth 5
    clearColor 00FF00
)");
  Frame();
  TextureHandle picture = graphics->FindPictureTarget("garage_view");
  ASSERT_TRUE(renderer->IsAlive(picture));
  EXPECT_EQ(renderer->TextureSize(picture), IVec2(32, 16));
  // FF8000 has to come back byte for byte, with full alpha.
  std::vector<uint8_t> p = renderer->ReadPixels(picture, {3, 3, 1, 1});
  EXPECT_EQ(p, (std::vector<uint8_t>{255, 128, 0, 255}));
  int finished = 0;
  // Added after the first frame, so counting starts with the second: three cameras give 3, and the
  // frame with drawing off makes it 4.
  graphics->cameraFinished.Add(&finished, [&finished] { ++finished; });
  Frame();
  EXPECT_EQ(finished, 3) << "one notice for each camera";
  graphics->SetDrawing(false);
  Frame();
  EXPECT_EQ(finished, 4) << "and one a frame with drawing off";
  graphics->SetDrawing(true);
  // 336699 has green 102/255 = 0.4 and blue 153/255 = 0.6. Top's clear colour would give green 1,
  // Garage's blue 0.
  Color window = Pixel({5, 5});
  EXPECT_NEAR(window.b, 0.6f, 0.02f) << "the overlay kept the main camera's picture, and the garage stayed away";
  EXPECT_NEAR(window.g, 0.4f, 0.02f);
}

TEST_F(GraphicsTest, ScreensOverTheWorldDrawBeforeTheWindowsWhoeverCameFirst) {
  Scene(kGreyRoom);
  std::vector<std::string> order;
  // Registered in the opposite order to the one expected, so order of registration alone cannot
  // pass the test.
  graphics->overlay.Add(&order, [&order] { order.push_back("windows"); });
  graphics->sceneOverlay.Add(&order, [&order] { order.push_back("screens"); });
  Frame();
  EXPECT_EQ(order, (std::vector<std::string>{"screens", "windows"}));
}

TEST_F(GraphicsTest, TheShaderClockFollowsScaledTimeAndStopsAtZero) {
  Scene(kGreyRoom);
  // 30 frames of 1/60 s make 0.5 s at the normal time scale.
  for (int i = 0; i < 30; ++i) Frame();
  float running = renderer->ShaderTime();
  EXPECT_NEAR(running, 0.5f, 0.02f);
  app->world().clock().timeScale = 0;
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_FLOAT_EQ(renderer->ShaderTime(), running);
  // At double scale the same 30 frames add 30 / 60 * 2 = 1 s; the frames at scale 0 added nothing.
  app->world().clock().timeScale = 2;
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_NEAR(renderer->ShaderTime(), running + 1, 0.02f);
}

}  // namespace
}  // namespace engine
