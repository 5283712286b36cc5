/*
 * Turns SVG text or PNG bytes into premultiplied RGBA pictures, rows from the top, the form that
 * Atlas::Add takes. RasteriseSvg and DecodePng check their input, let SDL_image decode it from
 * memory, and pass the surface to FromSurface for conversion. Failures are thrown as runtime_error
 * carrying the picture's name.
 */
#include "engine/render/ui/pictures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "engine/base/log.h"

namespace engine::ui {
namespace {

// Takes over the surface and frees it; a null one is the decoder's failure and becomes an error
// here.
RgbaPicture FromSurface(const std::string& name, SDL_Surface* surface) {
  if (!surface) throw std::runtime_error(fmt::format("picture '{}' could not be read: {}", name, IMG_GetError()));
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(surface);
  if (!converted)
    throw std::runtime_error(fmt::format("picture '{}' could not be converted: {}", name, SDL_GetError()));
  RgbaPicture picture;
  picture.width = converted->w;
  picture.height = converted->h;
  picture.rgba.resize(static_cast<size_t>(picture.width) * picture.height * 4);
  SDL_LockSurface(converted);
  for (int row = 0; row < picture.height; ++row) {
    // Steps by pitch, since a surface row may be longer than its pixels.
    const auto* src = static_cast<const uint8_t*>(converted->pixels) + row * converted->pitch;
    uint8_t* dst = picture.rgba.data() + static_cast<size_t>(row) * picture.width * 4;
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t a = src[x * 4 + 3];
      // Adding 127 rounds to nearest: colour 200 at alpha 127 is 25400 / 255, about 99.6, and
      // gives 100 instead of 99.
      for (int c = 0; c < 3; ++c) dst[x * 4 + c] = static_cast<uint8_t>((src[x * 4 + c] * a + 127) / 255);
      dst[x * 4 + 3] = a;
    }
  }
  SDL_UnlockSurface(converted);
  SDL_FreeSurface(converted);
  return picture;
}

// The outer element's own size: a width and height, or a view box. Checked
// here so a document without one is our error and not the decoder's.
bool SvgHasSize(const std::string& svg) {
  size_t open = svg.find("<svg");
  size_t close = open == std::string::npos ? open : svg.find('>', open);
  if (close == std::string::npos) return false;
  std::string tag = svg.substr(open, close - open);
  auto attribute = [&](const char* name) -> std::string {
    // The leading space keeps width from matching inside stroke-width.
    std::string key = std::string(" ") + name + "=";
    size_t at = tag.find(key);
    if (at == std::string::npos) return {};
    size_t quote = at + key.size();
    if (quote >= tag.size()) return {};
    // Whichever quote opens the value, single or double, must also close it.
    size_t end = tag.find(tag[quote], quote + 1);
    return end == std::string::npos ? std::string{} : tag.substr(quote + 1, end - quote - 1);
  };
  float viewBox[4] = {};
  std::string box = attribute("viewBox");
  // Separators are skipped and not counted, so "0 0 24 24" and "0,0,24,24" both give 4.
  if (std::sscanf(box.c_str(), "%f%*[ ,]%f%*[ ,]%f%*[ ,]%f", &viewBox[0], &viewBox[1], &viewBox[2], &viewBox[3]) == 4 &&
      viewBox[2] > 0 && viewBox[3] > 0) {
    return true;
  }
  // atof reads the leading number, so "24px" counts as 24, and a missing attribute gives 0.
  return std::atof(attribute("width").c_str()) > 0 && std::atof(attribute("height").c_str()) > 0;
}

}  // namespace

RgbaPicture RasteriseSvg(const std::string& name, const std::string& svg, int width, int height) {
  if (svg.find("<svg") == std::string::npos) throw std::runtime_error(fmt::format("picture '{}' is not SVG", name));
  if (!SvgHasSize(svg)) {
    throw std::runtime_error(fmt::format("picture '{}' has no size (give the svg a width and height)", name));
  }
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
  // Closed before FromSurface, which may throw. The stream reads svg's own memory, so it must not
  // outlive the string.
  SDL_RWclose(rw);
  RgbaPicture picture = FromSurface(name, surface);
  if (picture.width <= 0 || picture.height <= 0) {
    throw std::runtime_error(fmt::format("picture '{}' has no size (give the svg a width and height)", name));
  }
  return picture;
}

RgbaPicture DecodePng(const std::string& name, std::span<const uint8_t> bytes) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The check puts the stream back where it was, so the loader still starts at the first byte.
  if (!IMG_isPNG(rw)) {
    SDL_RWclose(rw);
    throw std::runtime_error(fmt::format("picture '{}' is not PNG", name));
  }
  SDL_Surface* surface = IMG_LoadPNG_RW(rw);
  SDL_RWclose(rw);
  return FromSurface(name, surface);
}

}  // namespace engine::ui
