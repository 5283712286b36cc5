#pragma once
// Widgets: the pieces every window is made of. A widget sits in its parent
// component at `position` (its top-left corner, design units, Y down), with a
// size, and scales and turns about its pivot (a fraction of its size). Each
// has alpha, visible, greyed (drawn grey, still touchable), touchable (false:
// neither it nor anything inside takes touches) and typed user data.
//
// Touches go to the topmost widget under the pointer that has something of
// its own there: a plain component's empty area passes the touch on to what
// lies beneath, a mask swallows it except in its hole. Clicks then bubble up
// through the parents.
//
// Widgets are Objects: Dispose() makes every Ref to the widget and to all
// inside it stale at once, and the memory goes at the end of the frame. A
// widget belongs to one Stage (one per Application), which makes, ticks, hit
// tests and draws them; see stage.h. Main thread only.
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/tween.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/render/ui/ui_renderer.h"
#include "engine/widgets/handlers.h"

namespace engine::widgets {

using ui::Rect;
using ui::UiRenderer;

class Stage;
class Widget;
class Component;
class Controller;
class Transition;

// Kit sizes the game's windows keep to (design units).
inline constexpr float kMinTouchTarget = 96;
inline constexpr float kMinTextSize = 30;

// One pointer's part in an event.
struct PointerInfo {
  int id = 0;
  Vec2 position{0};       // stage units, Y down
  Vec2 delta{0};          // since the last event of this pointer, stage units
  Vec2 pressPosition{0};  // where it went down, stage units
};

// What a handler gets. `sender` is whose list runs now (it moves as a click
// bubbles); `initiator` where the event began.
class EventContext {
 public:
  Widget* sender = nullptr;
  Widget* initiator = nullptr;
  PointerInfo pointer;
  Widget* item = nullptr;  // a list's item click: the row clicked
  std::any data;           // a drop: the dragged data
  // Stops bubbling to the parents.
  void StopPropagation() { stopped = true; }
  // Drag start: the widget stays put (the handler drags something else, usually the drag agent).
  void PreventDefault() { prevented = true; }
  bool stopped = false;
  bool prevented = false;
};

using WidgetHandlers = Handlers<EventContext&>;

// What a controller's page sets on a widget; unset fields are left alone.
struct PageLook {
  std::optional<Vec2> position;
  std::optional<Vec2> size;
  std::optional<Vec2> scale;
  std::optional<float> alpha;
  std::optional<std::vector<Color>> colors;
  std::optional<std::string> text;
  std::optional<std::string> icon;
  std::optional<bool> touchable;
  std::optional<bool> greyed;
};

// A controller's hold on one widget: on which pages it shows (empty: all) and
// its look per page (pages without one get the look it was made with).
struct Gear {
  Ref<Controller> controller;
  std::vector<int> shownOn;
  std::vector<std::pair<int, PageLook>> looks;
  PageLook made;
};

class Widget : public Object {
 public:
  explicit Widget(Stage& stage);
  ~Widget() override;

