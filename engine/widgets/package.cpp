/*
 * Loads UI packages written as text and builds widget trees from them. Load parses the text into a
 * tree of nodes, loads the packages it uses, and fills tables that point into that tree; a Builder
 * then walks a component's node and makes, fills and links its widgets through the stage. A fault
 * anywhere in the Builder throws PackageError, which Load and Create catch, log and turn into
 * false or null. Load also builds each component once as a test. The node tree must outlive the
 * tables, so each package stays in one place on the heap until it is removed.
 */
#include "engine/widgets/package.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/base/log.h"
#include "engine/base/text_tree.h"
#include "engine/scene/application.h"
#include "engine/widgets/stage.h"

namespace engine::widgets {

namespace {

// One limit for nested components, styles and sample lists, and for the hops of a palette search.
constexpr int kMaxNesting = 16;  // components inside components; deeper is taken for a loop
constexpr std::string_view kUrlScheme = "ui://";

// A type of its own, so that Load and Create catch faults in a package's text and let other
// exceptions pass.
struct PackageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Keep in step with MakeKind: AddChild uses what MakeKind returns without a null test, so a kind
// listed here needs its branch there.
const std::vector<std::string_view> kKinds = {"component", "button", "toggle", "label", "input", "picture",
                                              "list",      "bar",    "combo",  "shape", "panel", "mask"};

bool IsKind(std::string_view key) { return std::find(kKinds.begin(), kKinds.end(), key) != kKinds.end(); }
// Children are built-in kinds or components (named in UpperCamel, or Package/Component).
bool IsChildKey(std::string_view key) {
  // Decides between a child and a field: "Row" and "Shop/row" are children, while a lower-case
  // word that is no kind goes to Field and is refused there if unknown.
  return IsKind(key) || (!key.empty() && std::isupper(static_cast<unsigned char>(key[0]))) ||
         key.find('/') != std::string_view::npos;
}

}  // namespace

bool SplitUrl(std::string_view url, std::string& package, std::string& item) {
  if (url.substr(0, kUrlScheme.size()) == kUrlScheme) url.remove_prefix(kUrlScheme.size());
  const size_t slash = url.find('/');
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == url.size()) return false;
  package = std::string(url.substr(0, slash));
  item = std::string(url.substr(slash + 1));
  return true;
}

struct PackageSet::Package {
  std::string name, file;
  // A package may be written in several files: NAME.ui and then its other ".ui" files,
  // read as one text. Each part is its first line in that text and its own file name.
  std::vector<std::pair<int, std::string>> parts;
  // The components and styles tables below hold pointers into this tree, so it must not change
  // once they are filled.
  Value root;
  // Bare names without a folder, in the order written, which is also the order in which lookups
  // search them.
  std::vector<std::string> uses;
  std::map<std::string, const Value*, std::less<>> components, styles;
  std::map<std::string, std::string, std::less<>> images;
  std::map<std::string, Color, std::less<>> palette;
};

// Builds widgets from a package's nodes; every failure names file, line and field.
struct PackageSet::Builder {
  PackageSet& set;
  Stage& stage;
  // Counts open components, styles and sample rows together. A Fail leaves it raised, so a Builder
  // that has thrown is not used again; Load and Create each make a fresh one.
  int depth = 0;

  [[noreturn]] static void Fail(const Package& p, const Value& node, std::string_view field, std::string_view why) {
    std::string_view file = p.file;
    int line = node.line;
    for (const auto& [first, name] : p.parts)
      if (node.line >= first) {
        file = name;
        line = node.line - first + 1;
      }
    throw PackageError(fmt::format("{}:{}: {}: {}", file, line, field, why));
  }

  // --- Tokens --------------------------------------------------------------------------
  static std::vector<std::string> Words(const Value& node) {
    std::vector<std::string> out;
    for (std::string_view t : text_tree::Tokens(node)) out.emplace_back(t);
    return out;
  }
  // Both bounds are inclusive. Callers rely on it before they index into the words.
  static void Count(const Package& p, const Value& node, std::string_view field, const std::vector<std::string>& w,
                    size_t min, size_t max) {
    if (w.size() >= min && w.size() <= max) return;
    if (min == max) Fail(p, node, field, fmt::format("takes {} value{}", min, min == 1 ? "" : "s"));
    Fail(p, node, field, fmt::format("takes {} to {} values", min, max));
  }
  // Fields that want a whole number cast this result, which cuts the fraction off: 2.9 columns
  // become 2.
  static float Number(const Package& p, const Value& node, std::string_view field, const std::string& word) {
    double v = 0;
    if (!ParseDouble(word, v)) Fail(p, node, field, fmt::format("\"{}\" is not a number", word));
    return static_cast<float>(v);
  }
  // The key alone means true, so a bare "greyed" line greys the widget.
  static bool Flag(const Package& p, const Value& node, std::string_view field, const std::vector<std::string>& w) {
    if (w.empty()) return true;
    if (w.size() == 1 && (w[0] == "true" || w[0] == "false")) return w[0] == "true";
    Fail(p, node, field, "takes true or false");
  }
  // The palette is asked first, so a palette name hides an HTML colour written the same way.
  Color ColorOf(const Package& p, const Value& node, std::string_view field, const std::string& word) const {
    if (const Color* named = FindColor(p, word, 0)) return *named;
    Color c;
    if (ParseHtmlColor(word, c)) return c;
    Fail(p, node, field, fmt::format("\"{}\" is neither a colour nor in the palette", word));
  }
  // Searches this package and then, depth first, the packages it uses and those they use in turn;
  // the first match wins. The hop limit ends the search when packages use each other. The pointer
  // leads into a palette, so copy the colour rather than keep it.
  const Color* FindColor(const Package& p, std::string_view name, int hops) const {
    if (auto it = p.palette.find(name); it != p.palette.end()) return &it->second;
    if (hops > kMaxNesting) return nullptr;
    for (const std::string& used : p.uses)
      if (const Package* u = set.Find(used))
        if (const Color* c = FindColor(*u, name, hops + 1)) return c;
    return nullptr;
  }
  std::vector<Color> Colors(const Package& p, const Value& node, std::string_view field,
                            const std::vector<std::string>& w) const {
    Count(p, node, field, w, 1, 4);
    std::vector<Color> out;
    for (const std::string& word : w) out.push_back(ColorOf(p, node, field, word));
    return out;
  }
  Vec2 Pair(const Package& p, const Value& node, std::string_view field, const std::vector<std::string>& w) const {
    Count(p, node, field, w, 2, 2);
    return {Number(p, node, field, w[0]), Number(p, node, field, w[1])};
  }

