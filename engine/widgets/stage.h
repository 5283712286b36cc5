#pragma once
// The stage: the root of all windows, laid out for 1200 x 1920 and fitted to
// the screen; one per Application (app.Service<widgets::Stage>()).
//
//   auto& stage = app.Service<widgets::Stage>();
//   stage.AddPackage("Vellum/Samples");              // assets/Vellum/Samples/Samples.ui
//   auto* box = stage.MakeWindow<MyBox>();           // a Window subclass
//   box->SetContent(stage.Create("ui://Samples/MessageBox"));
//   box->Show();
//
// Each frame it takes the pointer events of Input (drag and up go to the
// widget pressed; a release on it is a click, which bubbles), ticks
// transitions and bar tweens on real time, draws over the 3D cameras
// (Graphics' overlay), and frees what was disposed. In a program without a
// runtime (tests) feed it with HandlePointer and Tick.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/events.h"
#include "engine/widgets/kinds.h"
#include "engine/widgets/window.h"

namespace engine {
class Application;
}

namespace engine::widgets {

class PackageSet;

struct StageSettings {
  std::string clickSound;    // a sound asset played on each button click; empty for none
  float clickVolume = 1;     // 0..1
  bool soundsOn = true;      // false: the stage's own sounds (the clicks) are not raised
  std::string defaultFont;   // family name texts draw in (read when the stage first draws)
  std::string tooltipItem;   // URL of the tooltip component; a plain plate when empty
  float dragThreshold = 16;  // stage units a finger moves before a press becomes a drag
};

class Stage {
 public:
  // Hooks into the application's world: input, real-time ticks, drawing, freeing.
  explicit Stage(Application& app);
  // A stage on its own (tools): nothing hooked, assets read from `assets`.
  explicit Stage(std::string assetsFolder);
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // --- Making widgets ----------------------------------------------------------
  template <class T>
  std::unique_ptr<T> Make(std::string name = {}) {
    auto made = std::make_unique<T>(*this);
    made->SetName(std::move(name));
    return made;
  }
  // Windows live until disposed; the stage holds their memory.
  template <class T, class... A>
  T* MakeWindow(A&&... args) {
    auto made = std::make_unique<T>(*this, std::forward<A>(args)...);
    T* raw = made.get();
    windows_.push_back(std::move(made));
    return raw;
  }

  // --- Packages ------------------------------------------------------------------
  // "Vellum/Samples" reads assets/Vellum/Samples/Samples.ui, and the packages it
  // uses first. The package is then known by its last part ("Samples"). Loading
  // one already loaded does nothing. False on a malformed file, with the error
  // naming file, line and field (also logged).
  bool AddPackage(std::string_view path, std::string* error = nullptr);
  // A package from text, as if read from `file` (tests and tools).
  bool AddPackageText(std::string name, std::string file, std::string_view text, std::string* error = nullptr);
  void RemovePackage(std::string_view name);
  bool HasPackage(std::string_view name) const;
  // A component of a loaded package; null (logged) when there is none.
  std::unique_ptr<Component> Create(std::string_view package, std::string_view component);
  // "ui://Package/Component".
  std::unique_ptr<Component> Create(std::string_view url);
  // An asset path for a picture URL ("ui://Package/item" or a plain asset path); empty when unknown.
  std::string PicturePath(std::string_view url) const;
  // The strings source: text written "@key" in a package takes its string from
  // here in components made from now on. A key it does not have stays as written.
  void SetStrings(std::function<std::optional<std::string>(std::string_view key)> strings);
  std::string Translate(std::string_view text) const;

  // --- The root and its layers ---------------------------------------------------
  // Windows' contents while shown, and any widget added here, in draw order.
  Component& root() { return *root_; }
  const std::vector<std::unique_ptr<Window>>& windows() const { return windows_; }
  // The first live window of that name, showing or not.
  Window* FindWindow(std::string_view name) const;
  // Showing windows, bottom to top.
  std::vector<Window*> ShowingWindows() const;
  // Over every window: drop-downs and the tooltip.
  Component& popups() { return *popups_; }

  StageSettings settings;
  // Raised for each click sound (the game plays it): sound asset, volume.
  Handlers<const std::string&, float> playSound;

