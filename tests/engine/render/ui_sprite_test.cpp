#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/ui/ui_renderer.h"
#include "tests/engine/render/ui_offscreen.h"

namespace engine::ui {
namespace {

using testing::Offscreen;

// 600 x 960 pixels: half a pixel per design unit.
constexpr IVec2 kViewport{600, 960};

// Red all over with a green middle half: its edges show how it was scaled.
const char* kFramedSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">)"
    R"(<rect width="32" height="32" fill="#ff0000"/><rect x="8" y="8" width="16" height="16" fill="#00ff00"/></svg>)";
// A red 16-unit border round a green middle, for nine-slicing.
const char* kNineSlice =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">)"
    R"(<rect width="48" height="48" fill="#ff0000"/><rect x="16" y="16" width="16" height="16" fill="#00ff00"/></svg>)";

class UiSprites : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    screen = new Offscreen(kViewport);
    UiRenderer::Options options;
    options.atlasPageSize = 256;  // small pages, so a few pictures fill one
    ui = new UiRenderer(options);
  }
  static void TearDownTestSuite() {
    delete ui;
    delete screen;
  }
  void Frame(const std::function<void()>& draw, IVec2 viewport = kViewport) {
    screen->Clear(Color::Black());
    ui->BeginFrame(viewport);
    draw();
    ui->EndFrame();
    screen->Read();
  }
  // Length of the run of pixels like the first, walking from (x, y) by (dx, dy).
  int Run(int x, int y, int dx, int dy, bool (*like)(testing::Rgba)) {
    int n = 0;
    while (x >= 0 && y >= 0 && x < kViewport.x && y < kViewport.y && like(screen->At(x, y))) {
      ++n;
      x += dx;
      y += dy;
    }
    return n;
  }
  static bool Red(testing::Rgba p) { return p.r > 200 && p.g < 60; }
  static bool Green(testing::Rgba p) { return p.g > 200 && p.r < 60; }
  static Offscreen* screen;
  static UiRenderer* ui;
};
Offscreen* UiSprites::screen = nullptr;
UiRenderer* UiSprites::ui = nullptr;

TEST_F(UiSprites, SvgIconsRasteriseCrispAtTheSizeDrawn) {
  ImageId square = ui->AddSvg("framed square", kFramedSquare);
  EXPECT_EQ(ui->ImageSize(square), Vec2(32));
  for (int pixels : {24, 64, 200}) {
    SCOPED_TRACE(pixels);
    float units = pixels * 2.0f;
    Frame([&] { ui->DrawImage(square, {100, 100, units, units}); });
    EXPECT_EQ(screen->InkBox(), glm::ivec4(50, 50, 50 + pixels - 1, 50 + pixels - 1));
    // The red frame is a quarter of the size and its edge is one pixel sharp:
    // the picture was rasterised at this size, not scaled from another.
    EXPECT_EQ(Run(50, 50 + pixels / 2, 1, 0, Red), pixels / 4);
    EXPECT_EQ(Run(50 + pixels / 4, 50 + pixels / 2, 1, 0, Green), pixels / 2);
  }
}

