#pragma once
// The fonts that text is drawn with: the Latin family in two weights and the
// Chinese fallback, found through fontconfig and opened with FreeType. Knows
// metrics in em units (for layout, independent of the window) and rasterises
// glyphs at a pixel size (for drawing).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/ui/ui_renderer.h"

namespace engine::ui {

// Which face of the set; the fallback has no bold face and is emboldened.
enum FontSlot : uint8_t { kLatinRegular = 0, kLatinBold = 1, kFallback = 2, kFontSlots = 3 };

struct GlyphBitmap {
  int width = 0, height = 0;
  int left = 0, top = 0;       // from the pen on the baseline to the top-left, pixels, Y up
  std::vector<uint8_t> alpha;  // width x height coverage, rows from the top
};

class FontSet {
 public:
  FontSet(const std::string& latinFamily, const std::string& fallbackFamily);
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // The slot and glyph for a codepoint; false when no font has it.
  bool Find(uint32_t codepoint, FontWeight weight, uint8_t& slot, uint32_t& glyphIndex) const;
  // Advance in ems, unhinted, so layout does not depend on the pixel size.
  float Advance(uint8_t slot, uint32_t glyphIndex) const;
  float Kerning(uint8_t slot, uint32_t left, uint32_t right) const;
  // Latin metrics in ems.
  float Ascender() const { return ascender_; }
  float Descender() const { return descender_; }
  float LineHeight() const { return lineHeight_; }

  // Coverage of a glyph at `pixelSize`; `outlinePixels` > 0 gives the stroked
  // outline around it instead.
  GlyphBitmap Rasterise(uint8_t slot, uint32_t glyphIndex, int pixelSize, float outlinePixels, bool embolden);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  float ascender_ = 0.9f, descender_ = -0.25f, lineHeight_ = 1.2f;
};

}  // namespace engine::ui
