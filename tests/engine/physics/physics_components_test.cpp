/*
 * Runs the physics components through whole application frames and checks what game code sees of
 * them: contact hooks, queries, templates, character movement and layers. Tests build objects with
 * Make, change them through transforms and components, and advance with Step. Contacts reach the
 * ContactLog hooks, which write to one shared journal that Take reads and empties. Comparing a
 * whole journal therefore also fixes the order of delivery, and entries left from earlier moves
 * have to be taken out first.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/templates.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;
// Components are created by the engine, some of them from templates, so they reach the running
// test's journal through this global. While it is null, Note drops the entry.
Journal* gJournal = nullptr;
void Note(const std::string& entry) {
  if (gJournal) gJournal->push_back(entry);
}

// Writes every contact its object hears of as "<object>.<hook>(<other object>)".
class ContactLog : public Component {
 public:
  static void Describe(Fields<ContactLog>& f) { f.Base<Component>(); }
  void OnTriggerEnter(Collider& other) override { Log("TriggerEnter", other); }
  void OnTriggerExit(Collider& other) override { Log("TriggerExit", other); }
  void OnCollisionEnter(Collider& other) override { Log("CollisionEnter", other); }
  void OnCollisionExit(Collider& other) override { Log("CollisionExit", other); }
  void OnControllerHit(const ControllerHit& hit) override {
    Note(gameObject().name() + ".ControllerHit(" + hit.collider->gameObject().name() + ")");
  }

 private:
  void Log(const char* what, Collider& other) {
    Note(gameObject().name() + "." + what + "(" + other.gameObject().name() + ")");
  }
};
ENGINE_REGISTER_COMPONENT(ContactLog, "ContactLog");

// Blows up at its first touch: destroys its own object inside the hook.
class SelfDestroyer : public Component {
 public:
  static void Describe(Fields<SelfDestroyer>& f) { f.Base<Component>(); }
  void OnStart() override { Note(gameObject().name() + ".started"); }
  void OnTriggerEnter(Collider&) override {
    world().Destroy(&gameObject());
    // The name is read after Destroy, so the object has to stay alive until the hook returns.
    Note(gameObject().name() + ".destroyed itself");
  }
};
ENGINE_REGISTER_COMPONENT(SelfDestroyer, "SelfDestroyer");

class PhysicsComponents : public ::testing::Test {
 protected:
  void SetUp() override {
    // Test name and process id keep parallel runs out of each other's files; a leftover folder of
    // the same name is cleared before use.
    root_ = std::filesystem::temp_directory_path() /
            ("torvane-physics-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
             std::to_string(getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    app_ = std::make_unique<Application>(Application::Options{root_, 7});
    gJournal = &journal_;
    // Failures in callbacks arrive through this event and would not fail a test by themselves;
    // TearDown checks the list.
    app_->world().callbackFailed.Add(this, [this](const std::string& e) { failures_.push_back(e); });
  }
  void TearDown() override {
    // The journal is cut off before the application goes, so hooks that run during its destruction
    // write nothing. The failure list is checked after that, and front() is evaluated only when
    // the expectation fails, which means the list has an entry.
    gJournal = nullptr;
    app_.reset();
    std::filesystem::remove_all(root_);
    EXPECT_TRUE(failures_.empty()) << failures_.front();
  }
  void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories((root_ / path).parent_path());
    std::ofstream(root_ / path) << text;
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) app_->Frame(1.0f / 60.0f);
  }
  World& world() { return app_->world(); }
  Physics& physics() { return app_->Service<Physics>(); }
  // Leaves the journal empty, so each check covers only what was written since the previous one.
  Journal Take() { return std::exchange(journal_, {}); }

  // The position is set before the collider is added, so the collider starts out in its place.
  // ContactLog goes on ahead of C and of whatever a test adds later.
  template <class C>
  C* Make(const std::string& name, Vec3 at, bool log = true) {
    GameObject* o = world().CreateObject(name);
    o->transform().SetPosition(at);
    if (log) o->AddComponent<ContactLog>();
    return o->AddComponent<C>();
  }

  std::filesystem::path root_;
  std::unique_ptr<Application> app_;
  Journal journal_;
  std::vector<std::string> failures_;
};

const Vec3 kAway{5, 0, 0};
const Vec3 kParked{-9999, -9999, -9999};

// A trigger sphere moved by transform onto a static box, then one thing done to the pair.
TEST_F(PhysicsComponents, ContactRulesThroughComponents) {
  struct Case {
    const char* name;
    std::function<void(GameObject& wall, SphereCollider& mover)> act;
    Journal expected;
  };
  const Journal exits = {"Wall.TriggerExit(Mover)", "Mover.TriggerExit(Wall)"};
  const Journal enters = {"Wall.TriggerEnter(Mover)", "Mover.TriggerEnter(Wall)"};
  const std::vector<Case> cases = {
      {"moved away", [](GameObject&, SphereCollider& m) { m.transform().SetPosition(kAway); }, exits},
      {"parked", [](GameObject&, SphereCollider& m) { m.transform().SetPosition(kParked); }, exits},
      {"nothing happens", [](GameObject&, SphereCollider&) {}, {}},
      {"collider switched off", [](GameObject&, SphereCollider& m) { m.SetEnabled(false); }, {}},
      {"off and on before the step",
       [](GameObject&, SphereCollider& m) {
         // Both calls come before the next frame, yet the pair is forgotten at the first, so a
         // second enter follows with no exit before it.
         m.SetEnabled(false);
         m.SetEnabled(true);
       },
       enters},
      {"object deactivated", [](GameObject&, SphereCollider& m) { m.gameObject().SetActive(false); }, {}},
      {"mover destroyed", [this](GameObject&, SphereCollider& m) { world().Destroy(&m.gameObject()); }, {}},
      {"wall destroyed", [this](GameObject& w, SphereCollider&) { world().Destroy(&w); }, {}},
      {"shrunk out of reach", [](GameObject&, SphereCollider& m) { m.SetRadius(0.01f); }, exits},
      {"moved to another layer the wall ignores",
       [this](GameObject&, SphereCollider& m) {
         physics().SetLayersCollide(0, 3, false);
         m.gameObject().SetLayer(3);
       },
       exits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* wall = Make<BoxCollider>("Wall", {0, 0, 0});
    auto* mover = Make<SphereCollider>("Mover", kAway);
    mover->SetTrigger(true);
    Step();
    EXPECT_TRUE(Take().empty());
    // The wall's face is at x = 0.5 and the mover's centre stops outside it, so the radius makes
    // the contact. Shrunk to 0.01, the mover ends at 0.59 and the pair parts.
    mover->transform().SetPosition({0.6f, 0, 0});
    Step(3);
    EXPECT_EQ(Take(), enters);  // once, however long they touch
    c.act(wall->gameObject(), *mover);
    Step(3);
    EXPECT_EQ(Take(), c.expected);
    world().DestroyAll();
    // The last case changes the layer matrix, which outlives the objects, so it is put back. The
    // extra frame and Take clear whatever the destruction wrote.
    physics().SetLayersCollide(0, 3, true);
    Step();
    Take();
  }
}

TEST_F(PhysicsComponents, AComponentMayDestroyItsOwnObjectOnContact) {
  Make<BoxCollider>("Wall", {0, 0, 0});
  // Made between frames right inside the wall: it starts before it hears of the contact.
  auto* bullet = Make<SphereCollider>("Bullet", {0, 0, 0});
  bullet->SetTrigger(true);
  bullet->gameObject().AddComponent<SelfDestroyer>();
  const Ref<GameObject> object(&bullet->gameObject());
  Step(3);
  // The wall still hears of it; the bullet's later components do too, from the same event.
  EXPECT_EQ(Take(), (Journal{"Bullet.started", "Wall.TriggerEnter(Bullet)", "Bullet.TriggerEnter(Wall)",
                             "Bullet.destroyed itself"}));
  EXPECT_FALSE(object);
  // The wall's collider is the one left; the bullet's has gone from the physics world along with
  // its object.
  EXPECT_EQ(physics().world().Stats().colliders, 1);
}

TEST_F(PhysicsComponents, QueriesSeeTransformsWrittenThisFrame) {
  auto* box = Make<BoxCollider>("Crate", {0, 0, 0}, false);
  auto* far = Make<BoxCollider>("Far", {10, 0, 4}, false);
  box->gameObject().SetTag("Loot");
  Step();
  box->transform().SetPosition({10, 0, 0});  // no step since
  std::vector<Collider*> found(8);
  // The crate moved after the last frame, so the query finds it only by taking in written
  // transforms first. The caller supplies the buffer, and the result says how many entries were
  // filled.
  ASSERT_EQ(physics().OverlapSphere({10, 0, 0}, 0.2f, physics::kAllLayers, found), 1);
  EXPECT_EQ(found[0], box);
  EXPECT_EQ(found[0]->tag(), "Loot");
  // Centred at z = 2, the box reaches both the crate, which ends at z = 0.5, and Far, which begins
  // at 3.5.
  EXPECT_EQ(physics().OverlapBox({10, 0, 2}, Vec3(0.5f, 0.5f, 3), math::Identity(), physics::kAllLayers, found), 2);
  EXPECT_EQ(found[0], box);  // creation order
  EXPECT_EQ(found[1], far);

  // The ray starts at y = 5 and meets the crate's top at 0.5, hence the distance of 4.5.
  auto hit = physics().Raycast({{10, 5, 0}, {0, -1, 0}}, physics::kEndlessDistance, physics::kAllLayers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, box);
  EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.y, 1, 1e-3f);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_EQ(physics().Linecast({10, 0, -3}, {10, 0, 10}, physics::kAllLayers)->collider, box);
  std::vector<RaycastHit> hits(4);
  ASSERT_EQ(physics().RaycastAll({{10, 0, -3}, {0, 0, 1}}, 20, physics::kAllLayers, hits), 2);
  EXPECT_EQ(hits[0].collider, box);
  EXPECT_EQ(hits[1].collider, far);
  // The sweep starts inside the crate, so it finds the far box only.
  EXPECT_EQ(physics().BoxCast({10, 0, 0}, Vec3(0.2f), math::Identity(), {0, 0, 1}, 10, physics::kAllLayers)->collider,
            far);

  // Layer, size and switch follow at once too.
  box->gameObject().SetLayer(7);
  // Bit n of the mask stands for layer n: the first mask leaves out layer 7, the second admits
  // nothing else.
  EXPECT_EQ(physics().OverlapSphere({10, 0, 0}, 0.2f, ~(1u << 7), found), 0);
  EXPECT_EQ(physics().OverlapSphere({10, 0, 0}, 0.2f, 1u << 7, found), 1);
  box->SetSize(Vec3(4));
  EXPECT_EQ(box->bounds().max.x, 12);
  EXPECT_EQ(box->ClosestPointOnBounds({20, 0, 0}), Vec3(12, 0, 0));
  box->SetEnabled(false);
  EXPECT_EQ(physics().OverlapSphere({10, 0, 0}, 0.2f, physics::kAllLayers, found), 0);
  // Once switched off, a collider reports bounds of size zero, so they no longer tell how large it
  // was.
  EXPECT_EQ(box->bounds().Size(), Vec3(0));
}

TEST_F(PhysicsComponents, CollidersAndBodiesComeFromTemplates) {
  // The Rigidbody stands before the BoxCollider, so it is created with no collider to take yet.
  // The collider's centre of 0.5 puts the crate's underside at the object's origin, so its y is 0
  // when it rests on the floor.
  Write("crate.mould",
        "object Crate\n"
        "  layer 3\n"
        "  position 0 3 0\n"
        "  component Rigidbody\n"
        "    mass 2\n"
        "  component BoxCollider\n"
        "    center 0 0.5 0\n"
        "    size 1 1 1\n"
        "  component ContactLog\n"
        "  child Sensor\n"
        "    component SphereCollider\n"
        "      radius 2\n"
        "      isTrigger true\n");
  Write("walker.mould",
        "object Walker\n"
        "  component CharacterController\n"
        "    center 0 1 0\n"
        "    radius 0.4\n"
        "    height 1.8\n"
        "    slopeLimit 30\n");
  auto& library = app_->AddService<TemplateLibrary>(*app_);
  const auto* walker = library.Instantiate("walker.mould")->GetComponent<CharacterController>();
  EXPECT_EQ(walker->center(), Vec3(0, 1, 0));
  EXPECT_EQ(walker->slopeLimit(), 30);
  EXPECT_FLOAT_EQ(physics().world().Describe(walker->handle())->shape.radius, 0.4f);
  // The template gives the walker no position, and the crate comes down at x = 0, z = 0, so the
  // walker is removed before the drop.
  world().Destroy(&walker->gameObject());

  Make<BoxCollider>("Floor", {0, -0.5f, 0})->SetSize({20, 1, 20});
  GameObject* crate = library.Instantiate("crate.mould");
  ASSERT_TRUE(crate);
  auto* body = crate->GetComponent<Rigidbody>();
  auto* box = crate->GetComponent<BoxCollider>();
  // The body came before its collider in the template and took it once it was there.
  EXPECT_EQ(body->collider(), box);
  EXPECT_EQ(body->mass(), 2);
  EXPECT_EQ(box->center(), Vec3(0, 0.5f, 0));
  auto* sensor = crate->FindChild("Sensor")->GetComponent<SphereCollider>();
  EXPECT_TRUE(sensor->isTrigger());
  EXPECT_EQ(sensor->attachedRigidbody(), body);
  EXPECT_EQ(physics().world().Describe(box->handle())->layer, 3);

  // It falls, its transform follows, and it lands with a collision on both sides.
  Step();
  EXPECT_LT(crate->transform().position().y, 3);
  EXPECT_LT(body->velocity().y, 0);
  Step(150);
  EXPECT_NEAR(crate->transform().position().y, 0, 0.05f);
  EXPECT_NEAR(sensor->transform().position().y, 0, 0.05f);  // the child went along
  const Journal j = Take();
  EXPECT_EQ(std::count(j.begin(), j.end(), "Crate(Clone).CollisionEnter(Floor)"), 1);
  EXPECT_EQ(std::count(j.begin(), j.end(), "Floor.CollisionEnter(Crate(Clone))"), 1);
  // The sensor meets the floor, but never the body it belongs to.
  EXPECT_EQ(std::count(j.begin(), j.end(), "Floor.TriggerEnter(Sensor)"), 1);
  EXPECT_EQ(std::count(j.begin(), j.end(), "Crate(Clone).TriggerEnter(Sensor)"), 0);

  // Shoved, then made kinematic: it follows its transform and no longer falls.
  body->SetVelocity({3, 0, 0});
  EXPECT_EQ(body->velocity(), Vec3(3, 0, 0));
  // An impulse changes velocity by impulse over mass, 4 / 2 = 2, and does so at once, without a
  // frame in between.
  body->AddForce({0, 0, 4}, physics::ForceMode::Impulse);
  EXPECT_NEAR(body->velocity().z, 2, 1e-4f);
  body->SetKinematic(true);
  crate->transform().SetPosition({0, 5, 0});
  Step(10);
  EXPECT_EQ(crate->transform().position(), Vec3(0, 5, 0));
  // Teleported while dynamic, it falls from where it was put.
  body->SetKinematic(false);
  // One frame of falling stays within the 0.1 allowed below. The check on x also shows that the
  // earlier speed of 3 is gone: it would shift the crate by 3 / 60 = 0.05, far more than 0.001.
  crate->transform().SetPosition({4, 6, 0});
  Step();
  EXPECT_NEAR(crate->transform().position().x, 4, 1e-3f);
  EXPECT_LT(crate->transform().position().y, 6);
  EXPECT_GT(crate->transform().position().y, 5.9f);
}

TEST_F(PhysicsComponents, CharacterControllerSlidesReportsHitsAndTeleports) {
  Make<BoxCollider>("Floor", {0, -0.5f, 0}, false)->SetSize({40, 1, 40});
  auto* wall = Make<BoxCollider>("Wall", {0, 1, 2}, false);
  wall->SetSize({20, 2, 1});
  auto* walker = Make<CharacterController>("Walker", {0, 0.05f, 0});
  // With the centre raised by 1 the transform marks the walker's feet, so its y comes to about 0
  // on the floor.
  walker->SetCenter({0, 1, 0});
  Step();

  // Falling onto the floor lands it and says so.
  EXPECT_EQ(walker->Move({0, -1, 0}), kCollidedBelow);
  EXPECT_TRUE(walker->isGrounded());
  EXPECT_NEAR(walker->transform().position().y, 0, 0.05f);
  EXPECT_EQ(Take(), Journal{"Walker.ControllerHit(Floor)"});

  // Walking diagonally into the wall slides along it.
  uint8_t flags = 0;
  // Each move asks for about 0.07 along x and z, and for 0.1 down to keep floor contact. The
  // wall's face at z = 1.5 stops the walker at 1.0, while x is free and adds up to about 4.2. One
  // move need not touch both surfaces, so the flags are gathered over all of them.
  for (int i = 0; i < 60; ++i) flags |= walker->Move(math::Normalize(Vec3(1, 0, 1)) * 0.1f + Vec3(0, -0.1f, 0));
  EXPECT_NEAR(walker->transform().position().z, 1.0f, 0.03f);
  EXPECT_GT(walker->transform().position().x, 3.0f);
  EXPECT_EQ(flags, kCollidedBelow | kCollidedSides);
  const Journal j = Take();
  EXPECT_NE(std::find(j.begin(), j.end(), "Walker.ControllerHit(Wall)"), j.end());
  EXPECT_GT(walker->velocity().x, 0);  // from the last move and the frame time

  // Told to ignore the wall, it walks through.
  walker->IgnoreCollision(*wall);
  // Twenty moves of 0.1 lead from z = 1 to about 3, past the wall's far face at 2.5.
  for (int i = 0; i < 20; ++i) walker->Move({0, 0, 0.1f});
  EXPECT_GT(walker->transform().position().z, 2.5f);

  // Teleported by its transform, it moves on from there.
  walker->transform().SetPosition({-5, 0, -5});
  // No frame runs after SetPosition, so Move itself has to start from the written transform: -5 +
  // 0.5 = -4.5.
  walker->Move({0.5f, 0, 0});
  EXPECT_NEAR(walker->transform().position().x, -4.5f, 1e-3f);
  EXPECT_NEAR(walker->transform().position().z, -5, 1e-3f);

  // Its object's layer decides what stops it.
  auto* fence = Make<BoxCollider>("Fence", {-4.5f, 1, -3.5f}, false);
  fence->SetSize({4, 2, 0.2f});
  fence->gameObject().SetLayer(6);
  physics().SetLayersCollide(3, 6, false);
  walker->gameObject().SetLayer(3);
  // The fence fills z -3.6 to -3.4 across the path. On layer 3 the walker passes through it from
  // -5 to -2 and returns; on layer 0 the same move ends in front of it.
  walker->Move({0, 0, 3});
  EXPECT_NEAR(walker->transform().position().z, -2, 1e-3f);
  walker->Move({0, 0, -3});
  walker->gameObject().SetLayer(0);
  walker->Move({0, 0, 3});
  EXPECT_LT(walker->transform().position().z, -3.5f);

  // A trigger moved onto it meets it; switched off, it moves no more.
  auto* zone = Make<SphereCollider>("Zone", walker->transform().position() + Vec3(0, 1, 0));
  zone->SetTrigger(true);
  Take();
  Step();
  EXPECT_EQ(Take(), (Journal{"Walker.TriggerEnter(Zone)", "Zone.TriggerEnter(Walker)"}));
  walker->SetEnabled(false);
  EXPECT_EQ(walker->Move({1, 0, 0}), kCollidedNone);
  EXPECT_NEAR(walker->transform().position().x, -4.5f, 1e-3f);
}

TEST_F(PhysicsComponents, ParkedObjectsCostNothing) {
  constexpr int kParkedCount = 500;
  for (int i = 0; i < kParkedCount; ++i) {
    // Many of these triggers share one spot and would otherwise pair up with each other. Parked
    // colliders stay out of collision, which the counts at the end confirm.
    auto* c = Make<SphereCollider>("Pooled", kParked + Vec3(float(i % 7), 0, 0), false);
    c->SetTrigger(true);
  }
  auto* mover = Make<SphereCollider>("Mover", {0, 0, 0}, false);
  mover->SetTrigger(true);
  Make<BoxCollider>("Wall", {3, 0, 0}, false);
  Step();
  // Taken after a first frame, so whatever the creation of the objects pushed is left out.
  const int64_t before = physics().posesPushed();
  for (int i = 0; i < 30; ++i) {
    mover->transform().SetPosition({0.1f * float(i), 0, 0});
    Step();
  }
  // Only the one that moved was brought over, once a frame.
  EXPECT_EQ(physics().posesPushed() - before, 30);
  const auto stats = physics().world().Stats();
  EXPECT_EQ(stats.colliders, kParkedCount + 2);
  // These are the mover and the wall. The last pass leaves the mover at x = 2.9, inside the wall
  // that begins at 2.5, which makes the single pair.
  EXPECT_EQ(stats.inCollision, 2);
  EXPECT_EQ(stats.pairs, 1);
}

TEST_F(PhysicsComponents, LayersComeFromTheAsset) {
  // The game's own file.
  app_.reset();
  Application game({TORVANE_TEST_ASSETS, 1});
  Physics& p = game.Service<Physics>();
  const Layers& layers = game.world().layers();
  for (const char* name :
       {"Default", "Enemy", "Player", "GetHit", "InteractiveObject", "CanAimed", "Terrain", "HitEnemy", "UI"}) {
    EXPECT_GE(layers.IndexOf(name), 0) << name;
    // Names are known to both the scene's Layers and the physics world, and an index has to mean
    // the same layer in both.
    EXPECT_EQ(p.world().LayerIndex(name), layers.IndexOf(name)) << name;
  }
  EXPECT_TRUE(p.LayersCollide(layers.IndexOf("Enemy"), layers.IndexOf("HitEnemy")));
  EXPECT_FALSE(p.LayersCollide(layers.IndexOf("UI"), layers.IndexOf("Player")));
  // A layer can ignore itself, so objects on one layer do not have to collide with each other.
  EXPECT_FALSE(p.LayersCollide(layers.IndexOf("UI"), layers.IndexOf("UI")));
}

TEST_F(PhysicsComponents, AMalformedLayerFileChangesNothing) {
  Write("bad.txt",
        "layers\n"
        "  8 Enemy\n"
        "  40 Far\n"
        "ignore\n"
        "  Enemy Nobody\n");
  EXPECT_FALSE(physics().LoadLayers("bad.txt"));
  // Layer 40 lies beyond the 32 bits of a layer mask, and Nobody is never declared. The entry for
  // Enemy is valid by itself but must not stay behind: a file is taken whole or not at all, in
  // both places that hold names.
  EXPECT_EQ(world().layers().IndexOf("Enemy"), -1);
  EXPECT_EQ(physics().world().LayerIndex("Enemy"), -1);

  Write("good.txt",
        "layers\n"
        "  8 Enemy\n"
        "  9 Player\n"
        "ignore\n"
        "  Enemy Enemy Player\n");
  EXPECT_TRUE(physics().LoadLayers("good.txt"));
  EXPECT_EQ(world().layers().IndexOf("Player"), 9);
  // In an ignore line the first name ignores each name after it, here itself and Player. This
  // works in both directions, so 9 against 8 is off too, while Player against Player was not
  // listed and stays on.
  EXPECT_FALSE(physics().LayersCollide(8, 8));
  EXPECT_FALSE(physics().LayersCollide(9, 8));
  EXPECT_TRUE(physics().LayersCollide(9, 9));
}

}  // namespace
}  // namespace engine
