/*
 * Implements the canvas components: their described fields, the layout arithmetic of rectangles,
 * and the behaviour of buttons and sliders. RectTransform is the hub: each canvas, graphic,
 * button, slider, mask and group puts a pointer to itself in a slot there when created and clears
 * it when destroyed. Sizes and positions are worked out by climbing from a rectangle to its root,
 * while screen queries go through a stored matrix. Canvases also join the CanvasSystem while they
 * are enabled.
 */
#include "engine/canvas/canvas.h"

#include <cmath>

#include "engine/canvas/canvas_system.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"

namespace engine {

// These specialisations sit in namespace engine, outside canvas, because a template must be
// specialised in a namespace that encloses it. They also have to come before any use that would
// instantiate the general template.
template <>
struct EnumNames<canvas::RenderMode> {
  static constexpr bool kDefined = true;
  static constexpr std::pair<canvas::RenderMode, std::string_view> kNames[] = {
      {canvas::RenderMode::ScreenOverlay, "ScreenOverlay"}, {canvas::RenderMode::WorldSpace, "WorldSpace"}};
};
template <>
struct EnumNames<canvas::ImageType> {
  static constexpr bool kDefined = true;
  static constexpr std::pair<canvas::ImageType, std::string_view> kNames[] = {{canvas::ImageType::Simple, "Simple"},
                                                                              {canvas::ImageType::Filled, "Filled"}};
};
template <>
struct EnumNames<ui::FillMethod> {
  static constexpr bool kDefined = true;
  // The text name of Radial360 is "Radial", not the enumerator's own name.
  static constexpr std::pair<ui::FillMethod, std::string_view> kNames[] = {{ui::FillMethod::Horizontal, "Horizontal"},
                                                                           {ui::FillMethod::Vertical, "Vertical"},
                                                                           {ui::FillMethod::Radial360, "Radial"}};
};
template <>
struct EnumNames<ui::HorizontalAlign> {
  static constexpr bool kDefined = true;
  static constexpr std::pair<ui::HorizontalAlign, std::string_view> kNames[] = {{ui::HorizontalAlign::Left, "Left"},
                                                                                {ui::HorizontalAlign::Center, "Center"},
                                                                                {ui::HorizontalAlign::Right, "Right"}};
};
template <>
struct EnumNames<ui::VerticalAlign> {
  static constexpr bool kDefined = true;
  static constexpr std::pair<ui::VerticalAlign, std::string_view> kNames[] = {
      {ui::VerticalAlign::Top, "Top"}, {ui::VerticalAlign::Middle, "Middle"}, {ui::VerticalAlign::Bottom, "Bottom"}};
};
template <>
struct EnumNames<canvas::SliderDirection> {
  static constexpr bool kDefined = true;
  static constexpr std::pair<canvas::SliderDirection, std::string_view> kNames[] = {
      {canvas::SliderDirection::LeftToRight, "LeftToRight"},
      {canvas::SliderDirection::RightToLeft, "RightToLeft"},
      {canvas::SliderDirection::BottomToTop, "BottomToTop"},
      {canvas::SliderDirection::TopToBottom, "TopToBottom"}};
};

namespace canvas {

namespace {

// Each part tells its element it is there, and that it has gone.
template <class T>
void Attach(T* part, T* RectTransform::*slot) {
  // Adds the RectTransform if it is missing, so parts may be created before it and in any order.
  RectTransform* rt = part->gameObject().template GetOrAddComponent<RectTransform>();
  // There is one slot of each kind, so a second part of the same kind on an object takes it over.
  rt->*slot = part;
}
template <class T>
void Detach(T* part, T* RectTransform::*slot) {
  // Clears the slot only if it still points to this part, so a part that was replaced does not
  // wipe out its successor. Plain GetComponent is used so that teardown does not add a
  // RectTransform.
  if (RectTransform* rt = part->gameObject().template GetComponent<RectTransform>(); rt && rt->*slot == part)
    rt->*slot = nullptr;
}

}  // namespace

// ---- canvas ------------------------------------------------------------------

void Canvas::Describe(Fields<Canvas>& f) {
  f.Base<Component>();
  f.Add("renderMode", &Canvas::renderMode);
  f.Add("sortOrder", &Canvas::sortOrder);
}

ENGINE_REGISTER_COMPONENT(Canvas, "Canvas");

// The slot follows creation and destruction, not enabling, so a disabled canvas still occupies it
// and still counts as a root in ParentRect.
void Canvas::OnCreate() { Attach(this, &RectTransform::canvas_); }
void Canvas::OnDestroy() { Detach(this, &RectTransform::canvas_); }

void Canvas::OnEnable() {
  // A world without an application has no service to join, so the canvas then goes unlisted.
  if (world().HasApp()) app().Service<CanvasSystem>().Add(this);
}

void Canvas::OnDisable() {
  if (!world().HasApp()) return;
  // Leaving must cope with there being no CanvasSystem, hence the lookup that is tested for null.
  if (auto* system = app().FindService<CanvasSystem>()) system->Remove(this);
}

// ---- rect transform ------------------------------------------------------------

void RectTransform::Describe(Fields<RectTransform>& f) {
  // Only the layout inputs are described. State such as lastLocal_ and screenFromLocal_ is left
  // out.
  f.Base<Component>();
  f.Add("anchorMin", &RectTransform::anchorMin);
  f.Add("anchorMax", &RectTransform::anchorMax);
  f.Add("pivot", &RectTransform::pivot);
  f.Add("anchoredPosition", &RectTransform::anchoredPosition);
  f.Add("sizeDelta", &RectTransform::sizeDelta);
}

ENGINE_REGISTER_COMPONENT(RectTransform, "RectTransform");

void RectTransform::OnCreate() { lastLocal_ = Vec2(transform().localPosition()); }

RectTransform* RectTransform::ParentRect() const {
  // A canvas is a root even when nested under another rectangle, so its anchors are not applied to
  // that outer one.
  if (canvas_) return nullptr;
  Transform* parent = transform().parent();
  // Only the direct parent is looked at: an object without a RectTransform in between breaks the
  // chain, and the rectangle below it becomes a root.
  return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::RootCanvas() const {
  // Climbs to the topmost rectangle and gives its canvas, which is null if that root has none.
  for (const RectTransform* r = this; r; r = r->ParentRect())
    if (!r->ParentRect()) return r->canvas_;
  return nullptr;
}

Vec2 RectTransform::Size() const {
  const RectTransform* parent = ParentRect();
  if (!parent) return sizeDelta;
  // The anchors take a share of the parent and sizeDelta is added to it. Anchors 0 to 1 in a
  // parent 200 wide with a sizeDelta of -20 give 180; equal anchors give sizeDelta alone. Each
  // call climbs to the root again, so it costs more in deep trees.
  return (anchorMax - anchorMin) * parent->Size() + sizeDelta;
}

Rect RectTransform::LocalRect() const {
  const Vec2 size = Size();
  // The pivot is the origin of local space: a 100 by 40 rectangle with pivot (0.5, 0.5) starts at
  // (-50, -20).
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::LocalPivotPosition() const {
  const RectTransform* parent = ParentRect();
  // A root has no parent box to be anchored in, so its place comes from the transform and
  // anchoredPosition is not used.
  if (!parent) return Vec2(transform().localPosition());
  const Rect p = parent->LocalRect();
  const Vec2 boxMin = p.Min() + p.Size() * anchorMin;
  const Vec2 boxMax = p.Min() + p.Size() * anchorMax;
  // The pivot picks the point within the anchor box that anchoredPosition is measured from. In a
  // parent 200 wide with a centred pivot, anchors 0.25 and 0.75 span -50 to 50; with pivot 0 and
  // an anchoredPosition of 10, x is -40.
  return boxMin + (boxMax - boxMin) * pivot + anchoredPosition;
}

// Relies on the stored matrix, so changed anchors do not show in screen queries until that matrix
// is set anew.
Vec2 RectTransform::LocalToScreen(Vec2 local) const { return ui::TransformPoint(screenFromLocal_, local); }

std::array<Vec2, 4> RectTransform::ScreenCorners() const {
  const Rect r = LaidOutRect();
  // The corners go round the edge: least x and y, greatest y, both greatest, then greatest x.
  // Neighbours in the array share a side.
  return {LocalToScreen(r.Min()), LocalToScreen({r.x, r.y + r.height}), LocalToScreen(r.Max()),
          LocalToScreen({r.x + r.width, r.y})};
}

Rect RectTransform::ScreenRect() const {
  const auto corners = ScreenCorners();
  // Gives the upright box around the corners. For a turned rectangle it is larger than the shape
  // itself: a square of side 100 turned by 45 degrees yields a box about 141 wide.
  Vec2 lo = corners[0], hi = corners[0];
  for (const Vec2& c : corners) {
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::ScreenToLocal(Vec2 screen, Vec2& local) const {
  const float det = glm::determinant(screenFromLocal_);
  // A flattened matrix, such as one with a scale of 0, has no inverse. In that case local is left
  // untouched, so callers must test the result before reading it.
  if (std::abs(det) < 1e-12f) return false;
  local = ui::TransformPoint(glm::inverse(screenFromLocal_), screen);
  return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  Vec2 local;
  // The test is made in local space, so it holds for turned rectangles, where ScreenRect would
  // take in too much. The && keeps local from being read when it was not set.
  return ScreenToLocal(screen, local) && LaidOutRect().Contains(local);
}

// ---- graphics ------------------------------------------------------------------

void Graphic::Describe(Fields<Graphic>& f) {
  f.Base<Component>();
  f.Add("color", &Graphic::color);
  f.Add("raycastTarget", &Graphic::raycastTarget);
}

// The slot is typed as Graphic, so an Image and a Label on one object compete for it and the last
// one created holds it.
void Graphic::OnCreate() { Attach(this, &RectTransform::graphic_); }
void Graphic::OnDestroy() { Detach(this, &RectTransform::graphic_); }

void Image::Describe(Fields<Image>& f) {
  // Naming Graphic as the base brings in color and raycastTarget along with the Component fields.
  f.Base<Graphic>();
  f.Add("sprite", &Image::sprite);
  f.Add("type", &Image::type);
  f.Add("fillMethod", &Image::fillMethod);
  f.Add("fillAmount", &Image::fillAmount);
  f.Add("fillReverse", &Image::fillReverse);
}

ENGINE_REGISTER_COMPONENT(Image, "Image");

void Label::Describe(Fields<Label>& f) {
  f.Base<Graphic>();
  f.Add("text", &Label::text);
  f.Add("fontSize", &Label::fontSize);
  f.Add("bold", &Label::bold);
  f.Add("align", &Label::align);
  f.Add("verticalAlign", &Label::verticalAlign);
  f.Add("wrap", &Label::wrap);
  f.Add("outlineWidth", &Label::outlineWidth);
  f.Add("outlineColor", &Label::outlineColor);
}

ENGINE_REGISTER_COMPONENT(Label, "Label");

// ---- button ----------------------------------------------------------------------

void Button::Describe(Fields<Button>& f) {
  f.Base<Component>();
  f.Add("interactable", &Button::interactable);
  f.Add("targetGraphic", &Button::targetGraphic);
  f.Add("normalColor", &Button::normalColor);
  f.Add("pressedColor", &Button::pressedColor);
  f.Add("disabledColor", &Button::disabledColor);
  f.Add("pressedScale", &Button::pressedScale);
  f.Add("clickTarget", &Button::clickTarget);
  f.Add("clickMessage", &Button::clickMessage);
}

ENGINE_REGISTER_COMPONENT(Button, "Button");

void Button::OnCreate() { Attach(this, &RectTransform::button_); }
void Button::OnDestroy() { Detach(this, &RectTransform::button_); }

// A press on a button that is not interactable does not mark it as pressed.
void Button::OnPointerDown(const PointerEvent&) { pressed_ = interactable; }

// Cleared without looking at interactable, so a button switched off while held does not stay
// pressed.
void Button::OnPointerUp(const PointerEvent&) { pressed_ = false; }

void Button::OnPointerClick(const PointerEvent&) {
  // Tested again here, since the button may have been switched off between press and click.
  if (!interactable || !IsActiveAndEnabled()) return;
  // Listeners run before the message is sent. clickTarget and clickMessage are read afterwards, so
  // changes a listener makes to them apply to this same click.
  onClick.Raise();
  if (clickMessage.empty()) return;
  // With no clickTarget set, the message goes to the button's own object.
  GameObject* target = clickTarget ? clickTarget.Get() : &gameObject();
  target->SendMessage(clickMessage);
}

// ---- slider ----------------------------------------------------------------------

void Slider::Describe(Fields<Slider>& f) {
  f.Base<Component>();
  f.Add("minValue", &Slider::minValue);
  f.Add("maxValue", &Slider::maxValue);
  f.Add("value", &Slider::value);
  f.Add("wholeNumbers", &Slider::wholeNumbers);
  f.Add("direction", &Slider::direction);
  f.Add("fillRect", &Slider::fillRect);
  f.Add("handleRect", &Slider::handleRect);
}

ENGINE_REGISTER_COMPONENT(Slider, "Slider");

void Slider::OnCreate() { Attach(this, &RectTransform::slider_); }
void Slider::OnDestroy() { Detach(this, &RectTransform::slider_); }

void Slider::SetValue(float v) {
  // The ends may be given in reverse, such as 10 to 0; they are sorted because std::clamp is
  // undefined when the low bound exceeds the high one.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  value = wholeNumbers ? std::round(v) : v;
}

float Slider::NormalizedValue() const {
  // An empty range would divide by zero, so it counts as 0.
  if (maxValue == minValue) return 0;
  // The signs cancel in a reversed range: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
  // The clamp is needed because value is also a described field and may not have passed through
  // SetValue.
  return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

// ---- mask and group ----------------------------------------------------------------

void Mask::Describe(Fields<Mask>& f) {
  f.Base<Component>();
  f.Add("showGraphic", &Mask::showGraphic);
  f.Add("hole", &Mask::hole);
}

ENGINE_REGISTER_COMPONENT(Mask, "Mask");

void Mask::OnCreate() { Attach(this, &RectTransform::mask_); }
void Mask::OnDestroy() { Detach(this, &RectTransform::mask_); }

void CanvasGroup::Describe(Fields<CanvasGroup>& f) {
  f.Base<Component>();
  f.Add("alpha", &CanvasGroup::alpha);
  f.Add("interactable", &CanvasGroup::interactable);
  f.Add("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

ENGINE_REGISTER_COMPONENT(CanvasGroup, "CanvasGroup");

// Like the other parts, a group stays in its slot while disabled, so finding it there does not
// mean it is enabled.
void CanvasGroup::OnCreate() { Attach(this, &RectTransform::group_); }
void CanvasGroup::OnDestroy() { Detach(this, &RectTransform::group_); }

}  // namespace canvas
}  // namespace engine