  // --- Touches -----------------------------------------------------------------------
  // False: the whole UI ignores touches (while a panel switch runs).
  void SetTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
  bool touchEnabled() const { return touchEnabled_; }
  // The topmost widget at a point in window pixels (Y up), or null; the
  // modal wait and disabled touch count as UI.
  Widget* HitTestScreen(Vec2 pixel);
  Widget* HitTestStage(Vec2 stagePoint);
  // Whether a pointer at that pixel would land on the UI.
  bool IsPointerOverUi(Vec2 pixel);
  // The widget under the finger that went down last and is still down (or
  // lifted this frame); null over no UI.
  Widget* TouchedWidget() const { return touched_.Get(); }
  bool touching() const;
  // Takes one pointer event as the runtime would.
  void HandlePointer(const PlatformEvent& event);
  void HandleKey(std::string_view key);
  Widget* focus() const { return focus_.Get(); }
  void SetFocus(Widget* widget) { focus_ = widget; }

  // --- Screen ---------------------------------------------------------------------
  void SetViewport(IVec2 pixels);
  IVec2 viewport() const { return viewport_; }
  Vec2 ScreenToStage(Vec2 pixel) const;
  Vec2 StageToScreen(Vec2 stagePoint) const;

  // --- Modal wait, tooltip, drag agent ----------------------------------------------
  void ShowModalWait();
  void CloseModalWait();
  bool modalWaiting() const { return modalWait_; }
  void ShowTooltip(std::string text);
  void HideTooltip();
  Widget* tooltip() const { return tooltip_.Get(); }
  // Drags a picture of `iconUrl` under the finger; letting go over a widget
  // raises its onDrop with `data`. Ends any drag before.
  void StartDrag(Widget* source, std::string iconUrl, std::any data, int pointer);
  void StopDrag();
  bool dragging() const { return dragAgent_.IsAlive(); }
  Widget* dragAgent() const { return dragAgent_.Get(); }

  // --- Time ---------------------------------------------------------------------------
  // Real seconds: transitions, bar tweens, the modal wait's spin.
  void Tick(float realSeconds);
  void Track(Transition& transition);
  void Track(ProgressBar& bar);
  double realTime() const { return realTime_; }

  // --- Drawing and lifetime --------------------------------------------------------
  void Draw(UiRenderer& ui);
  // Draw calls of the last frame drawn through the stage's own renderer.
  int LastDrawCalls() const;
  // Memory of disposed widgets and windows waits here for the end of the frame.
  void Bury(std::unique_ptr<Object> dead);
  void FreeDisposed();
  // A picture's id in `ui`, loaded on first use; the solid id when unknown.
  // "camera://NAME" is what a camera draws into the picture target NAME
  // (CameraView::targetPicture), the solid id until it has drawn.
  ui::ImageId Picture(UiRenderer& ui, std::string_view url);
  static constexpr std::string_view kCameraScheme = "camera://";

  // Everything shown, one line each, indented: path, kind, text (the playtest dump).
  std::string Dump() const;
  // A widget by "Window/child/child" (a loose root widget's name may stand first).
  Widget* FindPath(std::string_view path) const;

 private:
  friend class Window;
  void HookInto(Application& app);
  void DrawOverlay();
  ui::ImageId CameraPicture(UiRenderer& ui, std::string_view url);
  void BringToFront(Window& window);
  Widget* PressTarget(Widget* hit) const;
  void Click(Widget* hit, const PointerInfo& pointer);

  std::string assets_;
  Application* app_ = nullptr;
  std::unique_ptr<PackageSet> packages_;
  std::function<std::optional<std::string>(std::string_view)> strings_;
  std::unique_ptr<Component> root_, popups_;
  std::vector<std::unique_ptr<Window>> windows_;
  std::vector<std::unique_ptr<Object>> graveyard_;
  std::vector<Ref<Transition>> transitions_;
  std::vector<Ref<Widget>> bars_;
  bool touchEnabled_ = true, modalWait_ = false;
  IVec2 viewport_{600, 960};
  double realTime_ = 0;
  struct Press {
    int pointer = 0;
    Ref<Widget> target;
    Vec2 at{0}, last{0};
    bool dragging = false, follow = false;
    Ref<Widget> scroller;
  };
  std::vector<Press> presses_;
  Ref<Widget> touched_;
  Ref<Widget> focus_;
  Ref<Widget> tooltip_;
  Ref<Widget> dragAgent_;
  int dragPointer_ = -1;
  Ref<Widget> dragSource_;
  std::any dragData_;
  std::unique_ptr<UiRenderer> renderer_;
  bool rendererFailed_ = false;
  std::map<std::string, ui::ImageId, std::less<>> pictures_;
  const UiRenderer* picturesOf_ = nullptr;
  int inputToken_ = 0;
};

}  // namespace engine::widgets
