#include <fmt/format.h>

#include <string>

#include "engine/base/log.h"
#include "engine/base/value.h"
#include "engine/scene/application.h"
#include "engine/widgets/kinds.h"
#include "engine/widgets/stage.h"
#include "tools/playtest/driver.h"

namespace playtest {

namespace {

using engine::widgets::Button;
using engine::widgets::Component;
using engine::widgets::EventContext;
using engine::widgets::List;
using engine::widgets::Stage;
using engine::widgets::Widget;

bool Inside(const Widget* widget, const Widget* container) {
  for (const Widget* w = widget; w; w = w->parent())
    if (w == container) return true;
  return false;
}

// A path whose parts may say which of several children of one name is meant:
// "List/Row#2" is the second child called "Row" (the first without a number).
Widget* FindNumbered(const Stage& stage, const std::string& path) {
  const size_t mark = path.find('#');
  if (mark == std::string::npos) return stage.FindPath(path);
  const size_t parentEnd = path.rfind('/', mark);
  if (parentEnd == std::string::npos) return nullptr;
  auto* parent = dynamic_cast<Component*>(FindNumbered(stage, path.substr(0, parentEnd)));
  if (!parent) return nullptr;
  const size_t partEnd = path.find('/', mark);
  const std::string name = path.substr(parentEnd + 1, mark - parentEnd - 1);
  int64_t wanted = 0;
  const std::string number =
      path.substr(mark + 1, partEnd == std::string::npos ? std::string::npos : partEnd - mark - 1);
  if (!engine::ParseInt(number, wanted) || wanted < 1) return nullptr;
  Widget* found = nullptr;
  for (size_t i = 0; i < parent->numChildren() && wanted > 0; ++i)
    if (parent->GetChildAt(i)->name() == name && --wanted == 0) found = parent->GetChildAt(i);
  if (!found || partEnd == std::string::npos) return found;
  auto* below = dynamic_cast<Component*>(found);
  return below ? below->FindPath(std::string_view(path).substr(partEnd + 1)) : nullptr;
}

// Widgets by "Window/child/child": tapped where they are drawn, and reachable
// only when a real hit test at that point lands on them (or inside them).
bool FindWidget(engine::Runtime& runtime, const std::string& path, Target& out) {
  Stage* stage = runtime.app().FindService<Stage>();
  if (!stage) return false;
  Widget* widget = FindNumbered(*stage, path);
  if (!widget) return false;
  out.found = true;
  out.visible = widget->OnStage();
  out.text = widget->text();
  out.screen = stage->StageToScreen(widget->StageBounds().Center());
  const engine::IVec2 size = stage->viewport();
  out.onScreen = out.screen.x >= 0 && out.screen.y >= 0 && out.screen.x < size.x && out.screen.y < size.y;
  const engine::Ref<Widget> target(widget);
  out.reachable = [stage, target](engine::Vec2 screen) {
    if (!target.IsAlive() || !stage->touchEnabled()) return false;
    return Inside(stage->HitTestScreen(screen), target.Get());
  };
  return true;
}

// A component opened on its own, before any game window does, so that its
// moving parts can be played with. What a game window's code would do, it
// does by the names and kinds inside:
// - a list keeps one row selected, and a label named "Picked" beside it says
//   which; its rows are named and titled "Row1".. in order;
// - a draggable widget drags a picture of its icon; a widget named "Drop..."
//   that takes the drop shows the dragged one's icon and name, and the
//   dragged one is greyed;
// - a button named "Play" + NAME plays the content's transition NAME.
class TestWindow : public engine::widgets::Window {
 public:
  using Window::Window;

 protected:
  void OnInit() override {
    if (Component* content = this->content()) Wire(*content);
  }

 private:
  void Wire(Widget& widget) {
    if (auto* list = dynamic_cast<List*>(&widget)) WireList(*list);
    if (widget.draggable()) WireDrag(widget);
    if (widget.name().starts_with("Drop")) WireDrop(widget);
    if (auto* button = dynamic_cast<Button*>(&widget); button && button->name().starts_with("Play"))
      WirePlay(*button, button->name().substr(4));
    auto* component = dynamic_cast<Component*>(&widget);
    if (!component || dynamic_cast<List*>(&widget)) return;
    for (size_t i = 0; i < component->numChildren(); ++i) Wire(*component->GetChildAt(i));
  }