TEST_F(UiSprites, NineSliceCornersKeepTheirSizeWhenStretched) {
  ImageId frame = ui->AddSvg("nine slice", kNineSlice);
  struct Case {
    Rect rect;
    float borderScale;
    int borderPixels;
  };
  const Case cases[] = {
      {{100, 100, 200, 100}, 1, 8},
      {{100, 100, 800, 300}, 1, 8},
      {{100, 100, 1000, 1400}, 1, 8},
      {{100, 100, 400, 400}, 2, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rect.width);
    Frame([&] { ui->DrawNineSlice(frame, c.rect, {16, 16, 16, 16}, c.borderScale); });
    int x0 = static_cast<int>(c.rect.x / 2), y0 = static_cast<int>(c.rect.y / 2);
    int x1 = static_cast<int>((c.rect.x + c.rect.width) / 2) - 1,
        y1 = static_cast<int>((c.rect.y + c.rect.height) / 2) - 1;
    int midX = (x0 + x1) / 2, midY = (y0 + y1) / 2;
    EXPECT_EQ(screen->InkBox(), glm::ivec4(x0, y0, x1, y1));
    EXPECT_NEAR(Run(x0, midY, 1, 0, Red), c.borderPixels, 1);
    EXPECT_NEAR(Run(x1, midY, -1, 0, Red), c.borderPixels, 1);
    EXPECT_NEAR(Run(midX, y0, 0, 1, Red), c.borderPixels, 1);
    EXPECT_NEAR(Run(midX, y1, 0, -1, Red), c.borderPixels, 1);
  }
  // Narrower than its two borders, the sides shrink to meet and the middle goes.
  Frame([&] { ui->DrawNineSlice(frame, {100, 100, 24, 200}, {16, 16, 16, 16}); });
  EXPECT_EQ(screen->InkBox(), glm::ivec4(50, 50, 61, 149));
  EXPECT_EQ(Run(50, 100, 1, 0, Red), 12);
}

TEST_F(UiSprites, AClipRectangleCutsAndNests) {
  Frame([&] {
    ui->PushClip({100, 100, 400, 300});
    ui->DrawRect({0, 0, kDesignWidth, kDesignHeight}, Color::White());
    ui->PushClip({300, 0, 1000, 1000});  // inside the first: their overlap
    ui->DrawRect({0, 0, kDesignWidth, kDesignHeight}, Color{1, 0, 0, 1});
    ui->PopClip();
    ui->PopClip();
    ui->DrawRect({1000, 1800, 100, 100}, Color::White());  // unclipped again
  });
  EXPECT_EQ(screen->InkBox(128, {0, 0, 400, 400}), glm::ivec4(50, 50, 249, 199));
  EXPECT_EQ(screen->At(100, 100).g, 255);  // white, left of the inner clip
  EXPECT_EQ(screen->At(200, 100).g, 0);    // red inside both
  EXPECT_EQ(screen->At(525, 925).g, 255);
  EXPECT_THROW(ui->PopClip(), std::logic_error);

  // A turned quad is cut by the scissor; a clipped picture keeps its texture in place.
  ImageId square = ui->AddSvg("framed square", kFramedSquare);
  Frame([&] {
    ui->PushClip({100, 100, 400, 300});
    ui->PushTransform(ElementTransform{{300, 250}, 45, Vec2{1}, {500, 500}});
    ui->DrawRect({0, 0, 1000, 1000}, Color::White());
    ui->PopTransform();
    ui->PopClip();
    ui->PushClip({1000, 1000, 200, 400});
    ui->DrawImage(square, {1000, 1000, 400, 400});
    ui->PopClip();
  });
  EXPECT_EQ(screen->InkBox(128, {0, 0, 400, 400}), glm::ivec4(50, 50, 249, 199));
  EXPECT_EQ(screen->InkBox(20, {400, 400, kViewport.x - 1, kViewport.y - 1}), glm::ivec4(500, 500, 599, 699));
  EXPECT_TRUE(Red(screen->At(520, 600)));    // the frame's left side
  EXPECT_TRUE(Green(screen->At(575, 600)));  // the middle begins a quarter in
}

