#pragma once
// How the autopilot reads the ground, as a player does with their eyes: the way
// to a point over the navigation mesh that the enemies path on, pulled a little
// off the corners it turns round so the vehicle's own width clears them, and a
// look along that width before it walks anywhere.
#include <optional>
#include <vector>

#include "engine/base/math.h"

namespace engine {
class Application;
class CharacterController;
class Navigation;
class Physics;
}  // namespace engine

namespace playtest {

class Ground {
 public:
  // The ground as the vehicle under `body` meets it; empty when the battle has
  // no physics or the vehicle no body.
  static std::optional<Ground> Of(engine::Application& app, const engine::CharacterController* body);

  // How far the vehicle could walk from `at` along the flat `direction` before
  // its body met something standing, looked at as far as `reach`.
  float FreeAlong(engine::Vec3 at, engine::Vec3 direction, float reach) const;
  // Whether the vehicle's body could walk straight from `from` to `to`.
  bool Clear(engine::Vec3 from, engine::Vec3 to) const;
  // The way from `from` to `to` over the navigation mesh, its corners eased
  // away from what they turn round; empty when there is no mesh at either end.
  std::vector<engine::Vec3> Way(engine::Vec3 from, engine::Vec3 to) const;
  // Of all the directions round the vehicle, the flat one nearest `wanted` that
  // is free for `reach`; or else the freest one.
  engine::Vec3 FreeDirection(engine::Vec3 at, engine::Vec3 wanted, float reach) const;

 private:
  Ground(engine::Physics& physics, engine::Navigation* navigation, float radius, float height, uint32_t mask)
      : physics_(&physics), navigation_(navigation), radius_(radius), height_(height), mask_(mask) {}
  engine::Vec3 Raised(engine::Vec3 feet) const;

  engine::Physics* physics_;
  engine::Navigation* navigation_;
  float radius_;
  float height_;
  uint32_t mask_;  // the layers of what stands in the vehicle's way
};

// A way being followed: where to walk now so as to keep to it.
class Course {
 public:
  // Plans the way to `goal` afresh; with no mesh there, the way is straight.
  void Plan(const Ground& ground, engine::Vec3 from, engine::Vec3 goal);
  // The farthest point along the way, within sight of the vehicle's width, that
  // it should walk at from `at`.
  engine::Vec3 Aim(const Ground& ground, engine::Vec3 at) const;

 private:
  std::vector<engine::Vec3> corners_;  // from the start of the way to its end
  engine::Vec3 goal_{0};
};

}  // namespace playtest