  Stage& stage() const { return *stage_; }
  // A short lower-case name of the kind ("component", "button", ...).
  virtual std::string_view kind() const { return "widget"; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Component* parent() const { return parent_; }
  // Names from the window's content down, joined by "/".
  std::string Path() const;

  // --- Place ------------------------------------------------------------------
  Vec2 position() const { return position_; }
  void SetPosition(Vec2 position) { position_ = position; }
  Vec2 size() const { return size_; }
  virtual void SetSize(Vec2 size);
  // Keeps it stretched over its parent less margins (left, top, right, bottom),
  // or lined up in it (with an offset), as either changes size.
  void StretchInParent(glm::vec4 margins);
  void PlaceInParent(ui::HorizontalAlign h, ui::VerticalAlign v, Vec2 offset);
  // Drops the stretch or place: the widget keeps where it is.
  void Unanchor() { anchor_.kind = Anchor::None; }
  void FollowParent();
  Vec2 pivot() const { return pivot_; }
  void SetPivot(Vec2 pivot) { pivot_ = pivot; }
  Vec2 scale() const { return scale_; }
  void SetScale(Vec2 scale) { scale_ = scale; }
  float rotation() const { return rotation_; }
  void SetRotation(float degrees) { rotation_ = degrees; }
  // Maps this widget's units into its parent's.
  ui::Affine2 ParentFromLocal() const;
  // Maps this widget's units into the stage's.
  ui::Affine2 StageFromLocal() const;
  Vec2 LocalToStage(Vec2 local) const;
  Vec2 StageToLocal(Vec2 stagePoint) const;
  // Its rectangle's bounding box on the stage.
  Rect StageBounds() const;

  // --- Look and touch -----------------------------------------------------------
  float alpha() const { return alpha_; }
  void SetAlpha(float alpha) { alpha_ = alpha; }
  // Its own switch; a controller's pages may hide it too (see Shown()).
  bool visible() const { return visible_; }
  void SetVisible(bool visible);
  // Visible by its own switch and by every controller that holds it.
  bool Shown() const { return visible_ && !hiddenByPage_; }
  // Shown, and every parent up to the stage is: it is on screen.
  bool OnStage() const;
  bool greyed() const { return greyed_; }
  void SetGreyed(bool greyed) { greyed_ = greyed; }
  bool touchable() const { return touchable_; }
  void SetTouchable(bool touchable) { touchable_ = touchable; }
  bool draggable() const { return draggable_; }
  void SetDraggable(bool draggable) { draggable_ = draggable; }

  // Text, icon and colours mean what the kind makes of them (a button's
  // title, a picture's URL); kinds without one ignore them.
  virtual std::string text() const { return {}; }
  virtual void SetText(std::string text) { (void)text; }
  virtual std::string icon() const { return {}; }
  virtual void SetIcon(std::string url) { (void)url; }
  virtual std::vector<Color> colors() const { return {}; }
  virtual void SetColors(std::vector<Color> colors) { (void)colors; }
  void SetColor(Color color) { SetColors({color}); }

  // --- User data --------------------------------------------------------------
  template <class T>
  void SetData(T value) {
    data_ = std::move(value);
  }
  // Null when there is none or it is of another type.
  template <class T>
  T* Data() {
    return std::any_cast<T>(&data_);
  }
  bool HasData() const { return data_.has_value(); }
  void ClearData() { data_.reset(); }
  std::any& data() { return data_; }

  // --- Events -------------------------------------------------------------------
  WidgetHandlers onClick;       // bubbles
  WidgetHandlers onTouchBegin;  // bubbles
  WidgetHandlers onTouchEnd;    // to the widget pressed
  WidgetHandlers onDragStart, onDragMove, onDragEnd;
  WidgetHandlers onDrop;     // something was dragged here and let go; `data` holds it
  WidgetHandlers onChanged;  // toggles, combo boxes, text fields: by the player only

  // --- Controllers' pages ---------------------------------------------------------
  std::vector<Gear>& gears() { return gears_; }
  // Puts the look of the controller's present page on this widget (controllers call it).
  void ApplyPage(const Controller& controller);

  // --- Lifetime -----------------------------------------------------------------
  // Takes it out of its parent and makes it and all inside it stale now; freed
  // at the end of the frame. Legal inside its own handlers.
  void Dispose();

  // --- For the stage ---------------------------------------------------------------
  // The topmost widget at `point` (in the parent's units), or null.
  virtual Widget* HitTest(Vec2 point);
  void Draw(UiRenderer& ui, float alpha);

 protected:
  // Draws the widget's own look in its units (0,0 to size), Y down.
  virtual void DrawSelf(UiRenderer& ui, float alpha) {
    (void)ui;
    (void)alpha;
  }
  // Draws what is inside (children).
  virtual void DrawInside(UiRenderer& ui, float alpha) {
    (void)ui;
    (void)alpha;
  }
  // Whether its own area takes touches (not counting children).
  virtual bool CatchesTouches() const { return true; }
  virtual void OnDispose() {}
  bool InRect(Vec2 local) const { return local.x >= 0 && local.y >= 0 && local.x <= size_.x && local.y <= size_.y; }
  Color Tint(Color c) const;

 private:
  friend class Component;
  void InvalidateTree();

  Stage* stage_;
  std::string name_;
  Component* parent_ = nullptr;
  Vec2 position_{0}, size_{0}, pivot_{0}, scale_{1};
  float rotation_ = 0;
  float alpha_ = 1;
  bool visible_ = true, hiddenByPage_ = false, greyed_ = false, touchable_ = true, draggable_ = false;
  std::any data_;
  std::vector<Gear> gears_;
  struct Anchor {
    enum Kind { None, Stretch, Place } kind = None;
    glm::vec4 margins{0};
    ui::HorizontalAlign h = ui::HorizontalAlign::Left;
    ui::VerticalAlign v = ui::VerticalAlign::Top;
    Vec2 offset{0};
  } anchor_;
  bool following_ = false;
};

enum class Layout { None, Column, Row, Grid };
enum class Scroll { None, Vertical, Horizontal, Both };

// A component holds children, controllers and transitions; it may lay its
// children out in a row, a column or a grid, and may scroll them (which clips).
class Component : public Widget {
 public:
  explicit Component(Stage& stage);
  ~Component() override;
  std::string_view kind() const override { return "component"; }

