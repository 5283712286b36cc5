#pragma once
// The canvas system: lays out, draws and hands pointers to every Canvas of one
// Application (app.Service<canvas::CanvasSystem>(), made by the first Canvas
// that is enabled).
//
// With the world's frame it takes this frame's pointer events from Input,
// lays out after the late steps, and draws over the 3D cameras (Graphics'
// overlay) when there is a renderer. A test without a runtime sets the
// viewport and feeds HandlePointer itself.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas/canvas.h"
#include "engine/platform/events.h"

namespace engine::canvas {

class CanvasSystem {
 public:
  explicit CanvasSystem(Application& app);
  ~CanvasSystem();
  CanvasSystem(const CanvasSystem&) = delete;
  CanvasSystem& operator=(const CanvasSystem&) = delete;

  // The window's size in pixels (Graphics' target size when there is one).
  void SetViewport(IVec2 pixels) { viewport_ = pixels; }
  IVec2 viewport() const { return viewport_; }
  // Canvas units per window pixel of a screen overlay's root, and its size.
  float Scale() const;
  Vec2 OverlaySize() const;

  // Places every element now (done once a frame; call after moving things
  // when a test wants hits or corners at once).
  void Layout();
  // The topmost raycast target under a window pixel, or null.
  GameObject* HitTest(Vec2 screen);
  bool IsPointerOverUi(Vec2 screen) { return HitTest(screen) != nullptr; }
  // Takes one pointer event, as the frame does for Input's events.
  void HandlePointer(const PlatformEvent& event);
  // Pixels a pointer moves before a press becomes a drag.
  float dragThreshold = 12;

  // Draws every canvas into `ui` (between its BeginFrame and EndFrame).
  void Draw(ui::UiRenderer& ui);
  // Draw calls of the last frame drawn through the system's own renderer.
  int LastDrawCalls() const;

  // An element by "Canvas/child/child": the first part names a canvas's object.
  GameObject* FindElement(std::string_view path) const;
  // Whether a pointer at a pixel would reach `element`: nothing outside it and
  // its parents is over it there.
  bool Reaches(const GameObject& element, Vec2 screen);

  // Elements laid out and graphics drawn in the last layout and draw.
  int laidOutCount() const { return laidOut_; }
  int drawnCount() const { return drawn_; }

 private:
  friend class Canvas;
  struct Hit {
    Graphic* graphic;
    RectTransform* rect;
    Rect clip;  // window pixels
    bool clipped;
    bool interactable;
    RectTransform* hole;  // pointers over it pass through
  };
  struct DrawStep {
    enum Kind { Element, PushClip, PopClip } kind;
    RectTransform* rect;
    float alpha;
  };
  struct Press {
    int pointer;
    Ref<GameObject> target;
    Vec2 pressPosition{0}, last{0};
    bool dragging = false;
  };
  struct WalkState;
  void Add(Canvas* canvas);
  void Remove(Canvas* canvas);
  void Order();  // fills order_
  void PlaceRoot(Canvas& canvas, RectTransform& root, ui::Affine2& screenFromRoot, bool& visible);
  void Walk(RectTransform& rt, const ui::Affine2& screenFromLocal, Vec2 size, WalkState state);
  void DrawElement(ui::UiRenderer& ui, RectTransform& rt, float alpha);
  GameObject* HandlerFor(GameObject* hit) const;
  Press* FindPress(int pointer);
  void DrawOverlay();
  ui::ImageId Picture(ui::UiRenderer& ui, const std::string& path);

  Application& app_;
  std::vector<Canvas*> canvases_;
  std::vector<Canvas*> order_;   // canvases_ in layout order, refilled each layout
  std::vector<Hit> hits_;        // in draw order
  std::vector<DrawStep> steps_;  // the last layout's drawing
  std::vector<Press> presses_;
  IVec2 viewport_{600, 960};
  int64_t laidOutFrame_ = -1;
  int laidOut_ = 0, drawn_ = 0;
  std::unique_ptr<ui::UiRenderer> renderer_;
  bool rendererFailed_ = false;
  std::map<std::string, ui::ImageId, std::less<>> pictures_;
  int overToken_ = 0;
  struct Owner;
  std::unique_ptr<Owner> owner_;
};

}  // namespace engine::canvas
