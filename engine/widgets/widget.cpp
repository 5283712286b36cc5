/*
 * Runs the widget tree: placing and sizing widgets, laying out children, finding the widget under
 * a point, drawing, switching controller pages, playing transitions and filling text templates.
 * Parents own their children through unique_ptr, while controllers, gears and transition tracks
 * reach widgets through Ref, which goes stale on disposal and is tested before use. A size change
 * runs down to anchored children and up to the parent's layout. Hit testing and drawing share one
 * chain of transforms, each component adding its scroll offset for what lies inside. A page change
 * goes from the controller to every widget it holds, and each of those works out its own look and
 * whether it shows.
 */
#include "engine/widgets/widget.h"

#include <algorithm>
#include <glm/gtc/matrix_inverse.hpp>

#include "engine/base/log.h"
#include "engine/widgets/stage.h"

namespace engine::widgets {

// ---- Widget ------------------------------------------------------------------

Widget::Widget(Stage& stage) : stage_(&stage) {}
Widget::~Widget() = default;

// The size is stored first because both steps below read it. A placed widget realigns itself (a
// right-aligned one must move when it grows), then the parent's layout runs last, so a layout has
// the final say on the position it controls.
void Widget::SetSize(Vec2 size) {
  size_ = size;
  if (anchor_.kind == Anchor::Place) FollowParent();
  if (parent_) parent_->ArrangeChildren();
}

void Widget::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  // Laid-out rows close up over a hidden child.
  if (parent_) parent_->ArrangeChildren();
}

void Widget::StretchInParent(glm::vec4 margins) {
  anchor_.kind = Anchor::Stretch;
  anchor_.margins = margins;
  FollowParent();
}

void Widget::PlaceInParent(ui::HorizontalAlign h, ui::VerticalAlign v, Vec2 offset) {
  anchor_.kind = Anchor::Place;
  anchor_.h = h;
  anchor_.v = v;
  anchor_.offset = offset;
  FollowParent();
}

// Recomputes the position, and for a stretch the size too, from the parent's present size. Without
// an anchor or a parent it does nothing, so an anchor may be set before the widget is added:
// AddChildAt calls this again. following_ makes a nested call return at once while this one is at
// work.
void Widget::FollowParent() {
  if (anchor_.kind == Anchor::None || !parent_ || following_) return;
  following_ = true;
  const Vec2 room = parent_->size();
  // In a parent of 800 by 600, margins (10, 20, 30, 40) give position (10, 20) and size 760 by
  // 540. SetSize is virtual, so a stretched component passes the change on to its own children.
  if (anchor_.kind == Anchor::Stretch) {
    const glm::vec4 m = anchor_.margins;
    position_ = {m.x, m.y};
    SetSize({room.x - m.x - m.z, room.y - m.y - m.w});
  } else {
    // Centring a width of 200 in a room of 800 gives x = 300, right-aligning it gives 600; the
    // offset is added afterwards.
    const float x = anchor_.h == ui::HorizontalAlign::Left     ? 0
                    : anchor_.h == ui::HorizontalAlign::Center ? (room.x - size_.x) * 0.5f
                                                               : room.x - size_.x;
    const float y = anchor_.v == ui::VerticalAlign::Top      ? 0
                    : anchor_.v == ui::VerticalAlign::Middle ? (room.y - size_.y) * 0.5f
                                                             : room.y - size_.y;
    position_ = Vec2(x, y) + anchor_.offset;
  }
  following_ = false;
}

// Climbs to the stage's root or popup layer, leaving that layer's name out, then joins the names
// in reverse. A widget that is not on the stage gets a path from its topmost parent.
std::string Widget::Path() const {
  std::vector<const Widget*> chain;
  for (const Widget* w = this; w && w != &stage_->root() && w != &stage_->popups(); w = w->parent_) chain.push_back(w);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += (*it)->name_;
  }
  return path;
}

