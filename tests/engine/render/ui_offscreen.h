#pragma once
// A hidden GLES 3.0 context with a framebuffer of a chosen size, for reading
// back what the UI renderer drew.
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "engine/base/math.h"

namespace engine::ui::testing {

struct Rgba {
  uint8_t r, g, b, a;
};

// One hidden window and context for the whole test program. It is never torn
// down: unloading the GL driver mid-run strands its allocations, which the
// leak checker would then blame on us.
// Made current again for each use, in case another test's window took over.
inline void EnsureGlContext() {
  struct Shared {
    SDL_Window* window;
    SDL_GLContext context;
  };
  static Shared shared = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("ui test", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) throw std::runtime_error(SDL_GetError());
    SDL_GLContext made = SDL_GL_CreateContext(window);
    if (!made) throw std::runtime_error(SDL_GetError());
    return Shared{window, made};
  }();
  if (SDL_GL_MakeCurrent(shared.window, shared.context) != 0) throw std::runtime_error(SDL_GetError());
}

// A framebuffer of a chosen size on that context, bound while it lives.
class Offscreen {
 public:
  explicit Offscreen(IVec2 size) : size_(size) {
    EnsureGlContext();
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  }
  ~Offscreen() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &colour_);
  }
  Offscreen(const Offscreen&) = delete;
  Offscreen& operator=(const Offscreen&) = delete;
  IVec2 Size() const { return size_; }
  void Clear(Color c) {
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // Rows from the bottom, as GL keeps them.
  void Read() {
    pixels_.resize(static_cast<size_t>(size_.x) * size_.y);
    glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
  }
  Rgba At(int x, int y) const { return pixels_[static_cast<size_t>(y) * size_.x + x]; }
  // Bounding box of the pixels whose red is above `threshold` (x0, y0, x1, y1 inclusive; x1 < x0 when none).
  glm::ivec4 InkBox(uint8_t threshold = 128, glm::ivec4 region = {0, 0, -1, -1}) const {
    if (region.z < 0) region = {0, 0, size_.x - 1, size_.y - 1};
    glm::ivec4 box{region.z + 1, region.w + 1, -1, -1};
    for (int y = region.y; y <= region.w; ++y) {
      for (int x = region.x; x <= region.z; ++x) {
        if (At(x, y).r <= threshold) continue;
        box = {std::min(box.x, x), std::min(box.y, y), std::max(box.z, x), std::max(box.w, y)};
      }
    }
    return box;
  }
  int CountInk(uint8_t threshold = 128) const {
    int n = 0;
    for (const Rgba& p : pixels_) n += p.r > threshold;
    return n;
  }

 private:
  IVec2 size_;
  unsigned framebuffer_ = 0, colour_ = 0;
  std::vector<Rgba> pixels_;
};

}  // namespace engine::ui::testing
