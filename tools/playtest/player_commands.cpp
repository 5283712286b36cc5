// The battle for scripts: a finger held on the stick, moved by stick directions and
// lifted, and `autoplay`, which plays the battle the way a player would, through the
// same stick and buttons: it walks at the nearest enemy and keeps it in the weapons'
// reach, charges into the car when one stands in its way, and follows the road on
// when the segment is clear.
// The testers' console is sent a line as a tester types it.
#include <fmt/format.h>

#include <cmath>
#include <memory>
#include <optional>

#include "engine/base/value.h"
#include "engine/canvas/canvas.h"
#include "engine/scene/application.h"
#include "engine/scene/world.h"
#include "game/combat/base_controller.h"
#include "game/core/scene_mgr.h"
#include "game/enemies/enemy_controller.h"
#include "game/levels/scene_clean.h"
#include "game/levels/terrain_logic.h"
#include "game/player/input/input_controller.h"
#include "game/player/input/joystick.h"
#include "game/services/debug_command.h"
#include "tools/playtest/driver.h"

namespace playtest {

namespace {

// Far from the fingers taps use, so a tap while the stick is held is another finger.
constexpr int kStickFinger = 7;
constexpr int kButtonFinger = 8;

engine::PlatformEvent Finger(int finger, engine::EventType type, engine::Vec2 at, engine::Vec2 pressedAt) {
  engine::PlatformEvent e;
  e.type = type;
  e.pointer = finger;
  e.position = at;
  e.pressPosition = pressedAt;
  return e;
}

Joystick* FindStick(Driver& driver) {
  for (Joystick* stick : driver.runtime().app().world().FindObjectsOfType<Joystick>())
    if (stick->IsActiveAndEnabled()) return stick;
  return nullptr;
}

// The finger on the stick: it goes down where the stick rests and stays down until lifted.
class StickFinger {
 public:
  bool down() const { return down_; }
  void Reset() { down_ = false; }

  // Holds the stick pushed towards `axis` (each part -1 to 1); false when no stick is shown.
  // A finger not yet down goes down at `pressAt`, or else where the stick rests.
  bool Push(Driver& driver, engine::Vec2 axis, std::optional<engine::Vec2> pressAt = std::nullopt) {
    Joystick* stick = FindStick(driver);
    if (!stick) return false;
    const float pixels = stick->MovementAreaRadius * stick->transform().lossyScale().x;
    if (!down_) {
      const engine::Vec3 rest = stick->transform().position();
      pressedAt_ = pressAt.value_or(engine::Vec2(rest.x, rest.y));
      driver.runtime().Inject(Finger(kStickFinger, engine::EventType::PointerDown, pressedAt_, pressedAt_));
      down_ = true;
    }
    const engine::Vec2 to = pressedAt_ + axis * pixels;
    driver.runtime().Inject(Finger(kStickFinger, engine::EventType::PointerMove, to, pressedAt_));
    return true;
  }

  void Lift(Driver& driver) {
    if (!down_) return;
    driver.runtime().Inject(Finger(kStickFinger, engine::EventType::PointerUp, pressedAt_, pressedAt_));
    down_ = false;
  }

