#pragma once
// The kinds of widget the windows are built from. Their looks are the kit's:
// deep navy plates with cut corners, amber for the main action, cyan for the
// second; a pressed button sinks into its lip.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/widgets/widget.h"

namespace engine::widgets {

// A filled shape: a rectangle, a rounded one, a circle, or the kit's plate
// (cut corners, a border line, and a lip below when `lip` is above 0).
// Colours: fill top, fill bottom, border, lip.
class Shape : public Widget {
 public:
  enum class Form { Rect, Round, Circle, Plate };
  using Widget::Widget;
  std::string_view kind() const override { return "shape"; }
  Form form = Form::Rect;
  float radius = 0;  // round rectangles
  ui::PanelStyle plate;
  float lip = 0;  // design units of darker edge below the face (buttons)
  Color lipColor{0.02f, 0.04f, 0.10f, 1};
  Color color{1, 1, 1, 1};  // rect, round and circle
  std::vector<Color> colors() const override;
  void SetColors(std::vector<Color> colors) override;

 protected:
  void DrawSelf(UiRenderer& ui, float alpha) override;
};

// Text with a style (size, colour, outline, wrapping, shrink-to-fit) and
// template variables: once any variable is set, `{name}` and `{name=default}`
// are filled when drawn and read.
class Text : public Widget {
 public:
  explicit Text(Stage& stage) : Widget(stage) { style.minSize = kMinTextSize; }
  std::string_view kind() const override { return "text"; }
  ui::TextStyle style;
  // What it shows: the text with its variables filled.
  std::string text() const override;
  // The text as set, placeholders and all.
  const std::string& rawText() const { return text_; }
  void SetText(std::string text) override { text_ = std::move(text); }
  std::vector<Color> colors() const override { return {style.color}; }
  void SetColors(std::vector<Color> colors) override;
  void SetVar(std::string name, std::string value);
  void SetVars(std::vector<std::pair<std::string, std::string>> vars);
  void ClearVars();
  bool usesVars() const { return varsOn_; }

 protected:
  void DrawSelf(UiRenderer& ui, float alpha) override;
  bool CatchesTouches() const override { return false; }
  // The layout of `shown` in `s`, kept while neither changes.
  const ui::TextLayout& Layout(UiRenderer& ui, const std::string& shown, const ui::TextStyle& s);

 private:
  struct Laid {
    const UiRenderer* renderer = nullptr;
    std::string text;
    ui::TextStyle style;
    Vec2 box{0};
    ui::TextLayout layout;
  } laid_;
  std::string text_;
  bool varsOn_ = false;
  std::vector<std::pair<std::string, std::string>> vars_;
};

// A text the player types into: a tap focuses it, typed keys edit it, and each
// edit raises onChanged.
class TextField : public Text {
 public:
  using Text::Text;
  std::string_view kind() const override { return "input"; }
  std::string prompt;  // shown dimmed while empty
  int maxLength = 0;   // 0: no limit
  bool focused() const;
  // A key by name ("a", "5", "space", "backspace"); true when it edited the text.
  bool TypeKey(std::string_view key);

 protected:
  void DrawSelf(UiRenderer& ui, float alpha) override;
  bool CatchesTouches() const override { return true; }
};

// A picture from a package item ("ui://Package/item") or an asset file, fitted
// into its rectangle; may be drawn partly filled (cool-downs).
class Picture : public Widget {
 public:
  enum class Fit { Contain, Stretch, None };
  using Widget::Widget;
  std::string_view kind() const override { return "picture"; }
  std::string icon() const override { return url_; }
  void SetIcon(std::string url) override { url_ = std::move(url); }
  const std::string& url() const { return url_; }
  Fit fit = Fit::Contain;
  Color tint{1, 1, 1, 1};
  std::optional<ui::Fill> fill;
  std::vector<Color> colors() const override { return {tint}; }
  void SetColors(std::vector<Color> colors) override;

 protected:
  void DrawSelf(UiRenderer& ui, float alpha) override;

 private:
  std::string url_;
};

// A button: a component (whose "title" and "icon" children show its title
// and icon) that takes touches over all its area. Pressing it sinks its face; a click plays the
// stage's click sound. A toggle keeps a selected state that a click flips (and
// raises onChanged); setting it from code fires nothing. When the button has a
// controller called "button", its pages follow the state: "up", "down",
// "selected" (whichever of them exist).
class Button : public Component {
 public:
  enum class Mode { Common, Toggle };
  using Component::Component;
  std::string_view kind() const override { return mode == Mode::Toggle ? "toggle" : "button"; }
  Mode mode = Mode::Common;
  bool sound = true;  // plays the click sound
  float sink = 6;     // design units the face moves while pressed
  // A click sets this page of the nearest controller of that name (tab buttons).
  std::string selectsController, selectsPage;

