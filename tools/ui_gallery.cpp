// Draws a sample window of the UI kit offscreen and writes it as a PNG, to
// judge the look of panels, buttons, icons and both languages' text.
//   torvane-ui-gallery [out.png] [width height [frames]]
// With a frame count it draws that many frames first and prints the time each took.
#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/ui/ui_renderer.h"
#include "tools/offscreen_picture.h"

namespace {

using engine::Color;
using engine::Vec2;
using namespace engine::ui;

// The kit's colours.
const Color kNavyTop{0.10f, 0.16f, 0.31f, 1};
const Color kNavyBottom{0.05f, 0.08f, 0.18f, 1};
const Color kNavyDeep{0.03f, 0.05f, 0.12f, 1};
const Color kSteelLine{0.26f, 0.45f, 0.72f, 1};
// Button takes its colours in threes like this one: the face runs from Top to Bottom, and Lip is
// the edge that shows beneath it.
const Color kAmberTop{1.00f, 0.80f, 0.26f, 1};
const Color kAmberBottom{0.96f, 0.53f, 0.02f, 1};
const Color kAmberLip{0.62f, 0.30f, 0.00f, 1};
const Color kCyanTop{0.42f, 0.94f, 1.00f, 1};
const Color kCyanBottom{0.05f, 0.62f, 0.86f, 1};
const Color kCyanLip{0.02f, 0.35f, 0.55f, 1};
const Color kInk{0.06f, 0.08f, 0.16f, 1};
const Color kText{0.93f, 0.96f, 1.00f, 1};
const Color kTextDim{0.62f, 0.70f, 0.84f, 1};
const Color kGold{1.00f, 0.82f, 0.25f, 1};
// One frame colour per item quality: common, rare, epic, legendary.
const Color kQuality[4] = {
    {0.62f, 0.68f, 0.76f, 1}, {0.25f, 0.62f, 1.00f, 1}, {0.72f, 0.38f, 1.00f, 1}, {1.00f, 0.58f, 0.12f, 1}};

// main fills this by position, so the order of the fields must match the order in which it loads
// the files.
struct Icons {
  ImageId coin, gem, wrench, gear, skull, lightning;
};

// The kit's button: a plate with a darker lip below that it sinks into when pressed.
void Button(UiRenderer& ui, Rect r, Color top, Color bottom, Color lip, const std::string& label, Color labelColour,
            ImageId icon, const std::string& cost) {
  const float lipHeight = 10;
  PanelStyle plate;
  plate.cut = 20;
  plate.corners = kCornerTopLeft | kCornerBottomRight;
  plate.borderWidth = 0;
  plate.fillTop = plate.fillBottom = lip;
  // Lip and face are the same size, 10 units apart. For a button 150 tall both are 140 tall, and
  // the face drawn second leaves the lowest 10 of the lip in view.
  ui.DrawPanel({r.x, r.y + lipHeight, r.width, r.height - lipHeight}, plate);
  plate.fillTop = top;
  plate.fillBottom = bottom;
  Rect face{r.x, r.y, r.width, r.height - lipHeight};
  ui.DrawPanel(face, plate);
  ui.DrawRect({r.x + 24, r.y + 6, r.width - 48, 4}, Color{1, 1, 1, 0.45f});
  TextStyle style;
  style.size = 46;
  style.weight = FontWeight::Bold;
  style.color = labelColour;
  style.align = HorizontalAlign::Center;
  style.verticalAlign = VerticalAlign::Middle;
  style.shrinkToFit = true;
  style.minSize = 30;
  // Without a cost the label has the whole face to itself and `icon` is not used.
  if (cost.empty()) {
    ui.DrawText(label, face, style);
    return;
  }
  // The label gets the upper part and the cost row starts at 0.56 of the face. On a face 140 tall
  // the row begins at 78 and its icon ends at 118.
  Rect labelRect{face.x, face.y + 6, face.width, face.height * 0.55f};
  ui.DrawText(label, labelRect, style);
  style.size = 34;
  TextStyle costStyle = style;
  Vec2 costSize = ui.MeasureText(cost, costStyle);
  float iconSize = 40, gap = 8;
  // Centres icon, gap and text as one group, which is why the cost is measured first. On a face
  // 480 wide with a cost 100 wide, the group is 148 and starts 166 from the left.
  float startX = face.x + (face.width - (iconSize + gap + costSize.x)) * 0.5f;
  float rowY = face.y + face.height * 0.56f;
  ui.DrawImage(icon, {startX, rowY, iconSize, iconSize});
  // The start is already worked out, so centring the text again would shift it off its icon.
  costStyle.align = HorizontalAlign::Left;
  ui.DrawText(cost, {startX + iconSize + gap, rowY, costSize.x + 4, iconSize}, costStyle);
}

void CurrencyPill(UiRenderer& ui, Rect r, ImageId icon, const std::string& amount) {
  ui.DrawRoundedRect(r, r.height * 0.5f, Color{0.02f, 0.04f, 0.10f, 0.85f});
  // The icon is 16 larger than the pill is high and hangs over it by 8 at the top, bottom and
  // left: 88 units on a pill of 72.
  ui.DrawImage(icon, {r.x - 8, r.y - 8, r.height + 16, r.height + 16});
  TextStyle style;
  style.size = 40;
  style.weight = FontWeight::Bold;
  style.verticalAlign = VerticalAlign::Middle;
  style.align = HorizontalAlign::Right;
  ui.DrawText(amount, {r.x, r.y, r.width - 28, r.height}, style);
}

// `quality` indexes kQuality unchecked and must be 0 to 3. `cooldown` is the part of the circle to
// shade, and 0 draws no shade. The picture and the shade are squares based on the card's width, so
// a card needs to be taller than it is wide to leave room for the level below.
void ItemCard(UiRenderer& ui, Rect r, int quality, ImageId icon, const std::string& level, float cooldown) {
  PanelStyle frame;
  frame.cut = 18;
  frame.corners = kCornerTopLeft | kCornerBottomRight;
  frame.borderWidth = 5;
  frame.border = kQuality[quality];
  Color q = kQuality[quality];
  frame.fillTop = Color{q.r * 0.35f, q.g * 0.35f, q.b * 0.45f, 1};
  frame.fillBottom = Color{0.04f, 0.06f, 0.14f, 1};
  ui.DrawPanel(r, frame);
  float pad = 26;
  ui.DrawImage(icon, {r.x + pad, r.y + pad - 8, r.width - 2 * pad, r.width - 2 * pad});
  // Drawn after the icon so that it darkens it, and before the level so that the text stays
  // bright.
  if (cooldown > 0) {
    ui.DrawFilledImage(ImageId{}, {r.x + 6, r.y + 6, r.width - 12, r.width - 12},
                       {FillMethod::Radial360, cooldown, false}, Color{0, 0, 0, 0.55f});
  }
  ui.DrawRect({r.x + 10, r.y + r.height - 46, r.width - 20, 36}, Color{0, 0, 0, 0.35f});
  TextStyle style;
  style.size = 30;
  style.weight = FontWeight::Bold;
  style.align = HorizontalAlign::Center;
  style.verticalAlign = VerticalAlign::Middle;
  style.outlineWidth = 3;
  style.outlineColor = kInk;
  // This box is 4 taller than the dark strip, but both are centred 28 above the card's bottom
  // edge, so the text sits in the middle of the strip.
  ui.DrawText(level, {r.x, r.y + r.height - 48, r.width, 40}, style);
}

// `amount` is the filled part, from 0 to 1. The fill is drawn at full width and cut by a clip, so
// its left end stays round and its shape does not squash at small amounts: 0.82 of a bar 610 wide
// shows the first 500 units.
void Bar(UiRenderer& ui, Rect r, float amount, const std::string& label) {
  ui.DrawRoundedRect({r.x - 4, r.y - 4, r.width + 8, r.height + 8}, (r.height + 8) * 0.5f, kNavyDeep);
  ui.DrawRoundedRect(r, r.height * 0.5f, Color{0.12f, 0.18f, 0.32f, 1});
  ui.PushClip({r.x, r.y, r.width * amount, r.height});
  ui.DrawRoundedRect(r, r.height * 0.5f, kAmberBottom);
  ui.DrawRoundedRect({r.x, r.y, r.width, r.height * 0.55f}, r.height * 0.27f, Color{1.0f, 0.78f, 0.3f, 1});
  // The clip has to go before the label is drawn, or the text would be cut off where the fill
  // ends.
  ui.PopClip();
  TextStyle style;
  style.size = 32;
  style.weight = FontWeight::Bold;
  style.align = HorizontalAlign::Center;
  style.verticalAlign = VerticalAlign::Middle;
  style.outlineWidth = 3;
  style.outlineColor = kInk;
  ui.DrawText(label, r, style);
}

// Draws from back to front, so the order of the calls decides what covers what. Below the title,
// `y` is a cursor that each section moves down by a fixed step. The buttons at the end reach 1854
// while the window ends at 1860, so a section that grows has to take its room from another.
void DrawWindow(UiRenderer& ui, const Icons& icons) {
  // The battle scene behind, dimmed.
  ui.DrawGradientRect({0, 0, kDesignWidth, kDesignHeight}, Color{0.16f, 0.20f, 0.30f, 1},
                      Color{0.05f, 0.06f, 0.10f, 1});
  // Twelve blocks 110 apart, from x -40 to 1240, with their tops stepping through 1500, 1540 and
  // 1580.
  for (int i = 0; i < 12; ++i) {
    ui.DrawRect({static_cast<float>(i * 110 - 40), 1500.0f + (i % 3) * 40, 70, 420}, Color{0.10f, 0.13f, 0.20f, 1});
  }

  CurrencyPill(ui, {470, 60, 300, 72}, icons.coin, "12,450");
  CurrencyPill(ui, {840, 60, 300, 72}, icons.gem, "385");

  Rect window{60, 180, 1080, 1680};
  PanelStyle shadow;
  shadow.cut = 48;
  shadow.borderWidth = 0;
  shadow.fillTop = shadow.fillBottom = Color{0, 0, 0, 0.45f};
  // Same shape as the window, moved 10 right and 18 down, and drawn first so that only its edge
  // shows.
  ui.DrawPanel({window.x + 10, window.y + 18, window.width, window.height}, shadow);
  PanelStyle panel;
  panel.cut = 48;
  panel.borderWidth = 6;
  panel.fillTop = kNavyTop;
  panel.fillBottom = kNavyBottom;
  panel.border = kSteelLine;
  ui.DrawPanel(window, panel);

  // Title strip.
  PanelStyle strip;
  strip.cut = 30;
  strip.corners = kCornerTopLeft | kCornerTopRight;
  strip.borderWidth = 0;
  strip.fillTop = Color{0.16f, 0.28f, 0.52f, 1};
  strip.fillBottom = Color{0.09f, 0.16f, 0.33f, 1};
  ui.DrawPanel({window.x + 16, window.y + 16, window.width - 32, 120}, strip);
  // The strip ends 136 below the window's top, so this line lies half on it and half under it.
  ui.DrawRect({window.x + 16, window.y + 134, window.width - 32, 4}, kCyanTop);
  ui.DrawImage(icons.wrench, {window.x + 44, window.y + 30, 92, 92});
  TextStyle title;
  title.size = 64;
  title.weight = FontWeight::Bold;
  title.verticalAlign = VerticalAlign::Middle;
  ui.DrawText("GARAGE", {window.x + 156, window.y + 16, 500, 120}, title);
  TextStyle titleZh = title;
  titleZh.size = 48;
  titleZh.color = kTextDim;
  // The Chinese title starts 20 after the English one ends, so its place follows from the measured
  // width.
  float titleWidth = ui.MeasureText("GARAGE", title).x;
  ui.DrawText("车库", {window.x + 156 + titleWidth + 20, window.y + 16, 300, 124}, titleZh);
  // Close button.
  Rect close{window.x + window.width - 130, window.y + 30, 96, 96};
  ui.DrawCircle(close.Center() + Vec2{0, 4}, 46, Color{0.45f, 0.05f, 0.10f, 1});
  ui.DrawCircle(close.Center(), 46, Color{0.92f, 0.22f, 0.30f, 1});
  // Moves the origin to the middle of the button and turns it by 45 degrees. The two bars below
  // are centred on 0, 0 and form a plus, which the turn makes into a cross.
  ui.PushTransform(ElementTransform{close.Center(), 45, Vec2{1}, Vec2{0}});
  ui.DrawRoundedRect({-30, -7, 60, 14}, 7, kText);
  ui.DrawRoundedRect({-7, -30, 14, 60}, 7, kText);
  ui.PopTransform();

  // The weapon on show.
  float y = window.y + 180;
  Rect showcase{window.x + 40, y, 300, 300};
  ItemCard(ui, showcase, 3, icons.lightning, "Lv. 12", 0);
  // A tilted badge: text drawn turned, off the pixel grid.
  ui.PushTransform(ElementTransform{{showcase.x + showcase.width - 20, showcase.y + 24}, -18, Vec2{1}, {70, 24}});
  PanelStyle badge;
  badge.cut = 12;
  badge.borderWidth = 3;
  badge.border = Color{1, 1, 1, 0.9f};
  badge.fillTop = Color{1.0f, 0.25f, 0.45f, 1};
  badge.fillBottom = Color{0.75f, 0.05f, 0.30f, 1};
  ui.DrawPanel({0, 0, 140, 48}, badge);
  TextStyle badgeText;
  badgeText.size = 32;
  badgeText.weight = FontWeight::Bold;
  badgeText.align = HorizontalAlign::Center;
  badgeText.verticalAlign = VerticalAlign::Middle;
  ui.DrawText("NEW 新", {0, 0, 140, 48}, badgeText);
  ui.PopTransform();
  TextStyle name;
  name.size = 56;
  name.weight = FontWeight::Bold;
  name.color = kQuality[3];
  ui.DrawText("Arc Thrower Mk II", {window.x + 380, y + 4, 660, 70}, name);
  TextStyle nameZh;
  nameZh.size = 44;
  nameZh.color = kText;
  ui.DrawText("电弧发射器 二型 · 传说", {window.x + 380, y + 80, 660, 60}, nameZh);
  TextStyle body;
  body.size = 34;
  body.color = kTextDim;
  body.wrap = true;
  body.lineSpacing = 1.1f;
  // The runs join into one paragraph, so the spaces between words belong to the strings
  // themselves. Only the two figures carry a colour of their own.
  TextRun runs[] = {{"Chains lightning through up to ", std::nullopt},
                    {"four", kGold},
                    {" enemies. Each jump deals ", std::nullopt},
                    {"80%", kGold},
                    {" of the last hit and stuns shields for half a second.", std::nullopt}};
  // Laid out before drawing because the height is known only once the text has been wrapped to
  // 660; extent.y then gives the box its height.
  TextLayout paragraph = ui.LayoutText(runs, body, {660, 0});
  ui.DrawText(paragraph, {window.x + 380, y + 150, 660, paragraph.extent.y});

  // Stats with a bar each.
  y += 340;
  // The four arrays are read with one index, so a new stat needs an entry in each, a higher loop
  // bound and a choice of icon.
  const char* statNames[] = {"Damage", "Fire rate", "Range"};
  const char* statNamesZh[] = {"伤害", "射速", "射程"};
  const float statFill[] = {0.82f, 0.55f, 0.36f};
  const char* statText[] = {"1,240 → 1,390", "3.2 / s", "18 m"};
  TextStyle statStyle;
  statStyle.size = 36;
  statStyle.weight = FontWeight::Bold;
  statStyle.verticalAlign = VerticalAlign::Middle;
  TextStyle statZh = statStyle;
  statZh.weight = FontWeight::Regular;
  statZh.color = kTextDim;
  statZh.size = 32;
  for (int i = 0; i < 3; ++i) {
    float rowY = y + i * 84;
    ui.DrawImage(i == 0 ? icons.skull : i == 1 ? icons.lightning : icons.gear, {window.x + 48, rowY + 4, 60, 60});
    ui.DrawText(statNames[i], {window.x + 124, rowY, 220, 68}, statStyle);
    ui.DrawText(statNamesZh[i], {window.x + 300, rowY, 120, 68}, statZh);
    Bar(ui, {window.x + 430, rowY + 12, 610, 44}, statFill[i], statText[i]);
  }

  // Chinese description.
  y += 290;
  PanelStyle inset;
  inset.cut = 20;
  inset.borderWidth = 3;
  inset.border = Color{0.18f, 0.30f, 0.52f, 1};
  inset.fillTop = Color{0.04f, 0.07f, 0.15f, 1};
  inset.fillBottom = Color{0.03f, 0.05f, 0.11f, 1};
  ui.DrawPanel({window.x + 40, y, window.width - 80, 220}, inset);
  TextStyle zh;
  zh.size = 36;
  zh.wrap = true;
  zh.lineSpacing = 1.15f;
  zh.color = kText;
  ui.DrawText(
      "闪电在最多四个敌人之间跳跃，每次跳跃造成上一次伤害的百分之八十，并使护盾瘫痪半秒。升级后射程和射速都会提高。",
      {window.x + 72, y + 24, window.width - 144, 180}, zh);

  // Parts: one card per quality, one with its cooldown running.
  y += 250;
  TextStyle header;
  header.size = 40;
  header.weight = FontWeight::Bold;
  header.color = kCyanTop;
  ui.DrawText("PARTS  部件", {window.x + 48, y, 600, 56}, header);
  y += 64;
  ImageId partIcons[4] = {icons.wrench, icons.gear, icons.gem, icons.coin};
  const char* levels[4] = {"Lv. 3", "Lv. 7", "Lv. 10", "MAX"};
  for (int i = 0; i < 4; ++i) {
    // The index also serves as the quality, so the cards run through the four frame colours. At
    // 250 apart and 220 wide they leave gaps of 30, and the last ends at 1018 of the window's
    // 1080.
    ItemCard(ui, {window.x + 48 + i * 250.0f, y, 220, 260}, i, partIcons[i], levels[i], i == 1 ? 0.35f : 0);
  }

  // Upgrade progress and the two actions.
  y += 300;
  Bar(ui, {window.x + 48, y, window.width - 96, 52}, 0.64f, "Upgrade 64%  升级进度");
  y += 100;
  // The two buttons are 480 wide with 24 between them and 48 left on either side of the window.
  Button(ui, {window.x + 48, y, 480, 150}, kCyanTop, kCyanBottom, kCyanLip, "EQUIP 装备", kInk, ImageId{}, "");
  Button(ui, {window.x + 552, y, 480, 150}, kAmberTop, kAmberBottom, kAmberLip, "UPGRADE 升级", kInk, icons.coin,
         "2,400");
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = argc > 1 ? argv[1] : "ui_gallery.png";
  engine::IVec2 size{1200, 1920};
  // Width and height count only as a pair; a width alone is ignored and the default size stays.
  if (argc > 3) size = {std::atoi(argv[2]), std::atoi(argv[3])};
  int frames = argc > 4 ? std::max(1, std::atoi(argv[4])) : 1;
  // Declared outside the try block so that it outlives the UiRenderer, which is destroyed when the
  // block ends, also after an exception.
  OffscreenPicture picture;
  std::string error;
  if (!picture.Open(size, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }

  int result = 0;
  try {
    UiRenderer ui;
    // The environment variable, when set, takes the place of the asset folder built into the
    // program.
    const char* root = std::getenv("TORVANE_ASSETS");
    std::string icons = std::string(root ? root : TORVANE_SOURCE_ASSETS) + "/ui/icons/";
    Icons set{ui.LoadImage(icons + "coin.svg"),   ui.LoadImage(icons + "gem.svg"),
              ui.LoadImage(icons + "wrench.svg"), ui.LoadImage(icons + "gear.svg"),
              ui.LoadImage(icons + "skull.svg"),  ui.LoadImage(icons + "lightning.svg")};
    Uint64 start = SDL_GetPerformanceCounter();
    for (int frame = 0; frame < frames; ++frame) {
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      ui.BeginFrame(size);
      // Lets DrawWindow work in design units whatever the pixel size; the PopTransform after it
      // takes this space off again.
      ui.PushSpace(ui.Fit().DesignToPixelYDown());
      DrawWindow(ui, set);
      ui.PopTransform();
      ui.EndFrame();
      if (frame == 0) start = SDL_GetPerformanceCounter();  // the first frame fills the atlas
    }
    // Waits until the GPU has finished, so that the time read below includes the drawing and not
    // just the issuing of commands.
    glFinish();
    DrawStats stats = ui.Stats();
    std::printf("%d draw calls, %d quads, %d atlas pages\n", stats.drawCalls, stats.quads, stats.atlasPages);
    if (frames > 1) {
      double seconds = double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
      // An average over the frames after the first: 11 frames with 0.05 s on the clock give 5.00
      // ms. The check on `frames` also keeps the divisor from being 0.
      std::printf("%.2f ms a frame after the first\n", seconds * 1000.0 / (frames - 1));
    }

    if (!picture.Save(out, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      result = 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    result = 1;
  }
  return result;
}
