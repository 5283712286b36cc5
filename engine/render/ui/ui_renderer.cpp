/*
 * Draws rectangles, pictures, panels and text given in design units as textured quads. A draw call
 * builds a frame for its rectangle with PixelFromRect, gets texels from Raster or Glyph, which
 * rasterise on first use and cache in the atlas, and passes quads to Emit, which applies transform
 * and alpha and queues them in the batcher. State holds the caches and the stacks of transforms,
 * clips and alphas that the draw calls share. BeginFrame resets the stacks, drawing and paired
 * pushes and pops follow, and EndFrame sends the queue to GL.
 */
#include "engine/render/ui/ui_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/log.h"
#include "engine/render/ui/atlas.h"
#include "engine/render/ui/font_set.h"
#include "engine/render/ui/pictures.h"
#include "engine/render/ui/quad_batcher.h"
#include "engine/render/ui/text_layout.h"

namespace engine::ui {
namespace {

constexpr float kAxisEpsilon = 1e-4f;
// Source units of the procedural shapes; their rasters are scaled from these.
constexpr float kShapeRadius = 32;
// Plain strip between the corners of a shape, the part a nine-slice stretches.
constexpr float kShapeMiddle = 8;
constexpr float kPanelCut = 32;
// Pictures are rasterised a little larger than drawn rather than at every
// size a tween passes through: at most one part in this many.
constexpr int kSizeSteps = 32;
constexpr int kMaxRasterSize = 4096;  // pixels
// Takes the place of a font index in the four-bit field of a glyph key, so real font indices have
// to stay below it.
constexpr uint8_t kMissingSlot = 15;

int RasterBucket(float pixels) {
  // The 0.01 keeps 100.004 from becoming 101. Sizes below 64 keep their exact pixel; 100 has a
  // step of 3 and becomes 102. The result can pass kMaxRasterSize by less than one step.
  int n = std::clamp(static_cast<int>(std::ceil(pixels - 0.01f)), 1, kMaxRasterSize);
  int step = std::max(1, n / kSizeSteps);
  return (n + step - 1) / step * step;
}

// Clamped first, since a colour outside 0 to 1 would wrap in the byte; 0.5 gives 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(math::Clamp01(v) * 255.0f)); }

// fmt ignores the locale here, so the decimal sign is a point, as SVG requires.
std::string Number(float v) { return fmt::format("{:.3f}", v); }

// Tests the off-diagonal terms, with a tolerance because sines of whole turns come out slightly
// off zero. A half turn or a mirroring passes, a quarter turn does not.
bool IsAxisAligned(const Affine2& m) { return std::fabs(m[0][1]) < kAxisEpsilon && std::fabs(m[1][0]) < kAxisEpsilon; }

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(fmt::format("picture '{}' could not be opened", path));
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool LooksLikeSvg(const std::string& name, std::string_view text) {
  return EndsWith(name, ".svg") || text.find("<svg") != std::string_view::npos;
}

std::string ShapeSvg(Vec2 size, const std::string& body) {
  return fmt::format(
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{1}" viewBox="0 0 {0} {1}">{2}</svg>)",
      Number(size.x), Number(size.y), body);
}

// Points of a plate of `size` with the chosen corners cut, clockwise from the
// top-left, inset by `inset` (to keep a stroke inside).
std::vector<Vec2> CutCornerPoints(Vec2 size, float cut, uint8_t corners, float inset) {
  // Measured from the inset sides: a cut of 32 with an inset of 2 leaves 30.83.
  float c =
      cut - inset * 0.5858f;  // the diagonal, moved in by the inset, meets the inset sides 2 - sqrt 2 of it nearer
  float l = inset, t = inset, r = size.x - inset, b = size.y - inset;
  std::vector<Vec2> p;
  // A cut corner adds two points and a plain one adds one, in an order that keeps the outline
  // clockwise.
  if (corners & kCornerTopLeft)
    p.insert(p.end(), {{l, t + c}, {l + c, t}});
  else
    p.push_back({l, t});
  if (corners & kCornerTopRight)
    p.insert(p.end(), {{r - c, t}, {r, t + c}});
  else
    p.push_back({r, t});
  if (corners & kCornerBottomRight)
    p.insert(p.end(), {{r, b - c}, {r - c, b}});
  else
    p.push_back({r, b});
  if (corners & kCornerBottomLeft)
    p.insert(p.end(), {{l + c, b}, {l, b - c}});
  else
    p.push_back({l, b});
  return p;
}

std::string PolygonPath(const std::vector<Vec2>& points) {
  std::string d;
  for (size_t i = 0; i < points.size(); ++i)
    d += fmt::format("{}{} {} ", i == 0 ? 'M' : 'L', Number(points[i].x), Number(points[i].y));
  return d + "Z";
}

// A quad in a frame's own units, with corners in the order top-left,
// top-right, bottom-right, bottom-left of a Y-down frame.
struct LocalQuad {
  Vec2 p[4];
  Vec2 uv[4];
  Color color[4];
};

// When uv0 equals uv1, the whole quad samples one point; solid fills use this. The corners may
// also run backwards, which flips the picture.
struct UvRect {
  uint16_t page = 0;
  Vec2 uv0{0}, uv1{0};  // top-left, bottom-right
};

}  // namespace

Affine2 Translate2(Vec2 offset) {
  Affine2 m(1.0f);
  // GLM matrices are indexed by column, so m[2] is the translation.
  m[2] = Vec3(offset, 1);
  return m;
}
Affine2 Scale2(Vec2 scale) {
  Affine2 m(1.0f);
  m[0][0] = scale.x;
  m[1][1] = scale.y;
  return m;
}
Affine2 Rotate2(float degrees) {
  // A positive angle turns anticlockwise where Y is up, and clockwise in a Y-down space.
  float c = std::cos(degrees * math::kDeg2Rad), s = std::sin(degrees * math::kDeg2Rad);
  Affine2 m(1.0f);
  m[0] = Vec3(c, s, 0);
  m[1] = Vec3(-s, c, 0);
  return m;
}
Vec2 TransformPoint(const Affine2& m, Vec2 p) { return Vec2(m * Vec3(p, 1)); }

Affine2 ElementTransform::ToMatrix() const {
  // Read from the right: the pivot moves to the origin, scale and rotation act around it, then it
  // is put at `position`. The pivot therefore lands on `position` whatever the angle or scale.
  return Translate2(position) * Rotate2(rotation) * Scale2(scale) * Translate2(-pivot);
}

ViewportFit ViewportFit::For(IVec2 viewportPixels) {
  ViewportFit fit;
  fit.viewport = viewportPixels;
  // The smaller ratio fits the whole design area without distortion, and the offsets centre it. A
  // viewport of design height but twice the design width has scale 1 and half a design width free
  // on each side.
  fit.scale = std::min(viewportPixels.x / kDesignWidth, viewportPixels.y / kDesignHeight);
  fit.offset = {(viewportPixels.x - kDesignWidth * fit.scale) * 0.5f,
                (viewportPixels.y - kDesignHeight * fit.scale) * 0.5f};
  return fit;
}
Affine2 ViewportFit::DesignToPixel() const { return Translate2(offset) * Scale2(Vec2(scale)); }
Affine2 ViewportFit::DesignToPixelYDown() const {
  // The origin moves to the top edge of the design area and Y is negated, so y = 0 lands at
  // offset.y + kDesignHeight * scale in Y-up pixels.
  return Translate2({offset.x, offset.y + kDesignHeight * scale}) * Scale2({scale, -scale});
}

std::string CutCornerPanelSvg(Vec2 size, float cut, float borderWidth, uint8_t corners, bool borderOnly) {
  if (borderOnly) {
    // A stroke is centred on its path, so moving the path in by half the width puts the outer edge
    // of the border on the edge of the plate.
    float half = borderWidth * 0.5f;
    return ShapeSvg(
        size, fmt::format(R"(<path d="{}" fill="none" stroke="#ffffff" stroke-width="{}" stroke-linejoin="miter"/>)",
                          PolygonPath(CutCornerPoints(size, cut, corners, half)), Number(borderWidth)));
  }
  // Shapes are white, so that the vertex colour alone gives them their colour.
  return ShapeSvg(size,
                  fmt::format(R"(<path d="{}" fill="#ffffff"/>)", PolygonPath(CutCornerPoints(size, cut, corners, 0))));
}

std::string CheckPicture(const std::string& name, std::span<const uint8_t> bytes) {
  // Decodes the whole picture just as loading would and throws the pixels away. An empty result
  // means that it decoded; otherwise the decoder's message is returned.
  std::string text(bytes.begin(), bytes.end());
  try {
    if (LooksLikeSvg(name, text)) {
      RasteriseSvg(name, text, 0, 0);
    } else {
      DecodePng(name, bytes);
    }
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return {};
}

struct UiRenderer::State {
  // `svg` is filled for vector pictures only, whose texels live in `rasters`, one entry per size.
  // PNG and texture pictures use `region` instead. `size` is in source units, which nine-slice
  // borders are measured in.
  struct Image {
    std::string name;
    bool vector = false;
    bool texture = false;  // a page of its own, drawn from the 3D renderer's texture
    std::string svg;
    Vec2 size{0};
    AtlasRegion region;  // PNG: packed once
  };
  struct GlyphEntry {
    AtlasRegion region;
    // Pixels from the pen to the top-left of the bitmap, with `top` counted upwards.
    int left = 0, top = 0;
  };

  FontSet fonts;
  Atlas atlas;
  QuadBatcher batcher;
  // A viewport of design size, so that Fit and CurrentTransform give an answer before the first
  // BeginFrame.
  ViewportFit fit = ViewportFit::For({static_cast<int>(kDesignWidth), static_cast<int>(kDesignHeight)});
  // Entries of these three stacks are complete in themselves: a full map to pixels, a clip already
  // cut to its parents, a product of alphas. Drawing reads just the top, and a pop needs no
  // calculation.
  std::vector<Affine2> transforms;
  std::vector<ScissorRect> clips;
  std::vector<float> alphas;
  DrawStats stats;

  std::vector<Image> images;  // index 0 is solid white
  std::unordered_map<std::string, uint32_t> imagesByName;
  std::unordered_map<uint64_t, AtlasRegion> rasters;  // (image, width, height)
  std::unordered_map<uint64_t, GlyphEntry> glyphs;
  std::map<std::tuple<uint8_t, int, bool>, ImageId> panelShapes;  // (corners, border in 1/16 units, border only)
  ImageId roundedShape, circleShape;
  // Kept in the order of first sight, with `missingSeen` beside it for a quick test.
  std::vector<uint32_t> missing;
  std::unordered_set<uint32_t> missingSeen;

  explicit State(const Options& options)
      : fonts(options.latinFamily, options.fallbackFamily), atlas(std::max(64, options.atlasPageSize)) {
    atlas.Add(0, 0, nullptr);  // the first page, so solid fills always have one
    // Has to be the first entry, since plain fills pass a default ImageId and that must find it.
    images.push_back({"solid", false, false, {}, Vec2(1), {}});
    transforms.push_back(fit.DesignToPixel());
    alphas.push_back(1);
  }

  const Affine2& Current() const { return transforms.back(); }
  float Alpha() const { return alphas.back(); }

  // The frame of a rectangle: origin at its top-left corner, Y down, in the
  // current units, so pictures and text come out upright in either space.
  Affine2 PixelFromRect(const Rect& rect) const {
    const Affine2& m = Current();
    // A positive determinant means that Y runs up in the current space, so the top-left corner is
    // at y + height and the frame is flipped. With Y already down, moving to x, y is enough. Code
    // that draws in this frame need not know which it was.
    float det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    Affine2 local =
        det > 0 ? Translate2({rect.x, rect.y + rect.height}) * Scale2({1, -1}) : Translate2({rect.x, rect.y});
    return m * local;
  }

  void Emit(const Affine2& pixelFromLocal, const LocalQuad& quad, uint16_t page, bool snap) {
    UiVertex v[4];
    for (int i = 0; i < 4; ++i) {
      Vec2 p = TransformPoint(pixelFromLocal, quad.p[i]);
      // Rounding corners makes two rectangles that share an edge in design units share it in
      // pixels, with no seam between them.
      if (snap) p = glm::round(p);
      const Color& c = quad.color[i];
      // Only alpha is scaled by the stack; colour stays straight because the shader premultiplies
      // it.
      v[i] = {p.x, p.y, quad.uv[i].x, quad.uv[i].y, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a * Alpha())};
    }
    batcher.Add(page, v);
  }

  void EmitRect(const Affine2& pixelFromLocal, Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, Color top, Color bottom,
                uint16_t page) {
    LocalQuad q{
        {p0, {p1.x, p0.y}, p1, {p0.x, p1.y}}, {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}}, {top, top, bottom, bottom}};
    // Snapping is for unrotated frames; rounding the corners of a turned rectangle would bend its
    // sides.
    Emit(pixelFromLocal, q, page, IsAxisAligned(pixelFromLocal));
  }

  UvRect UvOf(const AtlasRegion& region) const {
    IVec2 size = atlas.PageSize(region.page);
    return {region.page,
            {float(region.x) / size.x, float(region.y) / size.y},
            {float(region.x + region.width) / size.x, float(region.y + region.height) / size.y}};
  }

  UvRect Solid() const {
    // Taking the page of the last quad lets a fill between two pictures or letters stay in their
    // batch instead of starting one.
    uint16_t page = batcher.LastPage();
    if (atlas.IsDedicated(page)) page = 0;  // a page of one picture has no white block
    Vec2 uv = atlas.WhiteUv(page);
    return {page, uv, uv};
  }

  const Image& ImageAt(ImageId id) const {
    if (id.value >= images.size()) throw std::out_of_range(fmt::format("no picture with id {}", id.value));
    return images[id.value];
  }

  // The picture's texels for drawing it `pixels` large.
  UvRect Raster(ImageId id, Vec2 pixels) {
    const Image& image = ImageAt(id);
    // Must come before the other cases, because the solid picture has no region of its own.
    if (id.IsSolid()) return Solid();
    if (image.texture) return {image.region.page, {0, 1}, {1, 0}};  // its rows run from the bottom
    if (!image.vector) return UvOf(image.region);
    int width = RasterBucket(pixels.x), height = RasterBucket(pixels.y);
    // The id takes the upper half and each size 16 bits; bucketed sizes stay well below 65536, so
    // the fields do not run into each other.
    uint64_t key = (uint64_t{id.value} << 32) | (uint64_t(width) << 16) | uint64_t(height);
    auto it = rasters.find(key);
    if (it == rasters.end()) {
      // The rasteriser keeps the picture's aspect, so the result may be smaller than asked in one
      // direction. The region takes the real size, and the quad stretches it over the rectangle.
      RgbaPicture picture = RasteriseSvg(image.name, image.svg, width, height);
      it = rasters.emplace(key, atlas.Add(picture.width, picture.height, picture.rgba.data())).first;
    }
    return UvOf(it->second);
  }

  ImageId Register(Image image) {
    auto id = static_cast<uint32_t>(images.size());
    // Done before the move below, which empties `image.name`.
    imagesByName[image.name] = id;
    images.push_back(std::move(image));
    return {id};
  }

  ImageId FromBytes(const std::string& name, std::span<const uint8_t> bytes) {
    // The name is the identity: a second call with the same name returns the first picture and
    // ignores the new bytes.
    auto found = imagesByName.find(name);
    if (found != imagesByName.end()) return {found->second};
    std::string text(bytes.begin(), bytes.end());
    if (LooksLikeSvg(name, text)) return FromSvg(name, std::move(text));
    RgbaPicture picture = DecodePng(name, bytes);
    Image image{name, false, false, {}, Vec2(picture.width, picture.height), {}};
    image.region = atlas.Add(picture.width, picture.height, picture.rgba.data());
    return Register(std::move(image));
  }

  // Registers without looking for the name, so callers check it first or use a cache of their own,
  // as PanelShape does.
  ImageId FromSvg(const std::string& name, std::string svg) {
    RgbaPicture natural = RasteriseSvg(name, svg, 0, 0);  // checks it and gives its own size
    return Register({name, true, false, std::move(svg), Vec2(natural.width, natural.height), {}});
  }

  void NineSlice(ImageId id, const Rect& rect, const Insets& border, float borderScale, Color top, Color bottom) {
    if (rect.width <= 0 || rect.height <= 0) return;
    const Image& image = ImageAt(id);
    Affine2 pixelFromLocal = PixelFromRect(rect);
    // The length of a column is the number of pixels per unit along that axis, which stays right
    // under rotation.
    Vec2 pixelsPerUnit{glm::length(Vec2(pixelFromLocal[0])), glm::length(Vec2(pixelFromLocal[1]))};

    float l = border.left * borderScale, r = border.right * borderScale;
    float t = border.top * borderScale, b = border.bottom * borderScale;
    // Borders too wide for the rectangle shrink together: 40 + 40 in a width of 60 become 30 + 30.
    // The texture borders are left as they are, so whole corners are squeezed and not cropped.
    if (l + r > rect.width) {
      float k = rect.width / (l + r);
      l *= k, r *= k;
    }
    if (t + b > rect.height) {
      float k = rect.height / (t + b);
      t *= k, b *= k;
    }
    // Raster the picture so its borders land on whole pixels.
    float widest = std::max({border.left, border.right, border.top, border.bottom, 1e-3f});
    float scale = std::max(pixelsPerUnit.x, pixelsPerUnit.y) * borderScale;
    // Picks the scale at which the widest border is a whole number of pixels, at least one: a
    // border of 32 drawn at 0.3 is 9.6 pixels, rounded to 10, so the picture is rasterised at
    // 0.3125. The small floor on `widest` avoids dividing by zero when there are no borders.
    float sourceToPixel = std::max(1.0f, std::round(widest * scale)) / widest;
    UvRect uv = image.vector ? Raster(id, image.size * sourceToPixel) : Raster(id, image.size);

    // Negative in Y for texture pictures, whose rows run from the bottom; the sums for `vs` still
    // hold.
    Vec2 uvPerSource = (uv.uv1 - uv.uv0) / image.size;
    float xs[4] = {0, l, rect.width - r, rect.width};
    float ys[4] = {0, t, rect.height - b, rect.height};
    float us[4] = {uv.uv0.x, uv.uv0.x + border.left * uvPerSource.x, uv.uv1.x - border.right * uvPerSource.x, uv.uv1.x};
    float vs[4] = {uv.uv0.y, uv.uv0.y + border.top * uvPerSource.y, uv.uv1.y - border.bottom * uvPerSource.y, uv.uv1.y};
    for (int row = 0; row < 3; ++row) {
      // A band that has shrunk to nothing is skipped, as happens to the middle one when the
      // borders meet.
      if (ys[row + 1] <= ys[row]) continue;
      // The gradient spans the whole rectangle, so a band from 20 to 80 in a height of 100 runs
      // from 0.2 to 0.8 of it, and neighbouring bands meet in the same colour.
      Color rowTop = Lerp(top, bottom, ys[row] / rect.height);
      Color rowBottom = Lerp(top, bottom, ys[row + 1] / rect.height);
      for (int col = 0; col < 3; ++col) {
        if (xs[col + 1] <= xs[col]) continue;
        EmitRect(pixelFromLocal, {xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}, {us[col], vs[row]},
                 {us[col + 1], vs[row + 1]}, rowTop, rowBottom, uv.page);
      }
    }
  }

  void Picture(ImageId id, const Rect& rect, Color top, Color bottom) {
    if (rect.width <= 0 || rect.height <= 0) return;
    Affine2 pixelFromLocal = PixelFromRect(rect);
    // Size on screen, not in units, so that vector pictures are rasterised as large as they will
    // appear.
    Vec2 pixels{glm::length(Vec2(pixelFromLocal[0])) * rect.width, glm::length(Vec2(pixelFromLocal[1])) * rect.height};
    UvRect uv = Raster(id, pixels);
    EmitRect(pixelFromLocal, {0, 0}, rect.Size(), uv.uv0, uv.uv1, top, bottom, uv.page);
  }

  void FilledImage(ImageId id, const Rect& rect, const Fill& fill, Color tint) {
    float amount = math::Clamp01(fill.amount);
    if (rect.width <= 0 || rect.height <= 0 || amount <= 0) return;
    Affine2 pixelFromLocal = PixelFromRect(rect);
    Vec2 pixels{glm::length(Vec2(pixelFromLocal[0])) * rect.width, glm::length(Vec2(pixelFromLocal[1])) * rect.height};
    UvRect uv = Raster(id, pixels);
    Vec2 size = rect.Size();
    // Texture coordinates follow the position in the full rectangle, so a partial fill uncovers
    // the picture instead of squeezing it.
    auto uvAt = [&](Vec2 p) { return uv.uv0 + (uv.uv1 - uv.uv0) * (p / size); };

    if (fill.method != FillMethod::Radial360) {
      Vec2 p0{0}, p1 = size;
      // An amount of 0.25 in a width of 200 shows 0 to 50, or 150 to 200 when reversed.
      if (fill.method == FillMethod::Horizontal) {
        if (fill.reverse)
          p0.x = size.x * (1 - amount);
        else
          p1.x = size.x * amount;
      } else {
        // The frame is Y down: "from the bottom" keeps the lower part.
        if (fill.reverse)
          p1.y = size.y * amount;
        else
          p0.y = size.y * (1 - amount);
      }
      EmitRect(pixelFromLocal, p0, p1, uvAt(p0), uvAt(p1), tint, tint, uv.page);
      return;
    }

    // A fan from the centre, clockwise from the top, through each corner passed.
    Vec2 center = size * 0.5f;
    // Where a ray from the centre meets the border of the rectangle, with 0 degrees up and 90 to
    // the right. `tx` and `ty` are the distances to the vertical and horizontal sides, and the
    // nearer one is hit first. The huge value stands for a ray parallel to a side and avoids a
    // division by zero.
    auto edgePoint = [&](float degrees) {
      float a = degrees * math::kDeg2Rad;
      Vec2 d{std::sin(a), -std::cos(a)};
      float tx = std::fabs(d.x) > 1e-6f ? center.x / std::fabs(d.x) : 1e30f;
      float ty = std::fabs(d.y) > 1e-6f ? center.y / std::fabs(d.y) : 1e30f;
      return center + d * std::min(tx, ty);
    };
    // Angle of the top-right corner: 45 degrees for a square, about 63.4 for a rectangle twice as
    // wide as high. The other three follow by symmetry, in ascending order.
    float cornerAngle = std::atan2(size.x, size.y) * math::kRad2Deg;
    float corners[4] = {cornerAngle, 180 - cornerAngle, 180 + cornerAngle, 360 - cornerAngle};
    float sweep = 360 * amount;
    std::vector<float> angles{0};
    // Corners inside the sweep become points of the fan, or its outer edge would cut across them.
    // Half of a square gives 0, 45, 135 and 180, which is three triangles. A corner exactly at the
    // end is left to the push below.
    for (float c : corners) {
      if (c < sweep) angles.push_back(c);
    }
    angles.push_back(sweep);
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
      Vec2 a = edgePoint(angles[i]), b = edgePoint(angles[i + 1]);
      // Mirrored, the clockwise fan runs anticlockwise.
      if (fill.reverse) a.x = size.x - a.x, b.x = size.x - b.x;
      // The doubled last corner makes a triangle. Texture coordinates are taken after the
      // mirroring, so the fan is mirrored and the picture is not.
      LocalQuad q{{center, a, b, b}, {uvAt(center), uvAt(a), uvAt(b), uvAt(b)}, {tint, tint, tint, tint}};
      // Left unsnapped, as rounding would make a moving sweep jump from pixel to pixel.
      Emit(pixelFromLocal, q, uv.page, false);
    }
  }

  ImageId PanelShape(uint8_t corners, float borderRatio, bool borderOnly) {
    // The ratio is rounded so that nearly equal panels share a shape: 0.1 gives 51.2, stored as
    // 51, which is a border of 3.1875 source units.
    int borderSixteenths = static_cast<int>(std::lround(borderRatio * kPanelCut * 16));
    auto key = std::make_tuple(corners, borderOnly ? borderSixteenths : 0, borderOnly);
    auto it = panelShapes.find(key);
    if (it != panelShapes.end()) return it->second;
    float borderSource = borderSixteenths / 16.0f;
    float side = 2 * (kPanelCut + borderSource) + kShapeMiddle;
    std::string name = fmt::format("panel:{}:{}:{}", corners, borderSixteenths, borderOnly);
    ImageId id = FromSvg(name, CutCornerPanelSvg(Vec2(side), kPanelCut, borderSource, corners, borderOnly));
    panelShapes.emplace(key, id);
    return id;
  }

  // --- Text ---
  GlyphEntry& Glyph(const TextLayout::Glyph& glyph, int pixelSize, float outlinePixels, bool bold) {
    // Quarter pixels keep the number of cached outlines small. The bitmap is made from the rounded
    // value too, so it matches its key: 1.3 becomes 5 quarters, or 1.25.
    int outlineQuarters = static_cast<int>(std::lround(outlinePixels * 4));
    uint8_t slot = glyph.missing ? kMissingSlot : glyph.font;
    // From the top: 4 bits of font slot, 1 of weight, 12 of pixel size, 10 of outline and 37 for
    // the glyph. Missing codepoints all use glyph 0, so they share one box per size, weight and
    // outline.
    uint64_t key = (uint64_t{slot} << 60) | (uint64_t{bold} << 59) | (uint64_t(pixelSize & 0xFFF) << 47) |
                   (uint64_t(outlineQuarters & 0x3FF) << 37) | (glyph.missing ? 0 : glyph.glyphIndex);
    auto it = glyphs.find(key);
    if (it != glyphs.end()) return it->second;
    GlyphBitmap bitmap = glyph.missing ? MissingBox(pixelSize, outlineQuarters / 4.0f)
                                       : fonts.Rasterise(glyph.font, glyph.glyphIndex, pixelSize,
                                                         outlineQuarters / 4.0f, bold && glyph.font == kFallback);
    std::vector<uint8_t> rgba(bitmap.alpha.size() * 4);
    // Coverage goes into all four channels, which is white already multiplied by its alpha, the
    // form the shader expects.
    for (size_t i = 0; i < bitmap.alpha.size(); ++i) std::fill_n(&rgba[i * 4], 4, bitmap.alpha[i]);
    GlyphEntry entry{atlas.Add(bitmap.width, bitmap.height, rgba.data()), bitmap.left, bitmap.top};
    // The reference stays good while more glyphs are added, because unordered_map does not move
    // its elements when it grows.
    return glyphs.emplace(key, entry).first->second;
  }

  // The box drawn for a codepoint no font has.
  static GlyphBitmap MissingBox(int pixelSize, float outlinePixels) {
    // An outlined box grows by this much on each side. At pixel size 24 the plain box is 10 by 16
    // with a stroke of 1; an outline of 2 makes it 14 by 20 with a stroke of 3, starting 2 pixels
    // further out.
    int grow = static_cast<int>(std::ceil(outlinePixels));
    int width = std::max(3, static_cast<int>(pixelSize * 0.45f)) + 2 * grow;
    int height = std::max(4, static_cast<int>(pixelSize * 0.7f)) + 2 * grow;
    int stroke = std::max(1, pixelSize / 14) + grow;
    GlyphBitmap box{
        width, height, static_cast<int>(pixelSize * 0.07f) - grow, static_cast<int>(pixelSize * 0.7f) + grow, {}};
    box.alpha.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        bool edge = x < stroke || y < stroke || x >= width - stroke || y >= height - stroke;
        box.alpha[static_cast<size_t>(y) * width + x] = edge ? 255 : 0;
      }
    }
    return box;
  }

  void Report(const TextLayout& layout) {
    for (const TextLayout::Glyph& glyph : layout.glyphs) {
      // `insert` reports whether the codepoint is new, so each one is listed and logged once for
      // as long as the renderer lives.
      if (!glyph.missing || !missingSeen.insert(glyph.codepoint).second) continue;
      missing.push_back(glyph.codepoint);
      LogWarning("text: no font has a glyph for U+{:04X}; a box is drawn", glyph.codepoint);
    }
  }

  void Text(const TextLayout& layout, const Rect& rect, const GlyphHook& hook) {
    Report(layout);
    if (layout.glyphs.empty()) return;
    Affine2 pixelFromLocal = PixelFromRect(rect);
    float pixelsPerUnit = glm::length(Vec2(pixelFromLocal[1]));
    const TextStyle& style = layout.style;
    // Glyphs are rasterised at whole pixel sizes. `style` is the layout's copy, so a size reduced
    // to fit is already in it. Text under half a pixel rounds to 0 and is not drawn.
    int pixelSize = static_cast<int>(std::lround(style.size * pixelsPerUnit));
    if (pixelSize < 1) return;
    // Upright and unrotated: glyphs go texel for texel onto whole pixels.
    bool snap = IsAxisAligned(pixelFromLocal) && pixelFromLocal[0][0] > 0 && pixelFromLocal[1][1] < 0;
    // Turns bitmap pixels back into units using the rounded size: 20 units at 1.53 pixels each are
    // 30.6, rasterised at 31, so the ratio is 1.55.
    float rasterPerUnit = pixelSize / style.size;
    bool bold = style.weight == FontWeight::Bold;

    auto alignX = [&](const TextLayout::Line& line) {
      // Negative when the line is wider than the rectangle; centred text then overflows equally on
      // both sides.
      float spare = rect.width - line.width;
      return style.align == HorizontalAlign::Left     ? 0.0f
             : style.align == HorizontalAlign::Center ? spare * 0.5f
                                                      : spare;
    };
    float spareY = rect.height - layout.extent.y;
    float offsetY = style.verticalAlign == VerticalAlign::Top      ? 0.0f
                    : style.verticalAlign == VerticalAlign::Middle ? spareY * 0.5f
                                                                   : spareY;

    // The minimum is one quarter pixel, the smallest outline that Glyph does not round away to
    // nothing.
    float outlinePixels = style.outlineWidth > 0 ? std::max(0.25f, style.outlineWidth * pixelsPerUnit) : 0.0f;
    // Pass 0 queues the outlines of the whole text and pass 1 the letters, so no outline covers
    // the letter beside it. Without an outline only pass 1 runs.
    for (int pass = outlinePixels > 0 ? 0 : 1; pass < 2; ++pass) {
      for (const TextLayout::Line& line : layout.lines) {
        float offsetX = alignX(line);
        for (int i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i) {
          const TextLayout::Glyph& glyph = layout.glyphs[i];
          // Spaces already did their work as advances in the layout and need no quad.
          if (glyph.codepoint == ' ' || glyph.codepoint == '\t' || glyph.codepoint == 0x3000) continue;
          const GlyphEntry& entry = Glyph(glyph, pixelSize, pass == 0 ? outlinePixels : 0, bold);
          if (entry.region.width == 0 || entry.region.height == 0) continue;
          Color color = pass == 0 ? style.outlineColor : glyph.color;
          UvRect uv = UvOf(entry.region);
          Vec2 origin{glyph.origin.x + offsetX, glyph.origin.y + offsetY};
          // Snapped, the quad is placed straight in pixels; otherwise in the
          // rectangle's frame, at the size the glyph was rasterised for.
          Vec2 p0, p1;
          if (snap) {
            // The pen is rounded, not the corners, so the quad keeps the exact size of the bitmap
            // and its texels are not resampled. Pixels have Y up, so `top` is added and the lower
            // edge lies below it.
            Vec2 pen = glm::round(TransformPoint(pixelFromLocal, origin));
            p0 = {pen.x + entry.left, pen.y + entry.top};
            p1 = {p0.x + entry.region.width, p0.y - entry.region.height};
          } else {
            // This frame has Y down, so `top` is subtracted here.
            p0 = origin + Vec2(entry.left, -entry.top) / rasterPerUnit;
            p1 = p0 + Vec2(entry.region.width, entry.region.height) / rasterPerUnit;
          }
          LocalQuad q{{p0, {p1.x, p0.y}, p1, {p0.x, p1.y}},
                      {uv.uv0, {uv.uv1.x, uv.uv0.y}, uv.uv1, {uv.uv0.x, uv.uv1.y}},
                      {color, color, color, color}};
          Affine2 toPixels = snap ? Affine2(1.0f) : pixelFromLocal;
          if (hook) {
            std::array<Vec2, 4> corners;
            // The hook is given the corners in viewport pixels, and both corners and colour are
            // read back afterwards. Since they are in pixels by then, the transform becomes the
            // identity. An outlined glyph reaches the hook twice, once per pass.
            for (int k = 0; k < 4; ++k) corners[k] = TransformPoint(toPixels, q.p[k]);
            hook(i, corners, color);
            for (int k = 0; k < 4; ++k) q.p[k] = corners[k], q.color[k] = color;
            toPixels = Affine2(1.0f);
          }
          // Not snapped again: upright glyphs are on whole pixels already, and movements made by
          // the hook stay smooth.
          Emit(toPixels, q, uv.page, false);
        }
      }
    }
  }
};

