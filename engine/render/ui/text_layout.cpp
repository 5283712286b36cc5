/*
 * Turns coloured UTF-8 runs into lines of placed glyphs, in design units with Y running down from
 * the top of the text. Resolve decodes the runs and finds a glyph for each codepoint, Segments
 * groups these into pieces that may not be split, and LayOutAt fills lines with the pieces and
 * places the glyphs. Advances are held in ems until LayOutAt, so LayOut can try one size after
 * another without decoding or looking up glyphs again.
 */
#include "engine/render/ui/text_layout.h"

#include <algorithm>

namespace engine::ui {
namespace {

constexpr uint32_t kReplacement = 0xFFFD;
// Twelve halvings leave 1/4096 of the range: between sizes 20 and 40 the answer is within about
// 0.005.
constexpr int kShrinkSteps = 12;
// Absorbs rounding, so that text laid out in a box of exactly its measured width does not wrap or
// count as too large.
constexpr float kFitSlack = 0.01f;  // design units
constexpr int kTabSpaces = 4;

bool IsSpace(uint32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }
bool IsNewline(uint32_t c) { return c == '\n' || c == '\r'; }

// Ideographs, kana, hangul and full-width forms: a line may break on either side.
bool IsCjk(uint32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Punctuation that may not start a line.
bool NoBreakBefore(uint32_t c) {
  switch (c) {
    case 0x3001:
    case 0x3002:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFF01:
    case 0xFF1F:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF09:
    case 0x300B:
    case 0x300D:
    case 0x300F:
    case 0x3011:
    case 0x201D:
    case 0x2019:
    case 0x2026:
    case 0xFF5E:
    case 0x30FC:
    case ',':
    case '.':
    case '!':
    case '?':
    case ':':
    case ';':
    case ')':
    case ']': return true;
    default: return false;
  }
}

// Punctuation that may not end a line.
bool NoBreakAfter(uint32_t c) {
  switch (c) {
    case 0xFF08:
    case 0x300A:
    case 0x300C:
    case 0x300E:
    case 0x3010:
    case 0x201C:
    case 0x2018:
    case '(':
    case '[': return true;
    default: return false;
  }
}

// One codepoint and the glyph drawn for it. The advance is in ems, so an item is valid at every
// size; a missing one keeps font and glyph 0, which must not be used for lookups.
struct Item {
  uint32_t codepoint;
  Color color;
  uint8_t font = 0;
  uint32_t glyph = 0;
  bool missing = false;
  float advanceEms = 0;
};

// An unbreakable piece: a word with its trailing spaces, or one ideograph.
struct Segment {
  size_t begin = 0, end = 0;  // items
  bool newlineAfter = false;
};

// All runs go into one list, so words, kerning and line breaks carry on across a change of colour.
std::vector<Item> Resolve(const FontSet& fonts, std::span<const TextRun> runs, const TextStyle& style) {
  std::vector<Item> items;
  uint8_t spaceFont = 0;
  uint32_t spaceGlyph = 0;
  bool hasSpace = fonts.Find(' ', style.weight, spaceFont, spaceGlyph);
  for (const TextRun& run : runs) {
    Color color = run.color.value_or(style.color);
    std::vector<uint32_t> codepoints = DecodeUtf8(run.text);
    for (size_t i = 0; i < codepoints.size(); ++i) {
      uint32_t c = codepoints[i];
      // Drops the first half of a CR LF pair, leaving one line break instead of two.
      if (c == '\r' && i + 1 < codepoints.size() && codepoints[i + 1] == '\n') continue;
      Item item{c, color};
      if (IsNewline(c)) {
        item.codepoint = '\n';
      } else if (c == '\t' && hasSpace) {
        // A tab is drawn as a space four times as wide, not as a jump to a tab stop. If no font
        // has a space, it is looked up like any other codepoint.
        item.font = spaceFont;
        item.glyph = spaceGlyph;
        item.advanceEms = fonts.Advance(spaceFont, spaceGlyph) * kTabSpaces;
      } else if (fonts.Find(c, style.weight, item.font, item.glyph)) {
        item.advanceEms = fonts.Advance(item.font, item.glyph);
      } else {
        item.missing = true;
        item.advanceEms = kMissingAdvanceEms;
      }
      items.push_back(item);
    }
  }
  return items;
}

std::vector<Segment> Segments(const std::vector<Item>& items) {
  std::vector<Segment> segments;
  Segment current;
  bool hasContent = false, trailingSpace = false, closeAfter = false, glueNext = false;
  // Ends the current piece before item `at` and starts the next one there. An empty piece is kept
  // only when a newline follows it, which is how blank lines survive.
  auto close = [&](size_t at) {
    current.end = at;
    if (current.end > current.begin || current.newlineAfter) segments.push_back(current);
    current = Segment{at, at};
    hasContent = trailingSpace = closeAfter = glueNext = false;
  };
  for (size_t i = 0; i < items.size(); ++i) {
    uint32_t c = items[i].codepoint;
    if (c == '\n') {
      current.newlineAfter = true;
      close(i);
      // Skips the newline, so it belongs to no segment; `end` of the segment just closed is its
      // index.
      current = Segment{i + 1, i + 1};
      continue;
    }
    if (IsSpace(c)) {
      // Spaces never close a piece themselves; the next visible character does. Spaces ahead of
      // the first word stay with that word, as there is no content to close yet.
      trailingSpace = true;
      continue;
    }
    bool cjk = IsCjk(c);
    bool attach = NoBreakBefore(c) && !trailingSpace;
    // "ab cd" splits into "ab " and "cd". Two ideographs followed by U+3002 split into the first
    // alone and the second with its full stop, because the stop attaches to what precedes it.
    if (hasContent && !attach && !glueNext && (trailingSpace || closeAfter || cjk)) close(i);
    hasContent = true;
    glueNext = NoBreakAfter(c);
    closeAfter = cjk;
  }
  close(items.size());
  return segments;
}

struct Placer {
  const FontSet& fonts;
  const std::vector<Item>& items;
  float size;

  float Kern(size_t prev, size_t next) const {
    const Item& a = items[prev];
    const Item& b = items[next];
    // Kerning pairs exist only inside one font, so a change of font, or a missing glyph, gives
    // none.
    if (a.missing || b.missing || a.font != b.font) return 0;
    return fonts.Kerning(a.font, a.glyph, b.glyph) * size;
  }
  // Width of items [begin, end) as one run, without the trailing spaces.
  float Width(size_t begin, size_t end) const {
    // `x` is the pen and `inked` the pen after the last visible character, so "ab " is as wide as
    // "ab" while spaces before or between words count.
    float x = 0, inked = 0;
    for (size_t i = begin; i < end; ++i) {
      if (i > begin) x += Kern(i - 1, i);
      x += items[i].advanceEms * size;
      if (!IsSpace(items[i].codepoint)) inked = x;
    }
    return inked;
  }
};

TextLayout LayOutAt(const FontSet& fonts, const std::vector<Item>& items, const std::vector<Segment>& segments,
                    const TextStyle& style, Vec2 box, float size) {
  Placer placer{fonts, items, size};
  // Zero turns wrapping off, so a box without a width never wraps either.
  const float wrapWidth = style.wrap ? box.x : 0.0f;

  // Greedy lines over whole segments; a segment wider than the box on its
  // own is broken between its characters.
  std::vector<std::pair<size_t, size_t>> lineRanges;
  size_t lineBegin = segments.empty() ? 0 : segments.front().begin;
  bool lineOpen = false;
  for (const Segment& segment : segments) {
    // The line is measured again as one run, with kerning between the pieces. In a width of 100,
    // words of 40, 50 and 30 with spaces of 5 break before the third: 95 fits, 130 does not.
    if (lineOpen && wrapWidth > 0 && placer.Width(lineBegin, segment.end) > wrapWidth + kFitSlack) {
      lineRanges.push_back({lineBegin, segment.begin});
      lineBegin = segment.begin;
      lineOpen = false;
    }
    if (!lineOpen && wrapWidth > 0 && placer.Width(segment.begin, segment.end) > wrapWidth + kFitSlack) {
      size_t start = segment.begin;
      // Each piece takes as many characters as fit, and at least one however narrow the box is.
      // What remains stays open as the current line, so the next segment may follow on it.
      for (size_t i = segment.begin + 1; i < segment.end; ++i) {
        if (placer.Width(start, i + 1) > wrapWidth + kFitSlack) {
          lineRanges.push_back({start, i});
          start = i;
        }
      }
      lineBegin = start;
    }
    lineOpen = true;
    if (segment.newlineAfter) {
      lineRanges.push_back({lineBegin, segment.end});
      // `segment.end` is the newline itself, so the next line begins one past it.
      lineBegin = segment.end + 1;
      lineOpen = false;
    }
  }
  // Closes the last line. Empty text still gives one empty line, and text ending in a newline gets
  // an empty line after it, so both have a height.
  if (lineOpen || lineRanges.empty() || (!segments.empty() && segments.back().newlineAfter)) {
    lineRanges.push_back({lineBegin, segments.empty() ? lineBegin : std::max(lineBegin, segments.back().end)});
  }

  TextLayout layout;
  layout.style = style;
  layout.style.size = size;
  layout.box = box;
  const float natural = (fonts.Ascender() - fonts.Descender()) * size;
  layout.lineHeight = fonts.LineHeight() * size * style.lineSpacing;
  for (size_t l = 0; l < lineRanges.size(); ++l) {
    auto [begin, end] = lineRanges[l];
    TextLayout::Line line;
    line.firstGlyph = static_cast<int>(layout.glyphs.size());
    // Leading is split evenly above and below. With size 20, ascender 0.9 and descender -0.2 the
    // natural height is 22; a line height of 30 leaves 4 above, so the first baseline is at 4 + 18
    // = 22.
    line.baseline =
        static_cast<float>(l) * layout.lineHeight + (layout.lineHeight - natural) * 0.5f + fonts.Ascender() * size;
    float x = 0;
    for (size_t i = begin; i < end; ++i) {
      const Item& item = items[i];
      if (item.codepoint == '\n') continue;
      if (i > begin) x += placer.Kern(i - 1, i);
      TextLayout::Glyph glyph;
      glyph.origin = {x, line.baseline};
      glyph.advance = item.advanceEms * size;
      glyph.codepoint = item.codepoint;
      glyph.glyphIndex = item.glyph;
      glyph.font = item.font;
      glyph.missing = item.missing;
      glyph.color = item.color;
      layout.glyphs.push_back(glyph);
      x += glyph.advance;
      // Trailing spaces keep their glyphs but do not widen the line, so they do not shift centred
      // or right-aligned text.
      if (!IsSpace(item.codepoint)) line.width = x;
    }
    line.glyphCount = static_cast<int>(layout.glyphs.size()) - line.firstGlyph;
    layout.extent.x = std::max(layout.extent.x, line.width);
    layout.lines.push_back(line);
  }
  layout.extent.y = static_cast<float>(layout.lines.size()) * layout.lineHeight;
  // A box side of 0 or less sets no limit in that direction.
  layout.fits =
      (box.x <= 0 || layout.extent.x <= box.x + kFitSlack) && (box.y <= 0 || layout.extent.y <= box.y + kFitSlack);
  return layout;
}

}  // namespace

std::vector<uint32_t> DecodeUtf8(std::string_view text) {
  std::vector<uint32_t> out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<uint8_t>(text[i]);
    // The top bits of the first byte give the length; 0 marks a stray continuation byte or one
    // that cannot start a sequence.
    int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) {
      out.push_back(kReplacement);
      // Only one byte is skipped, so a good character after a broken one is not lost: E2 41 gives
      // U+FFFD and then "A".
      ++i;
      continue;
    }
    // Keeps the payload bits of the first byte; for three bytes the mask is 0xFF >> 4 = 0x0F.
    uint32_t c = length == 1 ? b : b & (0xFF >> (length + 1));
    bool valid = true;
    for (int k = 1; k < length; ++k) {
      auto next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) valid = false;
      c = (c << 6) | (next & 0x3F);
    }
    // Smallest codepoint each length may carry. C0 80 decodes to 0, under 0x80, so this overlong
    // form is refused, as are surrogates.
    static constexpr uint32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (!valid || c < kMinimum[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    out.push_back(c);
    i += static_cast<size_t>(length);
  }
  return out;
}

TextLayout LayOut(const FontSet& fonts, std::span<const TextRun> runs, const TextStyle& style, Vec2 box) {
  std::vector<Item> items = Resolve(fonts, runs, style);
  std::vector<Segment> segments = Segments(items);
  TextLayout layout = LayOutAt(fonts, items, segments, style, box, style.size);
  if (layout.fits || !style.shrinkToFit || style.minSize >= style.size) return layout;

  // The largest size that fits, found by halving the range.
  TextLayout smallest = LayOutAt(fonts, items, segments, style, box, style.minSize);
  // Not even the smallest size fits: it is returned with `fits` false, and the text overflows its
  // box.
  if (!smallest.fits) return smallest;
  // Throughout the search `low` is a size that fits, `high` one that does not, and `best` is the
  // layout at `low`. The result is therefore a size that was really tried.
  float low = style.minSize, high = style.size;
  TextLayout best = std::move(smallest);
  for (int step = 0; step < kShrinkSteps; ++step) {
    float middle = (low + high) * 0.5f;
    TextLayout attempt = LayOutAt(fonts, items, segments, style, box, middle);
    if (attempt.fits) {
      low = middle;
      best = std::move(attempt);
    } else {
      high = middle;
    }
  }
  return best;
}

}  // namespace engine::ui