// Read right to left: the pivot point moves to the origin, then come scale and rotation, then the
// move into place. With width 100, pivot 0.5, scale 2 and position 0, local x 0 goes to -50, then
// -100, then -50, so the widget grows evenly about its middle.
ui::Affine2 Widget::ParentFromLocal() const {
  const Vec2 pivotPoint = pivot_ * size_;
  ui::Affine2 m = ui::Translate2(position_ + pivotPoint);
  if (rotation_ != 0) m = m * ui::Rotate2(rotation_);
  if (scale_ != Vec2(1)) m = m * ui::Scale2(scale_);
  return m * ui::Translate2(-pivotPoint);
}

// Each parent's scroll offset goes between its own transform and the child's, the same order as in
// Component::HitTest and Component::DrawInside. If one of the three changes, touches and
// StageBounds no longer match what is drawn.
ui::Affine2 Widget::StageFromLocal() const {
  ui::Affine2 m = ParentFromLocal();
  for (const Component* p = parent_; p; p = p->parent_)
    m = p->ParentFromLocal() * ui::Translate2(p->ContentOffset()) * m;
  return m;
}

Vec2 Widget::LocalToStage(Vec2 local) const { return ui::TransformPoint(StageFromLocal(), local); }
Vec2 Widget::StageToLocal(Vec2 stagePoint) const {
  return ui::TransformPoint(glm::inverse(StageFromLocal()), stagePoint);
}

