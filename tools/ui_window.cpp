// Draws one component of a UI package offscreen and writes it as a PNG, to
// look at a window as it is written.
//   torvane-ui-window PACKAGE COMPONENT OUT.png [WIDTH HEIGHT] [CONTROLLER=PAGE ...]
// PACKAGE is a path under the assets ("Vellum/Samples"); each CONTROLLER=PAGE
// sets a page of the component's controllers before drawing.
#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/widgets/stage.h"

namespace {

bool SavePng(const std::string& out, engine::IVec2 size) {
  std::vector<uint8_t> pixels(static_cast<size_t>(size.x) * size.y * 4);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_ABGR8888);
  for (int row = 0; row < size.y; ++row)
    std::memcpy(static_cast<uint8_t*>(surface->pixels) + row * surface->pitch,
                pixels.data() + static_cast<size_t>(size.y - 1 - row) * size.x * 4, static_cast<size_t>(size.x) * 4);
  const bool ok = IMG_SavePNG(surface, out.c_str()) == 0;
  if (!ok) std::fprintf(stderr, "could not write %s: %s\n", out.c_str(), IMG_GetError());
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: torvane-ui-window PACKAGE COMPONENT OUT.png [WIDTH HEIGHT] [CONTROLLER=PAGE ...]\n");
    return 2;
  }
  const std::string package = argv[1], component = argv[2], out = argv[3];
  engine::IVec2 size{600, 960};
  int next = 4;
  if (argc > 5 && std::atoi(argv[4]) > 0) {
    size = {std::atoi(argv[4]), std::atoi(argv[5])};
    next = 6;
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_Window* window = SDL_CreateWindow("ui window", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "GL: %s\n", SDL_GetError());
    return 1;
  }
  unsigned framebuffer = 0, colour = 0;
  glGenFramebuffers(1, &framebuffer);
  glGenRenderbuffers(1, &colour);
  glBindRenderbuffer(GL_RENDERBUFFER, colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);

  int result = 0;
  try {
    const char* assets = std::getenv("TORVANE_ASSETS");
    engine::widgets::Stage stage(assets ? assets : TORVANE_SOURCE_ASSETS);
    std::string error;
    std::unique_ptr<engine::widgets::Component> made;
    if (stage.AddPackage(package, &error)) made = stage.Create(package.substr(package.rfind('/') + 1), component);
    if (!made) {
      std::fprintf(stderr, "%s\n", error.empty() ? "no such component" : error.c_str());
      return 1;
    }
    for (int i = next; i < argc; ++i) {
      const std::string setting = argv[i];
      const size_t eq = setting.find('=');
      engine::widgets::Controller* c = eq == std::string::npos ? nullptr : made->GetController(setting.substr(0, eq));
      if (!c || !c->HasPage(setting.substr(eq + 1))) {
        std::fprintf(stderr, "%s: no such controller page\n", setting.c_str());
        return 1;
      }
      c->SetSelectedPage(setting.substr(eq + 1));
    }
    stage.root().AddChild(std::move(made));
    engine::ui::UiRenderer ui;
    glClearColor(0.16f, 0.2f, 0.3f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ui.BeginFrame(size);
    ui.PushSpace(ui.Fit().DesignToPixelYDown());
    stage.Draw(ui);
    ui.PopTransform();
    ui.EndFrame();
    glFinish();
    const engine::ui::DrawStats stats = ui.Stats();
    std::printf("%d draw calls, %d quads\n", stats.drawCalls, stats.quads);
    if (!SavePng(out, size)) result = 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    result = 1;
  }
  glDeleteFramebuffers(1, &framebuffer);
  glDeleteRenderbuffers(1, &colour);
  // The window and its context stay until the process ends (see the gallery).
  return result;
}
