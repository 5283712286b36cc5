#pragma once
// A hidden GLES 3.0 context drawing into a framebuffer of a chosen size, and
// what it drew saved as a PNG: for the tools that draw the UI without a display.
// The window and its context stay until the process ends: closing the last one
// unloads the GL driver, stranding its own allocations, which the leak checker
// would then report.
#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/math.h"

class OffscreenPicture {
 public:
  OffscreenPicture() = default;
  OffscreenPicture(const OffscreenPicture&) = delete;
  OffscreenPicture& operator=(const OffscreenPicture&) = delete;
  ~OffscreenPicture() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
  }

  // False with the reason in `error`.
  bool Open(engine::IVec2 size, std::string* error) {
    size_ = size;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail(error, std::string("SDL: ") + SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("offscreen", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window || !SDL_GL_CreateContext(window)) return Fail(error, std::string("GL: ") + SDL_GetError());
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    return true;
  }

  bool Save(const std::string& png, std::string* error) const {
    std::vector<uint8_t> pixels(static_cast<size_t>(size_.x) * size_.y * 4);
    glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size_.x, size_.y, 32, SDL_PIXELFORMAT_ABGR8888);
    // GL keeps rows from the bottom.
    for (int row = 0; row < size_.y; ++row)
      std::memcpy(static_cast<uint8_t*>(surface->pixels) + row * surface->pitch,
                  pixels.data() + static_cast<size_t>(size_.y - 1 - row) * size_.x * 4,
                  static_cast<size_t>(size_.x) * 4);
    const bool saved = IMG_SavePNG(surface, png.c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved || Fail(error, "could not write " + png + ": " + IMG_GetError());
  }

 private:
  static bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
  }
  engine::IVec2 size_{0};
  unsigned framebuffer_ = 0, colour_ = 0;
};
