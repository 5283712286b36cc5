#pragma once
// The engine put together: the window (or an offscreen buffer), the renderer, the
// application with its world, and the run-long systems, driven frame by frame on
// the real clock (the game) or on the stepped clock (playtests and tests).
//
//   auto runtime = engine::Runtime::Create(options, &error);
//   if (!runtime) { print error; return 1; }
//   game::Boot(*runtime);
//   return runtime->Run();
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/math.h"
#include "engine/platform/events.h"

namespace engine {

class Application;
class Graphics;
class Platform;
class Renderer;
class Settings;
class TemplateLibrary;
class Tweens;
class Input;
class KeyFingers;
class OnlineServices;
namespace audio {
class AudioSystem;
}

struct RuntimeOptions {
  std::filesystem::path assets;
  std::filesystem::path dataDir;
  uint64_t seed = 1;
  // Frames of exactly 1/60 s, run as fast as they go, with nothing timed by the wall clock.
  bool stepped = false;
  // Draw into an offscreen buffer of `offscreenSize` instead of a window.
  bool offscreen = false;
  IVec2 offscreenSize{600, 960};
  // Draw every frame; when false only Shot draws (playtests).
  bool drawEveryFrame = true;
  // No window, no renderer, no sound at all (tools that only read assets).
  bool headless = false;
  // A stepped run mixes its sound into memory, where a tap can record it, instead
  // of staying silent.
  bool loopbackAudio = false;
};

class Runtime {
 public:
  // The frame rate the game holds to, and the stepped clock's frame.
  static constexpr float kFrameSeconds = 1.0f / 60.0f;

  // Null with one clear line in `error` when the window, OpenGL ES 3 or the data
  // folder cannot be had.
  static std::unique_ptr<Runtime> Create(const RuntimeOptions& options, std::string* error);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  const RuntimeOptions& options() const { return options_; }
  Application& app() { return *app_; }
  Platform* platform() const { return platform_.get(); }
  Renderer* renderer() const { return renderer_.get(); }
  Graphics& graphics() { return *graphics_; }
  Settings& settings() { return *settings_; }
  TemplateLibrary& templates() { return *templates_; }
  Input& input() { return *input_; }
  KeyFingers& keyFingers() { return *keyFingers_; }
  OnlineServices& online() { return *online_; }
  const std::filesystem::path& dataDir() const { return options_.dataDir; }

  // One frame: events, the world's frame (drawn when drawing is on), the swap.
  // False once the game is quitting.
  bool Frame();
  // Frames on the real clock, held to 60 a second, until quit. Returns the exit code.
  int Run();
  // Draws a frame now (the world does not advance) and saves it as a PNG.
  bool Shot(const std::filesystem::path& png, std::string* error = nullptr);
  // Pointer and key events to feed in before the next frame, as if the platform had
  // sent them (the playtest driver's fingers).
  void Inject(const engine::PlatformEvent& event) { injected_.push_back(event); }
  // Quit as the window's close button does: the quit notices run, then frames stop.
  void Quit();
  bool quitting() const { return quitting_; }

 private:
  explicit Runtime(const RuntimeOptions& options);
  void HandleEvents();
  void DrawFrame();

  RuntimeOptions options_;
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<Application> app_;
  Graphics* graphics_ = nullptr;
  Settings* settings_ = nullptr;
  TemplateLibrary* templates_ = nullptr;
  Input* input_ = nullptr;
  KeyFingers* keyFingers_ = nullptr;
  OnlineServices* online_ = nullptr;
  std::vector<engine::PlatformEvent> events_;
  std::vector<engine::PlatformEvent> injected_;
  bool quitting_ = false;
  bool paused_ = false;
  double lastFrameTime_ = 0;
};

}  // namespace engine
