// A battle's systems in one step: 500 agents chasing a moving target over the
// navigation mesh, each carrying a capsule, and 200 shots (moving triggers) through
// the crowd. The same work runs on the bare libraries (a crowd and a collision
// world) and through the engine (scene objects with agent and collider components,
// one world frame a step), and through the engine again with 1,000 parked pool
// objects. Each run labels itself with a hash of where its agents ended.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <fmt/format.h>

#include <DetourNavMeshQuery.h>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "benchmarks/support/bare_crowd.h"
#include "engine/navigation/nav_components.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"

namespace {

using namespace bench;

constexpr int kAgents = 500;
constexpr int kShots = 200;
constexpr int kParked = 1000;
constexpr int kRetargetEvery = 15;  // steps between an agent's new goals
constexpr float kStep = 1.0f / 60;
constexpr float kShotSpeed = 20;  // m/s
constexpr float kShotLane = 60;   // m: a shot crosses the crowd, then starts again

// What the crowd chases: a point circling the floor.
Vec3 TargetAt(float t) { return {25 * std::cos(0.3f * t), 0, 25 * std::sin(0.3f * t)}; }
// Each agent aims at its own place around the target, so the crowd surrounds it.
Vec3 GoalOf(int i, float t) {
  const float angle = static_cast<float>(i) * 2.39996f;
  return TargetAt(t) + Vec3(std::cos(angle), 0, std::sin(angle)) * (2.0f + static_cast<float>(i % 7));
}
Vec3 ShotAt(int j, float t) {
  const float angle = static_cast<float>(j) * 2.39996f;
  const Vec3 dir{std::cos(angle), 0, std::sin(angle)};
  const float along = std::fmod(kShotSpeed * t + static_cast<float>(j) * 3.0f, kShotLane) - kShotLane / 2;
  return TargetAt(t) + dir * along + Vec3(0, 1, 0);
}

btVector3 Bt(Vec3 v) { return {v.x, v.y, v.z}; }

// ---- the bare libraries ---------------------------------------------------------------------

struct Bare {
  std::unique_ptr<BareMesh> mesh = BakeBare(Ground());
  dtCrowd* crowd = MakeBareCrowd(*mesh, kAgents);
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  btCapsuleShape capsule{0.4f, 1.0f};
  btSphereShape sphere{0.2f};
  std::vector<std::unique_ptr<btCollisionObject>> capsules, shots;
  float time = 0;
  int step = 0;

  Bare() {
    broadphase.m_deferedcollide = true;  // moved proxies paired once a step, as the engine does
    query->init(mesh->mesh, 2048);
    const dtCrowdAgentParams params = BareAgentParams();
    for (int i = 0; i < kAgents; ++i) {
      const Vec3 start = StartOf(i);
      crowd->addAgent(&start.x, &params);
      capsules.push_back(Add(&capsule, start + Vec3(0, 0.9f, 0), 1, 2));
    }
    for (int j = 0; j < kShots; ++j) shots.push_back(Add(&sphere, ShotAt(j, 0), 2, 1));
  }
  ~Bare() {
    for (auto& o : capsules) world.removeCollisionObject(o.get());
    for (auto& o : shots) world.removeCollisionObject(o.get());
    dtFreeNavMeshQuery(query);
    dtFreeCrowd(crowd);
  }
  std::unique_ptr<btCollisionObject> Add(btCollisionShape* shape, Vec3 at, int group, int mask) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(shape);
    object->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(at)));
    object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    world.addCollisionObject(object.get(), group, mask);
    return object;
  }
  void Step() {
    time += kStep;
    for (int i = 0; i < kAgents; ++i) {
      if ((step + i) % kRetargetEvery != 0) continue;
      const Vec3 goal = GoalOf(i, time);
      dtPolyRef ref = 0;
      float point[3];
      query->findNearestPoly(&goal.x, crowd->getQueryHalfExtents(), crowd->getFilter(0), &ref, point);
      if (ref) crowd->requestMoveTarget(i, ref, point);
    }
    crowd->update(kStep, nullptr);
    for (int i = 0; i < kAgents; ++i) {
      const float* p = crowd->getAgent(i)->npos;
      capsules[i]->getWorldTransform().setOrigin(btVector3(p[0], p[1] + 0.9f, p[2]));
    }
    for (int j = 0; j < kShots; ++j) shots[j]->getWorldTransform().setOrigin(Bt(ShotAt(j, time)));
    world.performDiscreteCollisionDetection();
    ++step;
  }
  std::vector<Vec3> Positions() const {
    std::vector<Vec3> out;
    for (int i = 0; i < kAgents; ++i) {
      const float* p = crowd->getAgent(i)->npos;
      out.push_back({p[0], p[1], p[2]});
    }
    return out;
  }
};

