/*
 * Lays out the canvases into window pixels, sends pointers to their elements and draws them.
 * Layout places each canvas root and Walk goes down its elements once, leaving two lists in
 * hierarchy order: the hits, which HitTest reads backwards so that the topmost wins, and the draw
 * steps, which Draw plays forwards. Both hold plain pointers to elements, so they are rebuilt
 * whole rather than patched. The frame number stored by Layout tells pointer code whether the hits
 * are current; adding or removing a canvas resets it. Presses outlive a layout and refer to their
 * targets through Ref, since handlers may destroy objects.
 */
#include "engine/canvas/canvas_system.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/base/log.h"
#include "engine/canvas/pointer_over_ui.h"
#include "engine/graphics/graphics.h"
#include "engine/runtime/input.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"

namespace engine::canvas {

namespace {

// Layout runs after the late steps, when head bars and numbers have been placed.
constexpr int kLayoutHookOrder = 1000;
// Pointers are taken after Input has read the frame's events.
constexpr int kPointerHookOrder = 10;

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Rectangles that miss each other give zero size, not a negative one: x 0..10 with x 20..30 has lo
// 20 and hi 10, so the width is 0.
Rect Intersect(const Rect& a, const Rect& b) {
  const Vec2 lo = glm::max(a.Min(), b.Min());
  const Vec2 hi = glm::min(a.Max(), b.Max());
  return {lo.x, lo.y, std::max(0.0f, hi.x - lo.x), std::max(0.0f, hi.y - lo.y)};
}

// Edges count, so a rectangle of zero width lying on the window's border still overlaps it.
bool Overlaps(const Rect& a, const Rect& b) {
  return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

// Maps the element's units to its parent's. The rightmost factor acts first: scale, then turn,
// then move, which keeps the pivot (the element's origin) at the given position.
ui::Affine2 LocalAffine(const Transform& t, Vec2 position) {
  ui::Affine2 m = ui::Translate2(position);
  const Quat q = t.localRotation();
  if (q != Quat(1, 0, 0, 0)) m = m * ui::Rotate2(math::EulerAngles(q).z);
  const Vec3 s = t.localScale();
  if (s.x != 1 || s.y != 1) m = m * ui::Scale2({s.x, s.y});
  return m;
}

// A disabled part is treated as if it were absent. Whether the object is active is not asked here,
// because Layout and Walk skip inactive objects before they get to its parts.
bool Usable(const Component* c) { return c && c->enabled(); }

}  // namespace

// An empty object whose address is the key under which the hooks are registered and later removed.
struct CanvasSystem::Owner : Object {};

// What the parents hand down in a layout walk.
struct CanvasSystem::WalkState {
  // The state goes down by value, so what an element changes reaches its descendants but not its
  // siblings.
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  // In window pixels, and meaningful only while clipped is true.
  Rect clip{};
  bool clipped = false;
};

CanvasSystem::CanvasSystem(Application& app) : app_(app), owner_(std::make_unique<Owner>()) {
  World& world = app.world();
  world.AddHook(
      Phase::Input, owner_.get(),
      [this] {
        // Looked up on each run, so the hook does nothing while there is no Input service.
        Input* input = app_.FindService<Input>();
        if (!input) return;
        for (const PlatformEvent& e : input->pointerEvents()) HandlePointer(e);
      },
      kPointerHookOrder);
  world.AddHook(
      Phase::Cameras, owner_.get(), [this] { Layout(); }, kLayoutHookOrder);
  // Under the windows, whichever of the two came first.
  if (Graphics* graphics = app.FindService<Graphics>())
    graphics->sceneOverlay.Add(owner_.get(), [this] { DrawOverlay(); });
  overToken_ = app.Service<PointerOverUi>().Join([this](Vec2 pixel) { return IsPointerOverUi(pixel); });
}

// The hooks and the pointer query capture this, so they are withdrawn before the members go.
CanvasSystem::~CanvasSystem() {
  app_.world().RemoveHooks(owner_.get());
  if (auto* over = app_.FindService<PointerOverUi>()) over->Leave(overToken_);
}

void CanvasSystem::Add(Canvas* canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
  // No frame has this number, so the next pointer query lays out again and sees the new canvas.
  laidOutFrame_ = -1;
}

void CanvasSystem::Remove(Canvas* canvas) {
  std::erase(canvases_, canvas);
  // The hits may point at elements of the canvas being removed. Those of the other canvases come
  // back with the next layout.
  hits_.clear();
  laidOutFrame_ = -1;
}

float CanvasSystem::Scale() const { return ui::ViewportFit::For(viewport_).scale; }

// The window in canvas units: at a scale of 0.5, a window of 600 x 1200 pixels is 1200 x 2400
// units.
Vec2 CanvasSystem::OverlaySize() const { return Vec2(viewport_) / Scale(); }

void CanvasSystem::Order() {
  // Sorted in a copy at each layout, so a changed sortOrder or renderMode needs no notice, and
  // canvases_ keeps the order of adding that FindElement searches in.
  order_.assign(canvases_.begin(), canvases_.end());
  // Signs in the world lie under the screen; then sort order, then creation, which
  // breaks every tie, so a plain sort gives the one order.
  std::sort(order_.begin(), order_.end(), [](const Canvas* a, const Canvas* b) {
    const bool aWorld = a->renderMode == RenderMode::WorldSpace, bWorld = b->renderMode == RenderMode::WorldSpace;
    if (aWorld != bWorld) return aWorld;
    if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
    return a->gameObject().serial() < b->gameObject().serial();
  });
}

// ---- layout ------------------------------------------------------------------

void CanvasSystem::PlaceRoot(Canvas& canvas, RectTransform& root, ui::Affine2& screenFromRoot, bool& visible) {
  visible = true;
  Transform& t = canvas.transform();
  if (canvas.renderMode == RenderMode::ScreenOverlay) {
    const float scale = Scale();
    // An overlay root's sizeDelta is overwritten at each layout; a value from a template does not
    // last.
    root.sizeDelta = OverlaySize();
    // With pivot 0.5 in a 600 x 1200 window at scale 0.5, the pivot lands on pixel (300, 600). The
    // root's left edge is at -600 units, so it falls on 300 - 600 * 0.5 = 0, the window's edge.
    const Vec2 at = root.pivot * Vec2(viewport_);
    screenFromRoot = ui::Translate2(at) * ui::Scale2(Vec2(scale));
    // The root's own pose says the same, so that children's world positions are pixels.
    if (Vec2(t.position()) != at || t.position().z != 0) t.SetPosition(Vec3(at, 0));
    // Compared before writing, so a settled root's Transform is left alone.
    if (t.localScale() != Vec3(scale)) t.SetLocalScale(Vec3(scale));
    if (t.rotation() != Quat(1, 0, 0, 0)) t.SetRotation(Quat(1, 0, 0, 0));
    return;
  }
  // World space: upright at the camera's projection of the pivot, as large as
  // a metre there looks.
  Graphics* graphics = app_.FindService<Graphics>();
  CameraView* camera = graphics ? graphics->MainCamera() : nullptr;
  if (!camera) {
    visible = false;
    return;
  }
  const Vec3 at = t.position();
  const Vec3 p = camera->WorldToScreen(at);
  // A second point, one step to the camera's right, is projected to measure how large a metre
  // looks at this depth.
  const Vec3 q = camera->WorldToScreen(at + camera->transform().right());
  // A depth of zero or less has no usable projection; if either point has one, the canvas is
  // hidden for this layout.
  if (p.z <= 0 || q.z <= 0) {
    visible = false;
    return;
  }
  // If the two points land 80 pixels apart and the Transform's scale is 0.01, one canvas unit is
  // 0.8 pixels. Only the x scale is read, so it serves both axes.
  const float pixelsPerMetre = glm::length(Vec2(q) - Vec2(p));
  screenFromRoot = ui::Translate2(Vec2(p)) * ui::Scale2(Vec2(pixelsPerMetre * t.lossyScale().x));
}

void CanvasSystem::Layout() {
  // Without Graphics the last known size stays in use.
  if (Graphics* graphics = app_.FindService<Graphics>()) viewport_ = graphics->targetSize();
  hits_.clear();
  steps_.clear();
  laidOut_ = 0;
  // The order must be settled before the walk, since the hits and steps are appended canvas by
  // canvas.
  Order();
  for (Canvas* canvas : order_) {
    if (!canvas->IsActiveAndEnabled()) continue;
    RectTransform* root = canvas->gameObject().GetComponent<RectTransform>();
    if (!root) continue;
    ui::Affine2 screenFromRoot{1};
    bool visible = false;
    PlaceRoot(*canvas, *root, screenFromRoot, visible);
    if (!visible) {
      // Not on screen: nothing of it is hit, and its corners collapse.
      root->screenFromLocal_ = ui::Scale2(Vec2(0));
      continue;
    }
    // A root has no parent rectangle to hang on, so its anchors are not read and sizeDelta is its
    // whole size.
    Walk(*root, screenFromRoot, root->sizeDelta, WalkState{});
  }
  laidOutFrame_ = app_.world().clock().frame;
}

// The parent has already worked out the matrix and size. Group, button and slider are handled
// before the graphic and the children, because they change the alpha, matrix, tint and anchors
// used further down.
void CanvasSystem::Walk(RectTransform& rt, const ui::Affine2& screenFromLocal, Vec2 size, WalkState state) {
  ++laidOut_;
  rt.screenFromLocal_ = screenFromLocal;
  rt.size_ = size;

  if (Usable(rt.group_)) {
    // Alphas multiply (0.5 inside 0.5 gives 0.25), while the switches can only be turned off on
    // the way down: an inner group cannot restore what an outer one disabled.
    state.alpha *= rt.group_->alpha;
    state.interactable = state.interactable && rt.group_->interactable;
    state.blocksRaycasts = state.blocksRaycasts && rt.group_->blocksRaycasts;
  }
  Graphic* graphic = rt.graphic_;
  if (Button* button = rt.button_; Usable(button)) {
    const bool live = button->interactable && state.interactable;
    // A button that stops being interactable in mid-press shows its disabled colour at full size,
    // even though pressed() is still true.
    const bool pressed = live && button->pressed();
    // Scales the matrix and not the Transform. The children are placed through this matrix and
    // shrink along, and the object's own scale stays free for tweens.
    if (pressed) rt.screenFromLocal_ = rt.screenFromLocal_ * ui::Scale2(Vec2(button->pressedScale));
    // The tint is kept apart from the graphic's own colour and multiplied in when drawing, so
    // neither overwrites the other.
    Graphic* target = button->targetGraphic ? button->targetGraphic.Get() : graphic;
    if (target) target->tint_ = !live ? button->disabledColor : pressed ? button->pressedColor : button->normalColor;
  }
  if (Slider* slider = rt.slider_; Usable(slider)) {
    const float t = slider->NormalizedValue();
    const bool horizontal =
        slider->direction == SliderDirection::LeftToRight || slider->direction == SliderDirection::RightToLeft;
    const bool reversed =
        slider->direction == SliderDirection::RightToLeft || slider->direction == SliderDirection::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    if (RectTransform* fill = slider->fillRect.Get()) {
      // At a quarter of the range the fill spans 0..0.25, or 0.75..1 when reversed. The anchors on
      // the other axis are left as they were set.
      fill->anchorMin[axis] = reversed ? 1 - t : 0;
      fill->anchorMax[axis] = reversed ? 1 : t;
    }
    if (RectTransform* handle = slider->handleRect.Get()) {
      handle->anchorMin[axis] = handle->anchorMax[axis] = reversed ? 1 - t : t;
    }
  }
  Mask* mask = Usable(rt.mask_) ? rt.mask_ : nullptr;
  RectTransform* hole = mask ? mask->hole.Get() : nullptr;
  if (Usable(graphic)) {
    // Recorded whatever the alpha, showGraphic or place on screen, so an invisible graphic still
    // stops pointers. The clip is the one handed down; the element's own mask cuts only its
    // children.
    if (graphic->raycastTarget && state.blocksRaycasts)
      hits_.push_back({graphic, &rt, state.clip, state.clipped, state.interactable, hole});
    // Parked far off (pooled numbers and bars) or faded out: nothing to send.
    const bool shown = state.alpha > 0 && !(mask && !mask->showGraphic) &&
                       Overlaps(rt.ScreenRect(), {0, 0, float(viewport_.x), float(viewport_.y)});
    if (shown) steps_.push_back({DrawStep::Element, &rt, state.alpha});
  }
  // A hole that is set turns cutting off even while its object is inactive; the image is then
  // drawn whole.
  const bool clips = mask && !hole;
  if (clips) {
    // The bounding box in window pixels, narrowed by each outer mask.
    const Rect own = rt.ScreenRect();
    state.clip = state.clipped ? Intersect(state.clip, own) : own;
    state.clipped = true;
    // Pushed even when the mask is off screen, so that it pairs with the PopClip after the
    // children.
    steps_.push_back({DrawStep::PushClip, &rt, state.alpha});
  }

  const Rect parentRect = rt.LaidOutRect();
  for (Transform* childTransform : rt.transform().children()) {
    GameObject& child = childTransform->gameObject();
    if (!child.activeInHierarchy()) continue;
    auto* c = child.GetComponent<RectTransform>();
    // A child with its own Canvas is placed as a root by Layout, so walking it here would list it
    // twice. A child without a RectTransform is skipped with everything below it.
    if (!c || c->canvas_) continue;
    // Where the anchors put the pivot, unless someone moved the Transform
    // since the last layout: then that move sets the anchored position.
    const Vec2 boxMin = parentRect.Min() + parentRect.Size() * c->anchorMin;
    const Vec2 boxMax = parentRect.Min() + parentRect.Size() * c->anchorMax;
    // For the Health example under a centred 1200 x 1920 root, the parent's rectangle starts at
    // (-600, -960) and both anchors meet at (-600, 960). The anchored position (40, -40) then puts
    // the pivot at (-560, 920).
    const Vec2 reference = boxMin + (boxMax - boxMin) * c->pivot;
    const Vec3 local = childTransform->localPosition();
    // If code moves the Transform to (100, 50) while the reference is (-600, 960), the anchored
    // position becomes (700, -910), which places it at (100, 50) again. When both were changed,
    // the Transform wins.
    if (Vec2(local) != c->lastLocal_) c->anchoredPosition = Vec2(local) - reference;
    const Vec2 placed = reference + c->anchoredPosition;
    if (Vec2(local) != placed) childTransform->SetLocalPosition(Vec3(placed, local.z));
    // Without this the next layout would take its own write for a move by someone else and stop
    // following the anchors.
    c->lastLocal_ = placed;
    // The size is the anchors' span plus sizeDelta: stretched over 1200 units with a sizeDelta of
    // -80, the element is 1120 wide.
    Walk(*c, rt.screenFromLocal_ * LocalAffine(*childTransform, placed), boxMax - boxMin + c->sizeDelta, state);
  }
  if (clips) steps_.push_back({DrawStep::PopClip, &rt, state.alpha});
}

// ---- pointers ------------------------------------------------------------------

GameObject* CanvasSystem::HitTest(Vec2 screen) {
  if (laidOutFrame_ != app_.world().clock().frame) Layout();
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
    if (it->clipped && !it->clip.Contains(screen)) continue;
    if (!it->rect->ContainsScreenPoint(screen)) continue;
    // Over an active hole the search goes on to what lies beneath; an inactive hole lets nothing
    // through.
    if (it->hole && it->hole->gameObject().activeInHierarchy() && it->hole->ContainsScreenPoint(screen)) continue;
    // Returned whether or not it is interactable or has a handler, so a disabled element still
    // covers what is under it.
    return &it->graphic->gameObject();
  }
  return nullptr;
}

GameObject* CanvasSystem::HandlerFor(GameObject* hit) const {
  for (GameObject* o = hit; o;) {
    // Disabled handlers are passed over, and the search goes on to the parent.
    for (const auto& c : o->components())
      if (dynamic_cast<PointerHandler*>(c.get()) && c->IsActiveAndEnabled()) return o;
    // Tested after the canvas object's own handlers: they may take the press, but it does not
    // climb out of a nested canvas into the outer one.
    if (o->GetComponent<Canvas>()) return nullptr;
    Transform* parent = o->transform().parent();
    o = parent ? &parent->gameObject() : nullptr;
  }
  return nullptr;
}

// The result points into presses_ and is good only until that list changes.
CanvasSystem::Press* CanvasSystem::FindPress(int pointer) {
  for (Press& p : presses_)
    if (p.pointer == pointer) return &p;
  return nullptr;
}

namespace {

// Calls every enabled handler on the object, not just the first. The list is fixed beforehand: a
// handler added during the event misses it, and one destroyed or disabled by an earlier handler is
// skipped.
template <class F>
void Deliver(GameObject* target, F&& call) {
  if (!target) return;
  // Handlers may add or remove components as they run.
  std::vector<Ref<Component>> handlers;
  for (const auto& c : target->components())
    if (dynamic_cast<PointerHandler*>(c.get())) handlers.emplace_back(c.get());
  for (Ref<Component>& ref : handlers) {
    Component* c = ref.Get();
    if (c && c->IsActiveAndEnabled()) call(*dynamic_cast<PointerHandler*>(c));
  }
}

bool IsSelfOrChild(const GameObject* object, const GameObject* ancestor) {
  for (const GameObject* o = object; o;) {
    if (o == ancestor) return true;
    Transform* parent = o->transform().parent();
    o = parent ? &parent->gameObject() : nullptr;
  }
  return false;
}

}  // namespace

void CanvasSystem::HandlePointer(const PlatformEvent& event) {
  if (laidOutFrame_ != app_.world().clock().frame) Layout();
  PointerEvent e;
  e.pointer = event.pointer;
  e.position = event.position;
  switch (event.type) {
    case EventType::PointerDown: {
      // A pointer has at most one press; a second down replaces the first without an up being
      // sent.
      std::erase_if(presses_, [&](const Press& p) { return p.pointer == event.pointer; });
      GameObject* hit = HitTest(event.position);
      if (!hit) return;
      const Hit* entry = nullptr;
      // HitTest gives only the object, so its entry is found again to learn whether its groups let
      // it be used.
      for (const Hit& h : hits_)
        if (&h.graphic->gameObject() == hit) entry = &h;
      GameObject* target = entry && entry->interactable ? HandlerFor(hit) : nullptr;
      // Stored even without a target, so the rest of this press is matched and goes to nobody. A
      // down that hits nothing stores no press at all.
      presses_.push_back({event.pointer, Ref<GameObject>(target), event.position, event.position, false});
      e.pressPosition = event.position;
      e.pressed = target;
      Deliver(target, [&](PointerHandler& h) { h.OnPointerDown(e); });
      return;
    }
    case EventType::PointerMove: {
      Press* press = FindPress(event.pointer);
      // Moves without a press are dropped; there is no hover.
      if (!press) return;
      e.delta = event.position - press->last;
      e.pressPosition = press->pressPosition;
      press->last = event.position;
      GameObject* target = press->target.Get();
      e.pressed = target;
      // With a threshold of 10, a press at (100, 100) starts dragging on reaching (106, 108),
      // exactly 10 away. That same event then also sends OnDrag.
      if (!press->dragging && glm::length(event.position - press->pressPosition) >= dragThreshold) {
        press->dragging = true;
        e.dragging = true;
        Deliver(target, [&](PointerHandler& h) { h.OnBeginDrag(e); });
      }
      e.dragging = press->dragging;
      if (press->dragging) Deliver(target, [&](PointerHandler& h) { h.OnDrag(e); });
      return;
    }
    case EventType::PointerUp: {
      Press* press = FindPress(event.pointer);
      if (!press) return;
      // Copied, because the entry is erased before the handlers run.
      const Press done = *press;
      std::erase_if(presses_, [&](const Press& p) { return p.pointer == event.pointer; });
      GameObject* target = done.target.Get();
      e.delta = event.position - done.last;
      e.pressPosition = done.pressPosition;
      e.dragging = done.dragging;
      e.pressed = target;
      Deliver(target, [&](PointerHandler& h) { h.OnPointerUp(e); });
      // OnPointerUp may have destroyed the target; then neither a click nor an end of drag
      // follows.
      if (!done.target.Get()) return;
      GameObject* over = HitTest(event.position);
      // A drag released over its target still clicks, with e.dragging true so that a handler can
      // tell it from a tap. OnEndDrag comes last.
      if (over && IsSelfOrChild(over, target)) Deliver(target, [&](PointerHandler& h) { h.OnPointerClick(e); });
      if (done.dragging && done.target.Get()) Deliver(target, [&](PointerHandler& h) { h.OnEndDrag(e); });
      return;
    }
    default: return;
  }
}

bool CanvasSystem::Reaches(const GameObject& element, Vec2 screen) {
  // Reached when the pointer lands on it, on a child of it, or on the element
  // it sits in (a picture that takes no pointers is not covered by its plate).
  GameObject* hit = HitTest(screen);
  // A hit on an ancestor at any height counts too, even a backdrop on the canvas root; a hit on a
  // sibling does not.
  return hit && (IsSelfOrChild(hit, &element) || IsSelfOrChild(&element, hit));
}

GameObject* CanvasSystem::FindElement(std::string_view path) const {
  const size_t slash = path.find('/');
  // "Hud/Health/Icon" looks for a canvas named Hud and asks it for "Health/Icon". If several
  // canvases share the name, the search goes on until one has the child.
  const std::string_view first = path.substr(0, slash);
  for (Canvas* canvas : canvases_) {
    if (canvas->gameObject().name() != first) continue;
    if (slash == std::string_view::npos) return &canvas->gameObject();
    if (GameObject* found = canvas->gameObject().FindChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

// ---- drawing ---------------------------------------------------------------------

ui::ImageId CanvasSystem::Picture(ui::UiRenderer& ui, const std::string& path) {
  if (path.empty()) return {};
  if (auto it = pictures_.find(path); it != pictures_.end()) return it->second;
  ui::ImageId id;
  try {
    id = ui.LoadImage((app_.options().assets / path).string());
  } catch (const std::exception& error) {
    LogError("canvas: {}", error.what());
  }
  // A failed load is stored as well, as a default id, so a bad path is logged once and not at each
  // frame.
  pictures_.emplace(path, id);
  return id;
}

void CanvasSystem::DrawElement(ui::UiRenderer& ui, RectTransform& rt, float alpha) {
  Graphic* graphic = rt.graphic_;
  Mask* mask = Usable(rt.mask_) ? rt.mask_ : nullptr;
  Color color = Multiply(graphic->color, graphic->tint_);
  color.a *= alpha;
  // Leaves before PushSpace, so the push and pop stay paired, and drawn_ counts only what gets
  // past here.
  if (color.a <= 0) return;
  ++drawn_;
  const Rect r = rt.LaidOutRect();
  ui.PushSpace(rt.screenFromLocal_);
  if (auto* image = dynamic_cast<Image*>(graphic)) {
    const ui::ImageId id = Picture(ui, image->sprite);
    RectTransform* hole = mask ? mask->hole.Get() : nullptr;
    if (hole && hole->gameObject().activeInHierarchy()) {
      // Four plates round the hole, in the mask's own units.
      const Rect h = hole->ScreenRect();
      Vec2 a, b;
      rt.ScreenToLocal(h.Min(), a);
      rt.ScreenToLocal(h.Max(), b);
      // Sorted because a turned mask can swap the corners, and clamped so that a hole reaching
      // outside gives no plate a negative size. In a centred 1200 x 1920 mask, a hole of 200 x 100
      // at the centre leaves plates 910 high below and above and 500 wide at each side.
      const Vec2 lo = glm::clamp(glm::min(a, b), r.Min(), r.Max()), hi = glm::clamp(glm::max(a, b), r.Min(), r.Max());
      ui.DrawRect({r.x, r.y, r.width, lo.y - r.y}, color);
      ui.DrawRect({r.x, hi.y, r.width, r.Max().y - hi.y}, color);
      ui.DrawRect({r.x, lo.y, lo.x - r.x, hi.y - lo.y}, color);
      ui.DrawRect({hi.x, lo.y, r.Max().x - hi.x, hi.y - lo.y}, color);
    } else if (image->type == ImageType::Filled) {
      ui::Fill fill{image->fillMethod, std::clamp(image->fillAmount, 0.0f, 1.0f), image->fillReverse};
      ui.DrawFilledImage(id, r, fill, color);
    } else {
      ui.DrawImage(id, r, color);
    }
  } else if (auto* label = dynamic_cast<Label*>(graphic); label && !label->text.empty()) {
    ui::TextStyle style;
    style.size = label->fontSize;
    style.weight = label->bold ? ui::FontWeight::Bold : ui::FontWeight::Regular;
    style.color = color;
    style.align = label->align;
    style.verticalAlign = label->verticalAlign;
    style.wrap = label->wrap;
    style.outlineWidth = label->outlineWidth;
    style.outlineColor = label->outlineColor;
    // The text colour already carries the group's alpha; the outline needs it separately to fade
    // along.
    style.outlineColor.a *= alpha;
    // The width is zero unless the label wraps, so resizing a label on one line does not change
    // the key.
    const Vec2 box{label->wrap ? r.width : 0, 0};
    // The key holds what the text layout is rebuilt for. A new property that affects glyph
    // placement must be added here, or the label keeps its old layout until something else
    // changes.
    const std::string key = fmt::format("{}|{}|{}|{}|{}|{}|{}", label->text, style.size, label->bold, int(style.align),
                                        style.wrap, box.x, style.outlineWidth);
    if (key != label->layoutKey_) {
      label->layout_ = ui.LayoutText(label->text, style, box);
      label->layoutKey_ = key;
    }
    // Colours change often (tweens); they need no new layout.
    label->layout_.style.color = color;
    label->layout_.style.outlineColor = style.outlineColor;
    label->layout_.style.verticalAlign = style.verticalAlign;
    // Each glyph carries its own colour, so changing the style alone is not enough.
    for (auto& glyph : label->layout_.glyphs) glyph.color = color;
    ui.DrawText(label->layout_, r, label->vertexHook);
  }
  ui.PopTransform();
}

void CanvasSystem::Draw(ui::UiRenderer& ui) {
  // Laid out again so that changes made since the Cameras phase are drawn and the steps point at
  // current elements.
  Layout();
  drawn_ = 0;
  for (const DrawStep& step : steps_) {
    switch (step.kind) {
      case DrawStep::Element: DrawElement(ui, *step.rect, step.alpha); break;
      case DrawStep::PushClip:
        // The space is needed only to state the clip in the mask's own units. It is popped at once
        // because each element pushes its own full matrix to window pixels.
        ui.PushSpace(step.rect->screenFromLocal_);
        ui.PushClip(step.rect->LaidOutRect());
        ui.PopTransform();
        break;
      case DrawStep::PopClip: ui.PopClip(); break;
    }
  }
}

void CanvasSystem::DrawOverlay() {
  Graphics* graphics = app_.FindService<Graphics>();
  if (!graphics || !graphics->renderer() || canvases_.empty() || rendererFailed_) return;
  if (!renderer_) {
    try {
      renderer_ = std::make_unique<ui::UiRenderer>();
    } catch (const std::exception& error) {
      // Remembered so that a failed start is logged once and not tried again at each frame.
      rendererFailed_ = true;
      LogError("canvas: no UI renderer: {}", error.what());
      return;
    }
  }
  renderer_->BeginFrame(graphics->targetSize());
  Draw(*renderer_);
  renderer_->EndFrame();
}

int CanvasSystem::LastDrawCalls() const { return renderer_ ? renderer_->Stats().drawCalls : 0; }

}  // namespace engine::canvas