Rect Widget::StageBounds() const {
  const ui::Affine2 m = StageFromLocal();
  Vec2 lo(1e30f), hi(-1e30f);
  // All four corners are needed: once rotated, any of them may be the outermost on a side.
  for (Vec2 corner : {Vec2(0), Vec2(size_.x, 0), size_, Vec2(0, size_.y)}) {
    const Vec2 p = ui::TransformPoint(m, corner);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// The final comparison matters for a widget taken out of the tree: its chain of parents ends
// somewhere other than the two stage layers, so the answer is false even when all of it is
// visible.
bool Widget::OnStage() const {
  const Widget* w = this;
  for (; w->parent_; w = w->parent_)
    if (!w->Shown()) return false;
  return w == &stage_->root() || w == &stage_->popups();
}

// One greyed widget greys everything inside it, since the search climbs through the parents. Pure
// red (1, 0, 0) becomes 0.3 in each channel; alpha is kept.
Color Widget::Tint(Color c) const {
  for (const Widget* w = this; w; w = w->parent_) {
    if (!w->greyed_) continue;
    const float grey = c.r * 0.3f + c.g * 0.59f + c.b * 0.11f;
    return Color{grey, grey, grey, c.a};
  }
  return c;
}

// Visibility is worked out afresh from every gear, because another controller may still hide the
// widget, while looks are applied only for the controller that was passed in.
void Widget::ApplyPage(const Controller& controller) {
  // One gear whose page list lacks its controller's present page is enough to hide the widget. A
  // gear with a stale controller is skipped and so hides nothing.
  bool hidden = false;
  for (Gear& gear : gears_) {
    const Controller* c = gear.controller.Get();
    if (!c) continue;
    if (!gear.shownOn.empty() &&
        std::find(gear.shownOn.begin(), gear.shownOn.end(), c->selectedIndex()) == gear.shownOn.end())
      hidden = true;
    if (c != &controller || gear.looks.empty()) continue;
    // The look it was made with, under whatever this page sets of its own.
    PageLook look = gear.made;
    // Overrides field by field. If the made look has alpha 1 and text "A", and this page sets only
    // alpha 0.5, the widget gets alpha 0.5 and text "A". This is how values set by the page before
    // are undone.
    for (const auto& [page, pageLook] : gear.looks) {
      if (page != c->selectedIndex()) continue;
      if (pageLook.position) look.position = pageLook.position;
      if (pageLook.size) look.size = pageLook.size;
      if (pageLook.scale) look.scale = pageLook.scale;
      if (pageLook.alpha) look.alpha = pageLook.alpha;
      if (pageLook.colors) look.colors = pageLook.colors;
      if (pageLook.text) look.text = pageLook.text;
      if (pageLook.icon) look.icon = pageLook.icon;
      if (pageLook.touchable) look.touchable = pageLook.touchable;
      if (pageLook.greyed) look.greyed = pageLook.greyed;
    }
    if (look.position) SetPosition(*look.position);
    if (look.size) SetSize(*look.size);
    if (look.scale) SetScale(*look.scale);
    if (look.alpha) SetAlpha(*look.alpha);
    if (look.colors) SetColors(*look.colors);
    if (look.text) SetText(*look.text);
    if (look.icon) SetIcon(*look.icon);
    if (look.touchable) SetTouchable(*look.touchable);
    if (look.greyed) SetGreyed(*look.greyed);
  }
  // Comes after the looks are set, so the parent's layout measures the new size and scale when the
  // widget appears.
  if (hidden != hiddenByPage_) {
    hiddenByPage_ = hidden;
    if (parent_) parent_->ArrangeChildren();
  }
}

void Widget::Dispose() {
  if (!IsAlive()) return;
  if (stage_->focus() == this) stage_->SetFocus(nullptr);
  if (parent_) {
    // RemoveChild hands over ownership, and self must keep it until Bury: letting it go here would
    // free the widget while one of its own handlers may still be running. A widget without a
    // parent is only made stale, and its memory stays with whoever owns it.
    std::unique_ptr<Widget> self = parent_->RemoveChild(this);
    InvalidateTree();
    stage_->Bury(std::move(self));
    return;
  }
  InvalidateTree();
}

// OnDispose comes first and, in a component, runs this same method on each child, so the inside
// goes stale before the widget itself.
void Widget::InvalidateTree() {
  OnDispose();
  onClick.Clear();
  onTouchBegin.Clear();
  onTouchEnd.Clear();
  onDragStart.Clear();
  onDragMove.Clear();
  onDragEnd.Clear();
  onDrop.Clear();
  onChanged.Clear();
  Invalidate();
}

// The point comes in the parent's units, so the inverse of ParentFromLocal brings it into this
// widget's, where the rectangle test is plain even under rotation or scale.
Widget* Widget::HitTest(Vec2 point) {
  if (!Shown() || !touchable_) return nullptr;
  const Vec2 local = ui::TransformPoint(glm::inverse(ParentFromLocal()), point);
  return InRect(local) && CatchesTouches() ? this : nullptr;
}

void Widget::Draw(UiRenderer& ui, float alpha) {
  if (!Shown() || alpha_ <= 0) return;
  ui.PushTransform(ParentFromLocal());
  // The renderer is given this widget's own factor, while DrawSelf and DrawInside get the product
  // down from the top: 0.5 inside 0.5 arrives as 0.25. Each push needs its pop below, in reverse
  // order.
  ui.PushAlpha(alpha_);
  DrawSelf(ui, alpha * alpha_);
  DrawInside(ui, alpha * alpha_);
  ui.PopAlpha();
  ui.PopTransform();
}

// ---- Component --------------------------------------------------------------------

Component::Component(Stage& stage) : Widget(stage) {}
Component::~Component() = default;

Widget* Component::AddChild(std::unique_ptr<Widget> child) { return AddChildAt(std::move(child), children_.size()); }

Widget* Component::AddChildAt(std::unique_ptr<Widget> child, size_t index) {
  if (!child) return nullptr;
  if (child->parent_) throw std::logic_error("a widget was added to a second parent");
  Widget* raw = child.get();
  // The parent must be set before FollowParent, which does nothing without one. An index past the
  // end is cut to the end, so the child is appended.
  raw->parent_ = this;
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size())),
                   std::move(child));
  raw->FollowParent();
  ArrangeChildren();
  return raw;
}

std::unique_ptr<Widget> Component::RemoveChild(Widget* child) {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->get() != child) continue;
    // The pointer is moved out before the erase, which would otherwise destroy the widget. The
    // remaining children are then laid out without it.
    std::unique_ptr<Widget> out = std::move(*it);
    children_.erase(it);
    out->parent_ = nullptr;
    ArrangeChildren();
    return out;
  }
  return nullptr;
}

