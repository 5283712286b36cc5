#pragma once
// The canvas: the battle screen and signs in the world, made of scene objects.
//
//   object Hud
//     component Canvas                 # a screen overlay, laid out for 1200 x 1920
//       sortOrder 10
//     child Health
//       component RectTransform
//         anchorMin 0 1                # top-left corner of the parent
//         anchorMax 0 1
//         pivot 0 1
//         anchoredPosition 40 -40      # canvas units from the anchor
//         sizeDelta 420 36
//       component Image
//         color #2BD46B
//         type Filled
//         fillMethod Horizontal
//         fillAmount 0.75
//
// Every element is an object with a RectTransform below an object with a
// Canvas; its look is an Image or a Label, and Button, Slider, Mask and
// CanvasGroup add behaviour. All their properties are plain fields, so
// templates, pools, tweens and animators drive them.
//
// Y is up. A screen overlay's root covers the whole window: it is scaled so
// that the 1200 x 1920 layout fits (as the UI renderer fits it) and grows
// along the other axis, so anchored edges stay on the window's edges at any
// aspect ratio. Below the root, an element's world position (its Transform's)
// is in window pixels and its anchored position in canvas units. Writing the
// Transform's local position moves the anchored position to match (placing a
// head bar at a projected pixel works); otherwise the anchored fields decide
// and the local position follows them at each layout. Local rotation about Z
// and local scale turn and grow an element about its pivot.
//
// A world-space canvas is placed in the 3D world by its Transform: its root's
// size is in canvas units, its Transform's scale says metres per unit, and it
// is drawn upright, facing the screen, at the main camera's projection of its
// pivot, under every screen overlay.
//
// Drawing is in hierarchy order (parents first, siblings in order); canvases by
// render mode, then sort order, then creation. Pointers hit the topmost
// raycast target in reverse draw order; drag and up go to the element pressed.
// Pointer handling runs on real frames, so buttons work at time scale 0.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/event.h"
#include "engine/render/ui/ui_renderer.h"
#include "engine/scene/component.h"

namespace engine {
class Application;
class GameObject;
}  // namespace engine

namespace engine::canvas {

using ui::Rect;

class Button;
class CanvasGroup;
class CanvasSystem;
class Graphic;
class Mask;
class RectTransform;
class Slider;

enum class RenderMode { ScreenOverlay, WorldSpace };

class Canvas : public Component {
 public:
  static void Describe(Fields<Canvas>& f);
  RenderMode renderMode = RenderMode::ScreenOverlay;
  int sortOrder = 0;  // higher draws later, over lower

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

// An element's rectangle in its parent's.
class RectTransform : public Component {
 public:
  static void Describe(Fields<RectTransform>& f);
  // Fractions of the parent's rectangle that the element's corners hang on;
  // apart, the element stretches with its parent.
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  // The point of the element (fractions of its size) that is placed, and that
  // it turns and grows about.
  Vec2 pivot{0.5f};
  // The pivot's offset from its anchors' reference point, in canvas units.
  Vec2 anchoredPosition{0};
  // The size beyond the anchors' span: the size itself when the anchors meet.
  Vec2 sizeDelta{100};

  // Size in canvas units (from the parent's, as laid out now).
  Vec2 Size() const;
  // The element's rectangle in its own units, the pivot at the origin.
  Rect LocalRect() const;
  // Where the pivot sits in the parent's own units.
  Vec2 LocalPivotPosition() const;
  // The parent element, or null at a canvas root.
  RectTransform* ParentRect() const;
  Canvas* RootCanvas() const;

  // From the last layout: the element's corners in window pixels (bottom-left,
  // top-left, top-right, bottom-right) and their bounding box.
  std::array<Vec2, 4> ScreenCorners() const;
  Rect ScreenRect() const;
  // A window pixel in the element's own units; false when it cannot be had
  // (a collapsed element).
  bool ScreenToLocal(Vec2 screen, Vec2& local) const;
  Vec2 LocalToScreen(Vec2 local) const;
  bool ContainsScreenPoint(Vec2 screen) const;

  void OnCreate() override;

 private:
  friend class CanvasSystem;
  friend class Canvas;
  friend class Graphic;
  friend class Button;
  friend class Slider;
  friend class Mask;
  friend class CanvasGroup;
  // The element's parts, kept here as they come and go, so that a layout of
  // hundreds of elements looks nothing up.
  Canvas* canvas_ = nullptr;
  Graphic* graphic_ = nullptr;
  Button* button_ = nullptr;
  Slider* slider_ = nullptr;
  Mask* mask_ = nullptr;
  CanvasGroup* group_ = nullptr;
  Rect LaidOutRect() const { return {-pivot.x * size_.x, -pivot.y * size_.y, size_.x, size_.y}; }
  ui::Affine2 screenFromLocal_{1};
  Vec2 size_{0};       // as laid out last
  Vec2 lastLocal_{0};  // the local position layout wrote last
};

// Something drawn in an element's rectangle.
class Graphic : public Component {
 public:
  static void Describe(Fields<Graphic>& f);
  Color color = Color::White();
  bool raycastTarget = true;  // pointers stop here

