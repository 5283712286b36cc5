// The battle for scripts: a finger held on the stick, moved by stick directions and
// lifted, and `autoplay`, which plays the battle the way a player would, through the
// same stick and buttons: it walks at the nearest enemy and keeps it in the weapons'
// reach, charges into the car when one stands in its way, and follows the road on
// when the segment is clear, by way of a slot machine come at the gate. In a
// random challenge the way on goes to the chests of the room, from room to room
// through their doorways, to the nearest room not yet seen, then through the boss
// door once it is open, and at last to the level's end. It finds its way to where
// it goes as a player reads the ground (autopilot_course.h), moving the stick on
// twenty times a second, and when
// pushing gets it nowhere it backs off into the open and comes again.
// The testers' console is sent a line as a tester types it.
#include <fmt/format.h>

#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/animation/animator.h"
#include "engine/base/value.h"
#include "engine/canvas/canvas.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/world.h"
#include "game/combat/base_controller.h"
#include "game/core/scene_mgr.h"
#include "game/enemies/enemy_controller.h"
#include "game/levels/challenge/challenge_terrain_logic.h"
#include "game/levels/challenge/scene_random_challenge.h"
#include "game/levels/chests/slot_machine.h"
#include "game/levels/rewards/weapon_accessories_generator.h"
#include "game/levels/scene_clean.h"
#include "game/levels/terrain_logic.h"
#include "game/levels/triggers/flow_triggers.h"
#include "game/player/input/input_controller.h"
#include "game/player/input/joystick.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/vehicle/vehicle_controller.h"
#include "game/player/vehicle/vehicle_links.h"
#include "game/services/debug_command.h"
#include "tools/playtest/autopilot_course.h"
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