int Component::IndexOf(const Widget* child) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return static_cast<int>(i);
  return -1;
}

Widget* Component::GetChild(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name() == name) return c.get();
  return nullptr;
}

// Takes one name per turn. A widget that is not a component can end a path but not continue it:
// `at` turns null and the next turn returns null. An empty path gives null, and "Top/" finds the
// same widget as "Top".
Widget* Component::FindPath(std::string_view path) const {
  const Component* at = this;
  Widget* found = nullptr;
  while (!path.empty()) {
    if (!at) return nullptr;
    const size_t slash = path.find('/');
    found = at->GetChild(path.substr(0, slash));
    if (!found) return nullptr;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    at = dynamic_cast<const Component*>(found);
  }
  return found;
}

// The index counts after the child is taken out: with A, B, C, moving A to 2 gives B, C, A. A
// widget that is not a child is left alone.
void Component::SetChildIndex(Widget* child, size_t index) {
  std::unique_ptr<Widget> held = RemoveChild(child);
  if (held) AddChildAt(std::move(held), index);
}

Controller* Component::AddController(std::string name, std::vector<std::string> pages) {
  controllers_.push_back(std::make_unique<Controller>(*this, std::move(name), std::move(pages)));
  return controllers_.back().get();
}

Controller* Component::GetController(std::string_view name) const {
  for (const auto& c : controllers_)
    if (c->name() == name) return c.get();
  return nullptr;
}

Controller* Component::FindController(std::string_view name) const {
  for (const Component* c = this; c; c = c->parent())
    if (Controller* found = c->GetController(name)) return found;
  return nullptr;
}

Transition* Component::AddTransition(std::string name) {
  transitions_.push_back(std::make_unique<Transition>(*this, std::move(name)));
  return transitions_.back().get();
}

Transition* Component::GetTransition(std::string_view name) const {
  for (const auto& t : transitions_)
    if (t->name() == name) return t.get();
  return nullptr;
}

Transition* Component::GetTransitionAt(size_t index) const {
  return index < transitions_.size() ? transitions_[index].get() : nullptr;
}

void Component::SetLayout(Layout layout, float gap, int columns) {
  layout_ = layout;
  gap_ = gap;
  // The grid starts a new row when the column count equals columns_, which a negative number would
  // never meet, so the least is 1.
  columns_ = std::max(1, columns);
  ArrangeChildren();
}

// Only moves children and never resizes them, so it does not set off SetSize and come back here.
// Hidden children take neither room nor gap, and sizes count with their scale. A column leaves x
// as it was and a row leaves y.
void Component::ArrangeChildren() {
  if (layout_ == Layout::None) return;
  Vec2 at(padding_);
  float rowHeight = 0;
  int column = 0;
  for (const auto& child : children_) {
    if (!child->Shown()) continue;
    const Vec2 s = child->size() * child->scale();
    switch (layout_) {
      case Layout::Column:
        child->SetPosition({child->position().x, at.y});
        at.y += s.y + gap_;
        break;
      case Layout::Row:
        child->SetPosition({at.x, child->position().y});
        at.x += s.x + gap_;
        break;
      case Layout::Grid:
        // With padding 10, gap 5 and two columns, children of 100 by 40, 100 by 60 and 100 by 40
        // land at (10, 10), (115, 10) and (10, 75): the tallest in a row sets where the next one
        // starts.
        if (column == columns_) {
          column = 0;
          at = {padding_, at.y + rowHeight + gap_};
          rowHeight = 0;
        }
        child->SetPosition(at);
        at.x += s.x + gap_;
        rowHeight = std::max(rowHeight, s.y);
        ++column;
        break;
      case Layout::None: break;
    }
  }
}

std::string Component::text() const {
  const Widget* title = GetChild("title");
  return title ? title->text() : std::string();
}

void Component::SetText(std::string value) {
  if (Widget* title = GetChild("title")) title->SetText(std::move(value));
}

