/*
 * Draws canvases into an offscreen target and checks the pixels, the hit tests and the cost of a
 * frame. The target and the renderer are shared by the whole suite, while the application and its
 * canvas are new for each test. A test changes the elements, calls Draw and then looks at the
 * picture, which stays that of the last Draw until the next one. Pixel rows count upwards from the
 * bottom of the window.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>

#include "tests/engine/canvas/canvas_fixture.h"
#include "tests/engine/render/ui_offscreen.h"

namespace engine::canvas {
namespace {

using testing::Box;
using ui::testing::Offscreen;

constexpr IVec2 kViewport{600, 960};  // half a pixel a canvas unit
const Color kRed{1, 0, 0, 1};

class CanvasDrawing : public testing::CanvasFixture {
 protected:
  static void SetUpTestSuite() {
    screen = new Offscreen(kViewport);
    ui::UiRenderer::Options options;
    options.atlasPageSize = 256;
    renderer = new ui::UiRenderer(options);
  }
  static void TearDownTestSuite() {
    delete renderer;
    delete screen;
  }
  CanvasDrawing() {
    system().SetViewport(kViewport);
    hud = MakeCanvas("Hud");
  }
  // The system's Draw also lays the canvases out, so tests may draw right after making or changing
  // elements. Read comes last because the pixel checks look at the finished frame.
  void Draw() {
    ui::testing::EnsureGlContext();
    screen->Clear(Color::Black());
    renderer->BeginFrame(kViewport);
    system().Draw(*renderer);
    renderer->EndFrame();
    screen->Read();
  }
  static Offscreen* screen;
  static ui::UiRenderer* renderer;
  GameObject* hud = nullptr;
};
Offscreen* CanvasDrawing::screen = nullptr;
ui::UiRenderer* CanvasDrawing::renderer = nullptr;

// Ink boxes are x0, y0, x1, y1 in pixels, inclusive.
TEST_F(CanvasDrawing, FilledImagesDrawTheirShare) {
  // 400 x 400 units in the middle: pixels 200..399 by 380..579.
  Image* image = Solid(hud, "Cooldown", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}}, kRed);
  image->type = ImageType::Filled;
  struct Case {
    ui::FillMethod method;
    bool reverse;
    glm::ivec4 ink;
  };
  // The square is 200 pixels a side, so a quarter is 50 pixels: 200..249 from the left, or
  // 350..399 when reversed. Vertical fills from the bottom, 380..429.
  const Case cases[] = {
      {ui::FillMethod::Horizontal, false, {200, 380, 249, 579}},
      {ui::FillMethod::Horizontal, true, {350, 380, 399, 579}},
      {ui::FillMethod::Vertical, false, {200, 380, 399, 429}},
      {ui::FillMethod::Radial360, false, {300, 480, 399, 579}},  // clockwise from the top: the top-right quarter
  };
  image->fillAmount = 0.25f;
  for (const Case& c : cases) {
    image->fillMethod = c.method;
    image->fillReverse = c.reverse;
    Draw();
    const glm::ivec4 ink = screen->InkBox();
    SCOPED_TRACE(::testing::Message() << int(c.method) << (c.reverse ? " reversed" : ""));
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(ink[i], c.ink[i], 1) << i;
  }
  image->fillAmount = 0;
  Draw();
  EXPECT_EQ(screen->CountInk(), 0);
}

// A mask cuts what its children draw and what they take of pointers; one with
// a hole covers all but the hole and lets pointers through it.
TEST_F(CanvasDrawing, MasksCutChildrenAndHolesLetPointersThrough) {
  RectTransform* window = Element(hud, "Window", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}});
  window->gameObject().AddComponent<Image>();
  window->gameObject().AddComponent<Mask>()->showGraphic = false;
  // 800 by 60 units is 400 by 30 pixels, 100..499 by 465..494. The window spans 250..349, so only
  // that part may show, and a hit at x 400 is on the image but outside the window. The window's
  // own image is hidden, or its 100 pixel height would widen the ink box.
  Image* wide =
      Solid(&window->gameObject(), "Wide", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 60}}, kRed);
  Draw();
  EXPECT_EQ(screen->InkBox(), glm::ivec4(250, 465, 349, 494));
  system().Layout();
  EXPECT_EQ(system().HitTest({320, 480}), &wide->gameObject());
  EXPECT_EQ(system().HitTest({400, 480}), nullptr) << "cut off by the mask";

  // A guide over everything with a hole over the button below.
  window->gameObject().SetActive(false);
  Image* button = Solid(hud, "Button", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100}}, Color::Black());
  // A later sibling lies over the button, so without the hole it would paint the button red and
  // take its hits.
  Image* guide = Solid(hud, "Guide", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, kRed);
  guide->gameObject().AddComponent<Mask>()->hole = button->GetComponent<RectTransform>();
  Draw();
  // The button: pixels 50..149 by 50..99.
  EXPECT_EQ(screen->At(100, 75).r, 0);
  // One point on each side of the hole: above, right, left and below.
  EXPECT_EQ(screen->At(100, 120).r, 255);
  EXPECT_EQ(screen->At(160, 75).r, 255);
  EXPECT_EQ(screen->At(30, 75).r, 255);
  EXPECT_EQ(screen->At(100, 30).r, 255);
  system().Layout();
  EXPECT_EQ(system().HitTest({100, 75}), &button->gameObject());
  EXPECT_EQ(system().HitTest({300, 300}), &guide->gameObject());
}

// Hit numbers: a label's glyphs go through the hook, which may move them.
TEST_F(CanvasDrawing, LabelsHandTheirGlyphsToTheHook) {
  auto* number = Element(hud, "Number", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 100}})
                     ->gameObject()
                     .AddComponent<Label>();
  number->text = "1288";
  number->fontSize = 60;
  number->color = kRed;
  Draw();
  const glm::ivec4 still = screen->InkBox();
  ASSERT_LE(still.x, still.z) << "nothing drawn";
  int glyphs = 0;
  // Called once for each glyph, with corners in pixels. Glyph 0 moves by 0 and glyph 3 by 30, so
  // the bottom of the ink stays and the top rises by 30.
  number->vertexHook = [&](int glyph, std::array<Vec2, 4>& corners, Color&) {
    ++glyphs;
    for (Vec2& c : corners) c.y += 10.0f * glyph;
  };
  Draw();
  EXPECT_EQ(glyphs, 4);
  const glm::ivec4 risen = screen->InkBox();
  EXPECT_NEAR(risen.w - still.w, 30, 1) << "the last glyph rose three steps";
  EXPECT_EQ(risen.y, still.y);
}

// Pooled numbers and bars wait far off the screen: they send nothing and cost
// little to lay out.
TEST_F(CanvasDrawing, ParkedElementsCostNextToNothing) {
  Solid(hud, "Shown", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}}, kRed);
  constexpr int kParked = 500;
  for (int i = 0; i < kParked; ++i) {
    RectTransform* bar = Element(hud, fmt::format("Bar{}", i), {{0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {200, 30}});
    bar->gameObject().AddComponent<Image>()->type = ImageType::Filled;
    Element(&bar->gameObject(), "Text", {})->gameObject().AddComponent<Label>()->text = "999";
    // The canvas is 1200 by 1920 units here. Measured from its middle, a 200 by 30 bar at 1000,
    // 1000 starts at x 900 and y 985, past the edges at 600 and 960.
    bar->transform().SetLocalPosition({1000, 1000, 0});
  }
  Draw();
  EXPECT_EQ(system().drawnCount(), 1);
  // The canvas root, the shown image, and a bar with its text for each parked one: 1002 in all.
  // Parked elements are still laid out, only not drawn.
  EXPECT_EQ(system().laidOutCount(), 1 + 1 + 2 * kParked);
  EXPECT_EQ(system().HitTest({-100, -100}), nullptr);
  const auto start = std::chrono::steady_clock::now();
  constexpr int kRounds = 20;
  // Clearing and reading back the target are left out, so the time covers layout and drawing
  // alone. The layout time below is only recorded, not checked.
  for (int i = 0; i < kRounds; ++i) {
    renderer->BeginFrame(kViewport);
    system().Draw(*renderer);
    renderer->EndFrame();
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  RecordProperty("ms_per_frame", fmt::format("{:.3f}", ms / kRounds));
  const auto layoutStart = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) system().Layout();
  const double layoutMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - layoutStart).count();
  RecordProperty("layout_ms", fmt::format("{:.3f}", layoutMs / kRounds));
  EXPECT_LT(ms / kRounds, 8.0);  // generous: the sanitizers slow it many times
}

}  // namespace
}  // namespace engine::canvas
