#pragma once
// The one sprite and text renderer that both kinds of UI draw through: the
// canvas of the battle screen and the widget windows.
//
// Everything is laid out for a 1200 x 1920 design and scaled to the viewport
// (fit, keeping aspect, centred). The canvas space is Y up with its origin at
// the bottom left; widgets may work Y down by pushing DesignToPixelYDown() (or
// any transform of their own) as the space they draw in. A rectangle is given
// by its corner of least x and y and its size in the current space; pictures
// and text come out upright whichever way that space points.
//
// A frame is BeginFrame, any number of draws, EndFrame. Draws are queued and
// sent at EndFrame in as few draw calls as the draw order allows: a quad joins
// an earlier batch of the same atlas page when nothing queued between overlaps
// it, and rectangles along the axes are clipped without breaking a batch (only
// a turned quad needs the scissor, and a batch of its own). Needs a current
// OpenGL ES 3.0 context from construction to destruction; EndFrame leaves
// blending on, depth test and scissor off.
//
// Text is laid out from the Latin font with a per-glyph fallback on the
// Chinese font, both found through fontconfig; glyphs are rasterised at the
// pixel size they are drawn at and packed into atlas pages as they are first
// used. A codepoint that no font has draws a box and is reported once as a
// warning. SVG pictures are rasterised at the size drawn (and cached per
// size); PNG pictures are packed at their own size. Atlas pages are kept for
// the renderer's life.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"

namespace engine::ui {

inline constexpr float kDesignWidth = 1200.0f;
inline constexpr float kDesignHeight = 1920.0f;

// A 2D affine transform as a column-major 3 x 3 matrix (last row 0 0 1).
using Affine2 = glm::mat3;

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vec2 Min() const { return {x, y}; }
  Vec2 Max() const { return {x + width, y + height}; }
  Vec2 Size() const { return {width, height}; }
  Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
};

// An element's place in its parent: the pivot (in the element's own units)
// lands on `position`; rotation (degrees, counter-clockwise when Y is up) and
// scale turn and grow it about the pivot.
struct ElementTransform {
  Vec2 position{0};
  float rotation = 0;
  Vec2 scale{1};
  Vec2 pivot{0};
  Affine2 ToMatrix() const;
};

Affine2 Translate2(Vec2 offset);
Affine2 Scale2(Vec2 scale);
Affine2 Rotate2(float degrees);
Vec2 TransformPoint(const Affine2& m, Vec2 p);

// How much of the design each axis of the viewport shows, and where.
struct ViewportFit {
  IVec2 viewport{0};  // pixels
  float scale = 1;    // pixels per design unit
  Vec2 offset{0};     // pixel position of the design's bottom-left corner
  static ViewportFit For(IVec2 viewportPixels);
  Affine2 DesignToPixel() const;       // Y up, origin bottom-left
  Affine2 DesignToPixelYDown() const;  // Y down, origin top-left
};

enum class FontWeight { Regular, Bold };
enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct TextStyle {
  float size = 36;  // em size in design units
  FontWeight weight = FontWeight::Regular;
  Color color = Color::White();
  float lineSpacing = 1.0f;  // multiple of the Latin font's natural line height
  HorizontalAlign align = HorizontalAlign::Left;
  VerticalAlign verticalAlign = VerticalAlign::Top;
  bool wrap = false;         // break lines at the box width
  bool shrinkToFit = false;  // lower the size until the text fits the box
  float minSize = 8;         // shrink-to-fit stops here and reports the text does not fit
  float outlineWidth = 0;    // design units; 0 draws no outline
  Color outlineColor = Color::Black();
};

// A piece of rich text; without a colour it takes the style's.
struct TextRun {
  std::string text;
  std::optional<Color> color;
};

// Text laid out in a box, ready to draw any number of times. Positions are in
// design units from the top-left of the text block, Y down; alignment inside
// the box is applied when drawn.
struct TextLayout {
  struct Glyph {
    Vec2 origin{0};  // left end of the baseline
    float advance = 0;
    uint32_t codepoint = 0;
    uint32_t glyphIndex = 0;  // in its font
    uint8_t font = 0;         // which font of the set drew it
    bool missing = false;     // no font has it: a box is drawn
    Color color;
  };
  struct Line {
    int firstGlyph = 0;
    int glyphCount = 0;
    float width = 0;  // without trailing spaces
    float baseline = 0;
  };
  std::vector<Glyph> glyphs;
  std::vector<Line> lines;
  TextStyle style;  // with `size` after shrinking
  Vec2 box{0};      // the box it was laid out for (0 width: no wrapping limit)
  Vec2 extent{0};   // widest line, height of all lines
  float lineHeight = 0;
  bool fits = true;  // inside the box (always true for a box of zero size)
};

// A picture the renderer can draw. Pictures live as long as the renderer; the
// default id draws solid white, so it fills plain rectangles.
struct ImageId {
  uint32_t value = 0;
  bool IsSolid() const { return value == 0; }
  bool operator==(const ImageId&) const = default;
};

// Border widths of a nine-slice picture, in the picture's own units.
struct Insets {
  float left = 0, top = 0, right = 0, bottom = 0;
};

enum class FillMethod { Horizontal, Vertical, Radial360 };
struct Fill {
  FillMethod method = FillMethod::Horizontal;
  float amount = 1;  // 0..1
  // Horizontal fills from the left, vertical from the bottom, radial
  // clockwise from the top; reversed fills from the other end.
  bool reverse = false;
};

enum CornerMask : uint8_t {
  kCornerTopLeft = 1,
  kCornerTopRight = 2,
  kCornerBottomRight = 4,
  kCornerBottomLeft = 8,
  kCornerAll = 15,
};

