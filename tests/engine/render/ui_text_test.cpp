/*
 * Lays out and draws text through one shared UiRenderer into an offscreen target, then compares
 * the layout's numbers with the pixels read back. A typical case asks MeasureText or LayoutText
 * for a result, draws the same text, and looks at the box around the ink. Rectangles are in design
 * units with y growing upward, while pixel checks first multiply by kPixelsPerUnit. Renderer and
 * target live for the whole suite, so what the renderer gathers, such as its missing codepoints,
 * carries over from test to test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/base/log.h"
#include "engine/render/ui/ui_renderer.h"
#include "tests/engine/render/ui_offscreen.h"

namespace engine::ui {
namespace {

using testing::Offscreen;

// 600 x 960 pixels: half a pixel per design unit.
constexpr IVec2 kViewport{600, 960};
// Must agree with the scale the renderer works out for kViewport. A rectangle from x 100 to 1100
// then covers pixels 50 to 550.
constexpr float kPixelsPerUnit = 0.5f;

class UiText : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. The target is made before the renderer and
  // deleted after it, so the renderer does not outlive what it draws to.
  static void SetUpTestSuite() {
    screen = new Offscreen(kViewport);
    ui = new UiRenderer();
  }
  static void TearDownTestSuite() {
    delete ui;
    delete screen;
  }
  // Clears to black first, so that ink left by an earlier draw cannot be counted, and reads the
  // pixels back last, ready for InkBox, At and CountInk.
  void Draw(std::string_view text, Rect rect, const TextStyle& style) {
    screen->Clear(Color::Black());
    ui->BeginFrame(kViewport);
    ui->DrawText(text, rect, style);
    ui->EndFrame();
    screen->Read();
  }
  static Offscreen* screen;
  static UiRenderer* ui;
};
Offscreen* UiText::screen = nullptr;
UiRenderer* UiText::ui = nullptr;

TEST_F(UiText, InkLandsWhereTheLayoutMeasuredIt) {
  TextStyle style;
  style.size = 80;
  Rect rect{100, 1000, 1000, 200};
  Vec2 measured = ui->MeasureText("Torvane 42", style);
  EXPECT_GT(measured.x, 200);
  EXPECT_NEAR(measured.y, ui->LayoutText("Torvane 42", style).lineHeight, 0.01f);
  Draw("Torvane 42", rect, style);
  glm::ivec4 ink = screen->InkBox();
  // The box holds min x, min y, max x, max y. Its maxima are the last inked pixels, hence the + 1
  // where an outer edge is compared. A minimum beyond the maximum would mean a blank picture.
  ASSERT_LE(ink.x, ink.z);
  // Left edge at the rectangle, right edge at the measured width (side bearings aside).
  EXPECT_NEAR(ink.x, rect.x * kPixelsPerUnit, 4);
  EXPECT_NEAR(ink.z + 1, (rect.x + measured.x) * kPixelsPerUnit, 4);
  // Top-aligned: the ink sits inside the first line, below the rectangle's top.
  float top = (rect.y + rect.height) * kPixelsPerUnit;
  EXPECT_LE(ink.w, top);
  EXPECT_GE(ink.y, top - measured.y * kPixelsPerUnit);

  // The same text goes to the opposite corner of the rectangle: its right edge belongs at pixel
  // 550 and its bottom at pixel 500.
  style.align = HorizontalAlign::Right;
  style.verticalAlign = VerticalAlign::Bottom;
  Draw("Torvane 42", rect, style);
  glm::ivec4 right = screen->InkBox();
  EXPECT_NEAR(right.z + 1, (rect.x + rect.width) * kPixelsPerUnit, 4);
  EXPECT_GE(right.y, rect.y * kPixelsPerUnit - 1);
  // Allows at most half a line of gap under the letters, so the text has to rest on the bottom
  // edge and not float in the rectangle.
  EXPECT_LT(right.y, rect.y * kPixelsPerUnit + measured.y * kPixelsPerUnit * 0.5f);
}

TEST_F(UiText, KerningAndFontMetricsComeFromTheLatinFont) {
  TextStyle style;
  style.size = 100;
  TextLayout layout = ui->LayoutText("AV", style);
  ASSERT_EQ(layout.glyphs.size(), 2u);
  // The index tells which font a glyph came from: 0 is the regular Latin font, 1 the bold one, and
  // 2 the fallback that serves Chinese.
  EXPECT_EQ(layout.glyphs[0].font, 0);
  // Kerning moves the pair closer than their advances alone.
  EXPECT_LT(layout.glyphs[1].origin.x, layout.glyphs[0].advance - 1);
  style.weight = FontWeight::Bold;
  EXPECT_EQ(ui->LayoutText("A", style).glyphs[0].font, 1);
}

struct WrapCase {
  const char* name;
  const char* text;
  // In design units. With 0 there is no limit, and only newlines in the text break it.
  float width;
  int lines;
};

TEST_F(UiText, WrapsAtTheWidth) {
  const WrapCase cases[] = {
      {"words", "one two three four five six seven eight", 400, 3},
      {"forced break", "one\ntwo", 0, 2},
      {"trailing newline", "one\n", 0, 2},
      {"long word breaks between letters", "Supercalifragilisticexpialidocious", 300, 3},
      {"Chinese breaks between ideographs", "机甲战车在沙漠中与敌人作战", 300, 3},
  };
  TextStyle style;
  style.size = 50;
  style.wrap = true;
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextLayout layout = ui->LayoutText(c.text, style, {c.width, 0});
    EXPECT_EQ(static_cast<int>(layout.lines.size()), c.lines);
    for (const TextLayout::Line& line : layout.lines) {
      if (c.width > 0) {
        EXPECT_LE(line.width, c.width + 0.01f);
      }
    }
    // Empty lines take their full height too: "one\n" has to measure two line heights.
    EXPECT_NEAR(layout.extent.y, layout.lineHeight * c.lines, 0.01f);
  }

  // Closing punctuation never starts a line, whatever the width.
  for (float width = 100; width < 700; width += 25) {
    TextLayout layout = ui->LayoutText("敌人来了，快跑！我们走。", style, {width, 0});
    for (const TextLayout::Line& line : layout.lines) {
      // An empty line has no first glyph, so its firstGlyph must not be used as an index.
      if (line.glyphCount == 0) continue;
      uint32_t first = layout.glyphs[line.firstGlyph].codepoint;
      // The three codepoints are the fullwidth comma, the ideographic full stop and the fullwidth
      // exclamation mark, all of which occur in the sentence.
      EXPECT_NE(first, 0xFF0Cu) << width;
      EXPECT_NE(first, 0x3002u) << width;
      EXPECT_NE(first, 0xFF01u) << width;
    }
  }

  // Drawn, the ink stays inside the width and spans the lines.
  Rect rect{100, 600, 400, 1000};
  Draw(cases[0].text, rect, style);
  glm::ivec4 ink = screen->InkBox();
  EXPECT_GE(ink.x, rect.x * kPixelsPerUnit - 2);
  EXPECT_LE(ink.z, (rect.x + rect.width) * kPixelsPerUnit + 2);
  float blockHeight = ui->LayoutText(cases[0].text, style, {400, 0}).extent.y * kPixelsPerUnit;
  // A single line could fill only about a third of a three-line block, so passing 0.6 needs ink on
  // more than one line.
  EXPECT_GT(ink.w - ink.y, blockHeight * 0.6f);
}

TEST_F(UiText, ChineseGlyphsComeFromTheFallbackFont) {
  TextStyle style;
  style.size = 60;
  TextLayout layout = ui->LayoutText("A中文", style);
  // One glyph for each codepoint, not for each byte: the string is seven bytes long in UTF-8.
  ASSERT_EQ(layout.glyphs.size(), 3u);
  EXPECT_EQ(layout.glyphs[0].font, 0);
  EXPECT_EQ(layout.glyphs[1].font, 2);
  EXPECT_EQ(layout.glyphs[2].font, 2);
  EXPECT_FALSE(layout.glyphs[1].missing);
  // An ideograph is about an em wide.
  EXPECT_NEAR(layout.glyphs[1].advance, 60, 6);

  Draw("中文", {100, 1000, 800, 200}, style);
  glm::ivec4 ink = screen->InkBox();
  // Two ideographs of 60 units at half a pixel per unit make about 60 pixels.
  EXPECT_NEAR(ink.z - ink.x + 1, 2 * 60 * kPixelsPerUnit, 6);
  // Crisp: strokes reach full coverage.
  int solid = 0;
  // The text is white on black, so the red channel alone tells how far a pixel is covered. Both
  // ends of the ink box are inclusive.
  for (int y = ink.y; y <= ink.w; ++y) {
    for (int x = ink.x; x <= ink.z; ++x) solid += screen->At(x, y).r >= 250;
  }
  EXPECT_GT(solid, 40);
  EXPECT_TRUE(ui->MissingCodepoints().empty());
}

TEST_F(UiText, ShrinkToFitFitsTheBox) {
  const char* text = "Upgrade the plasma cannon to level five";
  TextStyle style;
  style.size = 60;
  Vec2 box{500, 80};
  // With neither wrapping nor shrinking, the text keeps size 60, and the layout reports the
  // overflow through fits.
  TextLayout plain = ui->LayoutText(text, style, box);
  EXPECT_FALSE(plain.fits);

  style.shrinkToFit = true;
  TextLayout shrunk = ui->LayoutText(text, style, box);
  EXPECT_TRUE(shrunk.fits);
  // The layout carries a style of its own, which holds the size that was finally chosen.
  EXPECT_LT(shrunk.style.size, 60);
  EXPECT_LE(shrunk.extent.x, box.x + 0.01f);
  // As large as fits: a step up would not.
  TextStyle larger = style;
  larger.size = shrunk.style.size + 0.5f;
  // Left on, shrinking would bring the larger size down again and the text would fit.
  larger.shrinkToFit = false;
  EXPECT_FALSE(ui->LayoutText(text, larger, box).fits);

  Rect rect{100, 1000, box.x, box.y};
  screen->Clear(Color::Black());
  ui->BeginFrame(kViewport);
  // This overload takes the finished layout, so the reduced size comes along with it. The Draw
  // helper would start again from the text and a style.
  ui->DrawText(shrunk, rect);
  ui->EndFrame();
  screen->Read();
  glm::ivec4 ink = screen->InkBox();
  EXPECT_GE(ink.x, rect.x * kPixelsPerUnit - 2);
  EXPECT_LE(ink.z, (rect.x + rect.width) * kPixelsPerUnit + 2);

  // Wrapped text shrinks until its lines fit the height too.
  style.wrap = true;
  TextLayout wrapped = ui->LayoutText(text, style, {300, 160});
  EXPECT_TRUE(wrapped.fits);
  EXPECT_LE(wrapped.extent.y, 160.01f);
  EXPECT_GT(wrapped.lines.size(), 1u);

  // A box too small even for the smallest size says so.
  style.minSize = 40;
  // Shrinking may not go below 40, and a line of that size cannot fit into a height of 20.
  EXPECT_FALSE(ui->LayoutText(text, style, {100, 20}).fits);
}

TEST_F(UiText, AMissingGlyphDrawsABoxAndIsReportedOnce) {
  int warnings = 0;
  // Counts only warnings that name this codepoint, so other log output does not disturb the
  // result.
  int token = logging::AddListener([&](LogType type, std::string_view message) {
    if (type == LogType::Warning && message.find("U+E123") != std::string_view::npos) ++warnings;
  });
  TextStyle style;
  style.size = 80;
  TextLayout layout = ui->LayoutText("\xEE\x84\xA3", style);  // U+E123, in no font
  ASSERT_EQ(layout.glyphs.size(), 1u);
  EXPECT_TRUE(layout.glyphs[0].missing);
  EXPECT_GT(layout.glyphs[0].advance, 0);
  Draw("\xEE\x84\xA3", {100, 1000, 400, 200}, style);
  EXPECT_GT(screen->CountInk(), 20);
  Draw("x\xEE\x84\xA3y", {100, 1000, 400, 200}, style);
  logging::RemoveListener(token);
  // By now the codepoint was laid out once and drawn twice, yet it may be warned about a single
  // time.
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(ui->MissingCodepoints(), std::vector<uint32_t>{0xE123});

  // Malformed UTF-8 is not dropped: it becomes the replacement character.
  EXPECT_EQ(ui->LayoutText("a\xFF"
                           "b",
                           style)
                .glyphs[1]
                .codepoint,
            0xFFFDu);
}

TEST_F(UiText, OutlineAndRunColours) {
  TextStyle style;
  style.size = 90;
  style.color = Color{0, 1, 0, 1};
  style.outlineWidth = 6;
  style.outlineColor = Color{1, 0, 0, 1};
  Draw("H", {100, 1000, 400, 200}, style);
  int green = 0, red = 0;
  for (int y = 0; y < kViewport.y; ++y) {
    for (int x = 0; x < kViewport.x; ++x) {
      auto p = screen->At(x, y);
      // The thresholds ask for nearly pure colours, so blended pixels between fill and outline
      // count for neither.
      green += p.g > 200 && p.r < 60;
      red += p.r > 200 && p.g < 60;
    }
  }
  EXPECT_GT(green, 100);
  EXPECT_GT(red, 100);

  // The space gets a glyph as well, which makes 5 + 5 = 10. A run without a colour takes the one
  // of the style, white by default.
  TextRun runs[] = {{"Gold ", Color{1, 0.8f, 0, 1}}, {"plain", std::nullopt}};
  TextLayout layout = ui->LayoutText(runs, TextStyle{});
  ASSERT_EQ(layout.glyphs.size(), 10u);
  EXPECT_EQ(layout.glyphs[0].color, (Color{1, 0.8f, 0, 1}));
  EXPECT_EQ(layout.glyphs[9].color, Color::White());
}

TEST_F(UiText, AHookMovesAndTintsEachGlyph) {
  TextStyle style;
  style.size = 80;
  Rect rect{100, 1000, 1000, 200};
  Draw("Wave", rect, style);
  glm::ivec4 still = screen->InkBox();
  std::vector<int> seen;
  screen->Clear(Color::Black());
  ui->BeginFrame(kViewport);
  // The corners reach the hook in pixels, already scaled: adding 100 moves the ink by 100 pixels,
  // where 100 design units would have been 50.
  ui->DrawText(ui->LayoutText("Wave", style), rect, [&](int glyph, std::array<Vec2, 4>& corners, Color& color) {
    seen.push_back(glyph);
    for (Vec2& corner : corners) corner.y += 100;
    if (glyph == 0) color = Color{1, 0, 0, 1};
  });
  ui->EndFrame();
  screen->Read();
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(screen->InkBox(), still + glm::ivec4(0, 100, 0, 100));
  // Only the first letter turned red: green is left out of it alone.
  glm::ivec4 moved = screen->InkBox();
  int redOnly = 0;
  for (int y = moved.y; y <= moved.w; ++y) {
    for (int x = moved.x; x <= moved.z; ++x) redOnly += screen->At(x, y).r > 200 && screen->At(x, y).g < 50;
  }
  EXPECT_GT(redOnly, 50);
}

TEST(UiTextFonts, AMissingFontFamilyIsAnErrorNamingIt) {
  Offscreen screen({64, 64});
  UiRenderer::Options options;
  options.fallbackFamily = "No Such Family Anywhere";
  try {
    // The constructor itself has to throw. FAIL is reached only if it returned normally.
    UiRenderer ui(options);
    FAIL() << "expected an error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("No Such Family Anywhere"), std::string::npos);
  }
}

}  // namespace
}  // namespace engine::ui
