// The HUD's elements for scripts: "Hud/Skill/Icon" names a canvas element by its
// canvas's object and the path below it, tapped where it is drawn and only
// when a pointer there would reach it.
#include "engine/canvas/canvas_system.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "tools/playtest/driver.h"

namespace playtest {

namespace {

bool FindCanvasElement(engine::Runtime& runtime, const std::string& path, Target& out) {
  auto* system = runtime.app().FindService<engine::canvas::CanvasSystem>();
  if (!system) return false;
  engine::GameObject* element = system->FindElement(path);
  auto* rect = element ? element->GetComponent<engine::canvas::RectTransform>() : nullptr;
  if (!rect) return false;
  system->Layout();
  out.found = true;
  out.visible = element->activeInHierarchy();
  if (auto* label = element->GetComponentInChildren<engine::canvas::Label>()) out.text = label->text;
  out.screen = rect->LocalToScreen(rect->LocalRect().Center());
  const engine::IVec2 size = system->viewport();
  out.onScreen = out.screen.x >= 0 && out.screen.y >= 0 && out.screen.x < size.x && out.screen.y < size.y;
  engine::Ref<engine::GameObject> target(element);
  out.reachable = [system, target](engine::Vec2 at) { return target && system->Reaches(*target, at); };
  return true;
}

}  // namespace

void AddCanvasCommands(Driver& driver) {
  // Before the scene objects: a HUD element is tapped where it is drawn.
  driver.finders.insert(driver.finders.begin(), FindCanvasElement);
}

}  // namespace playtest