  // --- Children -----------------------------------------------------------------
  Widget* AddChild(std::unique_ptr<Widget> child);
  Widget* AddChildAt(std::unique_ptr<Widget> child, size_t index);
  // Takes a child out, alive, and hands it back; null when it is not a child.
  std::unique_ptr<Widget> RemoveChild(Widget* child);
  size_t numChildren() const { return children_.size(); }
  Widget* GetChildAt(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  int IndexOf(const Widget* child) const;
  // The first direct child of that name, or null.
  Widget* GetChild(std::string_view name) const;
  template <class T>
  T* GetChild(std::string_view name) const {
    return dynamic_cast<T*>(GetChild(name));
  }
  // Direct children's names down from here: "Top/Gold/count".
  Widget* FindPath(std::string_view path) const;
  void SetChildIndex(Widget* child, size_t index);

  // --- Controllers and transitions --------------------------------------------------
  Controller* AddController(std::string name, std::vector<std::string> pages);
  Controller* GetController(std::string_view name) const;
  // This component's, or its parents' nearest (what gears and buttons bind to).
  Controller* FindController(std::string_view name) const;
  const std::vector<std::unique_ptr<Controller>>& controllers() const { return controllers_; }
  Transition* AddTransition(std::string name);
  Transition* GetTransition(std::string_view name) const;
  Transition* GetTransitionAt(size_t index) const;
  const std::vector<std::unique_ptr<Transition>>& transitions() const { return transitions_; }

  // --- Layout and scrolling ------------------------------------------------------------
  void SetLayout(Layout layout, float gap = 0, int columns = 1);
  Layout layout() const { return layout_; }
  void SetPadding(float padding) { padding_ = padding; }
  // Places the children now when there is a layout (adding children does it too).
  void ArrangeChildren();
  void SetScroll(Scroll scroll);
  Scroll scroll() const { return scroll_; }
  Vec2 scrollPosition() const { return scrollPosition_; }
  void SetScrollPosition(Vec2 position);
  void SetSize(Vec2 size) override;
  // How far it can scroll each way.
  Vec2 ScrollRange() const;
  // Drawing and touches outside its rectangle are cut off.
  bool clips() const { return clips_ || scroll_ != Scroll::None; }
  void SetClips(bool clips) { clips_ = clips; }
  // An opaque component takes touches on its empty area too.
  void SetOpaque(bool opaque) { opaque_ = opaque; }

  Widget* HitTest(Vec2 point) override;
  // A component's text and icon are those of its children "title" and "icon".
  std::string text() const override;
  void SetText(std::string text) override;
  std::string icon() const override;
  void SetIcon(std::string url) override;

 protected:
  void DrawInside(UiRenderer& ui, float alpha) override;
  bool CatchesTouches() const override { return opaque_ || scroll_ != Scroll::None; }
  void OnDispose() override;
  // The children's space inside this one (scrolling moves it).
  Vec2 ContentOffset() const { return -scrollPosition_; }

 private:
  friend class Widget;
  std::vector<std::unique_ptr<Widget>> children_;
  std::vector<std::unique_ptr<Controller>> controllers_;
  std::vector<std::unique_ptr<Transition>> transitions_;
  Layout layout_ = Layout::None;
  float gap_ = 0, padding_ = 0;
  int columns_ = 1;
  Scroll scroll_ = Scroll::None;
  Vec2 scrollPosition_{0};
  bool clips_ = false, opaque_ = false;
};

// Pages of a component, by case-sensitive name or index. Changing the page
// puts each held widget's look for it in place and notifies; setting the page
// it is on notifies nobody.
class Controller : public Object {
 public:
  Controller(Component& owner, std::string name, std::vector<std::string> pages);
  ~Controller() override;