  // The button tint applied last layout (white without a button).
  Color tint() const { return tint_; }

  // Subclasses that override these call them first.
  void OnCreate() override;
  void OnDestroy() override;

 protected:
  friend class CanvasSystem;
  Graphic() = default;
  Color tint_ = Color::White();
};

enum class ImageType { Simple, Filled };

class Image : public Graphic {
 public:
  static void Describe(Fields<Image>& f);
  std::string sprite;  // an SVG or PNG asset path; empty fills the rectangle with the colour
  ImageType type = ImageType::Simple;
  ui::FillMethod fillMethod = ui::FillMethod::Horizontal;
  float fillAmount = 1;      // 0..1, for Filled
  bool fillReverse = false;  // from the right, the top, or anticlockwise
};

class Label : public Graphic {
 public:
  static void Describe(Fields<Label>& f);
  Label() { raycastTarget = false; }
  std::string text;
  float fontSize = 36;  // canvas units
  bool bold = false;
  ui::HorizontalAlign align = ui::HorizontalAlign::Center;
  ui::VerticalAlign verticalAlign = ui::VerticalAlign::Middle;
  bool wrap = false;
  float outlineWidth = 0;
  Color outlineColor = Color::Black();
  // Moves or recolours each glyph's quad as it is drawn (animated hit
  // numbers). Set from code; not copied with the object.
  ui::GlyphHook vertexHook;

 private:
  friend class CanvasSystem;
  ui::TextLayout layout_;
  std::string layoutKey_;
};

// The six pointer calls, for components on a canvas element. A pointer hits
// the topmost raycast target; the first object at or above it that carries a
// handler gets every call of that press, wherever the pointer goes.
struct PointerEvent {
  int pointer = 0;
  Vec2 position{0};       // window pixels, Y up
  Vec2 delta{0};          // since the last event of this pointer
  Vec2 pressPosition{0};  // where it went down
  bool dragging = false;
  GameObject* pressed = nullptr;  // the object that took the press
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  // Released over the object pressed (or a child of it).
  virtual void OnPointerClick(const PointerEvent&) {}
  // Once the pointer has moved the drag threshold from where it went down.
  virtual void OnBeginDrag(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnEndDrag(const PointerEvent&) {}
};

// A tap target with a pressed look: while pressed it tints its graphic (the
// one on its object unless given) and draws its element smaller.
class Button : public Component, public PointerHandler {
 public:
  static void Describe(Fields<Button>& f);
  bool interactable = true;
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.5f, 0.5f, 0.5f, 0.6f};
  float pressedScale = 0.94f;
  // A method called by name on an object when clicked (a template's binding).
  Ref<GameObject> clickTarget;
  std::string clickMessage;

  Event<> onClick;
  bool pressed() const { return pressed_; }

  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&) override;
  void OnPointerClick(const PointerEvent&) override;
  void OnCreate() override;
  void OnDisable() override { pressed_ = false; }
  void OnDestroy() override;

 private:
  bool pressed_ = false;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value shown as the length of a fill and the place of a handle, which
// follow it at each layout: the fill's far anchor and the handle's anchors sit
// at the value's fraction along the direction.
class Slider : public Component {
 public:
  static void Describe(Fields<Slider>& f);
  float minValue = 0;
  float maxValue = 1;
  float value = 0;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;

  // Clamps to the range (and rounds for whole numbers).
  void SetValue(float v);
  // 0..1 along the range.
  float NormalizedValue() const;

  void OnCreate() override;
  void OnDestroy() override;
};

// Cuts its children, and what they take of pointers, to its rectangle. With a
// hole it cuts nothing: the image on its object then covers everything but the
// hole's rectangle, and pointers over the hole pass through to what is under it
// (a guide that leaves one button to press).
class Mask : public Component {
 public:
  static void Describe(Fields<Mask>& f);
  bool showGraphic = true;  // draw the image on the mask's own object
  Ref<RectTransform> hole;

  void OnCreate() override;
  void OnDestroy() override;
};

// Fades its element and children together and switches their pointers.
class CanvasGroup : public Component {
 public:
  static void Describe(Fields<CanvasGroup>& f);
  float alpha = 1;
  bool interactable = true;    // buttons and handlers below take pointers
  bool blocksRaycasts = true;  // false: pointers go through everything below

  void OnCreate() override;
  void OnDestroy() override;
};

}  // namespace engine::canvas