std::string Component::icon() const {
  const Widget* picture = GetChild("icon");
  return picture ? picture->icon() : std::string();
}

void Component::SetIcon(std::string url) {
  if (Widget* picture = GetChild("icon")) picture->SetIcon(std::move(url));
}

void Component::SetSize(Vec2 size) {
  // The base call must come first, since the children read this component's new size when they
  // follow it. The layout runs after them and so overrides anchors on the axes it controls.
  Widget::SetSize(size);
  for (const auto& child : children_) child->FollowParent();
  ArrangeChildren();
}

void Component::SetScroll(Scroll scroll) {
  scroll_ = scroll;
  // Clamps the old position again under the new mode; with Scroll::None the range is zero and the
  // content returns to its start.
  SetScrollPosition(scrollPosition_);
}

// Finds the far edge of the shown children, adds the padding and takes off the component's own
// size. Content ending at 500 with padding 10 in a height of 300 can scroll 210. It is never
// negative, and an axis the mode does not scroll gives 0.
Vec2 Component::ScrollRange() const {
  Vec2 extent(0);
  for (const auto& child : children_)
    if (child->Shown()) extent = glm::max(extent, child->position() + child->size() * child->scale());
  extent += Vec2(padding_);
  Vec2 range = glm::max(Vec2(0), extent - size());
  if (scroll_ == Scroll::Vertical || scroll_ == Scroll::None) range.x = 0;
  if (scroll_ == Scroll::Horizontal || scroll_ == Scroll::None) range.y = 0;
  return range;
}

void Component::SetScrollPosition(Vec2 position) { scrollPosition_ = glm::clamp(position, Vec2(0), ScrollRange()); }

Widget* Component::HitTest(Vec2 point) {
  if (!Shown() || !touchable()) return nullptr;
  const Vec2 local = ui::TransformPoint(glm::inverse(ParentFromLocal()), point);
  if (clips() && !InRect(local)) return nullptr;
  // Children are tested in the scrolled space, but the component's own rectangle stays in
  // unscrolled units.
  const Vec2 inner = local - ContentOffset();
  // Backwards, because later children are drawn over earlier ones and so must be asked first.
  // Without clipping, a child that sticks out of this rectangle can still be hit.
  for (size_t i = children_.size(); i-- > 0;) {
    // A handler may have changed the list; hit testing itself never does.
    if (Widget* hit = children_[i]->HitTest(inner)) return hit;
  }
  return InRect(local) && CatchesTouches() ? this : nullptr;
}

void Component::DrawInside(UiRenderer& ui, float alpha) {
  if (children_.empty()) return;
  const bool clip = clips();
  // The clip goes on before the scroll transform, so the window stays still while the content
  // moves beneath it.
  if (clip) ui.PushClip({0, 0, size().x, size().y});
  ui.PushTransform(ui::Translate2(ContentOffset()));
  for (const auto& child : children_) child->Draw(ui, alpha);
  ui.PopTransform();
  if (clip) ui.PopClip();
}

// Transitions go first, which drops their callbacks before any child becomes stale.
void Component::OnDispose() {
  for (auto& t : transitions_) t->Dispose();
  for (auto& c : controllers_) c->Dispose();
  for (auto& child : children_) child->InvalidateTree();
}

// ---- Controller ---------------------------------------------------------------------

Controller::Controller(Component& owner, std::string name, std::vector<std::string> pages)
    : owner_(&owner), name_(std::move(name)), pages_(std::move(pages)) {}
Controller::~Controller() = default;

int Controller::PageIndex(std::string_view page) const {
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i] == page) return static_cast<int>(i);
  return -1;
}

const std::string& Controller::selectedPage() const {
  static const std::string kNone;
  // A controller made with no pages still has selected_ at 0, so the range test is needed; the
  // static string gives the returned reference something lasting to point to.
  return selected_ >= 0 && selected_ < static_cast<int>(pages_.size()) ? pages_[selected_] : kNone;
}

