// A battle's collision load: 500 chasing agents with capsules and 200 shots (moving triggers)
// over a floor and some walls. The same motion runs through the engine and on the bare library,
// then through the engine with 1,000 parked pool objects added, and last as scene objects with
// collider components, moved by their transforms, one world frame a step. Each benchmark reports
// the pairs touching after its last step, so that a reader can see both did the same work.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/application.h"

namespace {

using engine::Quat;
using engine::Vec3;
namespace physics = engine::physics;

constexpr int kAgents = 500;
constexpr int kShots = 200;
constexpr int kWalls = 20;
constexpr int kParked = 1000;
constexpr float kStep = 1.0f / 60;
constexpr float kShotSpeed = 20;       // m/s
constexpr float kShotLane = 80;        // m: a shot crosses the crowd, then starts again
constexpr float kAgentSpacing = 1.6f;  // m between neighbours in the crowd
constexpr int kEnemy = 8, kShot = 9, kTerrain = 10;

// Where everything is at time t, the same for both runs.
Vec3 CrowdCentre(float t) { return {30 * std::cos(0.2f * t), 0, 30 * std::sin(0.2f * t)}; }

Vec3 AgentAt(int i, float t) {
  const Vec3 c = CrowdCentre(t);
  const float x = float(i % 25) * kAgentSpacing - 20, z = float(i / 25) * kAgentSpacing - 16;
  return c + Vec3(x + 0.3f * std::sin(1.3f * t + float(i)), 0.9f, z + 0.3f * std::cos(1.1f * t + float(i)));
}

Vec3 ShotAt(int j, float t) {
  const float angle = float(j) * 2.39996f;  // the golden angle spreads the lanes
  const Vec3 dir{std::cos(angle), 0, std::sin(angle)};
  const float along = std::fmod(kShotSpeed * t + float(j) * 3.0f, kShotLane) - kShotLane / 2;
  const Vec3 side{-dir.z, 0, dir.x};
  return CrowdCentre(t) + side * (float(j % 20) - 10.0f) + dir * along + Vec3(0, 1, 0);
}

Vec3 WallAt(int k) { return {float(k % 5) * 20 - 40, 1, float(k / 5) * 20 - 30}; }

btVector3 Bt(Vec3 v) { return {v.x, v.y, v.z}; }

// ---------------------------------------------------------------------------------------------
// The bare library: a collision world with group and mask filtering, manifolds read by hand.

struct BareWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  btCapsuleShape capsule{0.4f, 1.0f};
  btSphereShape sphere{0.2f};
  btBoxShape ground{btVector3(150, 0.5f, 150)};
  btBoxShape wall{btVector3(4, 1, 0.5f)};
  std::vector<std::unique_ptr<btCollisionObject>> agents, shots, terrain;
  float time = 0;

  btCollisionObject* Add(btCollisionShape* shape, Vec3 at, int layer, int mask, int flags) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(shape);
    object->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(at)));
    object->setCollisionFlags(object->getCollisionFlags() | flags);
    world.addCollisionObject(object.get(), 1 << layer, mask);
    btCollisionObject* raw = object.get();
    (flags & btCollisionObject::CF_STATIC_OBJECT ? terrain
     : layer == kEnemy                           ? agents
                                                 : shots)
        .push_back(std::move(object));
    return raw;
  }

  explicit BareWorld(bool deferred) {
    // Deferred: moved proxies are paired once per step, tree against tree, as the engine does.
    broadphase.m_deferedcollide = deferred;
    Add(&ground, {0, -0.5f, 0}, kTerrain, 1 << kShot, btCollisionObject::CF_STATIC_OBJECT);
    for (int k = 0; k < kWalls; ++k) Add(&wall, WallAt(k), kTerrain, 1 << kShot, btCollisionObject::CF_STATIC_OBJECT);
    for (int i = 0; i < kAgents; ++i) Add(&capsule, AgentAt(i, 0), kEnemy, 1 << kShot, 0);
    for (int j = 0; j < kShots; ++j) {
      Add(&sphere, ShotAt(j, 0), kShot, (1 << kEnemy) | (1 << kTerrain), btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
  }

  int Step() {
    time += kStep;
    for (int i = 0; i < kAgents; ++i) agents[i]->getWorldTransform().setOrigin(Bt(AgentAt(i, time)));
    for (int j = 0; j < kShots; ++j) shots[j]->getWorldTransform().setOrigin(Bt(ShotAt(j, time)));
    world.performDiscreteCollisionDetection();
    int touching = 0;
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
      const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
      for (int p = 0; p < manifold->getNumContacts(); ++p) {
        if (manifold->getContactPoint(p).getDistance() <= 0) {
          ++touching;
          break;
        }
      }
    }
    return touching;
  }
};

