#pragma once
// Decoding pictures through SDL2_image: SVG rasterised at a given size, PNG at
// its own. Both come out as premultiplied RGBA, rows from the top.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine::ui {

struct RgbaPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// `width` and `height` of 0 draw the document at its own size; otherwise it
// is scaled to fit inside them, keeping its aspect. Throws naming `name`.
RgbaPicture RasteriseSvg(const std::string& name, const std::string& svg, int width, int height);
RgbaPicture DecodePng(const std::string& name, std::span<const uint8_t> bytes);

}  // namespace engine::ui
