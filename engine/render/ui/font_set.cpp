/*
 * Finds font files by family name, opens them with FreeType, and serves layout in ems and drawing
 * in pixels. Find turns a codepoint into a slot and glyph index, which Advance, Kerning and
 * Rasterise then take. Kerning tables are read once when a face is opened; advances are cached as
 * they are first asked for. The faces are shared state: Advance and Rasterise both load into a
 * face's single glyph slot, and Advance fills its cache although it is const, so calls from
 * several threads need a lock outside.
 */
#include "engine/render/ui/font_set.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <cctype>
#include <cstring>
#include <stdexcept>

#include "engine/base/log.h"

namespace engine::ui {
namespace {

// Bold made from the regular fallback face: strength in ems.
constexpr float kEmboldenEms = 1.0f / 24.0f;

bool SameFamily(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The casts matter because tolower is undefined for negative values, which bytes of a UTF-8
    // name can be where char is signed.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

struct FontFile {
  std::string path;
  // Picks the face in a file that holds several, so it must travel with the path.
  int index = 0;
};

// Fontconfig always answers with something; only a face of the asked family
// counts, so a missing package is an error rather than a silent substitute.
FontFile FindFont(FcConfig* config, const std::string& family, FontWeight weight) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, weight == FontWeight::Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  // Where a family comes both ways, the TrueType files carry the kerning
  // table that FreeType reads; the OpenType ones keep theirs where it does not look.
  FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
  // FcFontMatch expects both substitutions to have been made: the configuration's rules first,
  // then defaults for whatever is still unset.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  FontFile file;
  bool familyMatches = false;
  if (match) {
    FcChar8* value = nullptr;
    // A face may list several family names, for instance in different languages; a match with one
    // of them is enough.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
      if (SameFamily(reinterpret_cast<const char*>(value), family)) familyMatches = true;
    }
    if (familyMatches && FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch) {
      // Copied because the string belongs to the match, which is destroyed below.
      file.path = reinterpret_cast<const char*>(value);
    }
    FcPatternGetInteger(match, FC_INDEX, 0, &file.index);
    FcPatternDestroy(match);
  }
  // Empty both when the family differs and when the match names no file. The patterns are already
  // destroyed, so throwing leaves none behind.
  if (file.path.empty()) {
    throw std::runtime_error(
        fmt::format("font family '{}' not found through fontconfig (is its package installed?)", family));
  }
  return file;
}

// Font tables are big-endian. A read past the end gives 0, so a truncated table yields zeros
// rather than reading outside the buffer.
uint32_t ReadU32(const std::vector<uint8_t>& d, size_t at) {
  return at + 4 > d.size()
             ? 0
             : (uint32_t{d[at]} << 24) | (uint32_t{d[at + 1]} << 16) | (uint32_t{d[at + 2]} << 8) | d[at + 3];
}
// Unsigned; kerning values need a cast to int16_t afterwards, which turns 0xFFCE into -50.
uint16_t ReadU16(const std::vector<uint8_t>& d, size_t at) {
  return at + 2 > d.size() ? 0 : static_cast<uint16_t>((d[at] << 8) | d[at + 1]);
}

// Kerning from the font's table, in font units. FreeType reads only the
// Windows layout of that table; the Latin font ships the Apple one, whose
// pairs sit partly in a list and partly in class tables, so both are read here.
struct KerningTable {
  std::unordered_map<uint32_t, int> pairs;  // (left << 16 | right)
  // Keeps its own copy of the subtable, since the table offsets and class values count from the
  // subtable's first byte.
  struct Classes {
    std::vector<uint8_t> subtable;
    uint16_t leftTable = 0, rightTable = 0;
  };
  std::vector<Classes> classes;

