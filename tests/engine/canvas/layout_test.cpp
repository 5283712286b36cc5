#include <gtest/gtest.h>

#include "tests/engine/canvas/canvas_fixture.h"

namespace engine::canvas {
namespace {

using testing::Box;

class CanvasLayout : public testing::CanvasFixture {};

void ExpectRect(const Rect& got, const Rect& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
  EXPECT_NEAR(got.width, want.width, 0.01f) << what;
  EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

// The root covers the whole window whatever its shape; anchored elements keep
// to their edges and stretched ones follow them, at the fitted scale.
TEST_F(CanvasLayout, AnchorsHoldToTheWindowEdgesAtEveryAspect) {
  struct Case {
    IVec2 viewport;
    float scale;  // pixels per canvas unit
  };
  const Case cases[] = {{{600, 960}, 0.5f}, {{1080, 2400}, 0.9f}, {{1600, 1920}, 1.0f}, {{2400, 1080}, 0.5625f}};
  GameObject* hud = MakeCanvas("Hud");
  RectTransform* bottomLeft = Element(hud, "BottomLeft", {{0, 0}, {0, 0}, {0, 0}, {20, 30}, {100, 50}});
  RectTransform* topRight = Element(hud, "TopRight", {{1, 1}, {1, 1}, {1, 1}, {-20, -30}, {100, 50}});
  RectTransform* stretched = Element(hud, "Stretched", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}});
  // Hangs from the middle of the top edge of the stretched one, by its own bottom-right corner.
  RectTransform* hanging =
      Element(&stretched->gameObject(), "Hanging", {{0.5f, 1}, {0.5f, 1}, {1, 0}, {10, -60}, {80, 40}});
  for (const Case& c : cases) {
    system().SetViewport(c.viewport);
    system().Layout();
    const float s = c.scale;
    const Vec2 v(c.viewport);
    SCOPED_TRACE(::testing::Message() << c.viewport.x << "x" << c.viewport.y);
    EXPECT_NEAR(system().Scale(), s, 1e-5f);
    ExpectRect(bottomLeft->ScreenRect(), {20 * s, 30 * s, 100 * s, 50 * s}, "bottom left");
    ExpectRect(topRight->ScreenRect(), {v.x - 120 * s, v.y - 80 * s, 100 * s, 50 * s}, "top right");
    ExpectRect(stretched->ScreenRect(), {20 * s, 20 * s, v.x - 40 * s, v.y - 40 * s}, "stretched");
    ExpectRect(hanging->ScreenRect(), {v.x / 2 + 10 * s - 80 * s, v.y - 20 * s - 60 * s, 80 * s, 40 * s}, "hanging");
    // World positions are window pixels: the pivot's.
    const Vec3 pivot = hanging->transform().position();
    EXPECT_NEAR(pivot.x, v.x / 2 + 10 * s, 0.01f);
    EXPECT_NEAR(pivot.y, v.y - 80 * s, 0.01f);
    EXPECT_NEAR(hud->GetComponent<RectTransform>()->Size().x, v.x / s, 0.01f);
  }
}

// A head bar placed at a projected pixel through its Transform keeps that
// place, and the anchored position says where it went; turning and growing
// happen about the pivot.
TEST_F(CanvasLayout, TransformMovesBecomeAnchoredPositionsAndTurnAboutThePivot) {
  system().SetViewport({600, 960});
  GameObject* hud = MakeCanvas("Hud");
  RectTransform* bar = Element(hud, "Bar", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {0, 0}, {200, 20}});
  system().Layout();
  bar->transform().SetPosition({100, 700, 0});
  system().Layout();
  system().Layout();  // and stays there
  EXPECT_NEAR(bar->transform().position().x, 100, 1e-3f);
  EXPECT_NEAR(bar->transform().position().y, 700, 1e-3f);
  // 100 px left and 220 px up of the middle, at half a pixel a unit.
  EXPECT_NEAR(bar->anchoredPosition.x, -400, 1e-2f);
  EXPECT_NEAR(bar->anchoredPosition.y, 440, 1e-2f);
  ExpectRect(bar->ScreenRect(), {50, 700, 100, 10}, "placed");

  // The anchored fields move it again when written.
  bar->anchoredPosition = {0, 0};
  system().Layout();
  EXPECT_NEAR(bar->transform().position().x, 300, 1e-3f);

  bar->transform().SetLocalEulerAngles({0, 0, 90});
  bar->transform().SetLocalScale({2, 1, 1});
  system().Layout();
  // 200 x 20 units, doubled along x, turned a quarter anticlockwise about the bottom middle.
  ExpectRect(bar->ScreenRect(), {290, 380, 10, 200}, "turned");
  EXPECT_TRUE(bar->ContainsScreenPoint({295, 560}));
  EXPECT_FALSE(bar->ContainsScreenPoint({340, 485}));
  Vec2 local;
  ASSERT_TRUE(bar->ScreenToLocal({295, 530}, local));
  EXPECT_NEAR(local.x, 50, 1e-2f);
  EXPECT_NEAR(local.y, 10, 1e-2f);
}

TEST_F(CanvasLayout, SlidersPlaceTheirFillAndHandle) {
  system().SetViewport({600, 960});
  GameObject* hud = MakeCanvas("Hud");
  RectTransform* track = Element(hud, "Track", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40}});
  RectTransform* fill = Element(&track->gameObject(), "Fill", {{0, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {0, 0}});
  RectTransform* handle = Element(&track->gameObject(), "Handle", {{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {20, 0}});
  auto* slider = track->gameObject().AddComponent<Slider>();
  slider->fillRect = fill;
  slider->handleRect = handle;
  slider->minValue = 0;
  slider->maxValue = 8;
  slider->wholeNumbers = true;
  slider->SetValue(2.2f);
  EXPECT_EQ(slider->value, 2);
  system().Layout();
  ExpectRect(fill->ScreenRect(), {200, 470, 50, 20}, "a quarter");
  EXPECT_NEAR(handle->ScreenRect().Center().x, 250, 1e-3f);
  slider->SetValue(20);
  EXPECT_EQ(slider->value, 8);
  slider->direction = SliderDirection::RightToLeft;
  slider->value = 6;
  system().Layout();
  ExpectRect(fill->ScreenRect(), {250, 470, 150, 20}, "three quarters from the right");
}

}  // namespace
}  // namespace engine::canvas
