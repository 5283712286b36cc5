#include "tools/playtest/autopilot_course.h"

#include <algorithm>
#include <cmath>

#include "engine/navigation/nav_components.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/world.h"

namespace playtest {

namespace {

// The body the looks sweep is as wide as the vehicle (a narrower one would see
// a way on into a pocket that narrows below the vehicle's width), and rides
// above the steps the vehicle walks up.
constexpr float kStepClear = 0.45f;  // m above the feet
// The layers whose colliders are no ground: enemies move and are fought, and the
// hit and finder volumes stop nothing.
constexpr const char* kNotGround[] = {"Enemy", "GetHit", "HitEnemy", "Finder", "UI"};
// A goal (or the vehicle) this far from the mesh still has a way, from or to the
// mesh's nearest point.
constexpr float kMeshReach = 4.0f;   // m
constexpr float kLookAhead = 16.0f;  // m of the way looked along for a point to walk at
constexpr float kLookStep = 1.5f;    // m between the points looked at
constexpr int kDirections = 24;      // looked along round the vehicle
constexpr float kOffMesh = 0.5f;     // m between a goal and the way's end that leaves it off the mesh

engine::Vec3 Flat(engine::Vec3 v) { return {v.x, 0, v.z}; }

engine::Vec3 Turned(engine::Vec3 direction, float degrees) {
  return engine::math::AngleAxis(degrees, engine::math::Up()) * direction;
}

// The point of the leg a-b nearest `p`, seen from above, as a fraction along it.
float NearestOnLeg(engine::Vec3 a, engine::Vec3 b, engine::Vec3 p) {
  const engine::Vec3 leg = Flat(b - a);
  const float length2 = glm::dot(leg, leg);
  return length2 > 0 ? std::clamp(glm::dot(Flat(p - a), leg) / length2, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

std::optional<Ground> Ground::Of(engine::Application& app, const engine::CharacterController* body) {
  auto* physics = app.FindService<engine::Physics>();
  if (!physics || !body) return std::nullopt;
  const int own = body->gameObject().layer();
  uint32_t mask = 0;
  for (int layer = 0; layer < 32; ++layer)
    if (layer != own && physics->LayersCollide(own, layer)) mask |= 1u << layer;
  for (const char* name : kNotGround)
    if (const int layer = app.world().layers().IndexOf(name); layer >= 0) mask &= ~(1u << layer);
  return Ground(*physics, app.FindService<engine::Navigation>(), body->radius(), body->height(), mask);
}

engine::Vec3 Ground::Raised(engine::Vec3 feet) const {
  return feet + engine::Vec3(0, kStepClear + (height_ - kStepClear) * 0.5f, 0);
}

float Ground::FreeAlong(engine::Vec3 at, engine::Vec3 direction, float reach) const {
  const engine::Vec3 half(radius_, std::max(height_ - kStepClear, 0.2f) * 0.5f, radius_);
  const auto hit = physics_->BoxCast(Raised(at), half, engine::math::LookRotation(Flat(direction)), direction, reach,
                                     mask_, engine::Physics::Triggers::Ignore);
  return hit ? hit->distance : reach;
}

bool Ground::Clear(engine::Vec3 from, engine::Vec3 to) const {
  const engine::Vec3 d = to - from;
  const float length = engine::math::Length(d);
  return length < 1e-3f || FreeAlong(from, d / length, length) >= length;
}

std::vector<engine::Vec3> Ground::Way(engine::Vec3 from, engine::Vec3 to) const {
  if (!navigation_) return {};
  const engine::NavPath way = navigation_->FindPath(from, to, kMeshReach);
  if (way.status == engine::NavPathStatus::Invalid) return {};
  std::vector<engine::Vec3> corners = way.corners;
  // The mesh keeps an enemy's width off what stands in it; a corner is eased
  // out by half the vehicle's width more, as far as there is room.
  for (size_t i = 1; i + 1 < corners.size(); ++i) {
    const engine::Vec3 in = engine::math::Normalize(Flat(way.corners[i - 1] - way.corners[i]));
    const engine::Vec3 out = engine::math::Normalize(Flat(way.corners[i + 1] - way.corners[i]));
    const engine::Vec3 away = -engine::math::Normalize(in + out);
    if (engine::math::Length(away) == 0) continue;
    const float room = FreeAlong(way.corners[i], away, radius_ * 2) - radius_;
    corners[i] += away * std::clamp(room, 0.0f, radius_ * 0.5f);
  }
  return corners;
}

engine::Vec3 Ground::FreeDirection(engine::Vec3 at, engine::Vec3 wanted, float reach) const {
  const engine::Vec3 ahead = engine::math::Normalize(Flat(wanted));
  if (engine::math::Length(ahead) == 0) return ahead;
  engine::Vec3 freest = ahead;
  float most = -1;
  // Nearest the wanted way first, to either side in turn.
  for (int k = 0; k <= kDirections / 2; ++k) {
    for (const int side : {1, -1}) {
      if (side < 0 && (k == 0 || k == kDirections / 2)) continue;
      const engine::Vec3 d = Turned(ahead, side * k * 360.0f / kDirections);
      const float free = FreeAlong(at, d, reach);
      if (free >= reach) return d;
      if (free > most) {
        most = free;
        freest = d;
      }
    }
  }
  return freest;
}

void Course::Plan(const Ground& ground, engine::Vec3 from, engine::Vec3 goal) {
  goal_ = goal;
  corners_ = ground.Way(from, goal);
  // A goal off the mesh (a gate's far side, a door out of the room) is walked
  // on to straight from where the mesh ends.
  if (!corners_.empty() && engine::math::Length(Flat(goal - corners_.back())) > kOffMesh) corners_.push_back(goal);
}

engine::Vec3 Course::Aim(const Ground& ground, engine::Vec3 at) const {
  if (corners_.size() < 2) return goal_;
  // Where along the way the vehicle stands.
  size_t leg = 0;
  float along = 0, nearest = -1;
  for (size_t i = 0; i + 1 < corners_.size(); ++i) {
    const float t = NearestOnLeg(corners_[i], corners_[i + 1], at);
    const float d = engine::math::Length(Flat(corners_[i] + (corners_[i + 1] - corners_[i]) * t - at));
    if (nearest < 0 || d < nearest) {
      nearest = d;
      leg = i;
      along = t;
    }
  }
  // On from there, the last point in sight before the first one out of it; when
  // even the nearest is out of sight, the next corner, which the way says is there.
  engine::Vec3 aim = corners_[leg + 1];
  float looked = 0;
  engine::Vec3 from = corners_[leg] + (corners_[leg + 1] - corners_[leg]) * along;
  for (size_t i = leg + 1; i < corners_.size() && looked < kLookAhead; ++i) {
    const engine::Vec3 to = corners_[i];
    const float length = engine::math::Length(Flat(to - from));
    for (float s = std::min(kLookStep, length); looked + s <= kLookAhead; s += kLookStep) {
      const engine::Vec3 point = s >= length ? to : from + (to - from) * (s / length);
      if (!ground.Clear(at, point)) return aim;
      aim = point;
      if (s >= length) break;
    }
    looked += length;
    from = to;
  }
  return aim;
}

}  // namespace playtest
