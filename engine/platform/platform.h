#pragma once
// The window, its OpenGL ES 3.0 context and its events. One Platform per
// application; it owns the window and is the only one to talk to the video system.
//
//   std::string error;
//   auto platform = engine::Platform::Open({.title = "Torvane"}, &error);
//   if (!platform) { fmt::print(stderr, "{}\n", error); return 1; }
//   std::vector<engine::PlatformEvent> events;
//   while (running) { platform->PollEvents(events); ... platform->SwapBuffers(); }
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/platform/events.h"

namespace engine {

struct PlatformOptions {
  std::string title = "Torvane";
  // No window on screen: the frame is drawn into a buffer of `offscreenSize`, for
  // playtests and pictures. Also chosen by SDL_VIDEODRIVER=offscreen.
  bool offscreen = false;
  IVec2 offscreenSize{600, 960};
  // A window of this size; zero fits a portrait window to the screen.
  IVec2 windowSize{0, 0};
  bool vsync = true;
};

// What the device is, for the settings' defaults and the log.
struct DeviceFigures {
  int cpuCount = 1;
  int memoryMegabytes = 0;
  std::string renderer;  // the GL renderer string
  std::string videoDriver;
};

class Platform {
 public:
  // Null with one line in `error` when there is no display, no OpenGL ES 3.0, or
  // the window cannot be made. The context is current on return.
  static std::unique_ptr<Platform> Open(const PlatformOptions& options, std::string* error);
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // Replaces `out` with every event since the last call.
  void PollEvents(std::vector<PlatformEvent>& out);
  void SwapBuffers();

  IVec2 DrawableSize() const;
  bool IsOffscreen() const;
  DeviceFigures Device() const;

  // Writes the current frame buffer (what was drawn since the last swap) as a PNG.
  // False with a reason in `error`.
  bool SaveScreenshot(const std::string& path, std::string* error = nullptr) const;

  struct State;

 private:
  explicit Platform(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// The language the player's system is set to, as "en" or "zh-CN"; "en" when unknown.
std::string SystemLanguage();

}  // namespace engine
