// The contact rules that every shot, zone and ram rests on, as a table of small scripts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/physics_world.h"

namespace engine::physics {
namespace {

constexpr float kStep = 1.0f / 60;

// A: a trigger sphere at the origin. B: a box beside it, overlapping A when at kTouching.
struct Scene {
  PhysicsWorld world;
  ColliderHandle a, b;
  BodyHandle body;
  ControllerHandle controller;
  std::string log;

  // The box is 1 wide, so here it spans x 0.3 to 1.3 and reaches 0.2 into the sphere of radius
  // 0.5. At kApart it begins at 4.5.
  static constexpr Vec3 kTouching{0.8f, 0, 0};
  static constexpr Vec3 kApart{5, 0, 0};

  ColliderHandle MakeA(bool enabled = true, ShapeKind kind = ShapeKind::Sphere) {
    ColliderDesc d;
    d.shape.kind = kind;
    d.shape.height = 1.5f;
    d.shape.radius = 0.5f;
    d.trigger = true;
    d.enabled = enabled;
    d.layer = 1;
    d.user = 1;
    return a = world.CreateCollider(d);
  }
  ColliderDesc BoxDesc(Vec3 at) {
    ColliderDesc d;
    d.shape.kind = ShapeKind::Box;
    d.shape.size = Vec3(1);
    d.pose.position = at;
    d.layer = 2;
    d.user = 2;
    return d;
  }
  ColliderHandle MakeStatic(Vec3 at) { return b = world.CreateCollider(BoxDesc(at)); }
  // Gravity is off so that a dynamic box stays where the script put it, and the overlap changes
  // only through Place.
  ColliderHandle MakeBody(Vec3 at, BodyKind kind) {
    b = world.CreateCollider(BoxDesc(at));
    BodyDesc bd;
    bd.kind = kind;
    bd.useGravity = false;
    body = world.CreateBody(b, bd);
    return b;
  }
  ColliderHandle MakeTrigger(Vec3 at) {
    ColliderDesc d = BoxDesc(at);
    d.trigger = true;
    return b = world.CreateCollider(d);
  }
  // Events name colliders, not controllers, so b holds the collider that belongs to the
  // controller.
  ColliderHandle MakeController(Vec3 at) {
    ControllerDesc d;
    d.pose.position = at;
    d.radius = 0.4f;
    d.height = 1.0f;
    d.layer = 2;
    d.user = 2;
    controller = world.CreateController(d);
    return b = world.ControllerCollider(controller);
  }
  void Place(ColliderHandle h, Vec3 at) {
    Pose p = world.Describe(h)->pose;
    p.position = at;
    world.SetPose(h, p);
  }
  // Steps once and logs what it reported: "enter", "exit", "enter+exit" or "-".
  void Step() {
    // One step makes one word: its events are joined by plus signs, and words are separated by
    // spaces. The number of words in log is thus the number of steps.
    std::string line;
    for (const ContactEvent& e : world.Step(kStep)) {
      // This ties a to the collider made first; a script that makes them the other way round has
      // to swap the handles before it steps.
      EXPECT_TRUE(e.a == a && e.b == b) << "events name the earlier collider first";
      if (!line.empty()) line += "+";
      line += e.phase == ContactEvent::Phase::Enter ? "enter" : "exit";
    }
    log += (log.empty() ? "" : " ") + (line.empty() ? std::string("-") : line);
  }
};

struct Case {
  const char* name;
  std::function<void(Scene&)> script;
  const char* expected;
};

TEST(ContactRules, Table) {
  const Case cases[] = {
      {"trigger meets static, once while it stays",
       [](Scene& s) {
         s.MakeA();
         s.MakeStatic(Scene::kTouching);
         s.Step();
         s.Step();
         s.Step();
       },
       "enter - -"},
      {"moving away fires exit",
       [](Scene& s) {
         s.MakeA();
         s.MakeStatic(Scene::kTouching);
         s.Step();
         s.Place(s.b, Scene::kApart);
         s.Step();
       },
       "enter exit"},
      {"parking away fires exit",
       [](Scene& s) {
         s.MakeA();
         s.MakeStatic(Scene::kTouching);
         s.Step();
         s.Place(s.a, Vec3(-9999));
         s.Step();
       },
       "enter exit"},
      {"teleporting into an overlap fires enter",
       [](Scene& s) {
         s.MakeA();
         s.MakeStatic(Scene::kApart);
         s.Step();
         s.Place(s.b, Scene::kTouching);
         s.Step();
       },
       "- enter"},
      {"passing through within one step fires nothing",
       [](Scene& s) {
         s.MakeA();
         s.MakeStatic(Scene::kApart);
         s.Step();
         // Overlaps are looked for only when the world steps. The box sits on the sphere and is
         // then sent to x = -5 before Step, so the overlap in between leaves no trace.
         s.Place(s.b, Scene::kTouching);
         s.Place(s.b, -Scene::kApart);
         s.Step();
       },
       "- -"},
      {"resizing into an overlap fires enter",
       [](Scene& s) {
         s.MakeA();
         s.MakeStatic(Vec3(2, 0, 0));
         s.Step();
         // At x = 2 the box of size 1 begins at 1.5. With size 3 it reaches back to 0.5, exactly
         // the sphere's surface, so bare touching has to count as contact.
         ShapeDesc big = s.world.Describe(s.b)->shape;
         big.size = Vec3(3);
         s.world.SetShape(s.b, big);
         s.Step();
       },
       "- enter"},
      {"enabling into an overlap fires enter",
       [](Scene& s) {
         s.MakeA(false);
         s.MakeStatic(Scene::kTouching);
         s.Step();
         s.world.SetEnabled(s.a, true);
         s.Step();
       },
       "- enter"},
      {"disabling fires no exit, enabling again fires enter",
       [](Scene& s) {
         s.MakeA();
         s.MakeStatic(Scene::kTouching);
         s.Step();
         // Switching off drops the pair without an event, unlike moving away, so the middle step
         // is silent. Switching on again finds an overlap the world no longer remembers.
         s.world.SetEnabled(s.b, false);
         s.Step();
         s.world.SetEnabled(s.b, true);
         s.Step();
       },
       "enter - enter"},
      {"off then on between two steps forgets the pair",
       [](Scene& s) {
         s.MakeA();
         s.MakeStatic(Scene::kTouching);
         s.Step();
         s.world.SetEnabled(s.a, false);
         // No step runs while the trigger is off, so comparing its state from step to step would
         // miss this. The pair has to be dropped at the switch itself.
         s.world.SetEnabled(s.a, true);
         s.Step();
       },
       "enter enter"},
      {"destroying fires no exit",
       [](Scene& s) {
         s.MakeA();
         s.MakeStatic(Scene::kTouching);
         s.Step();
         s.world.DestroyCollider(s.b);
         s.Step();
       },
       "enter -"},
      {"the layer matrix keeps the pair apart",
       [](Scene& s) {
         s.world.SetLayersCollide(1, 2, false);
         s.MakeA();
         s.MakeStatic(Scene::kTouching);
         s.Step();
       },
       "-"},
      {"turning the layer pair off later fires exit",
       [](Scene& s) {
         s.MakeA();
         s.MakeStatic(Scene::kTouching);
         s.Step();
         // The layers are named in the opposite order to the case above, so the setting has to
         // work both ways. Both colliders stay enabled, and the pair ends with an exit, unlike
         // after SetEnabled.
         s.world.SetLayersCollide(2, 1, false);
         s.Step();
       },
       "enter exit"},
      {"moving to a layer the trigger ignores fires exit",
       [](Scene& s) {
         s.world.SetLayersCollide(1, 3, false);
         s.MakeA();
         s.MakeStatic(Scene::kTouching);
         s.Step();
         s.world.SetLayer(s.b, 3);
         s.Step();
       },
       "enter exit"},
      {"trigger meets kinematic body",
       [](Scene& s) {
         s.MakeA();
         s.MakeBody(Scene::kApart, BodyKind::Kinematic);
         s.Step();
         s.Place(s.b, Scene::kTouching);
         s.Step();
       },
       "- enter"},
      {"trigger meets dynamic body",
       [](Scene& s) {
         s.MakeA();
         s.MakeBody(Scene::kTouching, BodyKind::Dynamic);
         s.Step();
         s.Place(s.b, Scene::kApart);
         s.Step();
       },
       "enter exit"},
      {"trigger meets trigger",
       [](Scene& s) {
         s.MakeA();
         s.MakeTrigger(Scene::kTouching);
         s.Step();
       },
       "enter"},
      {"trigger meets the character controller as it moves",
       [](Scene& s) {
         s.MakeA();
         s.MakeController(Scene::kApart);
         s.Step();
         // Move takes a displacement, not a target: 0.8 - 5 = -4.2. The controller ends at x = 0.8
         // and, with radius 0.4, reaches to 0.4, inside the sphere.
         s.world.Move(s.controller, Scene::kTouching - Scene::kApart, kStep);
         s.Step();
       },
       "- enter"},
      {"a trigger moved by transform meets a resting trigger",
       [](Scene& s) {
         s.MakeTrigger(Scene::kApart);
         s.MakeA();
         std::swap(s.a, s.b);  // b was made first this time
         s.Step();
         // The sphere lands at x = 4.2 and reaches 4.7, past the box's near face at 4.5. The box
         // never moves, so the motion of one trigger has to be enough.
         s.Place(s.b, Scene::kApart - Vec3(0.8f, 0, 0));
         s.Step();
       },
       "- enter"},
      {"a capsule trigger deep inside a big box",
       [](Scene& s) {
         s.MakeA(true, ShapeKind::Capsule);
         s.MakeStatic(Scene::kApart);
         s.Step();
         // The box now spans x -10 to 20 and swallows the capsule whole. No surfaces cross, yet
         // containment counts as overlap and, as the third step shows, is reported once.
         s.world.SetShape(s.b, {.size = Vec3(30)});
         s.Step();
         s.Step();
       },
       "- enter -"},
      {"two solid colliders without a dynamic body never report",
       [](Scene& s) {
         s.MakeStatic(Scene::kTouching);
         // The first box becomes a before the second MakeStatic overwrites b. They span 0.3 to 1.3
         // and 0.7 to 1.7, so the silence comes from the kind of pair, not from distance.
         s.a = s.b;
         s.MakeStatic(Vec3(1.2f, 0, 0));
         s.Step();
       },
       "-"},
  };
  for (const Case& c : cases) {
    // A fresh world for each case keeps layer settings and remembered pairs out of the next one.
    Scene s;
    c.script(s);
    EXPECT_EQ(s.log, c.expected) << c.name;
  }
}

TEST(ContactRules, EventsCarryUsersAndKindOfContact) {
  Scene s;
  s.MakeA();
  s.MakeStatic(Scene::kTouching);
  auto events = s.world.Step(kStep);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].userA, 1);
  EXPECT_EQ(events[0].userB, 2);
  EXPECT_TRUE(events[0].trigger);