  // --- Lookups -----------------------------------------------------------------------------
  // A component or style by name: this package, then the packages it uses; "Pkg/Name" names one.
  std::pair<const Package*, const Value*> Lookup(const Package& p, std::string_view name, bool style) const {
    // A qualified name is looked for in that package alone, which has to be loaded but need not be
    // among the uses. A bare name goes one level into the used packages, not deeper as colours do.
    // The package returned is the one that owns the definition; go on with it, so that names
    // inside the definition resolve where they were written.
    std::string package, item;
    if (SplitUrl(name, package, item)) {
      const Package* other = set.Find(package);
      if (!other) return {nullptr, nullptr};
      const auto& table = style ? other->styles : other->components;
      auto it = table.find(item);
      return it == table.end() ? std::pair<const Package*, const Value*>{nullptr, nullptr}
                               : std::pair<const Package*, const Value*>{other, it->second};
    }
    const auto& table = style ? p.styles : p.components;
    if (auto it = table.find(name); it != table.end()) return {&p, it->second};
    for (const std::string& used : p.uses)
      if (const Package* u = set.Find(used)) {
        const auto& t = style ? u->styles : u->components;
        if (auto it = t.find(name); it != t.end()) return {u, it->second};
      }
    return {nullptr, nullptr};
  }

  // --- Making ----------------------------------------------------------------------------------
  std::unique_ptr<Widget> MakeKind(std::string_view kind) {
    if (kind == "component") return stage.Make<Component>();
    if (kind == "button") return stage.Make<Button>();
    // A toggle is a Button and a panel a Shape, each with its mode or form set in advance; they
    // have no class of their own.
    if (kind == "toggle") {
      auto b = stage.Make<Button>();
      b->mode = Button::Mode::Toggle;
      return b;
    }
    if (kind == "label") return stage.Make<Text>();
    if (kind == "input") return stage.Make<TextField>();
    if (kind == "picture") return stage.Make<Picture>();
    if (kind == "list") return stage.Make<List>();
    if (kind == "bar") return stage.Make<ProgressBar>();
    if (kind == "combo") return stage.Make<ComboBox>();
    if (kind == "shape") return stage.Make<Shape>();
    if (kind == "panel") {
      auto s = stage.Make<Shape>();
      s->form = Shape::Form::Plate;
      return s;
    }
    if (kind == "mask") return stage.Make<Mask>();
    return nullptr;
  }

  // A whole component: its root made and filled.
  std::unique_ptr<Widget> BuildComponent(const Package& p, const Value& def) {
    // The first word is the component's name and the second its kind: "component Tab toggle"
    // builds a toggle called Tab. With one word the kind is a plain component. The depth test is
    // what stops a component that contains itself.
    if (++depth > kMaxNesting) Fail(p, def, "component", "components nest too deep (one holds itself?)");
    const std::vector<std::string> w = Words(def);
    const std::string kind = w.size() > 1 ? w[1] : "component";
    // Leaves component, button, toggle, list and combo, all of them classes derived from
    // Component. Create casts the result to Component without a check, so a kind let through here
    // must derive from it.
    if (!IsKind(kind) || kind == "label" || kind == "picture" || kind == "bar" || kind == "shape" || kind == "panel" ||
        kind == "mask" || kind == "input")
      Fail(p, def, "component",
           fmt::format("\"{}\" cannot hold children; a component is a component, button, "
                       "toggle, list or combo",
                       kind));
    std::unique_ptr<Widget> made = MakeKind(kind);
    made->SetName(w.empty() ? std::string() : w[0]);
    Fill(p, def, *made);
    --depth;
    return made;
  }

  // Fields, controllers, children, page looks and transitions of one node, in that order.
  void Fill(const Package& p, const Value& node, Widget& widget) {
    // Runs for a component's definition, again for the lines of each instance, and for styles and
    // "child" lines, so one widget may pass through several times and later passes override
    // earlier ones. Each loop below picks out its own keys, which lets the lines stand in any
    // order in the text while the steps keep theirs.
    if (!node.IsObject()) return;
    auto* component = dynamic_cast<Component*>(&widget);
    // Styles come first so that the widget's own fields override them.
    for (const auto& [key, child] : node.members())
      if (key == "style") ApplyStyles(p, child, widget);
    // Fields run in the order written, which matters where one builds on another: "form" before
    // "color", "item" before "rows", "items" before "selected".
    for (const auto& [key, child] : node.members()) {
      if (key.empty() || key == "style" || key == "controller" || key == "transition" || key == "page" ||
          key == "shown-on" || key == "child" || key == "select" || IsChildKey(key))
        continue;
      Field(p, key, child, widget);
    }
    // Controllers are made before the children, whose "shown-on", "page" and "selects" lines look
    // them up in the parent.
    for (const auto& [key, child] : node.members()) {
      if (key != "controller") continue;
      if (!component) Fail(p, child, key, "only components have controllers");
      AddController(p, child, *component);
    }
    for (const auto& [key, child] : node.members()) {
      if (!IsChildKey(key)) continue;
      if (!component) Fail(p, child, key, fmt::format("a {} holds no children", widget.kind()));
      AddChild(p, key, child, *component);
    }
    // Changes a child that already exists, found by path, so it has to wait until the children are
    // made.
    for (const auto& [key, child] : node.members()) {
      if (key != "child") continue;
      if (!component) Fail(p, child, key, "only components have children to change");
      const std::vector<std::string> w = Words(child);
      Count(p, child, key, w, 1, 1);
      Widget* target = component->FindPath(w[0]);
      if (!target) Fail(p, child, key, fmt::format("{} has no child \"{}\"", component->name(), w[0]));
      Fill(p, child, *target);
    }
    // Pages are chosen before the looks below are attached, so those are applied for the chosen
    // page straight away.
    for (const auto& [key, child] : node.members()) {
      if (key != "select") continue;
      const std::vector<std::string> w = Words(child);
      Count(p, child, key, w, 2, 2);
      Controller* c = component ? component->GetController(w[0]) : nullptr;
      if (!c) Fail(p, child, key, fmt::format("{} has no controller \"{}\"", widget.name(), w[0]));
      c->SetSelectedIndex(Page(p, child, key, *c, w[1]), false);
    }
    // Looks come after fields and children because AddGear records the widget's present state as
    // its look on other pages.
    for (const auto& [key, child] : node.members())
      if (key == "shown-on" || key == "page") AddGear(p, key, child, widget);
    // Last of the linking steps, as tracks find their targets among the finished children.
    for (const auto& [key, child] : node.members()) {
      if (key != "transition") continue;
      if (!component) Fail(p, child, key, "only components have transitions");
      AddTransition(p, child, *component);
    }
    if (auto* list = dynamic_cast<List*>(&widget)) list->ArrangeChildren();
    KeepToTheKit(p, node, widget);
  }

