/*
 * Opens an SDL window, or an offscreen one, with an OpenGL ES 3 context, and translates SDL's
 * event queue into PlatformEvents. Open fills a State step by step and gives it to the Platform;
 * on an early return the State's destructor releases what was already made. Mouse and touch share
 * one table of pressed pointers, which decides the ids and which moves are reported. Device and
 * SaveScreenshot call GL directly, so they need the context that Open left current.
 */
#include "engine/platform/platform.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

#include "engine/base/log.h"

namespace engine {
namespace {

// The layout is 1200 x 1920; a window that fits the screen keeps that shape.
constexpr float kPortraitAspect = 1200.0f / 1920.0f;
// Share of the usable screen height that a fitted window takes.
constexpr float kScreenShare = 0.9f;
// The mouse is a finger; touches come from other devices.
constexpr SDL_FingerID kMouseFinger = -1;

// The cast matters: tolower is undefined for negative values, which a plain char can hold for
// bytes above 127.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

// The GL driver is loaded once and kept for the life of the process: closing and
// reopening it for each window costs time in tests, and the driver's own caches,
// which it never frees, stay where the leak checker can name them.
void KeepGraphicsLibrariesLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        // RTLD_NOLOAD loads nothing new and only finds what is already there; RTLD_NODELETE then
        // pins it. The main program has an empty name and is skipped. Returning 0 continues the
        // walk.
        if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

}  // namespace

// What a window owns, plus the input state that must outlast one poll. Create it only after
// SDL_InitSubSystem has succeeded, because its destructor makes the matching quit call.
struct Platform::State {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool offscreen = false;
  // Pressed pointers: the device's finger to our small id and press position.
  struct Pressed {
    int id = 0;
    Vec2 press{0};
  };
  std::map<SDL_FingerID, Pressed> pressed;
  // The last state told to the game. Minimising and going to the background can both report the
  // same change; this flag keeps Pause and Resume strictly alternating.
  bool paused = false;

  ~State() {
    // The context goes before its window, and both before the video system. Either may be null
    // when Open stopped halfway.
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  // Tries ids upwards from 0: with 0 and 2 held, it returns 1. It must run before the new press is
  // in the table.
  int FreePointerId() const {
    for (int id = 0;; ++id) {
      bool taken = std::any_of(pressed.begin(), pressed.end(), [&](const auto& p) { return p.second.id == id; });
      if (!taken) return id;
    }
  }

  IVec2 Drawable() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {w, h};
  }

  // Window coordinates (top left, points) to drawable pixels from the bottom left.
  Vec2 FromWindow(float x, float y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    IVec2 d = Drawable();
    // On a high-density screen the two sizes differ. With a 600 x 960 window and 1200 x 1920
    // pixels the scale is 2, so a click at (100, 200) becomes (200, 1920 - 400 = 1520). A window
    // of zero size uses scale 1 to avoid dividing by zero.
    float sx = ww > 0 ? float(d.x) / float(ww) : 1.0f;
    float sy = wh > 0 ? float(d.y) / float(wh) : 1.0f;
    return {x * sx, float(d.y) - y * sy};
  }
  // Touches arrive as fractions of the window, so the window size is not needed: (0.25, 0.25) on
  // 1200 x 1920 pixels gives (300, 1440).
  Vec2 FromNormalized(float x, float y) const {
    IVec2 d = Drawable();
    return {x * float(d.x), float(d.y) - y * float(d.y)};
  }