// ---- through the engine ---------------------------------------------------------------------

struct Engine {
  std::unique_ptr<engine::Application> app;
  engine::Navigation* nav = nullptr;
  std::vector<engine::NavAgent*> agents;
  std::vector<engine::Transform*> shots;
  float time = 0;
  int step = 0;

  explicit Engine(int parked) {
    app =
        std::make_unique<engine::Application>(engine::Application::Options{std::filesystem::temp_directory_path(), 1});
    engine::NavigationSettings settings;
    nav = &app->AddService<engine::Navigation>(app->world(), settings);
    app->AddService<engine::Physics>(*app);
    engine::World& world = app->world();
    for (const Box& b : Ground()) {
      engine::GameObject* o = world.CreateObject("ground");
      o->transform().SetPosition(b.centre);
      auto* surface = o->AddComponent<engine::NavSurface>();
      surface->size = b.size;
      surface->walkable = b.walkable;
    }
    nav->SetBuildBox({0, 0, 0}, {1000, 10, 1000});
    nav->BuildNow();
    auto capsuleOn = [](engine::GameObject* o) {
      auto* c = o->AddComponent<engine::CapsuleCollider>();
      c->SetCenter({0, 0.9f, 0});
      c->SetRadius(0.4f);
      c->SetHeight(1.8f);
      c->SetTrigger(true);
    };
    for (int i = 0; i < kAgents; ++i) {
      engine::GameObject* o = world.CreateObject("enemy");
      o->transform().SetPosition(StartOf(i));
      agents.push_back(o->AddComponent<engine::NavAgent>());
      capsuleOn(o);
    }
    for (int j = 0; j < kShots; ++j) {
      engine::GameObject* o = world.CreateObject("shot");
      o->transform().SetPosition(ShotAt(j, 0));
      auto* s = o->AddComponent<engine::SphereCollider>();
      s->SetRadius(0.2f);
      s->SetTrigger(true);
      shots.push_back(&o->transform());
    }
    for (int k = 0; k < parked; ++k) {
      engine::GameObject* o = world.CreateObject("parked");
      o->transform().SetPosition({-9999, -9999, -9999});
      o->AddComponent<engine::NavAgent>();
      capsuleOn(o);
    }
    world.Frame(kStep);  // starts run; the first frame is not measured
  }
  void Step() {
    time += kStep;
    for (int i = 0; i < kAgents; ++i)
      if ((step + i) % kRetargetEvery == 0) agents[i]->SetDestination(GoalOf(i, time));
    for (int j = 0; j < kShots; ++j) shots[j]->SetPosition(ShotAt(j, time));
    app->world().Frame(kStep);
    ++step;
  }
  std::vector<Vec3> Positions() const {
    std::vector<Vec3> out;
    for (auto* a : agents) out.push_back(a->transform().position());
    return out;
  }
};

template <class World>
void Run(benchmark::State& state, World& world) {
  for (auto _ : state) world.Step();
  state.SetLabel(fmt::format("hash {:016x}", HashPositions(world.Positions())));
}

void BM_BattleBare(benchmark::State& state) {
  Bare bare;
  Run(state, bare);
}
void BM_BattleEngine(benchmark::State& state) {
  Engine engine(0);
  Run(state, engine);
}
void BM_BattleEngineWithParked(benchmark::State& state) {
  Engine engine(kParked);
  Run(state, engine);
}

BENCHMARK(BM_BattleBare)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleEngine)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleEngineWithParked)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