 private:
  bool down_ = false;
  engine::Vec2 pressedAt_{0};
};

// One frame for the press or move to be taken in.
Started TakenNextFrame() {
  auto frames = std::make_shared<int>(0);
  return {Progress::Wait(), [frames] { return ++*frames >= 1 ? Progress::Ok() : Progress::Wait(); }};
}

// --- autoplay ---------------------------------------------------------------------------------

// How the autopilot fights: the weapons aim by themselves, so it only has to stand
// at a good range, keep moving, and charge what comes close.
constexpr int kThinkFrames = 12;         // a decision five times a second
constexpr float kKeepAway = 5.0f;        // closer than this it backs off while circling
constexpr float kCloseIn = 11.0f;        // further than this it walks at the enemy
constexpr float kChargeReach = 9.0f;     // an enemy this close and ahead is worth a charge
constexpr int kChargeEveryFrames = 240;  // at most one charge every four seconds
constexpr float kChargeAhead = 0.8f;     // cos of the widest angle at which an enemy is "ahead"
constexpr int kTurnEveryFrames = 180;
constexpr float kStuckMove = 0.3f;   // less than this in a second of pushing is being stuck
constexpr int kSidestepFrames = 60;  // then it walks sideways this long

EnemyController* NearestEnemy(engine::World& world, engine::Vec3 from, float& distance) {
  EnemyController* best = nullptr;
  distance = 0;
  for (EnemyController* enemy : world.FindObjectsOfType<EnemyController>()) {
    if (!enemy->IsAlive) continue;
    const float d = engine::math::Length(enemy->GetObjectPosition() - from);
    if (!best || d < distance) {
      best = enemy;
      distance = d;
    }
  }
  return best;
}

// The way on: towards the current segment's exit (where the next one joins), and
// along the segment's forward (its local +Z) once there.
engine::Vec3 WayOn(engine::Vec3 from) {
  auto* scene = dynamic_cast<SceneClean*>(SceneMgr::I().CurrentScene());
  TerrainLogic* terrain = scene ? scene->CurrentTerrain() : nullptr;
  if (!terrain) return {0, 0, 1};
  engine::Vec3 ahead = terrain->transform().forward();
  if (engine::GameObject* exit = terrain->ConnectPoint.Get()) {
    const engine::Vec3 toExit = exit->transform().position() - from;
    if (glm::dot(toExit, ahead) > 2) ahead = toExit;
  }
  ahead.y = 0;
  return engine::math::Length(ahead) > 0 ? engine::math::Normalize(ahead) : engine::Vec3(0, 0, 1);
}

// The stick direction that walks the vehicle along `world` (flat), undoing the camera's turn.
engine::Vec2 StickFor(engine::Vec3 world) {
  const engine::Vec3 right = StickToWorld({1, 0});
  const engine::Vec3 ahead = StickToWorld({0, 1});
  return engine::math::Normalize(engine::Vec2(glm::dot(world, right), glm::dot(world, ahead)));
}

// The charge button beside the stick, when it is shown and can be pressed.
engine::canvas::RectTransform* ChargeButton(Driver& driver) {
  Joystick* stick = FindStick(driver);
  engine::Transform* controls = stick ? stick->transform().parent() : nullptr;
  engine::Transform* sprint = controls ? controls->Find("Sprint") : nullptr;
  if (!sprint || !sprint->gameObject().activeInHierarchy()) return nullptr;
  auto* button = sprint->gameObject().GetComponent<engine::canvas::Button>();
  if (button && !button->interactable) return nullptr;
  return sprint->gameObject().GetComponent<engine::canvas::RectTransform>();
}

struct Autopilot {
  int frame = 0;
  int lastCharge = -kChargeEveryFrames;
  int circle = 1;  // which way it circles an enemy
  int lastTurn = 0;
  bool buttonDown = false;
  engine::Vec2 buttonAt{0};
  engine::Vec3 lastAt{0};
  int lastCheck = 0;
  int sidestepUntil = 0;
  engine::Vec3 sidestep{0};

  void Think(Driver& driver, StickFinger& stick) {
    if (buttonDown) {
      driver.runtime().Inject(Finger(kButtonFinger, engine::EventType::PointerUp, buttonAt, buttonAt));
      buttonDown = false;
    }
    BaseController* player = CombatSeamsOf().MainPlayerUnit.Get();
    if (!player || !player->IsAlive || !FindStick(driver)) {
      stick.Lift(driver);
      return;
    }
    const engine::Vec3 at = player->GetObjectPosition();
    float distance = 0;
    EnemyController* enemy = NearestEnemy(driver.runtime().app().world(), at, distance);
    engine::Vec3 want = WayOn(at);
    if (enemy && distance < 30) {
      engine::Vec3 toward = enemy->GetObjectPosition() - at;
      toward.y = 0;
      toward = engine::math::Length(toward) > 0 ? engine::math::Normalize(toward) : WayOn(at);
      const engine::Vec3 side = glm::cross(engine::math::Up(), toward) * static_cast<float>(circle);
      if (distance > kCloseIn)
        want = toward;
      else if (distance < kKeepAway)
        want = engine::math::Normalize(side - toward * 0.6f);
      else
        want = engine::math::Normalize(side + toward * 0.3f);
      if (frame - lastTurn >= kTurnEveryFrames) {  // circle the other way now and then
        circle = -circle;
        lastTurn = frame;
      }
      if (distance < kChargeReach && frame - lastCharge >= kChargeEveryFrames &&
          glm::dot(player->transform().forward(), toward) > kChargeAhead)
        Charge(driver);
    }
    // Pushing into a wall or a crate: walk sideways for a moment, as a player would.
    if (frame - lastCheck >= 60) {
      if (stick.down() && engine::math::Length(at - lastAt) < kStuckMove) {
        sidestep = glm::cross(engine::math::Up(), want) * static_cast<float>(circle);
        sidestepUntil = frame + kSidestepFrames;
        circle = -circle;
      }
      lastAt = at;
      lastCheck = frame;
    }
    if (frame < sidestepUntil) want = engine::math::Normalize(sidestep - want * 0.3f);
    stick.Push(driver, StickFor(want));
  }

