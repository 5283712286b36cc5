// The battle stick for scripts: a finger held on it, moved by stick directions, lifted;
// and the testers' console, sent a line as a tester types it.
#include <fmt/format.h>

#include <memory>

#include "engine/base/value.h"
#include "engine/scene/application.h"
#include "engine/scene/world.h"
#include "game/player/input/joystick.h"
#include "game/services/debug_command.h"
#include "tools/playtest/driver.h"

namespace playtest {

namespace {

// Far from the fingers taps use, so a tap while the stick is held is another finger.
constexpr int kStickFinger = 7;

struct HeldStick {
  bool down = false;
  engine::Vec2 pressedAt{0};
};

engine::PlatformEvent Finger(engine::EventType type, engine::Vec2 at, engine::Vec2 pressedAt) {
  engine::PlatformEvent e;
  e.type = type;
  e.pointer = kStickFinger;
  e.position = at;
  e.pressPosition = pressedAt;
  return e;
}

Joystick* FindStick(Driver& driver) {
  for (Joystick* stick : driver.runtime().app().world().FindObjectsOfType<Joystick>())
    if (stick->IsActiveAndEnabled()) return stick;
  return nullptr;
}

// One frame for the press or move to be taken in.
Started TakenNextFrame() {
  auto frames = std::make_shared<int>(0);
  return {Progress::Wait(), [frames] { return ++*frames >= 1 ? Progress::Ok() : Progress::Wait(); }};
}

}  // namespace

void AddPlayerCommands(Driver& driver) {
  auto held = std::make_shared<HeldStick>();
  driver.onStart.push_back([held](Driver&) { *held = {}; });
  Commands& c = driver.commands();
  c.Add("console", "console COMMANDS", [](const Line& line) {
    if (line.args.size() != 1) return Started{Progress::Fail("console takes one line of commands"), nullptr};
    GameDebugMananger::I().ReceiveCommand(line.args[0]);
    return TakenNextFrame();
  });

  c.Add("stick", "stick X Y", [&driver, held](const Line& line) {
    double x = 0, y = 0;
    if (line.args.size() != 2 || !engine::ParseDouble(line.args[0], x) || !engine::ParseDouble(line.args[1], y))
      return Started{Progress::Fail("stick takes a direction: X Y, each -1 to 1"), nullptr};
    Joystick* stick = FindStick(driver);
    if (!stick) return Started{Progress::Fail("there is no battle stick on the screen"), nullptr};
    const float pixels = stick->MovementAreaRadius * stick->transform().lossyScale().x;
    if (!held->down) {
      const engine::Vec3 rest = stick->transform().position();
      held->pressedAt = engine::Vec2(rest.x, rest.y);
      driver.runtime().Inject(Finger(engine::EventType::PointerDown, held->pressedAt, held->pressedAt));
      held->down = true;
    }
    const engine::Vec2 to = held->pressedAt + engine::Vec2(static_cast<float>(x), static_cast<float>(y)) * pixels;
    driver.runtime().Inject(Finger(engine::EventType::PointerMove, to, held->pressedAt));
    return TakenNextFrame();
  });

  c.Add("release", "release", [&driver, held](const Line& line) {
    if (!line.args.empty()) return Started{Progress::Fail("release takes no arguments"), nullptr};
    if (!held->down) return Started{Progress::Fail("no finger holds the stick"), nullptr};
    driver.runtime().Inject(Finger(engine::EventType::PointerUp, held->pressedAt, held->pressedAt));
    held->down = false;
    return TakenNextFrame();
  });
}

}  // namespace playtest
