/*
 * Builds the window, renderer, application and its services in dependency order, then drives them
 * a frame at a time. Each Frame gathers events, picks the time step, updates audio and online
 * services, and runs the world, whose first input hook hands the gathered events to Input.
 * Headless runs have neither platform nor renderer, so the code that draws or polls tests for
 * them. Shot draws outside this loop without advancing the world.
 */
#include "engine/runtime/runtime.h"

#include <chrono>
#include <thread>

#include "engine/animation/animation_system.h"
#include "engine/animation/tween.h"
#include "engine/audio/audio_components.h"
#include "engine/audio/audio_system.h"
#include "engine/base/log.h"
#include "engine/behaviour/tree_manager.h"
#include "engine/camera/cameras.h"
#include "engine/effects/effects.h"
#include "engine/graphics/graphics.h"
#include "engine/navigation/nav_components.h"
#include "engine/online/online_services.h"
#include "engine/physics/physics.h"
#include "engine/platform/platform.h"
#include "engine/platform/real_clock.h"
#include "engine/platform/settings.h"
#include "engine/render/renderer.h"
#include "engine/runtime/input.h"
#include "engine/runtime/key_fingers.h"
#include "engine/scene/application.h"
#include "engine/scene/templates.h"

namespace engine {

namespace {
// The stepped clock's wall: a shared real clock would make runs differ.
RealClock& WallClock() {
  // Made on the first call, so a stepped run never creates it.
  static RealClock clock;
  return clock;
}
}  // namespace

Runtime::Runtime(const RuntimeOptions& options) : options_(options) {}

// On failure the half-built runtime is destroyed on return, which is why the destructor allows for
// a missing application.
std::unique_ptr<Runtime> Runtime::Create(const RuntimeOptions& options, std::string* error) {
  auto runtime = std::unique_ptr<Runtime>(new Runtime(options));
  if (!options.headless) {
    PlatformOptions platformOptions;
    platformOptions.offscreen = options.offscreen;
    platformOptions.offscreenSize = options.offscreenSize;
    // A stepped run must not wait for the display.
    platformOptions.vsync = !options.stepped;
    runtime->platform_ = Platform::Open(platformOptions, error);
    if (!runtime->platform_) return nullptr;
    // The platform opens first because the renderer draws into its GL context.
    runtime->renderer_ = Renderer::Create(error);
    if (!runtime->renderer_) return nullptr;
  }
  runtime->app_ = std::make_unique<Application>(Application::Options{options.assets, options.seed});
  Application& app = *runtime->app_;
  // The order of these calls matters: services are destroyed in the reverse order, so a later one
  // can still reach an earlier one as it goes.
  runtime->settings_ = &app.AddService<Settings>((options.dataDir / "settings.txt").string());
  runtime->templates_ = &app.AddService<TemplateLibrary>(app);
  app.AddService<Tweens>(app);
  app.AddService<TreeManager>(app);
  app.AddService<Physics>(app);  // the layer names are known before any scene object
  // Animators run after routines; their controllers and clips load with the templates.
  app.AddService<AnimationSystem>(app);
  runtime->graphics_ = &app.AddService<Graphics>(app.world(), app.assets(), runtime->renderer_.get());
  runtime->graphics_->SetDrawing(options.drawEveryFrame && !options.headless);
  if (runtime->platform_) runtime->graphics_->SetTargetSize(runtime->platform_->DrawableSize());
  app.AddService<Effects>(app);
  app.AddService<Cameras>(app);
  runtime->input_ = &app.AddService<Input>();
  runtime->keyFingers_ = &app.AddService<KeyFingers>();
  // The result is not needed: without a key map the run goes on with a logged warning.
  runtime->keyFingers_->Load(app.assets());
  NavigationSettings navigation;
  navigation.waitForBuilds = options.stepped;  // a stepped run lands builds on their frame
  app.AddService<Navigation>(app.world(), navigation);
  audio::AudioConfig audioConfig;
  // Headless is silent whatever else is set, a stepped run is silent unless loopback is asked for,
  // and a normal run keeps the default output and ignores `loopbackAudio`.
  if (options.headless || options.stepped)
    audioConfig.output =
        options.loopbackAudio && !options.headless ? audio::AudioOutput::Loopback : audio::AudioOutput::Silent;
  app.AddService<audio::AudioSystem>(audioConfig);
  app.AddService<AudioScene>(app);
  // The outside services write their event log beside the settings.
  runtime->online_ = &app.AddService<OnlineServices>(OnlineSettings{.data_folder = options.dataDir});
  // Input first of all in a frame.
  app.world().AddHook(
      Phase::Input, runtime.get(), [r = runtime.get()] { r->input_->BeginFrame(r->events_); }, -1000);
  return runtime;
}

Runtime::~Runtime() {
  // The input hook captured this runtime as a raw pointer and was added under the same pointer,
  // which is how it is found and removed here.
  if (app_) app_->world().RemoveHooks(this);
  // The world and its services go before the window and the GL context they draw into.
  app_.reset();
  renderer_.reset();
  platform_.reset();
}

void Runtime::HandleEvents() {
  events_.clear();
  if (platform_) platform_->PollEvents(events_);
  // Injected events join before the key translation, so injected keys make fingers just as real
  // ones do. Clearing the list feeds each one in once.
  events_.insert(events_.end(), injected_.begin(), injected_.end());
  injected_.clear();
  keyFingers_->Translate(events_, graphics_->targetSize());
  // `events_` keeps its contents after this loop, because the input hook reads it later, inside
  // the world's frame.
  for (const engine::PlatformEvent& e : events_) {
    switch (e.type) {
      case EventType::Quit: Quit(); break;
      case EventType::Pause:
        // The flag lets through changes only: two Pause events in a row send one notice, and a
        // Resume without a Pause sends none.
        if (!paused_) app_->world().SendPause(true);
        paused_ = true;
        break;
      case EventType::Resume:
        if (paused_) app_->world().SendPause(false);
        paused_ = false;
        break;
      case EventType::Resize: graphics_->SetTargetSize(e.size); break;
      default: break;
    }
  }
}

void Runtime::Quit() {
  if (quitting_) return;
  // Set before the notices go out, so a handler that calls Quit again returns at once.
  quitting_ = true;
  app_->world().SendQuit();
  app_->RequestQuit();
}

bool Runtime::Frame() {
  if (quitting_ || app_->quitRequested()) {
    Quit();
    return false;
  }
  HandleEvents();
  // A quit among the events ends here, before the world runs or anything is drawn.
  if (quitting_) return false;
  float seconds = kFrameSeconds;
  if (!options_.stepped) {
    const double now = WallClock().Seconds();
    // The first frame has no earlier reading and takes 1/60 s. After that, readings of 10.00 and
    // 10.02 give 0.02 s.
    seconds = lastFrameTime_ > 0 ? static_cast<float>(now - lastFrameTime_) : kFrameSeconds;
    lastFrameTime_ = now;
  }
  // Read once, so BeginFrame and EndFrame stay paired even if drawing is switched during the
  // world's frame.
  const bool drawing = graphics_->drawing();
  if (drawing && renderer_) {
    graphics_->SetTargetSize(platform_->DrawableSize());
    renderer_->BeginFrame(platform_->DrawableSize());
  }
  if (auto* audio = app_->FindService<audio::AudioSystem>()) audio->Update(seconds);
  online_->Update(seconds);
  app_->Frame(seconds);
  if (drawing && renderer_) {
    renderer_->EndFrame();
    platform_->SwapBuffers();
  }
  return !quitting_ && !app_->quitRequested();
}

int Runtime::Run() {
  using Clock = std::chrono::steady_clock;
  auto next = Clock::now();
  // Converted to the clock's own ticks so that it can be added to `next`.
  const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds));
  while (Frame()) {
    if (options_.stepped) continue;
    // Hold to 60 frames a second: many of the game's timers count frames.
    next += frame;
    // Deadlines advance from the previous deadline, not from the wake-up, so small oversleeps do
    // not pile up. A late frame resets the deadline to now: after a 50 ms frame the loop carries
    // on at the normal pace instead of rushing frames to catch up.
    const auto now = Clock::now();
    if (next > now)
      std::this_thread::sleep_until(next);
    else
      next = now;
  }
  return 0;
}

bool Runtime::Shot(const std::filesystem::path& png, std::string* error) {
  if (!renderer_ || !platform_) {
    if (error) *error = "there is nothing to draw with";
    return false;
  }
  // Draw the world as it stands, without advancing it: the draw phase alone.
  const bool was = graphics_->drawing();
  // Turned on for this picture even when the run does not draw each frame; the earlier setting is
  // put back below whether or not saving worked.
  graphics_->SetDrawing(true);
  graphics_->SetTargetSize(platform_->DrawableSize());
  renderer_->BeginFrame(platform_->DrawableSize());
  graphics_->DrawNow();
  // The picture is taken while the renderer's frame is still open, and the buffers are not
  // swapped.
  const bool ok = platform_->SaveScreenshot(png.string(), error);
  renderer_->EndFrame();
  graphics_->SetDrawing(was);
  return ok;
}

}  // namespace engine
