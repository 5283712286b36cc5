// The developer overlays drawn for real: where on the screen their text lands.
#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/services/render_scripts.h"
#include "services_fixture.h"

namespace {

class Overlays : public services_test::DrawnTest {
 protected:
  // Bright pixels of the frame buffer inside a box given from the top-left corner.
  int BrightPixels(engine::IVec2 topLeft, engine::IVec2 size) const {
    const std::vector<uint8_t> rgba = renderer->ReadPixels({topLeft.x, screen.y - topLeft.y - size.y, size.x, size.y});
    int bright = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
      if (rgba[i] > 200 && rgba[i + 1] > 200 && rgba[i + 2] > 200) ++bright;
    return bright;
  }
};

TEST_F(Overlays, TheFrameRateIsDrawnInTheScreensUpperRightCorner) {
  auto* fps = app->world().CreateObject("Overlay")->AddComponent<UpdateFPS>();
  renderer->BeginFrame(screen);
  fps->OnGUI();
  const int corner = BrightPixels({screen.x / 2, 0}, {screen.x / 2, 40});
  const int rest = BrightPixels({0, 40}, {screen.x, screen.y - 40});
  renderer->EndFrame();
  EXPECT_GT(corner, 20) << "the label's white text";
  EXPECT_EQ(rest, 0) << "nothing of it below the top row";
}

}  // namespace
