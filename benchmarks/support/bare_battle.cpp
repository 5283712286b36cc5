/*
 * Advances a Detour crowd and a Bullet collision world together from one clock. Target, goals and
 * shots are pure functions of index and time, so a run needs no random state. A step hands out
 * goals, moves the crowd, copies its positions into the capsules, places the shots and then runs
 * the collision pass. Index i must mean the same agent in the crowd and in the capsule list.
 */
#include "benchmarks/support/bare_battle.h"

#include <cmath>

namespace bench {

namespace {
constexpr float kShotSpeed = 20;  // m/s
constexpr float kShotLane = 60;   // m: a shot crosses the crowd, then starts again
constexpr float kGolden = 2.39996f;

btVector3 Bt(Vec3 v) { return {v.x, v.y, v.z}; }
}  // namespace

// The target moves at 25 * 0.3 = 7.5 m/s, faster than the agents' top speed of 3.5.
Vec3 TargetAt(float t) { return {25 * std::cos(0.3f * t), 0, 25 * std::sin(0.3f * t)}; }

// Each agent aims at its own place around the target, so the crowd surrounds it.
Vec3 GoalOf(int i, float t) {
  const float angle = static_cast<float>(i) * kGolden;
  // Distances run from 2 to 8 m: agent 9 stands 2 + 9 % 7 = 4 m out.
  return TargetAt(t) + Vec3(std::cos(angle), 0, std::sin(angle)) * (2.0f + static_cast<float>(i % 7));
}

Vec3 ShotAt(int j, float t) {
  const float angle = static_cast<float>(j) * kGolden;
  const Vec3 dir{std::cos(angle), 0, std::sin(angle)};
  // Runs from -30 up to 30 m. At t = 0, shot 25 has 75 mod 60 = 15, so it starts at -15.
  const float along = std::fmod(kShotSpeed * t + static_cast<float>(j) * 3.0f, kShotLane) - kShotLane / 2;
  return TargetAt(t) + dir * along + Vec3(0, 1, 0);
}

BareBattle::BareBattle(int agents, int shots) : agents_(agents), shotCount_(shots) {
  crowd_ = MakeBareCrowd(*mesh_, agents);
  broadphase_.m_deferedcollide = true;  // moved proxies paired once a step, as the engine does
  query_->init(mesh_->mesh, 2048);
  const dtCrowdAgentParams params = BareAgentParams();
  for (int i = 0; i < agents_; ++i) {
    const Vec3 start = StartOf(i);
    crowd_->addAgent(&start.x, &params);
    // The capsule is 1.0 + 2 * 0.4 = 1.8 m tall, so raising its centre by 0.9 puts its base at the
    // agent's feet. Agents are group 1 and shots group 2, each masking only the other, so agents
    // are not paired with agents.
    capsules_.push_back(Add(&capsule_, start + Vec3(0, 0.9f, 0), 1, 2));
  }
  for (int j = 0; j < shotCount_; ++j) shots_.push_back(Add(&sphere_, ShotAt(j, 0), 2, 1));
}

// The world holds raw pointers and is destroyed after the object lists, so the objects must leave
// it first.
BareBattle::~BareBattle() {
  for (auto& o : capsules_) world_.removeCollisionObject(o.get());
  for (auto& o : shots_) world_.removeCollisionObject(o.get());
  dtFreeNavMeshQuery(query_);
  dtFreeCrowd(crowd_);
}

std::unique_ptr<btCollisionObject> BareBattle::Add(btCollisionShape* shape, Vec3 at, int group, int mask) {
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(shape);
  object->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(at)));
  object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  world_.addCollisionObject(object.get(), group, mask);
  return object;
}

void BareBattle::Step() {
  time_ += kBattleStep;
  for (int i = 0; i < agents_; ++i) {
    if ((step_ + i) % kRetargetEvery != 0) continue;
    const Vec3 goal = GoalOf(i, time_);
    dtPolyRef ref = 0;
    float point[3];
    query_->findNearestPoly(&goal.x, crowd_->getQueryHalfExtents(), crowd_->getFilter(0), &ref, point);
    if (ref) crowd_->requestMoveTarget(i, ref, point);
  }
  crowd_->update(kBattleStep, nullptr);
  for (int i = 0; i < agents_; ++i) {
    const float* p = crowd_->getAgent(i)->npos;
    capsules_[i]->getWorldTransform().setOrigin(btVector3(p[0], p[1] + 0.9f, p[2]));
  }
  for (int j = 0; j < shotCount_; ++j) shots_[j]->getWorldTransform().setOrigin(Bt(ShotAt(j, time_)));
  world_.performDiscreteCollisionDetection();
  ++step_;
}

std::vector<Vec3> BareBattle::Positions() const {
  std::vector<Vec3> out;
  for (int i = 0; i < agents_; ++i) {
    const float* p = crowd_->getAgent(i)->npos;
    out.push_back({p[0], p[1], p[2]});
  }
  return out;
}

}  // namespace bench