  // Fingers need targets of 96 units and eyes text of 30, whatever a window says.
  static void KeepToTheKit(const Package& p, const Value& node, const Widget& widget) {
    // A button that takes no touches may be smaller, and one exactly at the limit passes. Both
    // sides are tested, so a wide but low button is refused.
    if (auto* button = dynamic_cast<const Button*>(&widget);
        button && button->touchable() && (button->size().x < kMinTouchTarget || button->size().y < kMinTouchTarget))
      Fail(p, node, "size",
           fmt::format("a button of {} x {} is below the {} units a finger needs", button->size().x, button->size().y,
                       kMinTouchTarget));
    if (auto* text = dynamic_cast<const Text*>(&widget)) {
      if (text->style.size < kMinTextSize)
        Fail(p, node, "font", fmt::format("text of {} is below the smallest size, {}", text->style.size, kMinTextSize));
      // The shrink limit matters only while shrinking is on.
      if (text->style.shrinkToFit && text->style.minSize < kMinTextSize)
        Fail(p, node, "shrink",
             fmt::format("text may shrink to {}, below the smallest size, {}", text->style.minSize, kMinTextSize));
    }
  }

  void ApplyStyles(const Package& p, const Value& node, Widget& widget) {
    // Styles are applied from left to right, so a later name overrides an earlier one where both
    // set the same field.
    for (const std::string& name : Words(node)) {
      auto [owner, style] = Lookup(p, name, true);
      if (!style) Fail(p, node, "style", fmt::format("no style \"{}\"", name));
      if (++depth > kMaxNesting) Fail(p, node, "style", "styles nest too deep (one holds itself?)");
      // Filled with the owner's package, so colours and names in the style resolve where it was
      // written. The style may hold style lines of its own, which come back here through Fill; the
      // depth count stops one that names itself.
      Fill(*owner, *style, widget);
      --depth;
    }
  }

  void AddChild(const Package& p, const std::string& key, const Value& node, Component& parent) {
    const std::vector<std::string> w = Words(node);
    if (w.size() > 1) Fail(p, node, key, "takes one name");
    const std::string name = w.empty() ? std::string() : w[0];
    std::unique_ptr<Widget> made;
    if (IsKind(key)) {
      made = MakeKind(key);
      made->SetName(name);
      // Added before it is filled, because fields such as "fill" and "place" and the controller
      // lookups need the parent.
      Widget* added = parent.AddChild(std::move(made));
      // A label or input starts as wide as its parent and 60 high; its own "size" line, read in
      // Fill, can change that.
      if (key == "label" || key == "input") added->SetSize({parent.size().x, 60});
      Fill(p, node, *added);
      return;
    }
    auto [owner, def] = Lookup(p, key, false);
    if (!def) Fail(p, node, key, fmt::format("no component \"{}\" here or in the packages used", key));
    // Built whole in its owner's package before it has a parent, so lines inside the definition
    // cannot reach controllers of the place it is used in; the instance's own lines, filled after
    // AddChild, can.
    made = BuildComponent(*owner, *def);
    // An instance without a name keeps the component's name, and FindPath can find it by that.
    made->SetName(name.empty() ? made->name() : name);
    Widget* added = parent.AddChild(std::move(made));
    // The instance's own lines change the copy.
    Fill(p, node, *added);
  }

  // "controller tab shop bag" makes the controller tab with the pages shop and bag. A nested
  // "selected" line names the starting page and must match one of them.
  void AddController(const Package& p, const Value& node, Component& component) {
    const std::vector<std::string> w = Words(node);
    if (w.size() < 2) Fail(p, node, "controller", "takes a name and at least one page");
    Controller* c = component.AddController(w[0], std::vector<std::string>(w.begin() + 1, w.end()));
    if (const Value* selected = node.IsObject() ? node.Find("selected") : nullptr) {
      const std::vector<std::string> s = Words(*selected);
      Count(p, *selected, "selected", s, 1, 1);
      const int index = c->PageIndex(s[0]);
      if (index < 0) Fail(p, *selected, "selected", fmt::format("controller {} has no page \"{}\"", w[0], s[0]));
      c->SetSelectedIndex(index, false);
    }
  }

  // A component is searched first, so its own controller can drive its own look; otherwise the
  // search starts at the parent. A widget without a parent that finds nothing in itself fails.
  Controller& GearController(const Package& p, const Value& node, std::string_view field, Widget& widget,
                             const std::string& name) {
    Component* from = dynamic_cast<Component*>(&widget);
    Controller* c = from ? from->FindController(name) : nullptr;
    if (!c && widget.parent()) c = widget.parent()->FindController(name);
    if (!c) Fail(p, node, field, fmt::format("no controller \"{}\" here or above", name));
    return *c;
  }

  int Page(const Package& p, const Value& node, std::string_view field, const Controller& c, const std::string& page) {
    const int index = c.PageIndex(page);
    if (index < 0) Fail(p, node, field, fmt::format("controller {} has no page \"{}\"", c.name(), page));
    return index;
  }

  // Keeps one gear for each pair of widget and controller, so several "page" lines share one
  // record of the original look. Use the returned reference before another gear is added to the
  // widget, since adding may move it.
  Gear& GearFor(Widget& widget, Controller& c) {
    for (Gear& g : widget.gears())
      if (g.controller.Get() == &c) return g;
    widget.gears().push_back(Gear{Ref<Controller>(&c), {}, {}, {}});
    c.Hold(widget);
    return widget.gears().back();
  }