  void Charge(Driver& driver) {
    engine::canvas::RectTransform* button = ChargeButton(driver);
    if (!button) return;
    buttonAt = button->LocalToScreen(button->LocalRect().Center());
    driver.runtime().Inject(Finger(kButtonFinger, engine::EventType::PointerDown, buttonAt, buttonAt));
    buttonDown = true;
    lastCharge = frame;
  }
};

}  // namespace

void AddPlayerCommands(Driver& driver) {
  auto stick = std::make_shared<StickFinger>();
  driver.onStart.push_back([stick](Driver&) { stick->Reset(); });
  Commands& c = driver.commands();
  c.Add("console", "console COMMANDS", [](const Line& line) {
    if (line.args.size() != 1) return Started{Progress::Fail("console takes one line of commands"), nullptr};
    GameDebugMananger::I().ReceiveCommand(line.args[0]);
    return TakenNextFrame();
  });

  // What the level menus do when a player picks a level: its pattern, the
  // sub-level at that index, and the battle.
  c.Add("level", "level LEVEL INDEX", [](const Line& line) -> Started {
    int64_t level = 0, index = 0;
    if (line.args.size() != 2 || !engine::ParseInt(line.args[0], level) || !engine::ParseInt(line.args[1], index))
      return Started{Progress::Fail("level takes a level ID and a sub-level index"), nullptr};
    SceneMgr& scenes = SceneMgr::I();
    scenes.InitLevels(static_cast<uint32_t>(level));
    scenes.SetSubLevelByIndex(static_cast<int>(index), -1);
    scenes.GotoScene(eSceneType::eSceneType_battleCommon);
    return Started{};
  });

  c.Add("stick", "stick X Y [PATH]", [&driver, stick](const Line& line) {
    double x = 0, y = 0;
    if (line.args.size() < 2 || line.args.size() > 3 || !engine::ParseDouble(line.args[0], x) ||
        !engine::ParseDouble(line.args[1], y))
      return Started{Progress::Fail("stick takes a direction: X Y, each -1 to 1, and where to press"), nullptr};
    std::optional<engine::Vec2> pressAt;
    if (line.args.size() == 3) {
      if (stick->down()) return Started{Progress::Fail("the finger on the stick is already down"), nullptr};
      const Target at = driver.Find(line.args[2]);
      if (!at.found || !at.visible || !at.onScreen)
        return Started{Progress::Fail("cannot press at " + line.args[2]), nullptr};
      pressAt = at.screen;
    }
    if (!stick->Push(driver, engine::Vec2(static_cast<float>(x), static_cast<float>(y)), pressAt))
      return Started{Progress::Fail("there is no battle stick on the screen"), nullptr};
    return TakenNextFrame();
  });

  c.Add("release", "release", [&driver, stick](const Line& line) {
    if (!line.args.empty()) return Started{Progress::Fail("release takes no arguments"), nullptr};
    if (!stick->down()) return Started{Progress::Fail("no finger holds the stick"), nullptr};
    stick->Lift(driver);
    return TakenNextFrame();
  });

  c.Add("autoplay", "autoplay SECONDS [PATH]", [&driver, stick](const Line& line) {
    double seconds = 0;
    if (line.args.empty() || line.args.size() > 2 || !engine::ParseDouble(line.args[0], seconds) || seconds <= 0)
      return Started{Progress::Fail("autoplay takes the seconds to play and, if it should stop there, a path"),
                     nullptr};
    const std::string until = line.args.size() > 1 ? line.args[1] : std::string();
    const int frames = static_cast<int>(std::lround(seconds / engine::Runtime::kFrameSeconds));
    auto pilot = std::make_shared<Autopilot>();
    Started started{Progress::Wait(), [&driver, stick, pilot, until, frames, seconds] {
                      if (!until.empty()) {
                        const Target target = driver.Find(until);
                        if (target.found && target.visible) {
                          stick->Lift(driver);
                          return Progress::Ok();
                        }
                      }
                      if (pilot->frame >= frames) {
                        stick->Lift(driver);
                        if (until.empty()) return Progress::Ok();
                        return Progress::Fail(fmt::format("{} did not show in {} s of play", until, seconds));
                      }
                      if (pilot->frame % kThinkFrames == 0) pilot->Think(driver, *stick);
                      ++pilot->frame;
                      return Progress::Wait();
                    }};
    started.timeoutSeconds = seconds + 5;
    return started;
  });
}

}  // namespace playtest