TEST_F(UiSprites, BatchesAreAsFewAsTheDrawOrderAllows) {
  // Each takes most of a 256-texel page, so the two land on different pages.
  ImageId first = ui->AddSvg("first", kFramedSquare);
  ImageId second = ui->AddSvg("second", kNineSlice);
  const Rect left{0, 0, 400, 400}, right{600, 0, 400, 400}, farLeft{0, 1000, 400, 400};
  auto a = [&](Rect r) { ui->DrawImage(first, r); };
  auto b = [&](Rect r) { ui->DrawImage(second, r); };
  auto solid = [&](Rect r) { ui->DrawRect(r, Color::White()); };
  struct Case {
    const char* name;
    std::function<void()> draw;
    int drawCalls;
    int quads;
  };
  const Case cases[] = {
      {"one page", [&] { a(left), a(farLeft); }, 1, 2},
      {"apart, the later quad moves back", [&] { a(left), b(right), a(farLeft); }, 2, 3},
      {"overlapping, it cannot", [&] { a(left), b(left), a(left); }, 3, 3},
      {"solid fills join any page", [&] { a(left), solid(left), a(right), solid(farLeft); }, 1, 4},
      {"a clip cuts rectangles on the CPU and keeps the batch",
       [&] {
         a(left);
         ui->PushClip({0, 1000, 200, 200});
         a(farLeft);
         ui->PopClip();
         a(right);
       },
       1, 3},
      {"a turned quad needs the scissor, and a batch of its own",
       [&] {
         a(left);
         ui->PushClip(farLeft);
         ui->PushTransform(ElementTransform{farLeft.Center(), 30, Vec2{1}, Vec2{100}});
         a({0, 0, 200, 200});
         ui->PopTransform();
         ui->PopClip();
         a(right);
       },
       2, 3},
      {"wholly clipped away, nothing is drawn",
       [&] {
         ui->PushClip(right);
         a(farLeft);
         ui->PopClip();
       },
       0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frame(c.draw);
    EXPECT_EQ(ui->Stats().drawCalls, c.drawCalls);
    EXPECT_EQ(ui->Stats().quads, c.quads);
  }
  EXPECT_GE(ui->Stats().atlasPages, 2);
}

TEST_F(UiSprites, GlyphsGrowTheAtlasPageByPage) {
  TextStyle style;
  style.size = 120;
  style.wrap = true;
  const char* text = "机甲战车在沙漠中与敌人作战升级武器获得金币宝石扳手齿轮闪电";
  UiRenderer::Options options;
  options.atlasPageSize = 256;
  UiRenderer fresh(options);
  screen->Clear(Color::Black());
  fresh.BeginFrame(kViewport);
  fresh.DrawText(text, {0, 0, kDesignWidth, kDesignHeight}, style);
  fresh.EndFrame();
  screen->Read();
  // 29 glyphs of about 60 pixels: more than one 256-texel page holds.
  EXPECT_GE(fresh.Stats().atlasPages, 2);
  EXPECT_EQ(fresh.Stats().quads, 29);
  EXPECT_EQ(fresh.Stats().drawCalls, fresh.Stats().atlasPages);
  EXPECT_GT(screen->CountInk(), 29 * 200);
}

TEST_F(UiSprites, FillsCoverTheirAmount) {
  struct Case {
    const char* name;
    Fill fill;
    glm::ivec4 ink;  // pixels, Y up
  };
  // The rectangle covers pixels 50..249 both ways.
  const Case cases[] = {
      {"horizontal half", {FillMethod::Horizontal, 0.5f}, {50, 50, 149, 249}},
      {"horizontal from the right", {FillMethod::Horizontal, 0.25f, true}, {200, 50, 249, 249}},
      {"vertical from the bottom", {FillMethod::Vertical, 0.25f}, {50, 50, 249, 99}},
      {"vertical from the top", {FillMethod::Vertical, 0.5f, true}, {50, 150, 249, 249}},
      {"radial quarter: top right", {FillMethod::Radial360, 0.25f}, {150, 150, 249, 249}},
      {"radial half: right side", {FillMethod::Radial360, 0.5f}, {150, 50, 249, 249}},
      {"radial quarter anticlockwise: top left", {FillMethod::Radial360, 0.25f, true}, {50, 150, 149, 249}},
      {"empty", {FillMethod::Radial360, 0.0f}, {kViewport.x, kViewport.y, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frame([&] { ui->DrawFilledImage(ImageId{}, {100, 100, 400, 400}, c.fill, Color::White()); });
    glm::ivec4 ink = screen->InkBox();
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(ink[i], c.ink[i], 1) << i;
  }
  // Three quarters leave the top-left quadrant dark and the rest lit.
  Frame([&] { ui->DrawFilledImage(ImageId{}, {100, 100, 400, 400}, {FillMethod::Radial360, 0.75f}, Color::White()); });
  EXPECT_EQ(screen->At(100, 200).r, 0);
  EXPECT_EQ(screen->At(100, 100).r, 255);
  EXPECT_EQ(screen->At(200, 100).r, 255);
  EXPECT_EQ(screen->At(200, 200).r, 255);
}

TEST_F(UiSprites, SpacesFitTheDesignToTheViewport) {
  // Canvas: Y up from the bottom-left. Widgets: Y down from the top-left.
  Frame([&] { ui->DrawRect({0, 0, 100, 100}, Color::White()); });
  EXPECT_EQ(screen->InkBox(), glm::ivec4(0, 0, 49, 49));
  Frame([&] {
    ui->PushSpace(ui->Fit().DesignToPixelYDown());
    ui->DrawRect({0, 0, 100, 100}, Color::White());
    ui->PopTransform();
  });
  EXPECT_EQ(screen->InkBox(), glm::ivec4(0, 910, 49, 959));

  // A wider viewport keeps the aspect and centres the design.
  ViewportFit fit = ViewportFit::For({1000, 960});
  EXPECT_FLOAT_EQ(fit.scale, 0.5f);
  EXPECT_EQ(TransformPoint(fit.DesignToPixel(), {0, 0}), Vec2(200, 0));
  EXPECT_EQ(TransformPoint(fit.DesignToPixelYDown(), {kDesignWidth, 0}), Vec2(800, 960));
  Frame([&] { ui->DrawRect({0, 0, 100, 100}, Color::White()); }, {kViewport.x, kViewport.y / 2});
  EXPECT_EQ(screen->InkBox(), glm::ivec4(150 / 2 + 75, 0, 150 / 2 + 75 + 24, 24));

  // Text stays upright either way: a T is wider at its top than its foot.
  TextStyle style;
  style.size = 200;
  for (bool yDown : {false, true}) {
    SCOPED_TRACE(yDown);
    Frame([&] {
      if (yDown) ui->PushSpace(ui->Fit().DesignToPixelYDown());
      ui->DrawText("T", {200, 200, 600, 400}, style);
      if (yDown) ui->PopTransform();
    });
    glm::ivec4 ink = screen->InkBox();
    ASSERT_LE(ink.x, ink.z);
    auto width = [&](int y) {
      return screen->InkBox(128, {0, y, kViewport.x - 1, y}).z - screen->InkBox(128, {0, y, kViewport.x - 1, y}).x;
    };
    EXPECT_GT(width(ink.w - 2), 3 * width(ink.y + 2));
  }
}

TEST_F(UiSprites, ElementTransformsAlphaAndShapes) {
  // A tall bar turned a quarter about its centre lies flat.
  Frame([&] {
    ui->PushTransform(ElementTransform{{600, 960}, 90, Vec2{1}, {50, 200}});
    ui->DrawRect({0, 0, 100, 400}, Color::White());
    ui->PopTransform();
  });
  EXPECT_EQ(screen->InkBox(), glm::ivec4(200, 455, 399, 504));

  // Scaled about a pivot, and faded by the group alpha.
  Frame([&] {
    ui->PushAlpha(0.5f);
    ui->PushTransform(ElementTransform{{100, 100}, 0, Vec2{2}, {0, 0}});
    ui->DrawRect({0, 0, 100, 100}, Color::White());
    ui->PopTransform();
    ui->PopAlpha();
  });
  EXPECT_EQ(screen->InkBox(100), glm::ivec4(50, 50, 149, 149));
  EXPECT_NEAR(screen->At(100, 100).r, 128, 2);

  // Round shapes leave their bounding corners clear; the panel cuts its corners.
  Frame([&] {
    ui->DrawRoundedRect({0, 0, 400, 200}, 60, Color::White());
    ui->DrawCircle({800, 200}, 100, Color::White());
    PanelStyle panel;
    panel.fillTop = panel.fillBottom = Color{0, 0, 1, 1};
    panel.border = Color{1, 0, 0, 1};
    panel.borderWidth = 8;
    panel.cut = 60;
    ui->DrawPanel({100, 1000, 600, 400}, panel);
  });
  EXPECT_EQ(screen->At(1, 1).r, 0);
  EXPECT_EQ(screen->At(100, 50).r, 255);
  EXPECT_EQ(screen->At(400, 100).r, 255);
  EXPECT_EQ(screen->At(352, 52).r, 0);
  EXPECT_EQ(screen->At(51, 501).b, 0);     // cut corner: clear
  EXPECT_EQ(screen->At(200, 600).b, 255);  // the middle: fill
  EXPECT_GT(screen->At(51, 600).r, 200);   // the left edge: border
}

TEST_F(UiSprites, PicturesLoadFromSvgAndPngOrNameTheirFault) {
  // The kit's icons all read, at their own size.
  const char* fromEnvironment = std::getenv("TORVANE_ASSETS");
  std::string root =
      fromEnvironment ? fromEnvironment : (std::filesystem::path(__FILE__).parent_path() / "../../../assets").string();
  for (const char* icon : {"coin", "gem", "wrench", "gear", "skull", "lightning"}) {
    std::string path = root + "/ui/icons/" + icon + ".svg";
    ImageId id = ui->LoadImage(path);
    EXPECT_EQ(ui->ImageSize(id), Vec2(128)) << icon;
    EXPECT_EQ(ui->LoadImage(path), id);
  }

  // A PNG is packed at its own size: here 2 x 1, red then blue, drawn large.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_ABGR8888);
  auto* pixels = static_cast<uint8_t*>(surface->pixels);
  const uint8_t texels[8] = {255, 0, 0, 255, 0, 0, 255, 255};
  std::copy(std::begin(texels), std::end(texels), pixels);
  std::vector<uint8_t> png(4096);
  SDL_RWops* out = SDL_RWFromMem(png.data(), static_cast<int>(png.size()));
  ASSERT_EQ(IMG_SavePNG_RW(surface, out, 0), 0);
  png.resize(static_cast<size_t>(SDL_RWtell(out)));
  SDL_RWclose(out);
  SDL_FreeSurface(surface);
  ImageId picture = ui->LoadImageFromMemory("two texels.png", png);
  EXPECT_EQ(ui->ImageSize(picture), Vec2(2, 1));
  Frame([&] { ui->DrawImage(picture, {0, 0, 800, 400}); });
  EXPECT_GT(screen->At(20, 100).r, 250);
  EXPECT_GT(screen->At(380, 100).b, 250);

  try {
    ui->LoadImage("/no/such/icon.svg");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/no/such/icon.svg"), std::string::npos);
  }
  const uint8_t junk[] = {1, 2, 3, 4};
  EXPECT_THROW(ui->LoadImageFromMemory("junk.png", junk), std::runtime_error);
  // The asset check reads them the same way, with no renderer.
  std::string sizeless = R"(<svg xmlns="http://www.w3.org/2000/svg"><rect/></svg>)";
  EXPECT_NE(CheckPicture("sizeless.svg", std::span(reinterpret_cast<const uint8_t*>(sizeless.data()), sizeless.size()))
                .find("sizeless.svg"),
            std::string::npos);
  EXPECT_EQ(CheckPicture("two texels.png", png), "");
  EXPECT_NE(CheckPicture("junk.png", junk), "");
  EXPECT_THROW(ui->AddSvg("sizeless.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>"),
               std::runtime_error);
}

}  // namespace
}  // namespace engine::ui