  void AddGear(const Package& p, const std::string& key, const Value& node, Widget& widget) {
    const std::vector<std::string> w = Words(node);
    if (w.size() < 2) Fail(p, node, key, "takes a controller and a page");
    Controller& c = GearController(p, node, key, widget, w[0]);
    Gear& gear = GearFor(widget, c);
    if (key == "shown-on") {
      // Every page named is added, and a second "shown-on" line for the same controller adds to
      // the first instead of replacing it.
      for (size_t i = 1; i < w.size(); ++i) gear.shownOn.push_back(Page(p, node, key, c, w[i]));
      widget.ApplyPage(c);
      return;
    }
    Count(p, node, key, w, 2, 2);
    PageLook look;
    if (node.IsObject()) {
      for (const auto& [field, value] : node.members()) {
        if (field.empty()) continue;
        const std::vector<std::string> v = Words(value);
        if (field == "at")
          look.position = Pair(p, value, field, v);
        else if (field == "size")
          look.size = Pair(p, value, field, v);
        else if (field == "scale") {
          Count(p, value, field, v, 1, 2);
          // One number scales both axes alike.
          look.scale = v.size() == 1 ? Vec2(Number(p, value, field, v[0])) : Pair(p, value, field, v);
        } else if (field == "alpha") {
          Count(p, value, field, v, 1, 1);
          look.alpha = Number(p, value, field, v[0]);
        } else if (field == "color")
          look.colors = Colors(p, value, field, v);
        else if (field == "text")
          look.text = stage.Translate(Joined(v));
        else if (field == "icon") {
          Count(p, value, field, v, 1, 1);
          // Only pictures named by a package URL are checked here; other paths are taken as they
          // stand. rfind with position 0 tests for the prefix alone.
          if (v[0].rfind(kUrlScheme, 0) == 0 && set.PicturePath(v[0]).empty())
            Fail(p, value, field, fmt::format("no picture {} in a loaded package", v[0]));
          look.icon = v[0];
        } else if (field == "touchable")
          look.touchable = Flag(p, value, field, v);
        else if (field == "greyed")
          look.greyed = Flag(p, value, field, v);
        else
          Fail(p, value, field, "a page sets at, size, scale, alpha, color, text, icon, touchable or greyed");
      }
    }
    // What the widget looks like on pages that set nothing of their own.
    if (look.position && !gear.made.position) gear.made.position = widget.position();
    // Each value is recorded once and before ApplyPage, which may change the widget. If the widget
    // has alpha 1, one page sets 0.5 and a second sets 0.2, the record stays 1; recording again at
    // the second line could store 0.5 as the original.
    if (look.size && !gear.made.size) gear.made.size = widget.size();
    if (look.scale && !gear.made.scale) gear.made.scale = widget.scale();
    if (look.alpha && !gear.made.alpha) gear.made.alpha = widget.alpha();
    if (look.colors && !gear.made.colors) gear.made.colors = widget.colors();
    if (look.text && !gear.made.text) gear.made.text = widget.text();
    if (look.icon && !gear.made.icon) gear.made.icon = widget.icon();
    if (look.touchable && !gear.made.touchable) gear.made.touchable = widget.touchable();
    if (look.greyed && !gear.made.greyed) gear.made.greyed = widget.greyed();
    gear.looks.emplace_back(Page(p, node, key, c, w[1]), std::move(look));
    // Applied at once, so the widget already shows the right look if this page is the selected
    // one.
    widget.ApplyPage(c);
  }