  // A dynamic box landing on a solid floor is a collision, not a trigger contact.
  PhysicsWorld world;
  ColliderDesc floor;
  floor.shape.size = {20, 1, 20};
  floor.pose.position = {0, -0.5f, 0};
  const ColliderHandle ground = world.CreateCollider(floor);
  ColliderDesc box;
  box.pose.position = {0, 1, 0};
  const ColliderHandle crate = world.CreateCollider(box);
  // The default body description has to be dynamic and under gravity, or the crate would never
  // reach the floor.
  world.CreateBody(crate, {});
  bool landed = false;
  for (int i = 0; i < 120 && !landed; ++i) {
    for (const ContactEvent& e : world.Step(kStep)) {
      landed = e.phase == ContactEvent::Phase::Enter && !e.trigger && e.a == ground && e.b == crate;
    }
  }
  EXPECT_TRUE(landed);
}

// The component layer delivers one event at a time; a callback may switch colliders off.
TEST(ContactRules, QueuedContactIsDroppedOnceEitherSideWasSwitchedOff) {
  PhysicsWorld world;
  ColliderDesc zone;
  zone.shape.kind = ShapeKind::Sphere;
  zone.shape.radius = 2;
  zone.trigger = true;
  const ColliderHandle trap = world.CreateCollider(zone);
  ColliderDesc unit;
  unit.shape.size = Vec3(0.5f);
  // The units share one spot and overlap each other too, but they are solid and have no bodies, so
  // only their three contacts with the trap are reported.
  const ColliderHandle first = world.CreateCollider(unit);
  const ColliderHandle second = world.CreateCollider(unit);
  const ColliderHandle third = world.CreateCollider(unit);

  const auto events = world.Step(kStep);
  ASSERT_EQ(events.size(), 3u);
  std::vector<ColliderHandle> delivered;
  for (const ContactEvent& e : events) {
    // The events were collected before the first delivery, so a later one may describe a pair that
    // has ended since. After the first unit the trap's pairs are forgotten, and the other two
    // events are skipped although the trap is on again.
    if (!world.IsCurrent(e)) continue;
    delivered.push_back(e.b);
    // The trap goes off at the first unit and switches itself off and on again.
    world.SetEnabled(trap, false);
    world.SetEnabled(trap, true);
  }
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0], first);

  // Off-then-on forgot every pair, so all three enter again.
  EXPECT_EQ(world.Step(kStep).size(), 3u);
  // The first unit has already entered and stays inside, so it adds nothing; the other two leave
  // without an exit.
  world.SetEnabled(second, false);
  world.DestroyCollider(third);
  EXPECT_TRUE(world.Step(kStep).empty());
}