// ---------------------------------------------------------------------------------------------
// The engine, driven the way the component layer will drive it.

struct EngineWorld {
  physics::PhysicsWorld world;
  std::vector<physics::ColliderHandle> agents, shots;
  float time = 0;
  int enters = 0;

  static physics::ColliderDesc Shape(physics::ShapeKind kind, Vec3 at, int layer) {
    physics::ColliderDesc d;
    d.shape.kind = kind;
    d.pose.position = at;
    d.layer = layer;
    return d;
  }

  explicit EngineWorld(bool withParked) {
    for (int a = 0; a < physics::kLayerCount; ++a) {
      for (int b = 0; b < physics::kLayerCount; ++b) world.SetLayersCollide(a, b, a == kShot || b == kShot);
    }
    world.SetLayersCollide(kShot, kShot, false);
    physics::ColliderDesc ground = Shape(physics::ShapeKind::Box, {0, -0.5f, 0}, kTerrain);
    ground.shape.size = {300, 1, 300};
    world.CreateCollider(ground);
    for (int k = 0; k < kWalls; ++k) {
      physics::ColliderDesc wall = Shape(physics::ShapeKind::Box, WallAt(k), kTerrain);
      wall.shape.size = {8, 2, 1};
      world.CreateCollider(wall);
    }
    for (int i = 0; i < kAgents; ++i) {
      physics::ColliderDesc d = Shape(physics::ShapeKind::Capsule, AgentAt(i, 0), kEnemy);
      d.shape.radius = 0.4f;
      d.shape.height = 1.8f;
      agents.push_back(world.CreateCollider(d));
    }
    for (int j = 0; j < kShots; ++j) {
      physics::ColliderDesc d = Shape(physics::ShapeKind::Sphere, ShotAt(j, 0), kShot);
      d.shape.radius = 0.2f;
      d.trigger = true;
      shots.push_back(world.CreateCollider(d));
    }
    if (!withParked) return;
    // Pool objects of every kind, parked with their children around the parking spot.
    for (int n = 0; n < kParked; ++n) {
      const auto kind = static_cast<physics::ShapeKind>(n % 3);
      physics::ColliderDesc d = Shape(kind, Vec3(-9999) + Vec3(0, float(n % 3), 0), n % 2 ? kEnemy : kShot);
      d.trigger = n % 2 == 0;
      world.CreateCollider(d);
    }
  }

  int Step() {
    time += kStep;
    for (int i = 0; i < kAgents; ++i) world.SetPose(agents[i], {.position = AgentAt(i, time)});
    for (int j = 0; j < kShots; ++j) world.SetPose(shots[j], {.position = ShotAt(j, time)});
    for (const physics::ContactEvent& e : world.Step(kStep)) {
      if (e.phase == physics::ContactEvent::Phase::Enter && world.IsCurrent(e)) ++enters;
    }
    return world.Stats().touching;
  }
};

// ---------------------------------------------------------------------------------------------
// Scene objects: collider components on objects whose transforms the game writes.

// Counts the shot's contacts, as a projectile's hit hook would hear of them.
class ShotCounter : public engine::Component {
 public:
  static void Describe(engine::Fields<ShotCounter>& f) { f.Base<engine::Component>(); }
  void OnTriggerEnter(engine::Collider&) override { ++*enters; }
  int* enters = nullptr;
};

struct SceneWorld {
  engine::Application app{{std::filesystem::temp_directory_path(), 1}};
  engine::Physics& physics = app.Service<engine::Physics>();
  std::vector<engine::Transform*> agents, shots;
  float time = 0;
  int enters = 0;

