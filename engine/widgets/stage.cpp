/*
 * Drives the widget tree: turns pointer and key events into presses, clicks, drags and drops,
 * advances animations on real time, and draws the root layer, then the popups over it. Given an
 * Application, hooks call it in the Input, Routines and EndOfFrame phases and from the Graphics
 * overlay; without one, the caller feeds it events and ticks. Event positions arrive in pixels and
 * pass through ScreenToStage, so the viewport has to be current before any event is handled.
 * Handlers may dispose of widgets while an event is running, so presses, focus and tracked
 * animations are held as Refs and read again after callbacks. Dead windows and buried objects keep
 * their memory until FreeDisposed.
 */
#include "engine/widgets/stage.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>

#include "engine/base/log.h"
#include "engine/graphics/graphics.h"
#include "engine/render/renderer.h"
#include "engine/runtime/input.h"
#include "engine/runtime/key_fingers.h"
#include "engine/scene/application.h"
#include "engine/widgets/package.h"

namespace engine::widgets {

namespace {

constexpr float kDragAgentSize = 160;  // design units
constexpr float kTooltipWidth = 640;
constexpr int kModalDots = 8;

// Starts at `from` itself, so a pressed Button is its own nearest Button; a null `from` gives
// null.
template <class T>
T* Nearest(Widget* from) {
  for (Widget* w = from; w; w = w->parent())
    if (auto* found = dynamic_cast<T*>(w)) return found;
  return nullptr;
}

// A widget counts as inside itself, and a null widget is inside nothing. HandlePointer relies on
// the second: a touch that hits no widget closes the drop-downs.
bool Inside(const Widget* widget, const Widget* container) {
  for (const Widget* w = widget; w; w = w->parent())
    if (w == container) return true;
  return false;
}

// The widget kind that takes a scroll drag: the nearest parent that scrolls.
Component* Scroller(Widget* from) {
  // The search includes `from`, so a scrolling component pressed on its bare background scrolls
  // too.
  for (Widget* w = from; w; w = w->parent())
    if (auto* c = dynamic_cast<Component*>(w); c && c->scroll() != Scroll::None) return c;
  return nullptr;
}

}  // namespace

Stage::Stage(std::string assetsFolder) : assets_(std::move(assetsFolder)) {
  packages_ = std::make_unique<PackageSet>(*this, assets_);
  // Both layers have the full design size and the same origin, so one stage point can be tested
  // against either without conversion.
  root_ = Make<Component>("");
  root_->SetSize({ui::kDesignWidth, ui::kDesignHeight});
  popups_ = Make<Component>("");
  popups_->SetSize(root_->size());
}

// Delegating first means the packages and both layers exist before a hook can run.
Stage::Stage(Application& app) : Stage(app.options().assets.string()) { HookInto(app); }

Stage::~Stage() {
  if (app_) {
    // The hooks and the overlay entry capture `this`, so they come out before any member is
    // destroyed.
    app_->world().RemoveHooks(this);
    if (auto* graphics = app_->FindService<Graphics>()) graphics->overlay.RemoveOwner(this);
  }
  // Windows and widgets go first; their Refs go stale with them.
  windows_.clear();
  root_.reset();
  popups_.reset();
  graveyard_.clear();
  // The renderer needs the GL context, which the runtime keeps until after the services.
  renderer_.reset();
}

void Stage::HookInto(Application& app) {
  app_ = &app;
  World& world = app.world();
  world.AddHook(Phase::Input, this, [this] {
    // The viewport is set before the events are read, because ScreenToStage maps them with it; the
    // other way round, the first touches after a resize would land in the wrong place.
    if (auto* graphics = app_->FindService<Graphics>()) SetViewport(graphics->targetSize());
    Input* input = app_->FindService<Input>();
    if (!input) return;
    for (const PlatformEvent& e : input->pointerEvents()) HandlePointer(e);
    for (const std::string& key : input->keysDown()) HandleKey(key);
    // Set after the touches and keys, so it reflects the focus this frame's events left behind.
    if (auto* fingers = app_->FindService<KeyFingers>())
      fingers->SetTyping(dynamic_cast<TextField*>(focus_.Get()) != nullptr);
  });
  world.AddHook(Phase::Routines, this, [this] { Tick(app_->world().clock().realFrameTime); });
  world.AddHook(Phase::EndOfFrame, this, [this] { FreeDisposed(); });
  // Looked up once, unlike the services inside the hooks: Graphics has to exist by now for the
  // overlay to be added.
  if (auto* graphics = app.FindService<Graphics>()) graphics->overlay.Add(this, [this] { DrawOverlay(); });
}

// ---- Packages --------------------------------------------------------------------------

bool Stage::AddPackage(std::string_view path, std::string* error) { return packages_->Add(path, error); }
bool Stage::AddPackageText(std::string name, std::string file, std::string_view text, std::string* error) {
  return packages_->AddFromText(std::move(name), std::move(file), text, error);
}
void Stage::RemovePackage(std::string_view name) { packages_->Remove(name); }
bool Stage::HasPackage(std::string_view name) const { return packages_->Find(name) != nullptr; }

std::unique_ptr<Component> Stage::Create(std::string_view package, std::string_view component) {
  return packages_->Create(package, component);
}

std::unique_ptr<Component> Stage::Create(std::string_view url) {
  std::string package, item;
  if (!SplitUrl(url, package, item)) {
    LogError("\"{}\" is not a UI address (ui://Package/Component)", url);
    return nullptr;
  }
  return Create(package, item);
}

std::string Stage::PicturePath(std::string_view url) const { return packages_->PicturePath(url); }

void Stage::SetStrings(std::function<std::optional<std::string>(std::string_view key)> strings) {
  strings_ = std::move(strings);
}

std::string Stage::Translate(std::string_view text) const {
  // A lone "@" is plain text. "@ok" asks the source for "ok"; with no source, or no such key, the
  // result is "@ok" with its mark.
  if (text.size() < 2 || text[0] != '@') return std::string(text);
  if (strings_)
    if (auto found = strings_(text.substr(1))) return *found;
  return std::string(text);
}

// ---- Windows --------------------------------------------------------------------------------

Window* Stage::FindWindow(std::string_view name) const {
  // Names need not be unique. A showing window wins over a hidden one made earlier; the first
  // hidden one is returned when none of that name is showing.
  Window* hidden = nullptr;
  for (const auto& w : windows_) {
    if (!w->IsAlive() || w->name() != name) continue;
    if (w->isShowing()) return w.get();
    if (!hidden) hidden = w.get();
  }
  return hidden;
}

std::vector<Window*> Stage::ShowingWindows() const {
  std::vector<Window*> out;
  // The order comes from the root's children, which is draw order; windows_ is in order of
  // creation. Loose widgets in the root match no window and are skipped.
  for (size_t i = 0; i < root_->numChildren(); ++i)
    for (const auto& w : windows_)
      if (w->IsAlive() && w->isShowing() && w->content() == root_->GetChildAt(i)) out.push_back(w.get());
  return out;
}

// ---- Screen ---------------------------------------------------------------------------------

void Stage::SetViewport(IVec2 pixels) { viewport_ = glm::max(pixels, IVec2(1)); }

Vec2 Stage::ScreenToStage(Vec2 pixel) const {
  // SetViewport clamps each side to at least 1, so the fit is not given a zero size.
  const ui::ViewportFit fit = ui::ViewportFit::For(viewport_);
  return ui::TransformPoint(glm::inverse(fit.DesignToPixelYDown()), pixel);
}

Vec2 Stage::StageToScreen(Vec2 stagePoint) const {
  return ui::TransformPoint(ui::ViewportFit::For(viewport_).DesignToPixelYDown(), stagePoint);
}

// ---- Touches --------------------------------------------------------------------------------

Widget* Stage::HitTestStage(Vec2 stagePoint) {
  if (modalWait_) return root_.get();  // the wait covers everything
  // Popups are drawn last, so they are asked first: what is seen on top takes the touch.
  if (Widget* hit = popups_->HitTest(stagePoint)) return hit;
  return root_->HitTest(stagePoint);
}

Widget* Stage::HitTestScreen(Vec2 pixel) { return HitTestStage(ScreenToStage(pixel)); }

// With touches disabled the answer is true everywhere, so a game that asks before using a touch
// leaves it alone as well.
bool Stage::IsPointerOverUi(Vec2 pixel) { return !touchEnabled_ || HitTestScreen(pixel) != nullptr; }

// A press is stored only when a finger goes down on a widget outside a modal wait, so a finger on
// the bare scene does not count.
bool Stage::touching() const { return !presses_.empty(); }

void Stage::HandleKey(std::string_view key) {
  if (auto* field = dynamic_cast<TextField*>(focus_.Get())) field->TypeKey(key);
}

void Stage::HandlePointer(const PlatformEvent& e) {
  if (e.type != EventType::PointerDown && e.type != EventType::PointerMove && e.type != EventType::PointerUp) return;
  const Vec2 at = ScreenToStage(e.position);
  auto press = std::find_if(presses_.begin(), presses_.end(), [&e](const Press& p) { return p.pointer == e.pointer; });

  if (e.type == EventType::PointerDown) {
    // Each pointer has at most one press: a second down with no up between replaces the earlier
    // one.
    if (press != presses_.end()) presses_.erase(press);
    HideTooltip();
    Widget* hit = touchEnabled_ ? HitTestStage(at) : nullptr;
    // A drop-down closes on any touch outside it.
    for (size_t i = popups_->numChildren(); i-- > 0;) {
      Widget* popup = popups_->GetChildAt(i);
      // The drag agent and tooltip also live in this layer but are not drop-downs, so they are
      // left out. Counting down keeps the remaining indices valid if a popup leaves the list when
      // disposed of.
      if (popup != dragAgent_.Get() && popup != tooltip_.Get() && !Inside(hit, popup)) popup->Dispose();
    }
    // Closing a popup may have disposed of the hit widget with it.
    if (hit && !hit->IsAlive()) hit = nullptr;
    touched_ = hit;
    // The hit widget itself must be a TextField; a touch on anything else, or on nothing, drops
    // the focus.
    focus_ = dynamic_cast<TextField*>(hit);
    if (!hit || modalWait_) return;
    Press p;
    p.pointer = e.pointer;
    p.target = hit;
    p.at = p.last = at;
    p.scroller = Scroller(hit);
    // Stored before the handlers run, because an onTouchBegin handler may call StartDrag, which
    // looks up the finger's position in presses_.
    presses_.push_back(p);
    if (Button* button = Nearest<Button>(hit)) button->SetPressed(true);
    EventContext context;
    context.initiator = hit;
    context.pointer = {e.pointer, at, Vec2(0), at};
    std::vector<Ref<Widget>> chain;
    // The whole path is collected before the first handler runs, so one that moves or disposes of
    // a widget cannot break the walk. The two layer components themselves receive no events.
    for (Widget* w = hit; w && w != root_.get() && w != popups_.get(); w = w->parent()) chain.emplace_back(w);
    for (const Ref<Widget>& w : chain) {
      if (!w.IsAlive()) continue;
      context.sender = w.Get();
      w->onTouchBegin.Raise(context);
      if (context.stopped) break;
    }
    return;
  }

  if (dragPointer_ == e.pointer && dragAgent_.IsAlive()) {
    Widget* agent = dragAgent_.Get();
    // Centres the agent on the finger: at (600, 960) with a size of 160, its corner goes to (520,
    // 880). This comes before the press check, so the agent also follows a finger that has no
    // press.
    agent->SetPosition(at - agent->size() * 0.5f);
  }
  if (press == presses_.end()) {
    // Without a press there is no drop to deliver, but the agent must still go when its finger
    // lifts.
    if (e.type == EventType::PointerUp && dragPointer_ == e.pointer) StopDrag();
    return;
  }
  const Vec2 delta = at - press->last;
  press->last = at;
  Widget* target = press->target.Get();
  EventContext context;
  context.initiator = context.sender = target;
  context.pointer = {e.pointer, at, delta, press->at};

  if (e.type == EventType::PointerMove) {
    if (!target || !touchEnabled_) return;
    // Distance is measured from where the finger went down, not from the last event, so slow
    // movement adds up: with a threshold of 16, steps of 6 units along a line start the drag on
    // the third (18). The flag stays set, so moving back does not turn the drag into a click.
    if (!press->dragging && glm::length(at - press->at) > settings.dragThreshold) {
      press->dragging = true;
      if (Button* button = Nearest<Button>(target)) button->SetPressed(false);
      Widget* dragged = target;
      while (dragged && !dragged->draggable()) dragged = dragged->parent();
      // A draggable widget on the way up takes over the press and wins over scrolling, so the
      // scroller is dropped.
      if (dragged) {
        press->target = dragged;
        press->scroller = nullptr;
        context.sender = dragged;
        dragged->onDragStart.Raise(context);
        // A handler that prevents the default keeps the widget in place, for instance to show a
        // drag agent instead; onDragMove and onDragEnd are still raised for it.
        press->follow = !context.prevented && dragged->IsAlive();
      }
    }
    if (!press->dragging) return;
    // The cast holds because this Ref is set only from Scroller(), which returns a Component, or
    // to null.
    if (Component* scroller = static_cast<Component*>(press->scroller.Get())) {
      // Subtracting makes the content follow the finger: a move of 10 units up (delta y of -10)
      // raises the scroll position by 10.
      scroller->SetScrollPosition(scroller->scrollPosition() - delta);
      return;
    }
    // Read again, since onDragStart may have changed or disposed of the target. With neither a
    // draggable widget nor a scroller, the pressed widget gets the move events but does not move.
    Widget* dragged = press->target.Get();
    if (!dragged) return;
    if (press->follow) dragged->SetPosition(dragged->position() + delta);
    context.sender = dragged;
    dragged->onDragMove.Raise(context);
    return;
  }

  // Up.
  const Press ended = *press;
  // Copied and removed before any handler runs, so handlers see touching() without this finger and
  // the iterator is not used after they may have changed presses_.
  presses_.erase(press);
  if (Button* button = target ? Nearest<Button>(target) : nullptr) button->SetPressed(false);
  if (target) target->onTouchEnd.Raise(context);
  target = ended.target.Get();  // the handler may have disposed of it
  if (dragPointer_ == e.pointer && dragAgent_.IsAlive()) {
    // Let go of the drag agent: whatever lies under it takes the drop, then the
    // widget the drag began on hears that it ended.
    std::any data = dragData_;
    Ref<Widget> source = dragSource_;
    // StopDrag clears the data and the source, hence the copies above. It runs before the hit test
    // and the handlers, so a drop handler can start a new drag without this code ending it.
    StopDrag();
    Widget* under = touchEnabled_ ? HitTestStage(at) : nullptr;
    context.data = std::move(data);
    context.initiator = under;
    std::vector<Ref<Widget>> chain;
    for (Widget* w = under; w && w != root_.get() && w != popups_.get(); w = w->parent()) chain.emplace_back(w);
    for (const Ref<Widget>& w : chain) {
      if (!w.IsAlive()) continue;
      context.sender = w.Get();
      w->onDrop.Raise(context);
      if (context.stopped) break;
    }
    if (Widget* began = source.Get()) {
      // A fresh context, so the drop's data and its stopped flag do not reach the drag's source.
      EventContext end;
      end.initiator = end.sender = began;
      end.pointer = context.pointer;
      began->onDragEnd.Raise(end);
    }
    return;
  }
  // A drag does not click. When a live scroller took the movement, it was a scroll and no
  // onDragEnd is raised.
  if (ended.dragging) {
    if (Widget* dragged = ended.target.Get(); dragged && !ended.scroller.IsAlive()) {
      context.sender = dragged;
      dragged->onDragEnd.Raise(context);
    }
    return;
  }
  if (!target || !touchEnabled_) return;
  // A release anywhere on the button pressed (its icon, its face) is its click.
  Widget* pressed = Nearest<Button>(target);
  // Tested again at the release point: a finger that slid off the widget without reaching the drag
  // threshold does not click. The click still goes to the widget first pressed, not the one under
  // the release.
  Widget* hit = HitTestStage(at);
  if (hit && Inside(hit, pressed ? pressed : target)) Click(target, context.pointer);
}

void Stage::Click(Widget* hit, const PointerInfo& pointer) {
  // Taken before the button and the combo box react, since either may change the tree.
  std::vector<Ref<Widget>> chain;
  for (Widget* w = hit; w && w != root_.get() && w != popups_.get(); w = w->parent()) chain.emplace_back(w);
  if (Button* button = Nearest<Button>(hit)) button->ClickedByPlayer();
  if (ComboBox* combo = Nearest<ComboBox>(hit)) combo->Open();
  EventContext context;
  context.initiator = hit;
  context.pointer = pointer;
  for (size_t i = 0; i < chain.size(); ++i) {
    Widget* w = chain[i].Get();
    if (!w) continue;
    context.sender = w;
    w->onClick.Raise(context);
    if (context.stopped) return;
    // The list is read from its Ref again because its onClick may have disposed of it. The chain
    // entry just before it is its direct child on the path: for icon, row, list, the item is the
    // row. A click on the list's own background has no such child and raises no onClickItem.
    if (auto* list = dynamic_cast<List*>(chain[i].Get()); list && i > 0 && chain[i - 1].IsAlive()) {
      context.item = chain[i - 1].Get();
      list->onClickItem.Raise(context);
      // Cleared so that widgets further up do not receive this list's item in their onClick.
      context.item = nullptr;
      if (context.stopped) return;
    }
  }
}

// ---- Modal wait, tooltip, drag agent ----------------------------------------------------------

void Stage::ShowModalWait() { modalWait_ = true; }
void Stage::CloseModalWait() { modalWait_ = false; }

void Stage::ShowTooltip(std::string text) {
  HideTooltip();
  std::unique_ptr<Widget> tip;
  if (!settings.tooltipItem.empty()) {
    // If the component cannot be made, the text has not been moved from yet and the plain plate
    // below uses it.
    if (std::unique_ptr<Component> made = Create(settings.tooltipItem)) {
      if (Widget* title = made->GetChild("title"))
        title->SetText(std::move(text));
      else
        made->SetText(std::move(text));
      tip = std::move(made);
    }
  }
  if (!tip) {
    auto made = Make<Component>("Tooltip");
    auto back = Make<Shape>("back");
    back->form = Shape::Form::Plate;
    back->plate.cut = 16;
    back->plate.borderWidth = 3;
    auto title = Make<Text>("title");
    title->style.size = 32;
    title->style.wrap = true;
    title->SetText(std::move(text));
    // Room for two lines of 44 plus 24 of margin, 112 in all; the title's box is then 592 x 80.
    // The plate is added before the title so that it lies behind it.
    const float height = 24 + 2 * 44.0f;
    made->SetSize({kTooltipWidth, height});
    back->SetSize(made->size());
    title->SetPosition({24, 16});
    title->SetSize({kTooltipWidth - 48, height - 32});
    made->AddChild(std::move(back));
    made->AddChild(std::move(title));
    tip = std::move(made);
  }
  // Lets touches pass through to the widgets beneath.
  tip->SetTouchable(false);
  Vec2 near = touched_.IsAlive() ? touched_->StageBounds().Center() : Vec2(ui::kDesignWidth * 0.5f, 960);
  // Centred above the touched widget with a gap of 40, then kept on the stage. For a centre of
  // (600, 960) and a tip of 640 x 112, the corner is (280, 808); for a centre at y 100 it would be
  // -52 and becomes 0.
  near = glm::clamp(near - Vec2(tip->size().x * 0.5f, tip->size().y + 40), Vec2(0),
                    Vec2(ui::kDesignWidth, ui::kDesignHeight) - tip->size());
  tip->SetPosition(near);
  tooltip_ = popups_->AddChild(std::move(tip));
}

void Stage::HideTooltip() {
  if (Widget* tip = tooltip_.Get()) tip->Dispose();
  tooltip_ = nullptr;
}

void Stage::StartDrag(Widget* source, std::string iconUrl, std::any data, int pointer) {
  StopDrag();
  auto agent = Make<widgets::Picture>("DragAgent");
  agent->SetIcon(std::move(iconUrl));
  agent->SetSize(Vec2(kDragAgentSize));
  agent->SetTouchable(false);
  // The stage's centre serves when the pointer has no press to take a position from.
  Vec2 at(ui::kDesignWidth * 0.5f, ui::kDesignHeight * 0.5f);
  for (const Press& p : presses_)
    if (p.pointer == pointer) at = p.last;
  agent->SetPosition(at - agent->size() * 0.5f);
  dragAgent_ = popups_->AddChild(std::move(agent));
  dragPointer_ = pointer;
  dragSource_ = source;
  dragData_ = std::move(data);
}

// Raises neither onDrop nor onDragEnd, and does no harm when no drag is running. The pointer -1
// stands for no drag.
void Stage::StopDrag() {
  if (Widget* agent = dragAgent_.Get()) agent->Dispose();
  dragAgent_ = nullptr;
  dragPointer_ = -1;
  dragSource_ = nullptr;
  dragData_.reset();
}

// ---- Time ---------------------------------------------------------------------------------------

void Stage::Track(Transition& transition) {
  // A second entry would advance the same transition twice per tick, at double speed.
  for (const Ref<Transition>& t : transitions_)
    if (t.Get() == &transition) return;
  transitions_.emplace_back(&transition);
}

void Stage::Track(ProgressBar& bar) {
  for (const Ref<Widget>& b : bars_)
    if (b.Get() == &bar) return;
  bars_.emplace_back(&bar);
}

void Stage::Tick(float realSeconds) {
  realTime_ += realSeconds;
  // Callbacks may start, stop or dispose of others: walk a copy.
  const std::vector<Ref<Transition>> transitions = transitions_;
  for (const Ref<Transition>& t : transitions)
    if (Transition* transition = t.Get()) transition->Advance(realSeconds);
  // The live list is pruned, not the copy, so a transition started by a callback stays and gets
  // its first step on the next tick.
  std::erase_if(transitions_, [](const Ref<Transition>& t) { return !t.IsAlive() || !t->playing(); });
  const std::vector<Ref<Widget>> bars = bars_;
  for (const Ref<Widget>& b : bars)
    if (auto* bar = static_cast<ProgressBar*>(b.Get())) bar->Advance(realSeconds);
  // The casts hold because bars_ is filled only by Track(ProgressBar&).
  std::erase_if(bars_,
                [](const Ref<Widget>& b) { return !b.IsAlive() || !static_cast<ProgressBar*>(b.Get())->tweening(); });
}

// ---- Drawing and lifetime ----------------------------------------------------------------------------

void Stage::Bury(std::unique_ptr<Object> dead) {
  if (dead) graveyard_.push_back(std::move(dead));
}

void Stage::FreeDisposed() {
  for (auto& w : windows_)
    if (!w->IsAlive()) graveyard_.push_back(std::move(w));
  // Windows moved to the graveyard leave null pointers behind, which must go before other code
  // walks windows_ and dereferences them.
  std::erase_if(windows_, [](const std::unique_ptr<Window>& w) { return !w; });
  // Emptied through a local list, because a destructor may call Bury: what it adds waits in
  // graveyard_ for the next call and does not change the list being destroyed.
  std::vector<std::unique_ptr<Object>> dead = std::move(graveyard_);
  graveyard_.clear();
  dead.clear();
}

ui::ImageId Stage::CameraPicture(UiRenderer& ui, std::string_view url) {
  auto* graphics = app_ ? app_->FindService<Graphics>() : nullptr;
  Renderer* renderer = graphics ? graphics->renderer() : nullptr;
  if (!renderer) return {};
  const TextureHandle target = graphics->FindPictureTarget(std::string(url.substr(kCameraScheme.size())));
  if (!renderer->IsAlive(target)) return {};
  // Looked up on every draw: the camera remakes its target when its size changes.
  return ui.AddTexturePicture(std::string(url), renderer->NativeTexture(target), renderer->TextureSize(target));
}

ui::ImageId Stage::Picture(UiRenderer& ui, std::string_view url) {
  // Ids belong to the renderer that issued them, so a different renderer starts with an empty
  // cache.
  if (picturesOf_ != &ui) {
    pictures_.clear();
    picturesOf_ = &ui;
  }
  if (url.starts_with(kCameraScheme)) return CameraPicture(ui, url);
  if (auto it = pictures_.find(url); it != pictures_.end()) return it->second;
  ui::ImageId id;
  const std::string path = PicturePath(url);
  if (path.empty()) {
    LogWarning("no picture at \"{}\"", url);
  } else {
    try {
      id = ui.LoadImage(path);
    } catch (const std::exception& e) {
      LogError("{}", e.what());
    }
  }
  // Failures are stored too, so a missing picture is logged once and not looked for again on each
  // draw.
  pictures_.emplace(std::string(url), id);
  return id;
}

void Stage::Draw(UiRenderer& ui) {
  root_->Draw(ui, 1);
  popups_->Draw(ui, 1);
  if (!modalWait_) return;
  // The modal wait: a dimmed screen and a ring of dots that chase each other on real time.
  ui.DrawRect({0, 0, ui::kDesignWidth, ui::kDesignHeight}, Color{0, 0, 0, 0.35f});
  const Vec2 centre(ui::kDesignWidth * 0.5f, ui::kDesignHeight * 0.5f);
  // The lead moves on every 0.1 s and goes round in 0.8 s: at 1.23 s, floor(12.3) = 12, and 12 % 8
  // is dot 4.
  const int lead = static_cast<int>(std::floor(realTime_ * 10)) % kModalDots;
  for (int i = 0; i < kModalDots; ++i) {
    const float angle = static_cast<float>(i) * 6.2831853f / kModalDots;
    // Steps behind the lead, going backwards round the ring; adding kModalDots keeps the value
    // from going negative. Lead 1 and dot 6 give (1 - 6 + 8) % 8 = 3, a fade of 0.625 and an alpha
    // of about 0.72.
    const int behind = (lead - i + kModalDots) % kModalDots;
    const float fade = 1.0f - static_cast<float>(behind) / kModalDots;
    // Sine for x and minus cosine for y put dot 0 at the top and run clockwise, as y grows
    // downwards.
    ui.DrawCircle(centre + Vec2(std::sin(angle), -std::cos(angle)) * 70.0f, 14,
                  Color{0.42f, 0.94f, 1.0f, 0.25f + 0.75f * fade});
  }
}

void Stage::DrawOverlay() {
  auto* graphics = app_ ? app_->FindService<Graphics>() : nullptr;
  if (!graphics || !graphics->renderer() || rendererFailed_) return;
  // Made on the first draw, so a defaultFont set after that has no effect on it.
  if (!renderer_) {
    try {
      UiRenderer::Options options;
      if (!settings.defaultFont.empty()) options.latinFamily = settings.defaultFont;
      renderer_ = std::make_unique<UiRenderer>(options);
    } catch (const std::exception& e) {
      // Remembered so that the attempt and its error are not repeated every frame.
      rendererFailed_ = true;
      LogError("the window UI cannot draw: {}", e.what());
      return;
    }
  }
  SetViewport(graphics->targetSize());
  renderer_->BeginFrame(viewport_);
  renderer_->PushSpace(renderer_->Fit().DesignToPixelYDown());
  Draw(*renderer_);
  renderer_->PopTransform();
  renderer_->EndFrame();
}

int Stage::LastDrawCalls() const { return renderer_ ? renderer_->Stats().drawCalls : 0; }

// ---- Paths -------------------------------------------------------------------------------------

Widget* Stage::FindPath(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  // "Shop/list/row" finds the window "Shop" and looks for "list/row" in its content. Once a window
  // with content matches, its answer is final, even null; otherwise the whole path is tried in the
  // root and then in the popups.
  if (Window* window = FindWindow(first); window && window->content())
    return rest.empty() ? window->content() : window->content()->FindPath(rest);
  if (Widget* loose = root_->FindPath(path)) return loose;
  return popups_->FindPath(path);
}

namespace {
void DumpTree(const Widget& w, int depth, const std::string& path, std::string& out) {
  // A widget that is not shown hides its whole subtree from the dump.
  if (!w.Shown()) return;
  // The empty string padded to depth * 2 makes the indent: four spaces at depth 2.
  out += fmt::format("{:{}}{} [{}]", "", depth * 2, path, w.kind());
  if (const std::string text = w.text(); !text.empty()) out += fmt::format(" \"{}\"", text);
  out += '\n';
  if (auto* c = dynamic_cast<const Component*>(&w))
    for (size_t i = 0; i < c->numChildren(); ++i) {
      const Widget& child = *c->GetChildAt(i);
      DumpTree(child, depth + 1, path + "/" + child.name(), out);
    }
}
}  // namespace

std::string Stage::Dump() const {
  std::string out;
  for (size_t i = 0; i < root_->numChildren(); ++i) {
    const Widget& top = *root_->GetChildAt(i);
    std::string name = top.name();
    // A window's content is listed under the window's name, not its own, so that the dumped path
    // starts the way FindPath expects.
    for (const auto& w : windows_)
      if (w->IsAlive() && w->content() == &top) name = w->name();
    DumpTree(top, 0, name, out);
  }
  for (size_t i = 0; i < popups_->numChildren(); ++i) {
    const Widget& top = *popups_->GetChildAt(i);
    DumpTree(top, 0, top.name(), out);
  }
  if (modalWait_) out += "(modal wait)\n";
  return out;
}

}  // namespace engine::widgets
