#pragma once
// A battle's navigation and collision on the bare libraries, with no engine: a
// crowd chasing a point that circles the floor, each agent carrying a capsule, and
// shots (spheres) sweeping through it, one collision pass a step. It is the floor
// that the engine's and the game's battle frames are measured against.
#include <btBulletCollisionCommon.h>

#include <DetourNavMeshQuery.h>
#include <memory>
#include <vector>

#include "benchmarks/support/bare_crowd.h"

namespace bench {

constexpr float kBattleStep = 1.0f / 60;
constexpr int kRetargetEvery = 15;  // steps between an agent's new goals

// What the crowd chases, where agent i aims around it, and where shot j is at time t.
Vec3 TargetAt(float t);
Vec3 GoalOf(int i, float t);
Vec3 ShotAt(int j, float t);

class BareBattle {
 public:
  BareBattle(int agents, int shots);
  ~BareBattle();
  BareBattle(const BareBattle&) = delete;
  BareBattle& operator=(const BareBattle&) = delete;

  void Step();
  std::vector<Vec3> Positions() const;

 private:
  std::unique_ptr<btCollisionObject> Add(btCollisionShape* shape, Vec3 at, int group, int mask);

  int agents_, shotCount_;
  std::unique_ptr<BareMesh> mesh_ = BakeBare(Ground());
  dtCrowd* crowd_ = nullptr;
  dtNavMeshQuery* query_ = dtAllocNavMeshQuery();
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_{&dispatcher_, &broadphase_, &config_};
  btCapsuleShape capsule_{0.4f, 1.0f};
  btSphereShape sphere_{0.2f};
  std::vector<std::unique_ptr<btCollisionObject>> capsules_, shots_;
  float time_ = 0;
  int step_ = 0;
};

}  // namespace bench