UiRenderer::UiRenderer() : UiRenderer(Options{}) {}
UiRenderer::UiRenderer(const Options& options) : state_(std::make_unique<State>(options)) {
  State& s = *state_;
  // Two corners and the strip between them, 2 * 32 + 8 = 72. One shape then serves all radii,
  // because NineSlice scales its corners.
  float side = 2 * kShapeRadius + kShapeMiddle;
  s.roundedShape =
      s.FromSvg("shape:rounded",
                ShapeSvg(Vec2(side), fmt::format(R"(<rect width="{0}" height="{0}" rx="{1}" ry="{1}" fill="#ffffff"/>)",
                                                 Number(side), Number(kShapeRadius))));
  s.circleShape =
      s.FromSvg("shape:circle",
                ShapeSvg(Vec2(2 * kShapeRadius),
                         fmt::format(R"(<circle cx="{0}" cy="{0}" r="{0}" fill="#ffffff"/>)", Number(kShapeRadius))));
}
// Defined here, where State is complete; unique_ptr cannot delete an incomplete type.
UiRenderer::~UiRenderer() = default;

void UiRenderer::BeginFrame(IVec2 viewportPixels) {
  State& s = *state_;
  s.fit = ViewportFit::For(viewportPixels);
  // `assign` also drops entries left over from the last frame. The atlas and the caches of rasters
  // and glyphs are kept.
  s.transforms.assign(1, s.fit.DesignToPixel());
  s.clips.assign(1, ScissorRect{0, 0, viewportPixels.x, viewportPixels.y});
  s.alphas.assign(1, 1.0f);
  s.batcher.Begin(viewportPixels);
}

void UiRenderer::EndFrame() {
  State& s = *state_;
  s.batcher.End(s.atlas);
  // Read after End, which is what sets the counts.
  s.stats = {s.batcher.DrawCalls(), s.batcher.Quads(), s.atlas.PageCount()};
}

DrawStats UiRenderer::Stats() const { return state_->stats; }
const ViewportFit& UiRenderer::Fit() const { return state_->fit; }

void UiRenderer::PushTransform(const Affine2& parentFromElement) {
  // The new map goes on the right, so a point passes through the element first and then through
  // its parents.
  state_->transforms.push_back(state_->Current() * parentFromElement);
}
// Replaces the current map instead of combining with it, so the parents have no effect until the
// matching PopTransform.
void UiRenderer::PushSpace(const Affine2& pixelFromSpace) { state_->transforms.push_back(pixelFromSpace); }
void UiRenderer::PopTransform() {
  // The bottom entry belongs to the frame and must stay, or Current would read an empty stack.
  if (state_->transforms.size() <= 1) throw std::logic_error("PopTransform without a matching push");
  state_->transforms.pop_back();
}
const Affine2& UiRenderer::CurrentTransform() const { return state_->Current(); }

void UiRenderer::PushClip(const Rect& rect) {
  State& s = *state_;
  // A scissor is always upright, so a turned rectangle clips to the box around its four
  // transformed corners.
  Vec2 lo{1e30f}, hi{-1e30f};
  for (Vec2 corner : {rect.Min(), Vec2{rect.x + rect.width, rect.y}, rect.Max(), Vec2{rect.x, rect.y + rect.height}}) {
    Vec2 p = TransformPoint(s.Current(), corner);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Refers into the vector that push_back below may move, so all four edges are worked out first.
  const ScissorRect& outer = s.clips.back();
  // Rounded to whole pixels as Emit does when it snaps, so a clip and a rectangle with the same
  // edge end on the same pixel.
  int x0 = std::max(outer.x, static_cast<int>(std::lround(lo.x)));
  int y0 = std::max(outer.y, static_cast<int>(std::lround(lo.y)));
  int x1 = std::min(outer.x + outer.width, static_cast<int>(std::lround(hi.x)));
  int y1 = std::min(outer.y + outer.height, static_cast<int>(std::lround(hi.y)));
  // Clips that do not meet get a size of 0, never a negative one.
  s.clips.push_back({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
  s.batcher.SetClip(s.clips.back());
}
void UiRenderer::PopClip() {
  State& s = *state_;
  if (s.clips.size() <= 1) throw std::logic_error("PopClip without a matching push");
  s.clips.pop_back();
  // The batcher keeps a current clip of its own and has to be told after a pop as well as after a
  // push.
  s.batcher.SetClip(s.clips.back());
}
// Nested values multiply: 0.5 inside 0.5 draws at 0.25.
void UiRenderer::PushAlpha(float alpha) { state_->alphas.push_back(state_->Alpha() * math::Clamp01(alpha)); }
void UiRenderer::PopAlpha() {
  if (state_->alphas.size() <= 1) throw std::logic_error("PopAlpha without a matching push");
  state_->alphas.pop_back();
}

ImageId UiRenderer::LoadImage(const std::string& path) {
  // Looked up before reading, so a path already loaded does not touch the disk again.
  auto found = state_->imagesByName.find(path);
  if (found != state_->imagesByName.end()) return {found->second};
  std::vector<uint8_t> bytes = ReadFile(path);
  return state_->FromBytes(path, bytes);
}
ImageId UiRenderer::LoadImageFromMemory(const std::string& name, std::span<const uint8_t> bytes) {
  return state_->FromBytes(name, bytes);
}
ImageId UiRenderer::AddSvg(const std::string& name, std::string svgText) {
  // Needed here because FromSvg would register the name a second time under a new id.
  auto found = state_->imagesByName.find(name);
  if (found != state_->imagesByName.end()) return {found->second};
  return state_->FromSvg(name, std::move(svgText));
}
ImageId UiRenderer::AddTexturePicture(const std::string& name, unsigned texture, IVec2 size) {
  State& s = *state_;
  if (auto found = s.imagesByName.find(name); found != s.imagesByName.end()) {
    State::Image& image = s.images[found->second];
    // Only a texture picture has an external page that can be pointed elsewhere. For these, a
    // repeated name swaps texture and size while the id stays valid for those who hold it.
    if (!image.texture) throw std::runtime_error(fmt::format("{}: already a picture of another kind", name));
    s.atlas.SetExternal(image.region.page, texture, size);
    image.size = Vec2(size);
    return {found->second};
  }
  State::Image image{name, false, true, {}, Vec2(size), {}};
  // The region covers the whole page, as the texture is one picture.
  image.region = {s.atlas.AddExternal(texture, size), 0, 0, size.x, size.y};
  return s.Register(std::move(image));
}

Vec2 UiRenderer::ImageSize(ImageId image) const { return state_->ImageAt(image).size; }

void UiRenderer::DrawRect(const Rect& rect, Color color) { state_->Picture(ImageId{}, rect, color, color); }
void UiRenderer::DrawGradientRect(const Rect& rect, Color top, Color bottom) {
  state_->Picture(ImageId{}, rect, top, bottom);
}
void UiRenderer::DrawRoundedRect(const Rect& rect, float radius, Color color) {
  if (radius <= 0) return DrawRect(rect, color);
  float border = kShapeRadius;
  // Borders are in source units and the scale brings them to the radius: for a radius of 8, 32 *
  // 0.25 = 8.
  state_->NineSlice(state_->roundedShape, rect, {border, border, border, border}, radius / kShapeRadius, color, color);
}
void UiRenderer::DrawCircle(Vec2 center, float radius, Color color) {
  state_->Picture(state_->circleShape, {center.x - radius, center.y - radius, 2 * radius, 2 * radius}, color, color);
}
void UiRenderer::DrawImage(ImageId image, const Rect& rect, Color tint) { state_->Picture(image, rect, tint, tint); }
void UiRenderer::DrawNineSlice(ImageId image, const Rect& rect, const Insets& border, float borderScale, Color tint) {
  state_->NineSlice(image, rect, border, borderScale, tint, tint);
}
void UiRenderer::DrawFilledImage(ImageId image, const Rect& rect, const Fill& fill, Color tint) {
  state_->FilledImage(image, rect, fill, tint);
}
void UiRenderer::DrawPanel(const Rect& rect, const PanelStyle& style) {
  State& s = *state_;
  if (style.cut <= 0) {
    s.Picture(ImageId{}, rect, style.fillTop, style.fillBottom);
  } else {
    float borderRatio = style.borderWidth / style.cut;
    // Rounded exactly as in PanelShape, so the inset ends where the shape's corner does. A cut of
    // 16 with a border of 2 has ratio 0.125 and a source border of 4, so the edge is 36 and is
    // drawn 36 * 0.5 = 18 units wide.
    float edge = kPanelCut + std::lround(borderRatio * kPanelCut * 16) / 16.0f;
    Insets insets{edge, edge, edge, edge};
    float scale = style.cut / kPanelCut;
    s.NineSlice(s.PanelShape(style.corners, borderRatio, false), rect, insets, scale, style.fillTop, style.fillBottom);
    if (style.borderWidth > 0) {
      // The border is a second white shape over the fill, which lets it have its own colour over a
      // gradient.
      s.NineSlice(s.PanelShape(style.corners, borderRatio, true), rect, insets, scale, style.border, style.border);
    }
    return;
  }
  if (style.borderWidth > 0) {
    float b = style.borderWidth;
    s.Picture(ImageId{}, {rect.x, rect.y, rect.width, b}, style.border, style.border);
    s.Picture(ImageId{}, {rect.x, rect.y + rect.height - b, rect.width, b}, style.border, style.border);
    // The side strips stop short of the top and bottom ones, so a translucent border is not drawn
    // twice in the corners.
    s.Picture(ImageId{}, {rect.x, rect.y + b, b, rect.height - 2 * b}, style.border, style.border);
    s.Picture(ImageId{}, {rect.x + rect.width - b, rect.y + b, b, rect.height - 2 * b}, style.border, style.border);
  }
}

TextLayout UiRenderer::LayoutText(std::string_view utf8, const TextStyle& style, Vec2 box) const {
  // A run without a colour takes the one in the style.
  TextRun run{std::string(utf8), std::nullopt};
  return LayOut(state_->fonts, std::span<const TextRun>(&run, 1), style, box);
}
TextLayout UiRenderer::LayoutText(std::span<const TextRun> runs, const TextStyle& style, Vec2 box) const {
  return LayOut(state_->fonts, runs, style, box);
}
Vec2 UiRenderer::MeasureText(std::string_view utf8, const TextStyle& style, float wrapWidth) const {
  TextStyle measured = style;
  // A width of 0 measures without wrapping, so lines end only at newlines. Shrinking is off and
  // the height is 0, meaning no limit, so the extent is that of the style's own size.
  measured.wrap = wrapWidth > 0;
  measured.shrinkToFit = false;
  return LayoutText(utf8, measured, {wrapWidth, 0}).extent;
}
void UiRenderer::DrawText(const TextLayout& layout, const Rect& rect, const GlyphHook& hook) {
  state_->Text(layout, rect, hook);
}
void UiRenderer::DrawText(std::string_view utf8, const Rect& rect, const TextStyle& style) {
  // Laid out in the size of the rectangle, so wrapping and shrinking follow it. This repeats on
  // each call; a layout kept by the caller can go to the other overload.
  state_->Text(LayoutText(utf8, style, rect.Size()), rect, nullptr);
}

const std::vector<uint32_t>& UiRenderer::MissingCodepoints() const { return state_->missing; }

}  // namespace engine::ui