// The windows' panel: a plate with cut corners and a border line. The fill
// runs from `fillTop` to `fillBottom`.
struct PanelStyle {
  Color fillTop{0.09f, 0.14f, 0.27f, 1};
  Color fillBottom{0.05f, 0.08f, 0.17f, 1};
  Color border{0.25f, 0.42f, 0.66f, 1};
  float borderWidth = 4;  // design units; 0 draws none
  float cut = 28;         // design units cut off each chosen corner
  uint8_t corners = kCornerAll;
};

// Moves or recolours a glyph's quad before it is queued, for labels that
// animate their letters: corners in viewport pixels, Y up, starting top-left
// and going clockwise. Called for each drawn glyph of each pass (the outline
// first), with the glyph's index in the layout.
using GlyphHook = std::function<void(int glyph, std::array<Vec2, 4>& corners, Color& color)>;

struct DrawStats {
  int drawCalls = 0;
  int quads = 0;
  int atlasPages = 0;
};

class UiRenderer {
 public:
  struct Options {
    std::string latinFamily = "Play";
    std::string fallbackFamily = "WenQuanYi Micro Hei";
    int atlasPageSize = 1024;  // texels a side
  };
  // Throws std::runtime_error when a font is missing or the GL program fails.
  UiRenderer();
  explicit UiRenderer(const Options& options);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // --- Frame -------------------------------------------------------------
  // The current space starts as the canvas: DesignToPixel of this viewport.
  void BeginFrame(IVec2 viewportPixels);
  void EndFrame();
  // Counts of the last finished frame.
  DrawStats Stats() const;
  const ViewportFit& Fit() const;

  // --- Spaces, clips and group alpha ------------------------------------
  // Multiplies onto the current space: `parentFromElement` maps the element's
  // units into the current ones.
  void PushTransform(const Affine2& parentFromElement);
  void PushTransform(const ElementTransform& transform) { PushTransform(transform.ToMatrix()); }
  // Replaces the current space: `pixelFromSpace` maps straight to viewport pixels.
  void PushSpace(const Affine2& pixelFromSpace);
  void PopTransform();
  const Affine2& CurrentTransform() const;
  // Cuts everything drawn until the pop to `rect` (in the current space, as
  // its bounding box in pixels), inside any clip already pushed.
  void PushClip(const Rect& rect);
  void PopClip();
  // Multiplies the alpha of everything drawn until the pop.
  void PushAlpha(float alpha);
  void PopAlpha();

  // --- Pictures ------------------------------------------------------------
  // ".svg" or ".png"; throws std::runtime_error naming the file. A path or
  // name already loaded gives the id it got the first time.
  ImageId LoadImage(const std::string& path);
  // An SVG document or PNG bytes; `name` is what errors mention.
  ImageId LoadImageFromMemory(const std::string& name, std::span<const uint8_t> bytes);
  ImageId AddSvg(const std::string& name, std::string svgText);
  // A picture drawn from a texture the 3D renderer owns, such as a camera's target
  // (Renderer::NativeTexture), rows from the bottom, opaque. The texture must live as
  // long as the picture is drawn; the same name again points the picture at `texture`.
  ImageId AddTexturePicture(const std::string& name, unsigned texture, IVec2 size);
  // SVG: its own width and height; PNG: pixels.
  Vec2 ImageSize(ImageId image) const;

  // --- Drawing ---------------------------------------------------------------
  void DrawRect(const Rect& rect, Color color);
  void DrawGradientRect(const Rect& rect, Color top, Color bottom);
  void DrawRoundedRect(const Rect& rect, float radius, Color color);
  void DrawCircle(Vec2 center, float radius, Color color);
  void DrawImage(ImageId image, const Rect& rect, Color tint = Color::White());
  // The border keeps its size (`border` x `borderScale` design units) however
  // far the rectangle stretches; a rectangle smaller than both borders
  // shrinks them in proportion.
  void DrawNineSlice(ImageId image, const Rect& rect, const Insets& border, float borderScale = 1,
                     Color tint = Color::White());
  void DrawFilledImage(ImageId image, const Rect& rect, const Fill& fill, Color tint = Color::White());
  void DrawPanel(const Rect& rect, const PanelStyle& style);

  // --- Text ------------------------------------------------------------------
  // `box` is the width to wrap at and the height to shrink into; zero in
  // either means no limit that way.
  TextLayout LayoutText(std::string_view utf8, const TextStyle& style, Vec2 box = Vec2{0}) const;
  TextLayout LayoutText(std::span<const TextRun> runs, const TextStyle& style, Vec2 box = Vec2{0}) const;
  Vec2 MeasureText(std::string_view utf8, const TextStyle& style, float wrapWidth = 0) const;
  // Aligns the laid-out block inside `rect` by the style's alignment.
  void DrawText(const TextLayout& layout, const Rect& rect, const GlyphHook& hook = nullptr);
  void DrawText(std::string_view utf8, const Rect& rect, const TextStyle& style);

  // Codepoints that drew a box so far, in the order first met.
  const std::vector<uint32_t>& MissingCodepoints() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Reads a picture (SVG or PNG) as the renderer would, without a GL context:
// empty when it draws, else the error naming it. For the asset check.
std::string CheckPicture(const std::string& name, std::span<const uint8_t> bytes);

// A cut-corner plate as an SVG document of `size` units, white on clear, for
// tools and tests that want the panel shape itself.
std::string CutCornerPanelSvg(Vec2 size, float cut, float borderWidth, uint8_t corners, bool borderOnly);

}  // namespace engine::ui