  bool selected() const { return selected_; }
  void SetSelected(bool selected);
  bool pressed() const { return pressed_; }

  // The stage's parts of a press.
  void SetPressed(bool pressed);
  void ClickedByPlayer();

 protected:
  void DrawInside(UiRenderer& ui, float alpha) override;
  bool CatchesTouches() const override { return true; }

 private:
  void SyncController();
  bool selected_ = false, pressed_ = false;
};

// A scrolling column, row or grid of rows made from one item component, with
// a pool: rows given back keep their handlers, data and pages and come out
// again as they went in. A click on a row (or inside it) raises onClickItem
// with the row as the context's `item`.
class List : public Component {
 public:
  explicit List(Stage& stage);
  std::string_view kind() const override { return "list"; }
  std::string defaultItem;  // URL of the row component
  // Makes or takes from the pool a row of `url` (the default item when empty) and adds it.
  Widget* AddItemFromPool(std::string_view url = {});
  Widget* GetFromPool(std::string_view url = {});
  void ReturnToPool(std::unique_ptr<Widget> row);
  void RemoveChildToPool(Widget* row);
  void RemoveChildrenToPool();
  // Called for each row as SetNumItems fills the list.
  std::function<void(int index, Widget& row)> itemRenderer;
  // Grows or shrinks the list to n rows (through the pool), then renders each.
  void SetNumItems(int count);
  int numItems() const { return static_cast<int>(numChildren()); }
  size_t poolSize() const;
  WidgetHandlers onClickItem;

 protected:
  void OnDispose() override;

 private:
  std::map<std::string, std::vector<std::unique_ptr<Widget>>, std::less<>> pool_;
  std::map<int64_t, std::string> poolKeys_;  // the item URL each row was made from
};

// A bar from 0 to `max`, with a label; value tweens run on real time. It may
// hold children, drawn over it (marks along its track).
class ProgressBar : public Component {
 public:
  enum class Label { None, Percent, Value, ValueAndMax };
  using Component::Component;
  std::string_view kind() const override { return "bar"; }
  double value() const { return value_; }
  void SetValue(double value);
  double max() const { return max_; }
  void SetMax(double max) { max_ = max; }
  // Eases the value to `target` over `seconds` of real time; a new tween replaces it.
  void TweenValue(double target, float seconds, std::function<void()> onComplete = nullptr);
  bool tweening() const { return tweenLeft_ > 0; }
  Label label = Label::Percent;
  Color barColor{0.96f, 0.53f, 0.02f, 1};
  Color barHighlight{1.0f, 0.78f, 0.3f, 1};
  Color trackColor{0.12f, 0.18f, 0.32f, 1};
  float labelSize = 32;
  std::string text() const override;
  std::vector<Color> colors() const override { return {barColor, barHighlight}; }
  void SetColors(std::vector<Color> colors) override;
  void Advance(float seconds);

 protected:
  void DrawSelf(UiRenderer& ui, float alpha) override;
  bool CatchesTouches() const override { return false; }

 private:
  double value_ = 0, max_ = 100, from_ = 0, to_ = 0;
  float tweenLeft_ = 0, tweenLength_ = 0;
  std::function<void()> onTweenDone_;
};

// A choice from a list of items: a tap drops the list down on the stage's
// popup layer; picking one sets it and raises onChanged. Setting from code
// fires nothing.
class ComboBox : public Component {
 public:
  using Component::Component;
  std::string_view kind() const override { return "combo"; }
  std::vector<std::string> items;
  std::vector<std::string> values;  // optional, one per item
  int selectedIndex() const { return selected_; }
  void SetSelectedIndex(int index);
  std::string value() const;
  std::string text() const override;
  void Open();
  bool open() const { return dropDown_.IsAlive(); }
  void PickedByPlayer(int index);

 protected:
  void DrawInside(UiRenderer& ui, float alpha) override;
  bool CatchesTouches() const override { return true; }

 private:
  int selected_ = -1;
  Ref<Widget> dropDown_;
};

// Dims everything beneath and swallows touches, except in its hole, through
// which touches pass to what lies beneath (the guide points at one button so).
class Mask : public Widget {
 public:
  using Widget::Widget;
  std::string_view kind() const override { return "mask"; }
  Rect hole;  // in the mask's units; empty: no hole
  Color color{0, 0, 0, 0.6f};
  std::vector<Color> colors() const override { return {color}; }
  void SetColors(std::vector<Color> colors) override;
  Widget* HitTest(Vec2 point) override;

 protected:
  void DrawSelf(UiRenderer& ui, float alpha) override;
};

}  // namespace engine::widgets