void Controller::SetSelectedIndex(int index, bool notify) {
  if (index < 0 || index >= static_cast<int>(pages_.size())) {
    LogWarning("controller {} of {} has no page {}", name_, owner_->Path(), index);
    return;
  }
  // A new controller starts on page 0, so choosing page 0 then applies no looks and raises
  // nothing.
  if (index == selected_) return;
  previous_ = selected_;
  // Must be set before the loop, because ApplyPage reads selectedIndex() to choose the look.
  selected_ = index;
  const Ref<Controller> self(this);
  std::erase_if(held_, [](const Ref<Widget>& w) { return !w.IsAlive(); });
  // ApplyPage calls virtual setters, which could lead back to Hold or Dispose and change held_, so
  // the loop walks a copy. The Ref to itself keeps onChanged from being raised on a controller
  // disposed along the way.
  const std::vector<Ref<Widget>> held = held_;
  for (const Ref<Widget>& w : held)
    if (Widget* widget = w.Get()) widget->ApplyPage(*this);
  if (notify && self.IsAlive()) onChanged.Raise(*this);
}

void Controller::SetSelectedPage(std::string_view page, bool notify) {
  const int index = PageIndex(page);
  if (index < 0) {
    LogWarning("controller {} of {} has no page \"{}\"", name_, owner_->Path(), page);
    return;
  }
  SetSelectedIndex(index, notify);
}

// Holding a widget twice has no effect, so each page change applies its looks once. The present
// page is not applied here.
void Controller::Hold(Widget& widget) {
  for (const Ref<Widget>& w : held_)
    if (w.Get() == &widget) return;
  held_.push_back(Ref<Widget>(&widget));
}

void Controller::Dispose() {
  onChanged.Clear();
  held_.clear();
  Invalidate();
}

// ---- Transition -----------------------------------------------------------------------

Transition::Transition(Component& owner, std::string name) : owner_(&owner), name_(std::move(name)) {}
Transition::~Transition() = default;

void Transition::AddTrack(Track track) { tracks_.push_back(std::move(track)); }

// The end of the latest track, not the sum: 0.3 s starting at 0.2 beside 0.4 s starting at 0 gives
// 0.5. With no tracks it is 0.
float Transition::duration() const {
  float end = 0;
  for (const Track& t : tracks_) end = std::max(end, t.start + t.duration);
  return end;
}

void Transition::Play(std::function<void()> onComplete, int times, float delay) {
  Begin(false, std::move(onComplete), times, delay);
}
void Transition::PlayReverse(std::function<void()> onComplete, int times, float delay) {
  Begin(true, std::move(onComplete), times, delay);
}

void Transition::Begin(bool reverse, std::function<void()> onComplete, int times, float delay) {
  if (!IsAlive()) return;
  onComplete_ = std::move(onComplete);  // a replay's callback replaces the last
  reverse_ = reverse;
  // Zero counts as one run; a negative number is kept and never counts down, so it repeats until
  // stopped.
  timesLeft_ = times == 0 ? 1 : times;
  delay_ = std::max(0.0f, delay);
  time_ = 0;
  playing_ = true;
  // The opening values are set at once, even when a delay follows, so the targets wait in their
  // starting state.
  Apply(0);
  owner_->stage().Track(*this);
}

void Transition::Stop(bool toEnd, bool callback) {
  if (!playing_) return;
  playing_ = false;
  if (toEnd) Apply(duration());
  // The callback is moved out and the member cleared before the call, so a callback that plays
  // this transition again keeps the new callback it sets. Stopping without `callback` drops the
  // old one.
  std::function<void()> done = std::move(onComplete_);
  onComplete_ = nullptr;
  if (callback && done) done();
}

