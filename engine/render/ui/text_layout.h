#pragma once
// Breaking and placing text in design units, apart from any pixel size.
#include <span>

#include "engine/render/ui/font_set.h"
#include "engine/render/ui/ui_renderer.h"

namespace engine::ui {

// Advance of a box drawn for a codepoint no font has, in ems.
inline constexpr float kMissingAdvanceEms = 0.6f;

TextLayout LayOut(const FontSet& fonts, std::span<const TextRun> runs, const TextStyle& style, Vec2 box);

// Decodes UTF-8; a malformed byte becomes U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

}  // namespace engine::ui