  void WireList(List& list) {
    list.itemRenderer = [](int index, Widget& row) {
      row.SetName(fmt::format("Row{}", index + 1));
      row.SetText(fmt::format("Row {}", index + 1));
    };
    list.SetNumItems(list.numItems());
    list.onClickItem.Add(this, [&list](EventContext& context) {
      for (size_t i = 0; i < list.numChildren(); ++i)
        if (auto* row = dynamic_cast<Button*>(list.GetChildAt(i))) row->SetSelected(row == context.item);
      if (Widget* picked = list.parent() ? list.parent()->GetChild("Picked") : nullptr)
        picked->SetText(fmt::format("Picked {}", context.item->text()));
    });
  }

  void WireDrag(Widget& widget) {
    widget.onDragStart.Add(this, [this, &widget](EventContext& context) {
      context.PreventDefault();
      stage().StartDrag(&widget, widget.icon(), engine::Ref<Widget>(&widget), context.pointer.id);
    });
  }

  void WireDrop(Widget& target) {
    target.onDrop.Add(this, [&target](EventContext& context) {
      const auto* dragged = std::any_cast<engine::Ref<Widget>>(&context.data);
      if (!dragged || !dragged->IsAlive()) return;
      Widget* source = dragged->Get();
      target.SetIcon(source->icon());
      target.SetText(source->name());
      source->SetGreyed(true);
      context.StopPropagation();
    });
  }

  void WirePlay(Button& button, std::string transition) {
    button.onClick.Add(this, [this, transition] {
      engine::widgets::Transition* t = content() ? content()->GetTransition(transition) : nullptr;
      if (!t) return engine::LogError("window {}: no transition {}", name(), transition);
      t->Play();
    });
  }
};

}  // namespace

void AddWidgetCommands(Driver& driver) {
  // Widgets are asked first: a window's name is no scene object's.
  driver.finders.insert(driver.finders.begin(), FindWidget);
  driver.commands().Add("dump", "dump", [&driver](const Line&) {
    Stage* stage = driver.runtime().app().FindService<Stage>();
    fmt::print("{}", stage ? stage->Dump() : std::string("(no window UI)\n"));
    return Started{};
  });
  // What a widget tells by a controller's page alone (an item's quality by its
  // frame's colour, a slot's state) is read from the page itself.
  driver.commands().Add("expect-page", "expect-page PATH CONTROLLER PAGE", [&driver](const Line& line) -> Started {
    if (line.args.size() != 3) return {Progress::Fail("expect-page takes a path, a controller and a page"), nullptr};
    Stage* stage = driver.runtime().app().FindService<Stage>();
    auto* component = stage ? dynamic_cast<Component*>(FindNumbered(*stage, line.args[0])) : nullptr;
    if (!component || !component->OnStage())
      return {Progress::Fail(fmt::format("{} is not a component that is shown", line.args[0])), nullptr};
    const engine::widgets::Controller* controller = component->GetController(line.args[1]);
    if (!controller)
      return {Progress::Fail(fmt::format("{} has no controller {}", line.args[0], line.args[1])), nullptr};
    if (controller->selectedPage() != line.args[2])
      return {Progress::Fail(fmt::format("{} shows the page \"{}\" of {}, not \"{}\"", line.args[0],
                                         controller->selectedPage(), line.args[1], line.args[2])),
              nullptr};
    return Started{};
  });
  driver.commands().Add("window", "window PACKAGE COMPONENT", [&driver](const Line& line) -> Started {
    if (line.args.size() != 2) return {Progress::Fail("window takes a package and a component"), nullptr};
    Stage& stage = driver.runtime().app().Service<Stage>();
    std::string error;
    if (!stage.AddPackage("Vellum/" + line.args[0], &error)) return {Progress::Fail(error), nullptr};
    std::unique_ptr<Component> content = stage.Create(line.args[0], line.args[1]);
    if (!content) return {Progress::Fail(fmt::format("no component {}/{}", line.args[0], line.args[1])), nullptr};
    auto* window = stage.MakeWindow<TestWindow>();
    window->SetContent(std::move(content));
    window->Show();
    return Started{};
  });
}

}  // namespace playtest