  // Puts one space between the words, so "Buy" and "now" give "Buy now". No words give an empty
  // text, so a bare "text" line empties the widget's text.
  static std::string Joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
  }

  static ui::HorizontalAlign HAlign(const Package& p, const Value& node, std::string_view field, const std::string& w) {
    if (w == "left") return ui::HorizontalAlign::Left;
    if (w == "centre" || w == "center") return ui::HorizontalAlign::Center;
    if (w == "right") return ui::HorizontalAlign::Right;
    Fail(p, node, field, fmt::format("\"{}\" is not left, centre or right", w));
  }
  static ui::VerticalAlign VAlign(const Package& p, const Value& node, std::string_view field, const std::string& w) {
    if (w == "top") return ui::VerticalAlign::Top;
    if (w == "middle") return ui::VerticalAlign::Middle;
    if (w == "bottom") return ui::VerticalAlign::Bottom;
    Fail(p, node, field, fmt::format("\"{}\" is not top, middle or bottom", w));
  }

  // Gives one corner's bits, which the "cut" field combines with "or".
  static uint8_t Corners(const Package& p, const Value& node, std::string_view field, const std::string& w) {
    if (w == "tl") return ui::kCornerTopLeft;
    if (w == "tr") return ui::kCornerTopRight;
    if (w == "br") return ui::kCornerBottomRight;
    if (w == "bl") return ui::kCornerBottomLeft;
    if (w == "all") return ui::kCornerAll;
    Fail(p, node, field, fmt::format("\"{}\" is not a corner (tl, tr, br, bl, all)", w));
  }

  // One field line of a widget.
  void Field(const Package& p, const std::string& key, const Value& node, Widget& widget) {
    const std::vector<std::string> w = Words(node);
    // Reads a word without a bounds test, so each branch checks the number of words before calling
    // it.
    auto number = [&](size_t i) { return Number(p, node, key, w[i]); };
    // A cast that does not fit gives null, which closes that type's branches below. Several may
    // fit at once: an input is both text and field, and a button, list, bar or combo is a
    // component as well. Keys common to all widgets come first, and a key no branch takes ends in
    // the Fail at the bottom.
    auto* text = dynamic_cast<Text*>(&widget);
    auto* shape = dynamic_cast<Shape*>(&widget);
    auto* component = dynamic_cast<Component*>(&widget);
    auto* button = dynamic_cast<Button*>(&widget);
    auto* list = dynamic_cast<List*>(&widget);
    auto* bar = dynamic_cast<ProgressBar*>(&widget);
    auto* combo = dynamic_cast<ComboBox*>(&widget);
    auto* picture = dynamic_cast<Picture*>(&widget);
    auto* field = dynamic_cast<TextField*>(&widget);
    auto* mask = dynamic_cast<Mask*>(&widget);

    // Place.
    if (key == "at") {
      // Lets go of an anchoring from an earlier "fill" or "place", say from a style, so that the
      // fixed position holds.
      widget.Unanchor();
      return widget.SetPosition(Pair(p, node, key, w));
    }
    if (key == "size") return widget.SetSize(Pair(p, node, key, w));
    if (key == "pivot") return widget.SetPivot(Pair(p, node, key, w));
    if (key == "scale") {
      Count(p, node, key, w, 1, 2);
      return widget.SetScale(w.size() == 1 ? Vec2(number(0)) : Pair(p, node, key, w));
    }
    if (key == "rotation") {
      Count(p, node, key, w, 1, 1);
      return widget.SetRotation(number(0));
    }
    if (key == "fill") {
      // Stretches over the parent, less margins: all, or left top right bottom.
      if (w.size() != 0 && w.size() != 1 && w.size() != 4) Fail(p, node, key, "takes no margin, one, or four");
      // No number means no margin, and one number goes on all four sides.
      glm::vec4 m(0);
      if (w.size() == 1) m = glm::vec4(number(0));
      if (w.size() == 4) m = {number(0), number(1), number(2), number(3)};
      return widget.StretchInParent(m);
    }
    if (key == "place") {
      // Lines the widget up in its parent: place centre bottom [DX DY].
      if (w.size() != 2 && w.size() != 4) Fail(p, node, key, "takes a side and an end, and an offset");
      // "place right top -20 10" lines up right and top and then moves by -20, 10. Without the two
      // numbers the offset is zero.
      const Vec2 off = w.size() == 4 ? Vec2(number(2), number(3)) : Vec2(0);
      return widget.PlaceInParent(HAlign(p, node, key, w[0]), VAlign(p, node, key, w[1]), off);
    }
    // Look and touch.
    if (key == "alpha") {
      Count(p, node, key, w, 1, 1);
      return widget.SetAlpha(number(0));
    }
    if (key == "visible") return widget.SetVisible(Flag(p, node, key, w));
    if (key == "greyed") return widget.SetGreyed(Flag(p, node, key, w));
    if (key == "touchable") return widget.SetTouchable(Flag(p, node, key, w));
    if (key == "draggable") return widget.SetDraggable(Flag(p, node, key, w));
    // For a shape the form at this moment decides which colours are set, so "form plate" has to
    // come before "color".
    if (key == "color") return widget.SetColors(Colors(p, node, key, w));
    // A text the game reads from the widget (a button's preset, say); never shown.
    if (key == "data") return widget.SetData(std::string(Joined(w)));
    if (key == "text") {
      // A component's children are made after its fields, so on a first pass it has no "title"
      // yet. This line belongs to an instance of a component that already holds one, and the same
      // goes for "icon" below.
      if (!text && !(component && component->GetChild("title")))
        Fail(p, node, key, fmt::format("a {} without a \"title\" child shows no text", widget.kind()));
      return widget.SetText(stage.Translate(Joined(w)));
    }
    if (key == "icon") {
      Count(p, node, key, w, 1, 1);
      if (w[0].rfind(kUrlScheme, 0) == 0 && set.PicturePath(w[0]).empty())
        Fail(p, node, key, fmt::format("no picture {} in a loaded package", w[0]));
      if (!picture && !(component && component->GetChild("icon")))
        Fail(p, node, key, fmt::format("a {} without an \"icon\" child shows no icon", widget.kind()));
      return widget.SetIcon(w[0]);
    }
    // Text.
    if (text) {
      if (key == "font") {
        Count(p, node, key, w, 1, 2);
        // The size is not judged here but at the end of Fill, after all the fields have been read.
        text->style.size = number(0);
        if (w.size() == 2) {
          if (w[1] != "bold" && w[1] != "regular") Fail(p, node, key, "the weight is bold or regular");
          text->style.weight = w[1] == "bold" ? ui::FontWeight::Bold : ui::FontWeight::Regular;
        }
        return;
      }
      if (key == "align") {
        Count(p, node, key, w, 1, 2);
        text->style.align = HAlign(p, node, key, w[0]);
        if (w.size() == 2) text->style.verticalAlign = VAlign(p, node, key, w[1]);
        return;
      }
      if (key == "wrap") {
        text->style.wrap = Flag(p, node, key, w);
        return;
      }
      if (key == "shrink") {
        Count(p, node, key, w, 0, 1);
        // Without a number the smallest size stays what it was, kMinTextSize from the Text
        // constructor unless an earlier line changed it.
        text->style.shrinkToFit = true;
        if (w.size() == 1) text->style.minSize = number(0);
        return;
      }
      if (key == "outline") {
        Count(p, node, key, w, 2, 2);
        text->style.outlineWidth = number(0);
        text->style.outlineColor = ColorOf(p, node, key, w[1]);
        return;
      }
      if (key == "spacing") {
        Count(p, node, key, w, 1, 1);
        text->style.lineSpacing = number(0);
        return;
      }
    }
    if (field && key == "prompt") {
      field->prompt = stage.Translate(Joined(w));
      return;
    }
    if (field && key == "max-length") {
      Count(p, node, key, w, 1, 1);
      field->maxLength = static_cast<int>(number(0));
      return;
    }
    // Shapes.
    if (shape) {
      if (key == "form") {
        Count(p, node, key, w, 1, 2);
        if (w[0] == "rect")
          shape->form = Shape::Form::Rect;
        else if (w[0] == "round") {
          shape->form = Shape::Form::Round;
          // A "round" form without a radius gets 16.
          shape->radius = w.size() == 2 ? number(1) : 16;
        } else if (w[0] == "circle")
          shape->form = Shape::Form::Circle;
        else if (w[0] == "plate")
          shape->form = Shape::Form::Plate;
        else
          Fail(p, node, key, fmt::format("\"{}\" is not rect, round, circle or plate", w[0]));
        return;
      }
      if (key == "cut") {
        if (w.empty()) Fail(p, node, key, "takes a size and corners");
        shape->plate.cut = number(0);
        if (w.size() > 1) {
          // Naming corners replaces the whole set: "cut 12 tl br" cuts those two alone. "cut 12"
          // changes the size and leaves the corners as they were.
          shape->plate.corners = 0;
          for (size_t i = 1; i < w.size(); ++i) shape->plate.corners |= Corners(p, node, key, w[i]);
        }
        return;
      }
      if (key == "border") {
        Count(p, node, key, w, 1, 2);
        shape->plate.borderWidth = number(0);
        if (w.size() == 2) shape->plate.border = ColorOf(p, node, key, w[1]);
        return;
      }
      if (key == "lip") {
        Count(p, node, key, w, 1, 2);
        shape->lip = number(0);
        if (w.size() == 2) shape->lipColor = ColorOf(p, node, key, w[1]);
        return;
      }
    }
    if (picture && key == "fit") {
      Count(p, node, key, w, 1, 1);
      if (w[0] == "contain")
        picture->fit = Picture::Fit::Contain;
      else if (w[0] == "stretch")
        picture->fit = Picture::Fit::Stretch;
      else if (w[0] == "none")
        picture->fit = Picture::Fit::None;
      else
        Fail(p, node, key, "is contain, stretch or none");
      return;
    }
    if (mask && key == "hole") {
      Count(p, node, key, w, 4, 4);
      mask->hole = {number(0), number(1), number(2), number(3)};
      return;
    }
    // Components.
    if (component) {
      if (key == "layout") {
        Count(p, node, key, w, 1, 3);
        Layout layout = Layout::None;
        if (w[0] == "row")
          layout = Layout::Row;
        else if (w[0] == "column")
          layout = Layout::Column;
        else if (w[0] == "grid")
          layout = Layout::Grid;
        else if (w[0] != "none")
          Fail(p, node, key, fmt::format("\"{}\" is not row, column, grid or none", w[0]));
        if (layout == Layout::Grid && w.size() < 2) Fail(p, node, key, "a grid takes its number of columns");
        const int columns = layout == Layout::Grid ? static_cast<int>(number(1)) : 1;
        // The gap moves along with the column count: "row 10" has a gap of 10, while "grid 3 10"
        // has 3 columns and a gap of 10. Left out, it is 0.
        const float gap = layout == Layout::Grid ? (w.size() > 2 ? number(2) : 0) : (w.size() > 1 ? number(1) : 0);
        if (layout == Layout::Grid && columns < 1) Fail(p, node, key, "a grid has at least one column");
        return component->SetLayout(layout, gap, columns);
      }
      if (key == "padding") {
        Count(p, node, key, w, 1, 1);
        component->SetPadding(number(0));
        return component->ArrangeChildren();
      }
      if (key == "scroll") {
        Count(p, node, key, w, 1, 1);
        if (w[0] == "vertical") return component->SetScroll(Scroll::Vertical);
        if (w[0] == "horizontal") return component->SetScroll(Scroll::Horizontal);
        if (w[0] == "both") return component->SetScroll(Scroll::Both);
        if (w[0] == "none") return component->SetScroll(Scroll::None);
        Fail(p, node, key, "is vertical, horizontal, both or none");
      }
      if (key == "clip") return component->SetClips(Flag(p, node, key, w));
      if (key == "opaque") return component->SetOpaque(Flag(p, node, key, w));
    }
    if (button) {
      if (key == "selects") {
        Count(p, node, key, w, 2, 2);
        Controller& c = GearController(p, node, key, widget, w[0]);
        // Called only for its check, so a misspelt page is reported at load. The button stores the
        // two names and looks the controller up again at each click.
        Page(p, node, key, c, w[1]);
        button->selectsController = w[0];
        button->selectsPage = w[1];
        return;
      }
      // Takes effect on a toggle only, since SetSelected ignores a common button.
      if (key == "selected") return button->SetSelected(Flag(p, node, key, w));
      if (key == "sound") {
        button->sound = Flag(p, node, key, w);
        return;
      }
      if (key == "sink") {
        Count(p, node, key, w, 1, 1);
        button->sink = number(0);
        return;
      }
    }
    if (list) {
      if (key == "item") {
        Count(p, node, key, w, 1, 1);
        std::string package, item;
        if (SplitUrl(w[0], package, item)) {
          list->defaultItem = w[0];
        } else {
          auto [owner, def] = Lookup(p, w[0], false);
          if (!def) Fail(p, node, key, fmt::format("no component \"{}\"", w[0]));
          list->defaultItem = fmt::format("ui://{}/{}", owner->name, w[0]);
        }
        return;
      }
      if (key == "rows") {
        // Sample rows, for a list that is drawn before the game fills it.
        Count(p, node, key, w, 1, 1);
        // The item has to be set already, by a line above this one or by a style.
        if (list->defaultItem.empty()) Fail(p, node, key, "needs an item first");
        ++depth;
        if (depth > kMaxNesting) Fail(p, node, key, "lists nest too deep");
        list->SetNumItems(static_cast<int>(number(0)));
        --depth;
        return;
      }
    }
    if (bar) {
      if (key == "value") {
        Count(p, node, key, w, 1, 1);
        return bar->SetValue(number(0));
      }
      if (key == "max") {
        Count(p, node, key, w, 1, 1);
        return bar->SetMax(number(0));
      }
      if (key == "shows") {
        Count(p, node, key, w, 1, 1);
        if (w[0] == "percent")
          bar->label = ProgressBar::Label::Percent;
        else if (w[0] == "value")
          bar->label = ProgressBar::Label::Value;
        else if (w[0] == "value-max")
          bar->label = ProgressBar::Label::ValueAndMax;
        else if (w[0] == "none")
          bar->label = ProgressBar::Label::None;
        else
          Fail(p, node, key, "is percent, value, value-max or none");
        return;
      }
    }
    if (combo) {
      if (key == "items") {
        // Cleared first, so an instance's line replaces the items of the definition. Each word is
        // one item.
        combo->items.clear();
        for (const std::string& item : w) combo->items.push_back(stage.Translate(item));
        return;
      }
      if (key == "values") {
        // Values are not translated as the items are, so the game reads the same value in every
        // language.
        combo->values = w;
        return;
      }
      if (key == "selected") {
        Count(p, node, key, w, 1, 1);
        // Counts from 0 and is checked against the items read so far; an index outside them leaves
        // nothing selected.
        return combo->SetSelectedIndex(static_cast<int>(number(0)));
      }
    }
    Fail(p, node, key, fmt::format("a {} has no such field", widget.kind()));
  }

  // tween TARGET PROPERTY FROM... TO... START SECONDS [EASE]
  void AddTransition(const Package& p, const Value& node, Component& component) {
    const std::vector<std::string> w = Words(node);
    Count(p, node, "transition", w, 1, 1);
    Transition* t = component.AddTransition(w[0]);
    if (!node.IsObject()) return;
    for (const auto& [key, line] : node.members()) {
      if (key.empty()) continue;
      if (key != "tween") Fail(p, line, key, "a transition holds tween lines");
      const std::vector<std::string> v = Words(line);
      if (v.size() < 2) Fail(p, line, key, "takes a target, a property, from, to, start and seconds");
      Transition::Track track;
      // "self" means the component that holds the transition; any other word is a path to one of
      // its children, which must exist by now.
      Widget* target = v[0] == "self" ? &component : component.FindPath(v[0]);
      if (!target) Fail(p, line, key, fmt::format("{} has no child \"{}\"", component.name(), v[0]));
      track.target = target;
      const std::string& prop = v[1];
      size_t values = 1;
      if (prop == "position")
        track.property = TweenProperty::Position, values = 2;
      else if (prop == "scale")
        track.property = TweenProperty::Scale, values = 2;
      else if (prop == "x")
        track.property = TweenProperty::X;
      else if (prop == "y")
        track.property = TweenProperty::Y;
      else if (prop == "alpha")
        track.property = TweenProperty::Alpha;
      else if (prop == "rotation")
        track.property = TweenProperty::Rotation;
      else
        Fail(p, line, key, fmt::format("\"{}\" is not position, x, y, scale, alpha or rotation", prop));
      // Target and property, then both ends, then start and seconds. A position needs 2 + 4 + 2 =
      // 8 words and alpha 2 + 2 + 2 = 6; one more is the ease. In "title position 0 0 100 0 0.2
      // 0.5 out-quad" the start is word 6, the seconds word 7 and the ease word 8, counted from 0.
      const size_t need = 2 + values * 2 + 2;
      if (v.size() != need && v.size() != need + 1)
        Fail(p, line, key, fmt::format("{} takes {} values from and to, a start and seconds", prop, values));
      auto num = [&](size_t i) { return Number(p, line, key, v[i]); };
      // Properties of one value travel in x, with y left at 0.
      track.from = values == 2 ? Vec2(num(2), num(3)) : Vec2(num(2), 0);
      track.to = values == 2 ? Vec2(num(4), num(5)) : Vec2(num(3), 0);
      track.start = num(2 + values * 2);
      track.duration = num(3 + values * 2);
      // Zero is allowed for both times.
      if (track.duration < 0 || track.start < 0) Fail(p, line, key, "times are not negative");
      // Without a ninth or seventh word the track keeps its default ease.
      if (v.size() == need + 1) track.ease = EaseOf(p, line, key, v[need]);
      t->AddTrack(track);
    }
  }

  static Ease EaseOf(const Package& p, const Value& node, std::string_view field, const std::string& name) {
    static const std::pair<std::string_view, Ease> kEases[] = {
        {"linear", Ease::Linear},           {"in-quad", Ease::InQuad},       {"out-quad", Ease::OutQuad},
        {"in-out-quad", Ease::InOutQuad},   {"in-cubic", Ease::InCubic},     {"out-cubic", Ease::OutCubic},
        {"in-out-cubic", Ease::InOutCubic}, {"in-sine", Ease::InSine},       {"out-sine", Ease::OutSine},
        {"in-out-sine", Ease::InOutSine},   {"in-back", Ease::InBack},       {"out-back", Ease::OutBack},
        {"in-out-back", Ease::InOutBack},   {"out-bounce", Ease::OutBounce}, {"out-elastic", Ease::OutElastic}};
    for (const auto& [n, e] : kEases)
      if (n == name) return e;
    Fail(p, node, field, fmt::format("\"{}\" is not an ease", name));
  }
};