  // A press takes a pointer id; moves and the lift report it with the press position.
  void Pointer(EventType type, SDL_FingerID finger, Vec2 at, std::vector<PlatformEvent>& out) {
    auto it = pressed.find(finger);
    if (type == EventType::PointerDown) {
      // A second press of the same finger is ignored, which keeps its first id and press position.
      if (it != pressed.end()) return;
      it = pressed.emplace(finger, Pressed{FreePointerId(), at}).first;
    } else if (it == pressed.end()) {
      // A move or lift without a press is dropped. This is what silences a mouse that merely
      // hovers.
      return;
    }
    PlatformEvent e;
    e.type = type;
    e.pointer = it->second.id;
    e.position = at;
    e.pressPosition = it->second.press;
    // Erase only after the id and press position are copied, as `it` is invalid afterwards. The id
    // is free again for the next press, even within the same poll.
    if (type == EventType::PointerUp) pressed.erase(it);
    out.push_back(e);
  }
  void Key(EventType type, const char* name, std::vector<PlatformEvent>& out) {
    PlatformEvent e;
    e.type = type;
    e.key = name;
    out.push_back(std::move(e));
  }
  void Simple(EventType type, std::vector<PlatformEvent>& out) {
    PlatformEvent e;
    e.type = type;
    out.push_back(e);
  }
};

Platform::Platform(std::unique_ptr<State> state) : state_(std::move(state)) {}
Platform::~Platform() = default;

std::unique_ptr<Platform> Platform::Open(const PlatformOptions& options, std::string* error) {
  // Read here too, so that a run made offscreen by the environment also takes the offscreen size
  // and skips the swap interval.
  const char* driverEnv = std::getenv("SDL_VIDEODRIVER");
  bool offscreen = options.offscreen || (driverEnv && std::strcmp(driverEnv, "offscreen") == 0);
  // The choice holds for this window only: a later one in the same process chooses again.
  if (offscreen)
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  else
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  // Touches are read as touches; SDL must not also make mouse clicks of them.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // The reverse case: one click must not also arrive as a finger and take a second pointer id.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");

  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    SetError(error, fmt::format("No display to open a window on: {}", SDL_GetError()));
    return nullptr;
  }
  auto state = std::make_unique<State>();
  state->offscreen = offscreen;

  // SDL reads these attributes when it creates the window and context, so they must be set first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  IVec2 size = options.windowSize;
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (offscreen) {
    size = options.offscreenSize;
  } else {
    flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // One missing dimension is enough to fit the window. A usable height of 1000 gives 900 high
    // and 562 wide (562.5 cut down). The floor of 1 keeps the size valid.
    if (size.x <= 0 || size.y <= 0) {
      SDL_Rect usable{0, 0, 600, 960};
      if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
      int height = int(float(usable.h) * kScreenShare);
      size = {std::max(1, int(float(height) * kPortraitAspect)), std::max(1, height)};
    }
  }
  state->window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
  if (!state->window) {
    SetError(error, fmt::format("Cannot open a window: {}", SDL_GetError()));
    return nullptr;
  }
  state->context = SDL_GL_CreateContext(state->window);
  // Must follow context creation, which brings the driver in. It comes before the check so that a
  // failed attempt is covered as well.
  KeepGraphicsLibrariesLoaded();
  if (!state->context) {
    SetError(error, fmt::format("No OpenGL ES 3.0 on this device: {}", SDL_GetError()));
    return nullptr;
  }
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  int major = 0;
  // The context may differ from the one requested, so the version text decides: "OpenGL ES 3.2"
  // parses as 3. Any other prefix, or no text, leaves 0 and is refused.
  if (version && std::strncmp(version, "OpenGL ES ", 10) == 0) major = std::atoi(version + 10);
  if (major < 3) {
    SetError(error, fmt::format("No OpenGL ES 3.0 on this device: it offers \"{}\"", version ? version : "nothing"));
    return nullptr;
  }
  if (!offscreen) SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  // The constructor is private, so make_unique cannot reach it.
  return std::unique_ptr<Platform>(new Platform(std::move(state)));
}