  int Lookup(uint32_t left, uint32_t right) const {
    // Contributions add up: the pair list's value, then one from each class subtable that knows
    // the left glyph.
    int value = 0;
    auto it = pairs.find((left << 16) | right);
    if (it != pairs.end()) value += it->second;
    for (const Classes& c : classes) {
      // Class values are byte offsets: the left one to its row, from the
      // subtable's start; the right one into that row. Zero means no class.
      auto classOf = [&](uint16_t table, uint32_t glyph) -> uint32_t {
        // A class table is the first glyph, a count, then one 16-bit value per glyph. With first
        // 36 and count 3, glyph 37 reads the value at table + 6, and glyph 39 is outside and gives
        // 0.
        uint16_t first = ReadU16(c.subtable, table), count = ReadU16(c.subtable, table + 2);
        if (glyph < first || glyph >= uint32_t{first} + count) return 0;
        return ReadU16(c.subtable, table + 4 + 2 * (glyph - first));
      };
      uint32_t row = classOf(c.leftTable, left), column = classOf(c.rightTable, right);
      // Row 0 would point at the subtable's own header. A column of 0 is still read, as the row's
      // first cell: row 40 and column 6 read the value at byte 46.
      if (row == 0) continue;
      value += static_cast<int16_t>(ReadU16(c.subtable, row + column));
    }
    return value;
  }
};

KerningTable ReadKerning(FT_Face face) {
  KerningTable kerning;
  auto& pairs = kerning.pairs;
  FT_ULong length = 0;
  // With no buffer, FreeType only reports the table's length. A face without the table gets an
  // empty result, so its lookups give 0.
  if (FT_Load_Sfnt_Table(face, TTAG_kern, 0, nullptr, &length) != 0 || length < 8) return kerning;
  std::vector<uint8_t> table(length);
  if (FT_Load_Sfnt_Table(face, TTAG_kern, 0, table.data(), &length) != 0) return kerning;

  // Each record is six bytes: left glyph, right glyph, value. The bounds test stops at the table's
  // end even if the count promises more, and a pair met again adds to its earlier value.
  auto readPairs = [&](size_t count, size_t at) {
    for (size_t i = 0; i < count && at + 6 * i + 6 <= table.size(); ++i) {
      size_t p = at + 6 * i;
      uint32_t key = (uint32_t{ReadU16(table, p)} << 16) | ReadU16(table, p + 2);
      pairs[key] += static_cast<int16_t>(ReadU16(table, p + 4));
    }
  };
  // The Apple header has a 32-bit version and a 32-bit count, 8 bytes in all; the Windows one has
  // 16 bits for each, 4 bytes.
  const bool apple = ReadU32(table, 0) == 0x00010000;
  const uint32_t subtables = apple ? ReadU32(table, 4) : ReadU16(table, 2);
  size_t at = apple ? 8 : 4;
  for (uint32_t t = 0; t < subtables && at < table.size(); ++t) {
    if (apple) {
      uint32_t size = ReadU32(table, at);
      uint16_t coverage = ReadU16(table, at + 4);
      // Horizontal, not cross-stream, not a variation: format 0 lists pairs,
      // format 2 keeps a grid of classes.
      bool plain = (coverage & 0xE000) == 0;
      // The subtable header takes 8 bytes, and the pair count with three search fields another 8,
      // so the records start at 16. The Windows header is 6 bytes, which puts them at 14.
      if (plain && (coverage & 0xFF) == 0) readPairs(ReadU16(table, at + 8), at + 16);
      if (plain && (coverage & 0xFF) == 2 && at + size <= table.size()) {
        KerningTable::Classes c;
        c.subtable.assign(table.begin() + static_cast<long>(at), table.begin() + static_cast<long>(at + size));
        c.leftTable = ReadU16(c.subtable, 10);
        c.rightTable = ReadU16(c.subtable, 12);
        kerning.classes.push_back(std::move(c));
      }
      // A size below the header's own length cannot lead to a next subtable; with 0 the loop would
      // read the same one again.
      if (size < 8) break;
      at += size;
    } else {
      uint16_t size = ReadU16(table, at + 2);
      uint16_t coverage = ReadU16(table, at + 4);
      // Format 0, horizontal, kerning values rather than minimums, not cross-stream.
      if ((coverage >> 8) == 0 && (coverage & 0x7) == 0x1) readPairs(ReadU16(table, at + 6), at + 14);
      if (size < 6) break;
      at += size;
    }
  }
  return kerning;
}

}  // namespace

struct FontSet::Impl {
  FT_Library library = nullptr;
  FT_Face faces[kFontSlots] = {};
  FT_Stroker stroker = nullptr;
  mutable std::unordered_map<uint64_t, float> advances;
  KerningTable kerning[kFontSlots];

  // Stroker and faces go before the library that they belong to. The null checks matter when the
  // FontSet constructor throws partway: impl_ is already built, so this still runs and releases
  // whatever was opened.
  ~Impl() {
    if (stroker) FT_Stroker_Done(stroker);
    for (FT_Face face : faces) {
      if (face) FT_Done_Face(face);
    }
    if (library) FT_Done_FreeType(library);
  }

  void Open(uint8_t slot, const FontFile& file) {
    if (FT_New_Face(library, file.path.c_str(), file.index, &faces[slot]) != 0) {
      throw std::runtime_error(fmt::format("font file '{}' could not be opened", file.path));
    }
    kerning[slot] = ReadKerning(faces[slot]);
  }
  // For example, 1024 font units in a face with 2048 units per em are 0.5 em.
  float Ems(uint8_t slot, long fontUnits) const {
    return static_cast<float>(fontUnits) / static_cast<float>(faces[slot]->units_per_EM);
  }
};