void Transition::Advance(float seconds) {
  if (!playing_ || !IsAlive()) return;
  if (delay_ > 0) {
    delay_ -= seconds;
    if (delay_ > 0) return;
    // Time left over from the delay goes into the run: 0.1 s of delay and a tick of 0.25 s leave
    // 0.15 s to play.
    seconds = -delay_;
    delay_ = 0;
  }
  time_ += seconds;
  const float length = duration();
  if (time_ < length) {
    Apply(time_);
    return;
  }
  Apply(length);
  if (timesLeft_ > 0) --timesLeft_;
  if (timesLeft_ != 0) {
    // Carries the overshoot into the next run: with length 2 and time 2.3 it starts at 0.3. One
    // tick uses up at most one run, however long it is. The zero test keeps fmod from dividing by
    // a zero length.
    time_ = length > 0 ? std::fmod(time_ - length, length) : 0;
    return;
  }
  playing_ = false;
  std::function<void()> done = std::move(onComplete_);
  onComplete_ = nullptr;
  if (done) done();
}

// Writes every live track at each call: before its start a track holds `from`, after its end `to`.
// In reverse the clock is mirrored, so time 0 shows the end state. When two tracks set the same
// property of one widget, the later in the list wins.
void Transition::Apply(float time) {
  const float length = duration();
  const float at = reverse_ ? length - time : time;
  for (const Track& track : tracks_) {
    Widget* target = track.target.Get();
    if (!target) continue;
    // A track starting at 0.2 and lasting 0.4 is at 0.5 when the clock shows 0.4. One with no
    // duration is a step: `from` before its start and `to` from then on.
    float f = track.duration > 0 ? (at - track.start) / track.duration : (at >= track.start ? 1.0f : 0.0f);
    f = std::clamp(f, 0.0f, 1.0f);
    const Vec2 v = glm::mix(track.from, track.to, Evaluate(track.ease, f));
    switch (track.property) {
      case TweenProperty::Position: target->SetPosition(v); break;
      case TweenProperty::X: target->SetPosition({v.x, target->position().y}); break;
      // Properties with a single number take it from the first component, so a Y track also keeps
      // its values in from.x and to.x.
      case TweenProperty::Y: target->SetPosition({target->position().x, v.x}); break;
      case TweenProperty::Scale: target->SetScale(v); break;
      case TweenProperty::Alpha: target->SetAlpha(v.x); break;
      case TweenProperty::Rotation: target->SetRotation(v.x); break;
    }
  }
}

void Transition::Dispose() {
  playing_ = false;
  onComplete_ = nullptr;
  Invalidate();
}

// ---- Template text ------------------------------------------------------------------------

std::string FillTemplate(std::string_view text, const std::vector<std::pair<std::string, std::string>>& vars) {
  // Returns a pointer so that a variable set to an empty string still counts as found and its
  // default is not used. The first entry of a name wins.
  auto lookup = [&vars](std::string_view name) -> const std::string* {
    for (const auto& [k, v] : vars)
      if (k == name) return &v;
    return nullptr;
  };
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t open = text.find('{', at);
    if (open == std::string_view::npos) break;
    // The text before the backslash is copied without it, then the brace. Scanning goes on after
    // the brace, so `\{a}` comes out as `{a}`.
    if (open > 0 && text[open - 1] == '\\') {
      out.append(text.substr(at, open - 1 - at));
      out += '{';
      at = open + 1;
      continue;
    }
    out.append(text.substr(at, open - at));
    const size_t close = text.find('}', open);
    if (close == std::string_view::npos) {
      out.append(text.substr(open));
      return out;
    }
    const std::string_view inside = text.substr(open + 1, close - open - 1);
    if (inside.empty()) {
      out += "{}";
    } else {
      // Only the first equals sign splits, so `{a=b=c}` has the default `b=c`. An unknown name
      // without a default adds nothing. Values go straight to the output and are not scanned for
      // braces again.
      const size_t eq = inside.find('=');
      const std::string_view name = inside.substr(0, eq);
      if (const std::string* value = lookup(name))
        out += *value;
      else if (eq != std::string_view::npos)
        out.append(inside.substr(eq + 1));
    }
    at = close + 1;
  }
  if (at < text.size()) out.append(text.substr(at));
  return out;
}

}  // namespace engine::widgets
