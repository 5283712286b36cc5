#include <fmt/format.h>

#include "engine/scene/application.h"
#include "engine/widgets/stage.h"
#include "tools/playtest/driver.h"

namespace playtest {

namespace {

using engine::widgets::Stage;
using engine::widgets::Widget;

bool Inside(const Widget* widget, const Widget* container) {
  for (const Widget* w = widget; w; w = w->parent())
    if (w == container) return true;
  return false;
}

// Widgets by "Window/child/child": tapped where they are drawn, and reachable
// only when a real hit test at that point lands on them (or inside them).
bool FindWidget(engine::Runtime& runtime, const std::string& path, Target& out) {
  Stage* stage = runtime.app().FindService<Stage>();
  if (!stage) return false;
  Widget* widget = stage->FindPath(path);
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

}  // namespace

void AddWidgetCommands(Driver& driver) {
  // Widgets are asked first: a window's name is no scene object's.
  driver.finders.insert(driver.finders.begin(), FindWidget);
  driver.commands().Add("dump", "dump", [&driver](const Line&) {
    Stage* stage = driver.runtime().app().FindService<Stage>();
    fmt::print("{}", stage ? stage->Dump() : std::string("(no window UI)\n"));
    return Started{};
  });
}

}  // namespace playtest