FontSet::FontSet(const std::string& latinFamily, const std::string& fallbackFamily) : impl_(std::make_unique<Impl>()) {
  if (FT_Init_FreeType(&impl_->library) != 0) throw std::runtime_error("FreeType could not start");
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) throw std::runtime_error("fontconfig could not load its configuration");
  FontFile regular, bold, fallback;
  try {
    regular = FindFont(config, latinFamily, FontWeight::Regular);
    bold = FindFont(config, latinFamily, FontWeight::Bold);
    fallback = FindFont(config, fallbackFamily, FontWeight::Regular);
  } catch (...) {
    FcConfigDestroy(config);
    throw;
  }
  FcConfigDestroy(config);
  impl_->Open(kLatinRegular, regular);
  impl_->Open(kLatinBold, bold);
  impl_->Open(kFallback, fallback);
  FT_Stroker_New(impl_->library, &impl_->stroker);

  // Line metrics come from the regular Latin face alone, so bold and fallback text share its
  // baseline and line height.
  FT_Face latin = impl_->faces[kLatinRegular];
  ascender_ = impl_->Ems(kLatinRegular, latin->ascender);
  descender_ = impl_->Ems(kLatinRegular, latin->descender);
  lineHeight_ = impl_->Ems(kLatinRegular, latin->height);
}

// Defined here, where Impl is complete, because unique_ptr needs the whole type to delete it.
FontSet::~FontSet() = default;

bool FontSet::Find(uint32_t codepoint, FontWeight weight, uint8_t& slot, uint32_t& glyphIndex) const {
  uint8_t latin = weight == FontWeight::Bold ? kLatinBold : kLatinRegular;
  // Bold falls through to the fallback face, not to regular Latin. Glyph index 0 means that the
  // face lacks the character; if both do, slot and glyphIndex are left untouched.
  for (uint8_t candidate : {latin, static_cast<uint8_t>(kFallback)}) {
    FT_UInt index = FT_Get_Char_Index(impl_->faces[candidate], codepoint);
    if (index != 0) {
      slot = candidate;
      glyphIndex = index;
      return true;
    }
  }
  return false;
}

float FontSet::Advance(uint8_t slot, uint32_t glyphIndex) const {
  uint64_t key = (uint64_t{slot} << 32) | glyphIndex;
  auto it = impl_->advances.find(key);
  if (it != impl_->advances.end()) return it->second;
  FT_Face face = impl_->faces[slot];
  // Half an em stands in for a glyph that will not load, and it is cached too, so the load is not
  // tried again.
  float advance = 0.5f;
  // Without scaling the advance comes in font units, whatever pixel size Rasterise last set on
  // this face.
  if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_IGNORE_TRANSFORM) == 0) {
    advance = impl_->Ems(slot, face->glyph->advance.x);
  }
  impl_->advances.emplace(key, advance);
  return advance;
}

float FontSet::Kerning(uint8_t slot, uint32_t left, uint32_t right) const {
  // The table's keys hold 16 bits per glyph; a left index of 0x10001 would otherwise be looked up
  // as glyph 1.
  if (left > 0xFFFF || right > 0xFFFF) return 0;
  return impl_->Ems(slot, impl_->kerning[slot].Lookup(left, right));
}

// A failed step returns an empty bitmap, which looks the same as a glyph with nothing to draw,
// such as a space.
GlyphBitmap FontSet::Rasterise(uint8_t slot, uint32_t glyphIndex, int pixelSize, float outlinePixels, bool embolden) {
  GlyphBitmap out;
  FT_Face face = impl_->faces[slot];
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return out;
  // Light hinting snaps heights to the pixel grid only: crisp, with the
  // unhinted widths that layout measured.
  if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) return out;
  FT_GlyphSlot glyphSlot = face->glyph;
  if (glyphSlot->format != FT_GLYPH_FORMAT_OUTLINE) return out;
  // Outline distances are in 1/64 pixel: at 24 pixels the strength is about 64, one pixel.
  if (embolden) FT_Outline_Embolden(&glyphSlot->outline, static_cast<FT_Pos>(pixelSize * kEmboldenEms * 64));

  FT_Glyph glyph = nullptr;
  if (FT_Get_Glyph(glyphSlot, &glyph) != 0) return out;
  if (outlinePixels > 0) {
    FT_Stroker_Set(impl_->stroker, static_cast<FT_Fixed>(outlinePixels * 64), FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
    // Keeps only the outside border, replacing the glyph; rendered, it is the glyph's shape grown
    // by the radius.
    FT_Glyph_StrokeBorder(&glyph, impl_->stroker, false, true);
  }
  // On success the bitmap glyph replaces the outline one; on failure the outline one stays. Either
  // way glyph is what must be freed at the end.
  if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, true) == 0) {
    auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = bitmapGlyph->left;
    out.top = bitmapGlyph->top;
    out.alpha.resize(static_cast<size_t>(out.width) * out.height);
    for (int row = 0; row < out.height; ++row) {
      // A negative pitch means the rows are stored bottom first, so with three rows, row 0 comes
      // from the last one stored. Rows may be padded, hence the copy of width bytes only.
      const uint8_t* src = bitmap.pitch >= 0 ? bitmap.buffer + row * bitmap.pitch
                                             : bitmap.buffer + (out.height - 1 - row) * -bitmap.pitch;
      std::memcpy(out.alpha.data() + static_cast<size_t>(row) * out.width, src, static_cast<size_t>(out.width));
    }
  }
  FT_Done_Glyph(glyph);
  return out;
}

}  // namespace engine::ui