  template <class C>
  C* Add(Vec3 at, int layer) {
    engine::GameObject* o = app.world().CreateObject("Thing");
    o->SetLayer(layer);
    o->transform().SetPosition(at);
    return o->AddComponent<C>();
  }

  explicit SceneWorld(bool withParked) {
    for (int a = 0; a < physics::kLayerCount; ++a) {
      for (int b = 0; b < physics::kLayerCount; ++b) physics.SetLayersCollide(a, b, a == kShot || b == kShot);
    }
    physics.SetLayersCollide(kShot, kShot, false);
    Add<engine::BoxCollider>({0, -0.5f, 0}, kTerrain)->SetSize({300, 1, 300});
    for (int k = 0; k < kWalls; ++k) Add<engine::BoxCollider>(WallAt(k), kTerrain)->SetSize({8, 2, 1});
    for (int i = 0; i < kAgents; ++i) {
      auto* c = Add<engine::CapsuleCollider>(AgentAt(i, 0), kEnemy);
      c->SetRadius(0.4f);
      c->SetHeight(1.8f);
      agents.push_back(&c->transform());
    }
    for (int j = 0; j < kShots; ++j) {
      auto* c = Add<engine::SphereCollider>(ShotAt(j, 0), kShot);
      c->SetRadius(0.2f);
      c->SetTrigger(true);
      c->gameObject().AddComponent<ShotCounter>()->enters = &enters;
      shots.push_back(&c->transform());
    }
    if (!withParked) return;
    for (int n = 0; n < kParked; ++n) {
      const Vec3 at = Vec3(-9999) + Vec3(0, float(n % 3), 0);
      const int layer = n % 2 ? kEnemy : kShot;
      engine::Collider* c = nullptr;
      if (n % 3 == 0) c = Add<engine::BoxCollider>(at, layer);
      if (n % 3 == 1) c = Add<engine::SphereCollider>(at, layer);
      if (n % 3 == 2) c = Add<engine::CapsuleCollider>(at, layer);
      c->SetTrigger(n % 2 == 0);
    }
  }

  int Step() {
    time += kStep;
    for (int i = 0; i < kAgents; ++i) agents[i]->SetPosition(AgentAt(i, time));
    for (int j = 0; j < kShots; ++j) shots[j]->SetPosition(ShotAt(j, time));
    app.Frame(kStep);
    return physics.world().Stats().touching;
  }
};

template <typename World>
void RunSteps(benchmark::State& state, World& world) {
  for (int warm = 0; warm < 30; ++warm) world.Step();
  int touching = 0;
  for (auto _ : state) touching = world.Step();
  state.counters["touching"] = touching;
}

// Argument 1 gives the library the broad-phase setting the engine uses; 0 leaves its defaults.
void BareLibrary(benchmark::State& state) {
  BareWorld world(state.range(0) != 0);
  RunSteps(state, world);
}

void Engine(benchmark::State& state) {
  EngineWorld world(false);
  RunSteps(state, world);
  state.counters["enters"] = world.enters;
}

void EngineWithParked(benchmark::State& state) {
  EngineWorld world(true);
  RunSteps(state, world);
  state.counters["enters"] = world.enters;
}

void Scene(benchmark::State& state) {
  SceneWorld world(state.range(0) != 0);
  RunSteps(state, world);
  state.counters["enters"] = world.enters;
}

// One target search of a shot, after one shot moved: what each query pays to see this frame's
// writes, with the parked pool objects present.
void SceneQuery(benchmark::State& state) {
  SceneWorld world(state.range(0) != 0);
  for (int warm = 0; warm < 30; ++warm) world.Step();
  std::vector<engine::Collider*> found(200);
  int count = 0, j = 0;
  for (auto _ : state) {
    j = (j + 1) % kShots;
    world.shots[j]->SetPosition(ShotAt(j, world.time));
    count = world.physics.OverlapSphere(world.shots[j]->position(), 3, 1u << kEnemy, found);
  }
  state.counters["found"] = count;
}

BENCHMARK(BareLibrary)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(Engine)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(EngineWithParked)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
// Argument 1 adds the parked pool objects.
BENCHMARK(Scene)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(SceneQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

}  // namespace

BENCHMARK_MAIN();