TEST(ContactRules, SameInputsGiveSameEventsInCreationOrder) {
  auto run = [] {
    PhysicsWorld world;
    std::vector<ColliderHandle> shots, targets;
    for (int i = 0; i < 20; ++i) {
      ColliderDesc d;
      d.shape.kind = ShapeKind::Sphere;
      d.shape.radius = 0.3f;
      d.trigger = true;
      // A grid of 5 by 4: i = 7 gives x = 2, z = 3. Neighbours are at least 1 apart with radius
      // 0.3 and move together, so shots never meet each other.
      d.pose.position = {float(i % 5), 0, float(i / 5) * 3.0f};
      d.user = 100 + i;
      shots.push_back(world.CreateCollider(d));
    }
    for (int i = 0; i < 20; ++i) {
      ColliderDesc d;
      d.shape.kind = ShapeKind::Capsule;
      d.pose.position = {float(i % 4) * 1.5f, 0, float(i / 4) * 2.0f};
      d.user = 200 + i;
      targets.push_back(world.CreateCollider(d));
    }
    std::vector<std::pair<int64_t, int64_t>> log;
    for (int step = 0; step < 30; ++step) {
      for (size_t i = 0; i < shots.size(); ++i) {
        Pose p = world.Describe(shots[i])->pose;
        p.position.x += 0.25f;
        world.SetPose(shots[i], p);
      }
      std::pair<int64_t, int64_t> last{0, 0};
      for (const ContactEvent& e : world.Step(kStep)) {
        // Users grow with creation order here, so each step's events come sorted by them.
        EXPECT_LT(last, std::make_pair(e.userA, e.userB));
        // The next event must be strictly greater, which also rules out the same pair appearing
        // twice in one step.
        last = {e.userA, e.userB};
        // An exit is stored with userA negated, so the final comparison tells it from an enter of
        // the same pair.
        log.push_back({e.phase == ContactEvent::Phase::Enter ? e.userA : -e.userA, e.userB});
      }
    }
    return log;
  };
  const auto first = run();
  // Two empty logs would be equal as well; this makes sure there was something to compare.
  EXPECT_GT(first.size(), 20u);
  EXPECT_EQ(first, run());
}

}  // namespace
}  // namespace engine::physics