// The stick shown, found again only once the one found last is hidden or gone: a
// search walks the whole world, which at a horde's size costs the autopilot more
// than the rest of its frame.
Joystick* FindStick(Driver& driver) {
  static engine::Ref<Joystick> last;
  if (Joystick* stick = last.Get(); stick && stick->IsActiveAndEnabled()) return stick;
  last = nullptr;
  for (Joystick* stick : driver.runtime().app().world().FindObjectsOfType<Joystick>())
    if (stick->IsActiveAndEnabled()) {
      last = stick;
      return stick;
    }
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
constexpr int kSlowMotionFrames = 15;    // a quarter second slowed: no hit stop lasts so long
constexpr int kThinkFrames = 12;         // a decision five times a second
constexpr float kKeepAway = 5.0f;        // closer than this it backs off while circling
constexpr float kCloseIn = 11.0f;        // further than this it walks at the enemy
constexpr float kChargeReach = 9.0f;     // an enemy this close and ahead is worth a charge
constexpr int kChargeEveryFrames = 240;  // at most one charge every four seconds
constexpr float kChargeAhead = 0.8f;     // cos of the widest angle at which an enemy is "ahead"
constexpr int kTurnEveryFrames = 180;
constexpr int kSteerFrames = 3;      // the stick is moved twenty times a second
constexpr float kLookAround = 2.5f;  // m a direction it keeps must be free for
constexpr int kCheckFrames = 60;     // how often it asks whether pushing got it anywhere
constexpr float kStuckMove = 0.3f;   // less than this in a second of pushing is being stuck
constexpr int kBackOffFrames = 40;   // then it backs off into the open this long

constexpr float kExitReached = 2.0f;  // m short of a segment's exit at which it counts as reached
constexpr float kOnPast = 8.0f;       // m past the exit the way on leads, into the next segment
constexpr float kSlotReach = 20.0f;   // m within which a slot machine come at the gate is driven into

constexpr float kRoomHalf = 13.5f;  // a challenge room's floor reaches this far from its centre
constexpr float kDoorStep = 3.0f;   // how far before and after a doorway the way runs straight

engine::Vec3 Flat(engine::Vec3 v) { return {v.x, 0, v.z}; }

engine::Vec3 Toward(engine::Vec3 from, engine::Vec3 to) {
  const engine::Vec3 d = Flat(to - from);
  return engine::math::Length(d) > 0 ? engine::math::Normalize(d) : engine::Vec3(0, 0, 1);
}

// --- The way through a random challenge ------------------------------------------------------

engine::Vec3 RoomCentre(const ChallengeTerrainLogic& room) { return room.transform().position(); }

bool InRoom(const ChallengeTerrainLogic& room, engine::Vec3 at) {
  const engine::Vec3 d = at - RoomCentre(room);
  return std::abs(d.x) < kRoomHalf && std::abs(d.z) < kRoomHalf;
}

// The placed room the point stands in, or else the nearest one.
ChallengeTerrainLogic* RoomAt(SceneRandomChallenge& mode, engine::Vec3 at) {
  ChallengeTerrainLogic* best = nullptr;
  float bestDistance = 0;
  for (const auto& ref : mode.AllTerrains) {
    ChallengeTerrainLogic* room = ref.Get();
    if (!room) continue;
    const float d = engine::math::Length(Flat(RoomCentre(*room) - at));
    if (!best || d < bestDistance) {
      best = room;
      bestDistance = d;
    }
  }
  return best;
}

// The doorway standing in a side's wall, if it has one.
const engine::Transform* DoorwayOf(const RandomChallengeWallGroup* wall) {
  if (!wall || wall->SelectIndex < 0 || wall->SelectIndex >= static_cast<int>(wall->DoorAnimators.size()))
    return nullptr;
  const engine::Animator* door = wall->DoorAnimators[static_cast<size_t>(wall->SelectIndex)].Get();
  return door && door->gameObject().activeInHierarchy() ? &door->transform() : nullptr;
}

struct Passage {
  ChallengeTerrainLogic* room = nullptr;
  engine::Vec3 door{0};
};

// The rooms one doorway away, with where that doorway stands. The boss room is
// entered from the room below it, through its door once that is open.
std::vector<Passage> Passages(ChallengeTerrainLogic& room) {
  std::vector<Passage> out;
  const ChallengeTerrainInfo* slot = room.TerrainInfo();
  if (!slot) return out;
  using Side = engine::Ref<RandomChallengeWallGroup> ChallengeTerrainLogic::*;
  const struct {
    const engine::Ref<ChallengeTerrainInfo>& slot;
    Side mine, theirs;
  } sides[] = {{slot->LeftTerrain, &ChallengeTerrainLogic::LeftWall, &ChallengeTerrainLogic::RightWall},
               {slot->RightTerrain, &ChallengeTerrainLogic::RightWall, &ChallengeTerrainLogic::LeftWall},
               {slot->UpTerrain, &ChallengeTerrainLogic::UpWall, &ChallengeTerrainLogic::DownWall},
               {slot->DownTerrain, &ChallengeTerrainLogic::DownWall, &ChallengeTerrainLogic::UpWall}};
  for (const auto& side : sides) {
    const ChallengeTerrainInfo* next = side.slot.Get();
    ChallengeTerrainLogic* other = next ? next->CurrentTerrainLogic() : nullptr;
    if (!other) continue;
    const bool boss =
        room.TerrainType == ChallengeTerrainType::Boss || other->TerrainType == ChallengeTerrainType::Boss;
    if (boss) {
      const ChallengeTerrainLogic& bossRoom = room.TerrainType == ChallengeTerrainType::Boss ? room : *other;
      const ChallengeTerrainLogic& below = &bossRoom == &room ? *other : room;
      const ChallengeTerrainInfo* bossSlot = bossRoom.TerrainInfo();
      const RandomChallengeDoorController* gate = bossRoom.BossDoorController.Get();
      if (!bossSlot || bossSlot->DownTerrain.Get() != below.TerrainInfo() || !gate || !gate->IsUnlock) continue;
      out.push_back({other, (RoomCentre(room) + RoomCentre(*other)) * 0.5f});
      continue;
    }
    const engine::Transform* door = DoorwayOf((room.*side.mine).Get());
    if (!door) door = DoorwayOf(((*other).*side.theirs).Get());
    if (door) out.push_back({other, door->position()});
  }
  return out;
}

// The level's end, once it stands open.
const engine::Transform* LevelEnd(engine::World& world) {
  for (TriggerPassLevelEnd* end : world.FindObjectsOfType<TriggerPassLevelEnd>())
    if (end->IsLevelEnd && end->IsActiveAndEnabled()) return &end->transform();
  return nullptr;
}

// Whether the room has been seen through: arrived in and, when it has an entry
// volume that starts its fight, entered.
bool SeenThrough(const ChallengeTerrainLogic& room) {
  return room.IsFirstArrive && (room.IsEnterTerrain || !room.ActiveTerrainTrigger);
}

// A chest standing unopened in the room, as a player would go for it.
const engine::Transform* ChestIn(engine::World& world, const ChallengeTerrainLogic& room) {
  for (WeaponAccessoriesGenerator* chest : world.FindObjectsOfType<WeaponAccessoriesGenerator>())
    if (!chest->bOpen && chest->IsActiveAndEnabled() && InRoom(room, chest->transform().position()))
      return &chest->transform();
  return nullptr;
}

// Where to walk through the doorway at `door`, from the side `in` points to, on
// to the side `out` points to: first to square in front of it when the vehicle
// stands off to the side, and from there on through.
engine::Vec3 ThroughDoorway(engine::Vec3 door, engine::Vec3 in, engine::Vec3 out, engine::Vec3 from) {
  const engine::Vec3 d = Flat(from - door);
  const engine::Vec3 offAxis = d - in * glm::dot(d, in);
  if (engine::math::Length(offAxis) > 1.0f && glm::dot(d, in) > 0.5f) return door + in * kDoorStep;
  return door + out * kDoorStep;
}

// Where to walk towards the nearest room that `wanted` picks, breadth first over
// the doorways: to a little before the first doorway, square to it, and once
// there on through it into the next room. Nothing when no such room is reachable.
template <typename Wanted>
std::optional<engine::Vec3> WayToRoom(ChallengeTerrainLogic& here, engine::Vec3 from, Wanted wanted) {
  std::map<ChallengeTerrainLogic*, Passage> first;
  std::deque<ChallengeTerrainLogic*> open{&here};
  first[&here] = {};
  while (!open.empty()) {
    ChallengeTerrainLogic* room = open.front();
    open.pop_front();
    if (room != &here && wanted(*room)) {
      const Passage step = first[room];
      const engine::Vec3 out = Toward(step.door, RoomCentre(*step.room));
      if (!InRoom(here, from)) return step.door + out * kDoorStep;
      return ThroughDoorway(step.door, Toward(step.door, RoomCentre(here)), out, from);
    }
    for (const Passage& next : Passages(*room)) {
      if (first.count(next.room)) continue;
      first[next.room] = room == &here ? next : first[room];
      open.push_back(next.room);
    }
  }
  return std::nullopt;
}

// Whether the room's waves have been started and not all beaten: a boss that
// followed the vehicle to the doorway and stays there is fought in its own room.
// (A tiles room keeps running its timer until it is solved, which no one needs.)
bool FightOn(const ChallengeTerrainLogic& room) {
  const bool waves = room.TerrainType == ChallengeTerrainType::Battle || room.TerrainType == ChallengeTerrainType::Boss;
  return waves && room.IsEnterTerrain && room.IsUpdate;
}

// Whether a player would still go into the room: not yet seen through, its fight
// still on, or a chest left in it.
bool LeftToDo(engine::World& world, const ChallengeTerrainLogic& room) {
  return !SeenThrough(room) || FightOn(room) || ChestIn(world, room);
}

// Where to walk in a random challenge: to a chest in the room, through the
// doorways towards the nearest room left to do (the boss room only through its
// open door), to the middle of the room when it is that one; once all is done
// and the level's end stands open, back to the boss room and out at the end.
engine::Vec3 WayThroughRooms(SceneRandomChallenge& mode, engine::World& world, engine::Vec3 from) {
  ChallengeTerrainLogic* here = RoomAt(mode, from);
  if (!here) return from + engine::Vec3(0, 0, 1);
  if (!SeenThrough(*here)) return RoomCentre(*here);
  if (const engine::Transform* chest = ChestIn(world, *here)) return chest->position();
  const engine::Transform* end = LevelEnd(world);
  if (end && here->TerrainType == ChallengeTerrainType::Boss) return end->position();
  if (auto way = WayToRoom(*here, from, [&world](ChallengeTerrainLogic& room) { return LeftToDo(world, room); }))
    return *way;
  if (end)
    if (auto way = WayToRoom(
            *here, from, [](ChallengeTerrainLogic& room) { return room.TerrainType == ChallengeTerrainType::Boss; }))
      return *way;
  return RoomCentre(*here);
}

// An enemy worth walking at: any in a level of segments, only those in the
// player's own room in a random challenge (the others stand behind walls).
bool WorthChasing(SceneRandomChallenge* mode, engine::Vec3 player, EnemyController& enemy) {
  if (!enemy.IsAlive) return false;
  if (!mode) return true;
  ChallengeTerrainLogic* here = RoomAt(*mode, player);
  return !here || InRoom(*here, enemy.GetObjectPosition());
}

// The nearest enemy worth chasing. One that stands waiting for the robot to come
// into its segment is left for then: walking at it would push the robot into the
// rock between, while the way on leads through the gate.
EnemyController* NearestEnemy(engine::World& world, engine::Vec3 from, float& distance) {
  auto* challenge = dynamic_cast<SceneRandomChallenge*>(SceneMgr::I().CurrentScene());
  EnemyController* best = nullptr;
  distance = 0;
  for (EnemyController* enemy : world.FindObjectsOfType<EnemyController>()) {
    if (!enemy->IsEnableBehavior || !WorthChasing(challenge, from, *enemy)) continue;
    const float d = engine::math::Length(enemy->GetObjectPosition() - from);
    if (!best || d < distance) {
      best = enemy;
      distance = d;
    }
  }
  return best;
}

// A slot machine that has come at the gate and waits to be driven into.
const engine::Transform* SlotMachineNear(engine::World& world, engine::Vec3 from) {
  for (SlotMachineController* machine : world.FindObjectsOfType<SlotMachineController>()) {
    const engine::Collider* trigger = machine->trigger.Get();
    if (machine->state == SlotMachineState::Ready && machine->IsActiveAndEnabled() && trigger && trigger->enabled() &&
        engine::math::Length(Flat(machine->transform().position() - from)) < kSlotReach)
      return &machine->transform();
  }
  return nullptr;
}

// Where to walk for a slot machine: straight at it, or, when it came at the gate
// of the segment behind only after the vehicle had gone on through, back through
// that gate as through a doorway: first square in front of it, then on through.
// (Walked at straight from off to the side, it can hold the vehicle against the
// scenery by the gate for good.)
engine::Vec3 WayToMachine(const engine::Transform& machine, const TerrainLogic* here, engine::Vec3 from) {
  const TerrainLogic* behind = machine.gameObject().GetComponentInParent<TerrainLogic>();
  const engine::GameObject* gate = behind && here && behind != here ? behind->ConnectPoint.Get() : nullptr;
  if (!gate) return machine.position();
  const engine::Vec3 at = gate->transform().position();
  const engine::Vec3 on = Toward({0, 0, 0}, behind->transform().forward());  // out of the segment behind
  if (glm::dot(Flat(from - at), on) <= 0.5f) return machine.position();
  return ThroughDoorway(at, on, -on, from);
}

// Where the way on leads: into a slot machine standing by the way, as a player
// takes it; else to the current segment's exit (where the next one joins), and
// on along the segment's forward (its local +Z) once there; in a random
// challenge, from room to room.
engine::Vec3 WayOn(engine::World& world, engine::Vec3 from) {
  if (auto* challenge = dynamic_cast<SceneRandomChallenge*>(SceneMgr::I().CurrentScene()))
    return WayThroughRooms(*challenge, world, from);
  auto* scene = dynamic_cast<SceneClean*>(SceneMgr::I().CurrentScene());
  TerrainLogic* terrain = scene ? scene->CurrentTerrain() : nullptr;
  if (const engine::Transform* machine = SlotMachineNear(world, from)) return WayToMachine(*machine, terrain, from);
  if (!terrain) return from + engine::Vec3(0, 0, kOnPast);
  const engine::Vec3 ahead = Toward({0, 0, 0}, terrain->transform().forward());
  if (engine::GameObject* exit = terrain->ConnectPoint.Get()) {
    const engine::Vec3 at = exit->transform().position();
    if (glm::dot(at - from, ahead) > kExitReached) return at;
    return at + ahead * kOnPast;
  }
  return from + ahead * kOnPast;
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

// What the autopilot has played since the last `pace`: its time and its deaths.
struct PaceTally {
  int frames = 0;
  int deaths = 0;
};

// The vehicle's body, which the ground is read for.
const engine::CharacterController* VehicleBody() {
  const NewCarController* actor = vehicle_links::MainActor();
  const VehicleController* vehicle = actor ? actor->vp.Get() : nullptr;
  return vehicle ? vehicle->character.Get() : nullptr;
}

struct Autopilot {
  static constexpr const char* kFreeRevive = "RebirthWin/FreeRebirth";
  static constexpr const char* kGiveUp = "RebirthWin/Giveup";
  static constexpr int kPaidOfferPatience = 180;  // frames a paid revive is looked at
  static constexpr const char* kSlotReel = "Reels/Panel/Reel1";
  static constexpr const char* kChestPick = "WeaponAccPickWin/Acc_Btn/AccOffer";
  int frame = 0;
  int lastCharge = -kChargeEveryFrames;
  int circle = 1;  // which way it circles an enemy
  int lastTurn = 0;
  bool buttonDown = false;
  engine::Vec2 buttonAt{0};
  // What it walks by between thinks: the way to a point, or a direction to keep.
  bool walkingAWay = false;
  Course course;
  engine::Vec3 heading{0, 0, 1};
  engine::Vec3 lastAt{0};
  int lastCheck = 0;
  int backOffUntil = 0;
  int stuckTimes = 0;       // stuck checks in a row
  int paidOfferFrames = 0;  // how long a revive that costs has been offered
  engine::Vec3 backOff{0};
  bool wasAlive = false;

  // Counts the frame played, and a death when the robot that stood falls.
  void Tally(PaceTally& tally) {
    ++tally.frames;
    const BaseController* player = CombatSeamsOf().MainPlayerUnit.Get();
    const bool alive = player && player->IsAlive;
    if (player && wasAlive && !alive) ++tally.deaths;
    wasAlive = alive;
  }

  // A finger on something the battle offers: down now, up at the next think.
  bool Press(Driver& driver, const char* path) {
    const Target offer = driver.Find(path);
    if (!offer.found || !offer.visible || !offer.onScreen) return false;
    if (offer.reachable && !offer.reachable(offer.screen)) return false;
    buttonAt = offer.screen;
    driver.runtime().Inject(Finger(kButtonFinger, engine::EventType::PointerDown, buttonAt, buttonAt));
    buttonDown = true;
    return true;
  }

  // The vehicle, when it stands and the stick is there to drive it.
  static BaseController* Driving(Driver& driver) {
    BaseController* player = CombatSeamsOf().MainPlayerUnit.Get();
    return player && player->IsAlive && FindStick(driver) ? player : nullptr;
  }

  void Think(Driver& driver, StickFinger& stick) {
    if (buttonDown) {
      driver.runtime().Inject(Finger(kButtonFinger, engine::EventType::PointerUp, buttonAt, buttonAt));
      buttonDown = false;
    }
    // A slot machine or a chest that has stopped the world waits for a pick.
    if (Press(driver, kSlotReel) || Press(driver, kChestPick)) {
      stick.Lift(driver);
      return;
    }
    BaseController* player = Driving(driver);
    if (!player) {
      stick.Lift(driver);
      // Down, it takes a free revive when one is offered, as a player would; a
      // paid one it turns down after a moment, so a later death ends the battle.
      if (Press(driver, kFreeRevive)) {
        paidOfferFrames = 0;
      } else if (driver.Find(kGiveUp).visible && ++paidOfferFrames > kPaidOfferPatience) {
        paidOfferFrames = 0;
        Press(driver, kGiveUp);
      }
      return;
    }
    engine::World& world = driver.runtime().app().world();
    const std::optional<Ground> ground = Ground::Of(driver.runtime().app(), VehicleBody());
    const engine::Vec3 at = player->GetObjectPosition();
    float distance = 0;
    EnemyController* enemy = NearestEnemy(world, at, distance);
    std::optional<engine::Vec3> goal;
    if (enemy && distance < 30) {
      engine::Vec3 toward = enemy->GetObjectPosition() - at;
      toward.y = 0;
      toward = engine::math::Length(toward) > 0 ? engine::math::Normalize(toward) : engine::Vec3(0, 0, 1);
      const engine::Vec3 side = glm::cross(engine::math::Up(), toward) * static_cast<float>(circle);
      if (distance > kCloseIn)
        goal = enemy->GetObjectPosition();
      else if (distance < kKeepAway)
        heading = engine::math::Normalize(side - toward * 0.6f);
      else
        heading = engine::math::Normalize(side + toward * 0.3f);
      if (frame - lastTurn >= kTurnEveryFrames) {  // circle the other way now and then
        circle = -circle;
        lastTurn = frame;
      }
      if (distance < kChargeReach && frame - lastCharge >= kChargeEveryFrames &&
          glm::dot(player->transform().forward(), toward) > kChargeAhead)
        Charge(driver);
    } else {
      goal = WayOn(world, at);
    }
    // With no ground to read, a goal is walked at straight.
    walkingAWay = goal && ground;
    if (goal) heading = Toward(at, *goal);
    if (walkingAWay) course.Plan(*ground, at, *goal);
    Walk(driver, stick, *player);
  }

  // Between thinks the stick is moved on as the vehicle goes.
  void Steer(Driver& driver, StickFinger& stick) {
    if (BaseController* player = Driving(driver); player && stick.down()) Walk(driver, stick, *player);
  }

  // Walks on the way, or along the kept direction as near it as the ground is
  // free; and when pushing gets it nowhere, backs off into the open for a
  // moment, longer each time, before it comes again.
  void Walk(Driver& driver, StickFinger& stick, BaseController& player) {
    const std::optional<Ground> ground = Ground::Of(driver.runtime().app(), VehicleBody());
    const engine::Vec3 at = player.GetObjectPosition();
    engine::Vec3 want = heading;
    if (ground && walkingAWay)
      want = Toward(at, course.Aim(*ground, at));
    else if (ground)
      want = ground->FreeDirection(at, want, kLookAround);
    if (frame - lastCheck >= kCheckFrames) {
      if (stick.down() && engine::math::Length(Flat(at - lastAt)) < kStuckMove) {
        ++stuckTimes;
        const float back = stuckTimes > 1 ? 1.0f : 0.3f;
        backOff =
            engine::math::Normalize(glm::cross(engine::math::Up(), want) * static_cast<float>(circle) - want * back);
        if (ground) backOff = ground->FreeDirection(at, backOff, kLookAround);
        backOffUntil = frame + kBackOffFrames * std::min(stuckTimes, 3);
        circle = -circle;
      } else if (frame >= backOffUntil) {
        stuckTimes = 0;
      }
      lastAt = at;
      lastCheck = frame;
    }
    if (frame < backOffUntil) want = backOff;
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

// Plays the battle as a player would for `seconds` of frames, or until `reached` holds
// (failing with `missed` when it never does).
Started Autoplay(Driver& driver, const std::shared_ptr<StickFinger>& stick, const std::shared_ptr<PaceTally>& tally,
                 double seconds, std::function<bool()> reached, std::string missed) {
  const int frames = static_cast<int>(std::lround(seconds / engine::Runtime::kFrameSeconds));
  auto pilot = std::make_shared<Autopilot>();
  Started started{Progress::Wait(), [&driver, stick, pilot, tally, reached = std::move(reached),
                                     missed = std::move(missed), frames, seconds] {
                    if (reached && reached()) {
                      stick->Lift(driver);
                      return Progress::Ok();
                    }
                    if (pilot->frame >= frames) {
                      stick->Lift(driver);
                      if (!reached) return Progress::Ok();
                      return Progress::Fail(fmt::format("{} in {} s of play", missed, seconds));
                    }
                    if (pilot->frame % kThinkFrames == 0)
                      pilot->Think(driver, *stick);
                    else if (pilot->frame % kSteerFrames == 0)
                      pilot->Steer(driver, *stick);
                    pilot->Tally(*tally);
                    ++pilot->frame;
                    return Progress::Wait();
                  }};
  started.timeoutSeconds = seconds + 5;
  return started;
}

}  // namespace

void AddPlayerCommands(Driver& driver) {
  auto stick = std::make_shared<StickFinger>();
  driver.onStart.push_back([stick](Driver&) { stick->Reset(); });
  Commands& c = driver.commands();
  c.Add("console", "console COMMANDS", [](const Line& line) {
    if (line.args.size() != 1) return Started{Progress::Fail("console takes one line of commands"), nullptr};
    GameDebugMananger::I().ReceiveCommands(line.args[0]);
    return TakenNextFrame();
  });

  // What the level menus do when a player picks a level: its pattern, the
  // sub-level at that index (or that level's stronghold at POINT), and the battle.
  c.Add("level", "level LEVEL INDEX [POINT]", [](const Line& line) -> Started {
    int64_t level = 0, index = 0, point = -1;
    if (line.args.size() < 2 || line.args.size() > 3 || !engine::ParseInt(line.args[0], level) ||
        !engine::ParseInt(line.args[1], index) || (line.args.size() == 3 && !engine::ParseInt(line.args[2], point)))
      return Started{Progress::Fail("level takes a level ID, a sub-level index and maybe a stronghold point"), nullptr};
    SceneMgr& scenes = SceneMgr::I();
    scenes.InitLevels(static_cast<uint32_t>(level));
    scenes.SetSubLevelByIndex(static_cast<int>(index), static_cast<int>(point));
    scenes.GotoScene(eSceneType::eSceneType_battleCommon);
    return Started{};
  });

  // What the tree map does when a player starts a branch: the branch of that trunk.
  c.Add("tree", "tree TRUNK BRANCH", [](const Line& line) -> Started {
    int64_t trunk = 0, branch = 0;
    if (line.args.size() != 2 || !engine::ParseInt(line.args[0], trunk) || !engine::ParseInt(line.args[1], branch))
      return Started{Progress::Fail("tree takes a trunk ID and a branch ID"), nullptr};
    SceneMgr& scenes = SceneMgr::I();
    scenes.GotoTreeChallengeScene(scenes.TreeBattleLevelID, static_cast<uint32_t>(trunk),
                                  static_cast<uint32_t>(branch));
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

  auto tally = std::make_shared<PaceTally>();
  // The autopilot's time and deaths since the last `pace`, printed under LABEL (and
  // only forgotten, without one): how long a stretch of the game takes to play.
  c.Add("pace", "pace [LABEL]", [tally](const Line& line) {
    if (line.args.size() > 1) return Started{Progress::Fail("pace takes at most a label"), nullptr};
    if (!line.args.empty())
      fmt::print("pace {} {:.0f} s {} deaths\n", line.args[0], tally->frames * engine::Runtime::kFrameSeconds,
                 tally->deaths);
    *tally = {};
    return Started{};
  });

  c.Add("autoplay", "autoplay SECONDS [PATH]", [&driver, stick, tally](const Line& line) {
    double seconds = 0;
    if (line.args.empty() || line.args.size() > 2 || !engine::ParseDouble(line.args[0], seconds) || seconds <= 0)
      return Started{Progress::Fail("autoplay takes the seconds to play and, if it should stop there, a path"),
                     nullptr};
    if (line.args.size() == 1) return Autoplay(driver, stick, tally, seconds, nullptr, {});
    const std::string until = line.args[1];
    auto shown = [&driver, until] {
      const Target target = driver.Find(until);
      return target.found && target.visible;
    };
    return Autoplay(driver, stick, tally, seconds, shown, until + " did not show");
  });

  // Plays until the world runs slowed: the time scale above 0 (no pause, no result) and
  // below BELOW for a quarter second of frames on end, longer than any hit stop lasts.
  c.Add(
      "autoplay-to-slow-motion", "autoplay-to-slow-motion SECONDS [BELOW]", [&driver, stick, tally](const Line& line) {
        double seconds = 0, below = 0.5;
        if (line.args.empty() || line.args.size() > 2 || !engine::ParseDouble(line.args[0], seconds) || seconds <= 0 ||
            (line.args.size() == 2 && !engine::ParseDouble(line.args[1], below)))
          return Started{Progress::Fail("autoplay-to-slow-motion takes the seconds to play and a time scale"), nullptr};
        auto slowFrames = std::make_shared<int>(0);
        auto slowed = [&driver, below, slowFrames] {
          const float scale = driver.runtime().app().world().clock().timeScale;
          *slowFrames = scale > 0 && scale < below ? *slowFrames + 1 : 0;
          return *slowFrames >= kSlowMotionFrames;
        };
        return Autoplay(driver, stick, tally, seconds, slowed, "the world did not slow");
      });
}

}  // namespace playtest
