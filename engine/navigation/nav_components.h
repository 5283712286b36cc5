#pragma once
// Navigation in the scene: shapes marked as ground or obstacle, agents that walk
// over the mesh built from them, and the service that keeps the two in step with
// the objects' transforms.
//
//   object Floor
//     component NavSurface       # a box of `size` at the object, walkable
//       size 40 0.2 40
//   object Zombie
//     component NavAgent
//       speed 3.5
//
// An agent's transform and its place on the mesh are one: a position written to
// the transform by anyone is adopted (never snapped back), and the agent's moves
// are written to the transform after each update.
#include <memory>
#include <optional>
#include <vector>

#include "engine/navigation/navigation_world.h"
#include "engine/navigation/steering.h"
#include "engine/scene/component.h"

namespace engine {

class Application;
class NavAgent;
class NavSurface;
class World;

class Navigation {
 public:
  explicit Navigation(Application& app);
  Navigation(World& world, const NavigationSettings& settings);
  ~Navigation();
  Navigation(const Navigation&) = delete;
  Navigation& operator=(const Navigation&) = delete;

  NavigationWorld& world() { return nav_; }
  // The box the mesh is built in (as large as 1000 x 10 x 1000).
  void SetBuildBox(Vec3 center, Vec3 size) { nav_.SetBuildBox(center, size); }
  // Builds now from the marked shapes as they stand; true when the mesh changed.
  bool BuildNow();
  // Builds in the background; the mesh lands on a fixed later frame.
  NavBuildStart StartBuild();
  bool IsBuilding() const { return nav_.IsBuilding(); }
  std::optional<Vec3> FindNearestPoint(Vec3 point, float maxDistance) const {
    return nav_.FindNearestPoint(point, maxDistance);
  }
  NavPath FindPath(Vec3 from, Vec3 to, float reach) const { return nav_.FindPath(from, to, reach); }
  std::optional<Vec3> MoveAlongSurface(Vec3 from, Vec3 to) const { return nav_.MoveAlongSurface(from, to); }

 private:
  friend class NavAgent;
  friend class NavSurface;
  void SyncSurfaces();
  void Update();

  World& scene_;
  NavigationWorld nav_;
  std::vector<NavSurface*> surfaces_;
  std::vector<NavAgent*> agents_;
};

// A box (or the object's own shape) that the mesh is built from.
class NavSurface : public Component {
 public:
  static void Describe(Fields<NavSurface>& f);
  Vec3 size{1, 1, 1};  // before the transform's scale, centred on the object
  bool walkable = true;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Navigation;
  NavSourceId source_;
  uint32_t seenVersion_ = 0;
  Vec3 seenSize_{0};
  bool seenWalkable_ = true;
};

class NavAgent : public Component, public NavigationSteering {
 public:
  static void Describe(Fields<NavAgent>& f);
  float speed = 3.5f;
  float angularSpeed = 120;
  float acceleration = 8;
  float radius = 0.5f;
  float height = 2;
  bool updateRotation = true;

  // Plans at once: the path status answers in the same tick (SetDestination below).
  Vec3 destination() const;
  NavPathStatus pathStatus() const;
  bool hasPath() const;
  float remainingDistance() const;
  bool isStopped() const;
  Vec3 velocity() const;
  bool isOnNavMesh() const;
  bool Warp(Vec3 position);
  // Takes new speeds and sizes (after the fields changed).
  void ApplyParams();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // What behaviour-tree movement tasks steer it by.
  bool IsSteeringEnabled() const override { return IsActiveAndEnabled(); }
  bool IsOnMesh() const override { return isOnNavMesh(); }
  void SetSpeed(float metresPerSecond) override;
  void SetAngularSpeed(float degreesPerSecond) override;
  bool UpdatesRotation() const override { return updateRotation; }
  void SetUpdatesRotation(bool update) override;
  Vec3 Destination() const override { return destination(); }
  bool SetDestination(Vec3 point) override;
  bool IsStopped() const override { return isStopped(); }
  void SetStopped(bool stopped) override;
  bool HasPath() const override { return hasPath(); }
  float RemainingDistance() const override { return remainingDistance(); }

 private:
  friend class Navigation;
  Navigation* Service() const;
  NavAgentId agent_;
  uint32_t writtenVersion_ = 0;
};

}  // namespace engine