void Platform::PollEvents(std::vector<PlatformEvent>& out) {
  out.clear();
  State& s = *state_;
  SDL_Event ev;
  // Drains the whole queue. SDL expects this on the thread that set up the video system.
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT: s.Simple(EventType::Quit, out); break;
      case SDL_APP_WILLENTERBACKGROUND:
        if (!s.paused) s.Simple(EventType::Pause, out);
        s.paused = true;
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        if (s.paused) s.Simple(EventType::Resume, out);
        s.paused = false;
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED && !s.paused) {
          s.paused = true;
          s.Simple(EventType::Pause, out);
        } else if (ev.window.event == SDL_WINDOWEVENT_RESTORED && s.paused) {
          s.paused = false;
          s.Simple(EventType::Resume, out);
        } else if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          // The size is asked of the window because the event carries window units, not drawable
          // pixels. Several resizes in one poll therefore all report the latest size.
          PlatformEvent e;
          e.type = EventType::Resize;
          e.size = s.Drawable();
          out.push_back(e);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        // The right button becomes a key and bypasses the pointer table, so it cannot disturb a
        // left-button drag. Mouse events that SDL derived from touches are skipped, since the
        // finger events already cover them.
        if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_RIGHT)
          s.Key(EventType::KeyDown, kSecondaryMouseKey, out);
        if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
          s.Pointer(EventType::PointerDown, kMouseFinger, s.FromWindow(float(ev.button.x), float(ev.button.y)), out);
        break;
      case SDL_MOUSEBUTTONUP:
        if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_RIGHT)
          s.Key(EventType::KeyUp, kSecondaryMouseKey, out);
        if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
          s.Pointer(EventType::PointerUp, kMouseFinger, s.FromWindow(float(ev.button.x), float(ev.button.y)), out);
        break;
      case SDL_MOUSEMOTION:
        // Button state is not checked here; Pointer drops the motion unless the left button is
        // down.
        if (ev.motion.which != SDL_TOUCH_MOUSEID)
          s.Pointer(EventType::PointerMove, kMouseFinger, s.FromWindow(float(ev.motion.x), float(ev.motion.y)), out);
        break;
      case SDL_FINGERDOWN:
        s.Pointer(EventType::PointerDown, ev.tfinger.fingerId, s.FromNormalized(ev.tfinger.x, ev.tfinger.y), out);
        break;
      case SDL_FINGERMOTION:
        s.Pointer(EventType::PointerMove, ev.tfinger.fingerId, s.FromNormalized(ev.tfinger.x, ev.tfinger.y), out);
        break;
      case SDL_FINGERUP:
        s.Pointer(EventType::PointerUp, ev.tfinger.fingerId, s.FromNormalized(ev.tfinger.x, ev.tfinger.y), out);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Auto-repeat of a held key is dropped, so holding it gives a single KeyDown.
        if (ev.key.repeat) break;
        PlatformEvent e;
        e.type = ev.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
        // The name follows the player's keyboard layout, not the key's physical place. Keys that
        // SDL cannot name give an empty string and are dropped below.
        e.key = Lower(SDL_GetKeyName(ev.key.keysym.sym));
        if (e.key.empty()) break;
        out.push_back(std::move(e));
        break;
      }
      default: break;
    }
  }
}

void Platform::SwapBuffers() { SDL_GL_SwapWindow(state_->window); }

IVec2 Platform::DrawableSize() const { return state_->Drawable(); }

bool Platform::IsOffscreen() const { return state_->offscreen; }

DeviceFigures Platform::Device() const {
  DeviceFigures figures;
  figures.cpuCount = SDL_GetCPUCount();
  figures.memoryMegabytes = SDL_GetSystemRAM();
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // glGetString may return null, from which a std::string must not be built.
  figures.renderer = renderer ? renderer : "";
  const char* driver = SDL_GetCurrentVideoDriver();
  figures.videoDriver = driver ? driver : "";
  return figures;
}

bool Platform::SaveScreenshot(const std::string& path, std::string* error) const {
  IVec2 size = DrawableSize();
  if (size.x <= 0 || size.y <= 0) {
    SetError(error, "The window has no pixels to save");
    return false;
  }
  std::vector<uint8_t> pixels(size_t(size.x) * size_t(size.y) * 4);
  // Framebuffer 0 is the window's own. Call before SwapBuffers, since the back buffer is undefined
  // after a swap. The binding and the pack alignment are not restored, so later drawing into
  // another framebuffer must bind it again.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // On a little-endian machine this packed format lies in memory as R, G, B, A, the byte order
  // read from GL.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_ABGR8888);
  if (!surface) {
    SetError(error, fmt::format("Cannot save {}: {}", path, SDL_GetError()));
    return false;
  }
  // GL rows start at the bottom; a picture's at the top. The frame is opaque.
  size_t row = size_t(size.x) * 4;
  // At height 960, picture row 0 takes GL row 959. The target steps by `pitch`, which may be wider
  // than the row; the inner loop overwrites each alpha byte.
  for (int y = 0; y < size.y; ++y) {
    uint8_t* dst = static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch);
    std::memcpy(dst, pixels.data() + size_t(size.y - 1 - y) * row, row);
    for (size_t x = 3; x < row; x += 4) dst[x] = 255;
  }
  bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  if (!ok) SetError(error, fmt::format("Cannot save {}: {}", path, IMG_GetError()));
  SDL_FreeSurface(surface);
  return ok;
}

std::string SystemLanguage() {
  std::string result = "en";
  SDL_Locale* locales = SDL_GetPreferredLocales();
  // The first entry is the most preferred. "zh" with country "CN" gives "zh-CN"; without a country
  // the language stands alone. The text is copied before the list is freed.
  if (locales && locales[0].language) {
    result = locales[0].language;
    if (locales[0].country) result += std::string("-") + locales[0].country;
  }
  SDL_free(locales);
  return result;
}

}  // namespace engine
