/*
 * Draws the widget kinds and keeps their state: shapes, cached text, typed input, pictures,
 * buttons, pooled lists, eased bars, drop-downs and masks. Each draws in its own units, from 0,0
 * to size(). The paths a player drives (TypeKey, ClickedByPlayer, PickedByPlayer) change the state
 * first and raise onChanged last, so a handler reads the new value. A bar's tween moves only when
 * Advance is called, and rows taken out of a list wait in a pool that the list owns.
 */
#include "engine/widgets/kinds.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>

#include "engine/base/log.h"
#include "engine/widgets/stage.h"

namespace engine::widgets {

namespace {
Color Faded(Color c, float factor) { return Color{c.r, c.g, c.b, c.a * factor}; }

bool SameColor(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
// Text::Layout relies on this to decide whether a kept layout still fits, so a style field that
// changes the look has to be compared here too.
bool SameStyle(const ui::TextStyle& a, const ui::TextStyle& b) {
  return a.size == b.size && a.weight == b.weight && SameColor(a.color, b.color) && a.lineSpacing == b.lineSpacing &&
         a.align == b.align && a.verticalAlign == b.verticalAlign && a.wrap == b.wrap &&
         a.shrinkToFit == b.shrinkToFit && a.minSize == b.minSize && a.outlineWidth == b.outlineWidth &&
         SameColor(a.outlineColor, b.outlineColor);
}
}  // namespace

// ---- Shape -------------------------------------------------------------------------

std::vector<Color> Shape::colors() const {
  if (form == Form::Plate) return {plate.fillTop, plate.fillBottom, plate.border, lipColor};
  return {color};
}

// Colours go to the set the current form uses, so choose the form first: a colour set on a Rect is
// not carried over to a plate. On a plate one colour fills top and bottom alike, and a border or
// lip not given stays as it was. An empty list changes nothing.
void Shape::SetColors(std::vector<Color> c) {
  if (c.empty()) return;
  if (form != Form::Plate) {
    color = c[0];
    return;
  }
  plate.fillTop = c[0];
  plate.fillBottom = c.size() > 1 ? c[1] : c[0];
  if (c.size() > 2) plate.border = c[2];
  if (c.size() > 3) lipColor = c[3];
}

void Shape::DrawSelf(UiRenderer& ui, float) {
  const Rect r{0, 0, size().x, size().y};
  switch (form) {
    case Form::Rect: ui.DrawRect(r, Tint(color)); break;
    case Form::Round: ui.DrawRoundedRect(r, std::min(radius, std::min(r.width, r.height) * 0.5f), Tint(color)); break;
    case Form::Circle: ui.DrawCircle(r.Center(), std::min(r.width, r.height) * 0.5f, Tint(color)); break;
    case Form::Plate: {
      ui::PanelStyle style = plate;
      style.fillTop = Tint(style.fillTop);
      style.fillBottom = Tint(style.fillBottom);
      style.border = Tint(style.border);
      // The lip is a second plate drawn first and shifted down. With height 100 and lip 8 it
      // covers 8 to 100 and the face 0 to 92, so 8 units of it show below the face.
      if (lip > 0) {
        ui::PanelStyle under = style;
        under.borderWidth = 0;
        under.fillTop = under.fillBottom = Tint(lipColor);
        ui.DrawPanel({0, lip, r.width, r.height - lip}, under);
        ui.DrawPanel({0, 0, r.width, r.height - lip}, style);
        // The kit's sheen along the top of a button face.
        ui.DrawRect({style.cut, 6, std::max(0.0f, r.width - 2 * style.cut), 4}, Color{1, 1, 1, 0.45f});
      } else {
        ui.DrawPanel(r, style);
      }
      break;
    }
  }
}

// ---- Text ---------------------------------------------------------------------------

std::string Text::text() const { return varsOn_ ? FillTemplate(text_, vars_) : text_; }

void Text::SetColors(std::vector<Color> c) {
  if (!c.empty()) style.color = c[0];
  if (c.size() > 1) style.outlineColor = c[1];
}

void Text::SetVar(std::string name, std::string value) {
  varsOn_ = true;
  for (auto& [k, v] : vars_) {
    if (k == name) {
      v = std::move(value);
      return;
    }
  }
  vars_.emplace_back(std::move(name), std::move(value));
}

// An empty list still turns filling on, so the text goes through FillTemplate and is not shown as
// written.
void Text::SetVars(std::vector<std::pair<std::string, std::string>> vars) {
  varsOn_ = true;
  vars_ = std::move(vars);
}

void Text::ClearVars() {
  varsOn_ = false;
  vars_.clear();
}

// Keeps one layout per widget, so the returned reference holds only until the next call. Colours
// count as part of the style because DrawText is given the layout alone: a changed tint must lay
// the text out again to be seen.
const ui::TextLayout& Text::Layout(UiRenderer& ui, const std::string& shown, const ui::TextStyle& s) {
  // Laying text out is most of a window's drawing time, and most texts stand still.
  if (laid_.renderer != &ui || laid_.text != shown || laid_.box != size() || !SameStyle(laid_.style, s)) {
    laid_.renderer = &ui;
    laid_.text = shown;
    laid_.style = s;
    laid_.box = size();
    laid_.layout = ui.LayoutText(shown, s, size());
  }
  return laid_.layout;
}

void Text::DrawSelf(UiRenderer& ui, float) {
  const std::string shown = text();
  if (shown.empty()) return;
  ui::TextStyle s = style;
  s.color = Tint(s.color);
  ui.DrawText(Layout(ui, shown, s), {0, 0, size().x, size().y});
}

// ---- Text field -------------------------------------------------------------------------

bool TextField::focused() const { return stage().focus() == this; }

// Returns false and raises nothing when the text stays as it was: backspace on an empty text, a
// key name longer than one byte other than "space", or a text already at maxLength, which counts
// bytes.
bool TextField::TypeKey(std::string_view key) {
  std::string value = rawText();
  if (key == "backspace") {
    if (value.empty()) return false;
    // Drop one UTF-8 character.
    size_t cut = value.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
    // Bytes of the form 10xxxxxx continue a character, so the cut has moved back to its first
    // byte: for "é" (C3 A9) it steps from A9 to C3, and both go.
    value.erase(cut);
  } else {
    std::string typed = key == "space" ? " " : std::string(key);
    if (typed.size() != 1) return false;
    if (maxLength > 0 && static_cast<int>(value.size()) >= maxLength) return false;
    value += typed;
  }
  SetText(std::move(value));
  EventContext context;
  context.sender = context.initiator = this;
  onChanged.Raise(context);
  return true;
}

void TextField::DrawSelf(UiRenderer& ui, float alpha) {
  ui.DrawRect({0, 0, size().x, size().y}, Color{0.02f, 0.04f, 0.10f, 0.85f});
  ui.DrawRect({0, size().y - 3, size().x, 3}, focused() ? Color{0.42f, 0.94f, 1, 1} : Color{0.26f, 0.45f, 0.72f, 1});
  if (!rawText().empty()) {
    Text::DrawSelf(ui, alpha);
    return;
  }
  ui::TextStyle s = style;
  s.color = Faded(s.color, 0.45f);
  ui.DrawText(Layout(ui, prompt, s), {0, 0, size().x, size().y});
}

// ---- Picture ---------------------------------------------------------------------------

void Picture::SetColors(std::vector<Color> c) {
  if (!c.empty()) tint = c[0];
}

void Picture::DrawSelf(UiRenderer& ui, float) {
  if (url_.empty()) return;
  const ui::ImageId image = stage().Picture(ui, url_);
  if (image.IsSolid()) return;
  Rect r{0, 0, size().x, size().y};
  const Vec2 natural = ui.ImageSize(image);
  // The smaller ratio keeps the whole picture inside: 200 x 100 in a 100 x 100 box gives k = 0.5,
  // so 100 x 50 drawn at y 25. A picture with a zero side cannot be scaled this way and keeps the
  // full rectangle.
  if (fit == Fit::Contain && natural.x > 0 && natural.y > 0) {
    const float k = std::min(r.width / natural.x, r.height / natural.y);
    const Vec2 s = natural * k;
    r = {(r.width - s.x) * 0.5f, (r.height - s.y) * 0.5f, s.x, s.y};
  } else if (fit == Fit::None) {
    r = {(r.width - natural.x) * 0.5f, (r.height - natural.y) * 0.5f, natural.x, natural.y};
  }
  // Tinting cannot take a picture's colours away; a greyed picture is dimmed instead.
  Color c = tint;
  // Asks Tint whether the widget is greyed: pure red has no green, so green in the answer means
  // the channels were mixed.
  if (Tint(Color{1, 0, 0, 1}).g > 0) c = Color{tint.r * 0.45f, tint.g * 0.45f, tint.b * 0.45f, tint.a};
  if (fill)
    ui.DrawFilledImage(image, r, *fill, c);
  else
    ui.DrawImage(image, r, c);
}

// ---- Button ------------------------------------------------------------------------------

void Button::SetSelected(bool selected) {
  if (mode != Mode::Toggle) return;
  selected_ = selected;
  SyncController();
}

void Button::SetPressed(bool pressed) {
  pressed_ = pressed;
  SyncController();
}

void Button::ClickedByPlayer() {
  if (sound && stage().settings.soundsOn && !stage().settings.clickSound.empty())
    stage().playSound.Raise(stage().settings.clickSound, stage().settings.clickVolume);
  if (!selectsController.empty())
    if (Controller* c = FindController(selectsController)) c->SetSelectedPage(selectsPage);
  if (mode != Mode::Toggle) return;
  selected_ = !selected_;
  SyncController();
  EventContext context;
  context.sender = context.initiator = this;
  onChanged.Raise(context);
}

void Button::SyncController() {
  Controller* state = GetController("button");
  if (!state) return;
  // A press wins over selection. If the wanted page is missing, a selected button falls back to
  // "selected" and others to "up": a toggle without a "down" page, pressed while selected, stays
  // on "selected". If the fallback is missing too, the controller is left alone.
  const char* page = pressed_ ? "down" : selected_ ? "selected" : "up";
  if (!state->HasPage(page)) page = selected_ && state->HasPage("selected") ? "selected" : "up";
  if (state->HasPage(page)) state->SetSelectedPage(page);
}

void Button::DrawInside(UiRenderer& ui, float alpha) {
  if (!pressed_ || sink == 0) {
    Component::DrawInside(ui, alpha);
    return;
  }
  // The face sinks into its lip; the lip itself (a shape with one) stays.
  ui.PushTransform(ui::Translate2({0, sink}));
  Component::DrawInside(ui, alpha);
  ui.PopTransform();
}

// ---- List ----------------------------------------------------------------------------------

List::List(Stage& stage) : Component(stage) {
  SetScroll(Scroll::Vertical);
  SetLayout(Layout::Column);
}

// Takes the row last given back under this URL, or else has the stage make one; null when it
// cannot. A new row's URL is noted by instance id, which is how ReturnToPool finds its pool later.
Widget* List::GetFromPool(std::string_view url) {
  const std::string key(url.empty() ? std::string_view(defaultItem) : url);
  auto it = pool_.find(key);
  if (it != pool_.end() && !it->second.empty()) {
    std::unique_ptr<Widget> row = std::move(it->second.back());
    it->second.pop_back();
    return AddChild(std::move(row));
  }
  std::unique_ptr<Component> made = stage().Create(key);
  if (!made) return nullptr;
  Widget* row = AddChild(std::move(made));
  poolKeys_[row->InstanceId()] = key;
  return row;
}

Widget* List::AddItemFromPool(std::string_view url) { return GetFromPool(url); }

// Takes ownership but does not detach, so the row must already be out of its parent, as
// RemoveChild leaves it. A row this list did not make is filed under the present defaultItem.
void List::ReturnToPool(std::unique_ptr<Widget> row) {
  if (!row) return;
  auto key = poolKeys_.find(row->InstanceId());
  const std::string url = key == poolKeys_.end() ? defaultItem : key->second;
  pool_[url].push_back(std::move(row));
}

void List::RemoveChildToPool(Widget* row) { ReturnToPool(RemoveChild(row)); }

void List::RemoveChildrenToPool() {
  while (numChildren() > 0) RemoveChildToPool(GetChildAt(numChildren() - 1));
}

// Shrinks and grows at the end, so the rows that remain keep their index. If a row cannot be made
// it stops there and renders nothing.
void List::SetNumItems(int count) {
  count = std::max(0, count);
  while (numItems() > count) RemoveChildToPool(GetChildAt(numChildren() - 1));
  while (numItems() < count)
    if (!AddItemFromPool()) return;
  if (!itemRenderer) return;
  for (int i = 0; i < count; ++i)
    if (Widget* row = GetChildAt(static_cast<size_t>(i))) itemRenderer(i, *row);
  ArrangeChildren();
}

size_t List::poolSize() const {
  size_t n = 0;
  for (const auto& [url, rows] : pool_) n += rows.size();
  return n;
}

void List::OnDispose() {
  Component::OnDispose();
  onClickItem.Clear();
  // Pooled rows are no longer children, so they are disposed here by hand; Bury takes over their
  // ownership.
  for (auto& [url, rows] : pool_)
    for (auto& row : rows) {
      row->Dispose();
      stage().Bury(std::move(row));
    }
  pool_.clear();
}

// ---- Progress bar -----------------------------------------------------------------------------

void ProgressBar::SetValue(double value) {
  value_ = value;
  // Stops a running tween and drops its callback uncalled; otherwise the next Advance would
  // overwrite this value.
  tweenLeft_ = 0;
  onTweenDone_ = nullptr;
}

// Starts from the present value, so replacing a running tween causes no jump; the replaced one's
// callback is dropped. The length is at least 1e-6, which keeps Advance from dividing by zero, and
// even a tween of zero seconds lands and calls back in Advance, not here.
void ProgressBar::TweenValue(double target, float seconds, std::function<void()> onComplete) {
  from_ = value_;
  to_ = target;
  tweenLength_ = tweenLeft_ = std::max(seconds, 1e-6f);
  onTweenDone_ = std::move(onComplete);
  stage().Track(*this);
}

void ProgressBar::Advance(float seconds) {
  if (tweenLeft_ <= 0) return;
  tweenLeft_ = std::max(0.0f, tweenLeft_ - seconds);
  const float f = 1 - tweenLeft_ / tweenLength_;
  value_ = from_ + (to_ - from_) * Evaluate(Ease::OutQuad, f);
  if (tweenLeft_ > 0) return;
  value_ = to_;
  // Moved out and cleared before it runs, so the callback can start another tween on this bar
  // without losing the new callback.
  std::function<void()> done = std::move(onTweenDone_);
  onTweenDone_ = nullptr;
  if (done) done();
}

void ProgressBar::SetColors(std::vector<Color> c) {
  if (!c.empty()) barColor = c[0];
  if (c.size() > 1) barHighlight = c[1];
}

std::string ProgressBar::text() const {
  switch (label) {
    case Label::None: return {};
    // Rounds down, so 199 of 200 reads 99%. The figure is not clamped as the drawn bar is: 150 of
    // 100 reads 150% on a full bar.
    case Label::Percent: return fmt::format("{}%", max_ > 0 ? static_cast<int>(std::floor(value_ / max_ * 100)) : 0);
    case Label::Value: return fmt::format("{}", static_cast<long long>(std::llround(value_)));
    case Label::ValueAndMax:
      return fmt::format("{}/{}", static_cast<long long>(std::llround(value_)),
                         static_cast<long long>(std::llround(max_)));
  }
  return {};
}

void ProgressBar::DrawSelf(UiRenderer& ui, float) {
  const Rect r{0, 0, size().x, size().y};
  const float amount = max_ > 0 ? static_cast<float>(std::clamp(value_ / max_, 0.0, 1.0)) : 0;
  ui.DrawRoundedRect({r.x - 4, r.y - 4, r.width + 8, r.height + 8}, (r.height + 8) * 0.5f,
                     Tint(Color{0.03f, 0.05f, 0.12f, 1}));
  ui.DrawRoundedRect(r, r.height * 0.5f, Tint(trackColor));
  if (amount > 0) {
    // The fill is drawn at full width and cut by the clip, which keeps its rounded start in shape:
    // 25 of 100 on a bar 400 wide shows the first 100 units.
    ui.PushClip({r.x, r.y, r.width * amount, r.height});
    ui.DrawRoundedRect(r, r.height * 0.5f, Tint(barColor));
    ui.DrawRoundedRect({r.x, r.y, r.width, r.height * 0.55f}, r.height * 0.27f, Tint(barHighlight));
    ui.PopClip();
  }
  const std::string label = text();
  if (label.empty()) return;
  ui::TextStyle style;
  style.size = labelSize;
  style.weight = ui::FontWeight::Bold;
  style.align = ui::HorizontalAlign::Center;
  style.verticalAlign = ui::VerticalAlign::Middle;
  style.outlineWidth = 3;
  style.outlineColor = Color{0.06f, 0.08f, 0.16f, 1};
  ui.DrawText(label, r, style);
}

// ---- Combo box ---------------------------------------------------------------------------------

void ComboBox::SetSelectedIndex(int index) {
  // Checked against the items as they are now, so fill those first: with three items 2 is kept,
  // while 3 gives -1, no selection.
  selected_ = index >= 0 && index < static_cast<int>(items.size()) ? index : -1;
  if (Widget* title = GetChild("title")) title->SetText(text());
}

std::string ComboBox::value() const {
  if (selected_ < 0) return {};
  // An item past the end of values stands for itself: with three items and two values, index 2
  // gives items[2].
  return selected_ < static_cast<int>(values.size()) ? values[selected_] : items[selected_];
}

std::string ComboBox::text() const { return selected_ >= 0 ? items[selected_] : std::string(); }

void ComboBox::PickedByPlayer(int index) {
  // The drop-down goes first, so it closes even when the item already selected is picked, which
  // raises nothing.
  if (Widget* drop = dropDown_.Get()) drop->Dispose();
  if (index == selected_) return;
  SetSelectedIndex(index);
  EventContext context;
  context.sender = context.initiator = this;
  onChanged.Raise(context);
}

void ComboBox::Open() {
  if (open()) return;
  // Each row is a touch target as tall as the box itself, and never under 100.
  constexpr float kMinRowHeight = 100;
  const Rect at = StageBounds();
  const float rowHeight = std::max(kMinRowHeight, at.height);
  auto drop = stage().Make<Component>(name() + "Drop");
  drop->SetPosition({at.x, at.y + at.height});
  drop->SetSize({at.width, rowHeight * static_cast<float>(items.size())});
  auto back = stage().Make<Shape>("back");
  back->form = Shape::Form::Plate;
  back->plate.cut = 12;
  back->plate.borderWidth = 3;
  back->SetSize(drop->size());
  drop->AddChild(std::move(back));
  // The rows live on the popup layer, not inside the box, so their handlers go through a Ref and
  // do nothing once the box is gone.
  const Ref<ComboBox> self(this);
  for (size_t i = 0; i < items.size(); ++i) {
    auto row = stage().Make<Button>(items[i]);
    row->SetPosition({0, rowHeight * static_cast<float>(i)});
    row->SetSize({at.width, rowHeight});
    auto title = stage().Make<Text>("title");
    title->SetSize(row->size());
    title->style.size = 36;
    title->style.align = ui::HorizontalAlign::Center;
    title->style.verticalAlign = ui::VerticalAlign::Middle;
    title->SetText(items[i]);
    row->AddChild(std::move(title));
    const int index = static_cast<int>(i);
    row->onClick.Add(this, [self, index](EventContext&) {
      if (ComboBox* box = self.Get()) box->PickedByPlayer(index);
    });
    drop->AddChild(std::move(row));
  }
  dropDown_ = stage().popups().AddChild(std::move(drop));
}

void ComboBox::DrawInside(UiRenderer& ui, float alpha) {
  Component::DrawInside(ui, alpha);
  if (GetChild("title")) return;
  ui::TextStyle style;
  style.size = 36;
  style.verticalAlign = ui::VerticalAlign::Middle;
  style.color = Tint(style.color);
  ui.DrawText(text(), {24, 0, size().x - 48, size().y}, style);
}

// ---- Mask --------------------------------------------------------------------------------------

void Mask::SetColors(std::vector<Color> c) {
  if (!c.empty()) color = c[0];
}

Widget* Mask::HitTest(Vec2 point) {
  if (!Shown() || !touchable()) return nullptr;
  // The point comes in the parent's units; the inverse brings it into the mask's own, in which the
  // hole is given.
  const Vec2 local = ui::TransformPoint(glm::inverse(ParentFromLocal()), point);
  if (!InRect(local)) return nullptr;
  if (hole.width > 0 && hole.height > 0 && hole.Contains(local)) return nullptr;
  return this;
}

void Mask::DrawSelf(UiRenderer& ui, float) {
  const Color c = Tint(color);
  if (hole.width <= 0 || hole.height <= 0) {
    ui.DrawRect({0, 0, size().x, size().y}, c);
    return;
  }
  // Four bands that do not overlap, so a translucent colour is nowhere laid twice. On a 1000 x 600
  // mask with a hole of 100 x 50 at 400,200, the top is 200 high, the bottom starts at 250, the
  // left is 400 wide and the right starts at 500.
  ui.DrawRect({0, 0, size().x, hole.y}, c);
  ui.DrawRect({0, hole.y + hole.height, size().x, size().y - hole.y - hole.height}, c);
  ui.DrawRect({0, hole.y, hole.x, hole.height}, c);
  ui.DrawRect({hole.x + hole.width, hole.y, size().x - hole.x - hole.width, hole.height}, c);
}

}  // namespace engine::widgets