// ---- The set --------------------------------------------------------------------------------------

PackageSet::PackageSet(Stage& stage, std::string assetsFolder) : stage_(stage), assets_(std::move(assetsFolder)) {}
// Defined here because deleting the packages needs the full Package type, which only this file
// has.
PackageSet::~PackageSet() = default;

// The pointer stays good while further packages are added, since each lives in its own heap block,
// and ends when that package is removed.
const PackageSet::Package* PackageSet::Find(std::string_view name) const {
  for (const auto& p : packages_)
    if (p->name == name) return p.get();
  return nullptr;
}

// The last part of the path is the package's name and also its file's name: "UI/Shop/" reads
// UI/Shop/Shop.ui as the package Shop. A name already loaded returns true without reading again,
// whatever folder was asked for.
bool PackageSet::Add(std::string_view path, std::string* error) {
  std::string trimmed(path);
  while (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
  const size_t slash = trimmed.rfind('/');
  std::string name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
  if (Find(name)) return true;
  // A bare name is a package of the Vellum folder.
  const std::string folder = slash == std::string::npos ? "Vellum/" + trimmed : trimmed;
  const std::string file = folder + "/" + name + ".ui";
  std::ifstream in(assets_ + "/" + file);
  if (!in) {
    const std::string why = fmt::format("{}: no such UI package", file);
    if (error) *error = why;
    LogError("{}", why);
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  // The package's other files follow its own, in name order.
  std::vector<std::string> others;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(assets_) / folder, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".ui" && entry.path().stem() != name)
      others.push_back(entry.path().filename().string());
  // A directory lists its files in no fixed order; sorting keeps the joined text the same from run
  // to run.
  std::sort(others.begin(), others.end());
  std::vector<std::pair<int, std::string>> parts;
  std::string all = text.str();
  for (const std::string& other : others) {
    std::ifstream part(assets_ + "/" + folder + "/" + other);
    std::stringstream partText;
    partText << part.rdbuf();
    // Without this line break the last line of one file would run into the first of the next, and
    // the line count below would be off.
    if (!all.empty() && all.back() != '\n') all += '\n';
    parts.emplace_back(static_cast<int>(std::count(all.begin(), all.end(), '\n')) + 1, folder + "/" + other);
    // A syntax fault names its own file and line.
    Value check;
    std::string parseError;
    if (!text_tree::Parse(partText.str(), check, &parseError)) {
      const std::string why = fmt::format("{}/{}: {}", folder, other, parseError);
      if (error) *error = why;
      LogError("{}", why);
      return false;
    }
    all += partText.str();
  }
  return Load(std::move(name), file, all, error, 0, std::move(parts));
}

// Reads nothing from disk for the package itself: `file` is only the name used in messages. Used
// packages and pictures are still looked for under the assets.
bool PackageSet::AddFromText(std::string name, std::string file, std::string_view text, std::string* error) {
  return Load(std::move(name), std::move(file), text, error, 0);
}

// Works in two stages: the top-level lines are read into a package that is still private, then the
// package joins the set and its components are built as a test. A failure in either leaves this
// package out of the set.
bool PackageSet::Load(std::string name, std::string file, std::string_view text, std::string* error, int depth,
                      std::vector<std::pair<int, std::string>> parts) {
  auto fail = [&](std::string why) {
    if (error) *error = why;
    LogError("{}", why);
    return false;
  };
  auto p = std::make_unique<Package>();
  p->name = std::move(name);
  p->file = std::move(file);
  p->parts = std::move(parts);
  std::string parseError;
  if (!text_tree::Parse(text, p->root, &parseError)) return fail(fmt::format("{}: {}", p->file, parseError));
  Builder builder{*this, stage_};
  try {
    for (const auto& [key, node] : p->root.members()) {
      const std::vector<std::string> w = Builder::Words(node);
      if (key == "uses") {
        for (const std::string& used : w) {
          // Keeps what follows the last slash: "UI/Shop" gives "Shop". Without a slash rfind
          // returns npos, and npos + 1 wraps to 0, so the whole word stays.
          p->uses.push_back(used.substr(used.rfind('/') + 1));
          if (depth > kMaxNesting) Builder::Fail(*p, node, key, "packages use each other in a loop");
          // The used package is loaded here and now, so its palette is ready for the lines below.
          // Its own fault is logged by Add, while the caller's error text ends up naming this
          // "uses" line.
          if (!Find(p->uses.back()) && !Add(used.find('/') == std::string::npos ? "Vellum/" + used : used, error))
            Builder::Fail(*p, node, key, fmt::format("cannot load {}", used));
        }
      } else if (key == "image") {
        Builder::Count(*p, node, key, w, 2, 2);
        if (!std::filesystem::is_regular_file(std::filesystem::path(assets_) / w[1]))
          Builder::Fail(*p, node, key, fmt::format("no picture {} under the assets", w[1]));
        p->images[w[0]] = w[1];
      } else if (key == "palette") {
        for (const auto& [colour, value] : node.members()) {
          if (colour.empty()) continue;
          const std::vector<std::string> c = Builder::Words(value);
          Builder::Count(*p, value, colour, c, 1, 1);
          // Resolved as it is read, so a colour may name another only if that one, or the "uses"
          // line that brings it, stands above.
          p->palette[colour] = builder.ColorOf(*p, value, colour, c[0]);
        }
      } else if (key == "style" || key == "component") {
        Builder::Count(*p, node, key, w, 1, 2);
        auto& table = key == "style" ? p->styles : p->components;
        // Styles and components have separate tables, so one of each may share a name; two of the
        // same sort may not, even when they stand in different files of the package.
        if (table.count(w[0])) Builder::Fail(*p, node, key, fmt::format("a second {} \"{}\"", key, w[0]));
        // Only the place is noted, nothing is built yet, so components and styles may refer to
        // ones written further down.
        table[w[0]] = &node;
      } else if (!key.empty()) {
        Builder::Fail(*p, node, key, "a package holds uses, image, palette, style and component lines");
      }
    }
    // Build every component once now, so a fault shows at load and not when a window opens.
    packages_.push_back(std::move(p));
    const Package& added = *packages_.back();
    // The package has to be in the set by now, as names written "Package/Item" and picture URLs
    // are found through the set, even when they point back into this package. The widgets built
    // here are dropped at once.
    for (const auto& [component, def] : added.components) builder.BuildComponent(added, *def);
  } catch (const PackageError& e) {
    // A null p means the package had already moved into the set, where it is still the last one,
    // so that entry is taken out again. Packages it had loaded through "uses" stay.
    if (p == nullptr) packages_.pop_back();
    return fail(e.what());
  }
  return true;
}

// Packages that use this one keep its name, and their lookups pass over it until it is loaded
// again. An unknown name does nothing.
void PackageSet::Remove(std::string_view name) {
  std::erase_if(packages_, [name](const std::unique_ptr<Package>& p) { return p->name == name; });
}

std::unique_ptr<Component> PackageSet::Create(std::string_view package, std::string_view component) {
  const Package* p = Find(package);
  if (!p) {
    LogError("no UI package \"{}\" is loaded", package);
    return nullptr;
  }
  auto it = p->components.find(component);
  if (it == p->components.end()) {
    LogError("{}: no component \"{}\"", p->file, component);
    return nullptr;
  }
  Builder builder{*this, stage_};
  try {
    std::unique_ptr<Widget> made = builder.BuildComponent(*p, *it->second);
    // The cast needs no check because BuildComponent refuses every root kind that is not a
    // Component. release hands the ownership over to the new pointer.
    return std::unique_ptr<Component>(static_cast<Component*>(made.release()));
  } catch (const PackageError& e) {
    LogError("{}", e.what());
    return nullptr;
  }
}

// A package URL gives the path of the picture it names, or an empty string when the package or
// picture is unknown, which Field and AddGear report as a fault. A plain path is put under the
// assets folder without testing that the file exists.
std::string PackageSet::PicturePath(std::string_view url) const {
  std::string package, item;
  if (url.substr(0, kUrlScheme.size()) == kUrlScheme && SplitUrl(url, package, item)) {
    const Package* p = Find(package);
    if (!p) return {};
    auto it = p->images.find(item);
    return it == p->images.end() ? std::string() : assets_ + "/" + it->second;
  }
  if (url.empty()) return {};
  return assets_ + "/" + std::string(url);
}

}  // namespace engine::widgets

namespace engine::widgets {

// Loads the package into a stage made only for this check, so nothing loaded elsewhere takes part.
// An empty result means that it loaded and that each component could be built.
std::vector<FieldError> CheckUiPackage(Application& app, const std::string& path) {
  Stage stage(app.options().assets.string());
  std::string folder = std::filesystem::path(path).parent_path().string();
  std::string error;
  // Another file of a package folder is a part of that package, checked with it.
  const std::filesystem::path main =
      app.options().assets / folder / (std::filesystem::path(folder).filename().string() + ".ui");
  // For "UI/Shop/rows.ui" the folder's name is Shop, so Shop.ui must stand beside it; the package
  // is then loaded by its folder, and rows.ui is read as a part of it.
  if (std::filesystem::path(path).stem() != std::filesystem::path(folder).filename() &&
      !std::filesystem::is_regular_file(main))
    return {{path, 0, "a UI package is named after its folder: NAME/NAME.ui"}};
  if (stage.AddPackage(folder, &error)) return {};
  // The message already names its file and, where known, its line, so those two fields stay empty.
  return {{"", 0, error}};
}

}  // namespace engine::widgets