  const std::string& name() const { return name_; }
  Component& owner() const { return *owner_; }
  const std::vector<std::string>& pages() const { return pages_; }
  size_t pageCount() const { return pages_.size(); }
  // -1 when the name is not a page.
  int PageIndex(std::string_view page) const;
  bool HasPage(std::string_view page) const { return PageIndex(page) >= 0; }

  int selectedIndex() const { return selected_; }
  const std::string& selectedPage() const;
  int previousIndex() const { return previous_; }
  // An index out of range or an unknown page changes nothing (and warns).
  void SetSelectedIndex(int index, bool notify = true);
  void SetSelectedPage(std::string_view page, bool notify = true);

  Handlers<Controller&> onChanged;

  // Widgets held by this controller's pages (gears register themselves).
  void Hold(Widget& widget);
  void Dispose();

 private:
  Component* owner_;
  std::string name_;
  std::vector<std::string> pages_;
  int selected_ = 0, previous_ = -1;
  std::vector<Ref<Widget>> held_;
};

// What a transition moves.
enum class TweenProperty { Position, X, Y, Scale, Alpha, Rotation };

// A timed set of tweens over a component's children, on real time (it runs
// while the game is paused). Play again and the new callback replaces the old;
// disposal of its component drops the callback unrun.
class Transition : public Object {
 public:
  struct Track {
    Ref<Widget> target;
    TweenProperty property = TweenProperty::Alpha;
    Vec2 from{0}, to{0};
    float start = 0, duration = 0;  // seconds
    Ease ease = Ease::Linear;
  };
  Transition(Component& owner, std::string name);
  ~Transition() override;

  const std::string& name() const { return name_; }
  void AddTrack(Track track);
  const std::vector<Track>& tracks() const { return tracks_; }
  float duration() const;

  // `times` runs back to back (-1 for ever); the callback runs when the last ends.
  void Play(std::function<void()> onComplete = nullptr, int times = 1, float delay = 0);
  void PlayReverse(std::function<void()> onComplete = nullptr, int times = 1, float delay = 0);
  // Stops now; `toEnd` sets every track to where it would finish, `callback` runs the callback.
  void Stop(bool toEnd = true, bool callback = false);
  bool playing() const { return playing_; }

  // The stage's tick: real seconds.
  void Advance(float seconds);
  void Dispose();

 private:
  void Begin(bool reverse, std::function<void()> onComplete, int times, float delay);
  void Apply(float time);
  Component* owner_;
  std::string name_;
  std::vector<Track> tracks_;
  std::function<void()> onComplete_;
  bool playing_ = false, reverse_ = false;
  float time_ = 0, delay_ = 0;
  int timesLeft_ = 0;
};

// Fills `{name}` and `{name=default}` from `vars`; a backslash before a brace
// keeps it; an unclosed brace and `{}` are kept as written.
std::string FillTemplate(std::string_view text, const std::vector<std::pair<std::string, std::string>>& vars);

}  // namespace engine::widgets
