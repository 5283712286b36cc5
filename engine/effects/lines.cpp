/*
 * Keeps lines and trails listed with the Effects service while they are enabled, and supplies the
 * points it draws. A line only converts its points to world space on request, whereas a trail
 * holds state: Effects calls Advance once a frame to age, drop and lay points, and reads them back
 * when drawing.
 */
#include "engine/effects/lines.h"

#include <algorithm>

#include "engine/base/unique_list.h"
#include "engine/effects/effects.h"
#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace engine {

template <>
struct EnumNames<RibbonAlignment> {
  static constexpr bool kDefined = true;
  static constexpr std::pair<RibbonAlignment, std::string_view> kNames[] = {{RibbonAlignment::View, "View"},
                                                                            {RibbonAlignment::Ground, "Ground"}};
};

// ---- line --------------------------------------------------------------------

ENGINE_REGISTER_COMPONENT(LineRenderer, "LineRenderer");

void LineRenderer::Describe(Fields<LineRenderer>& f) {
  f.Base<Component>();
  f.Add("points", &LineRenderer::points);
  f.Add("worldSpace", &LineRenderer::worldSpace);
  f.Add("loop", &LineRenderer::loop);
  f.Add("width", &LineRenderer::width);
  f.Add("color", &LineRenderer::color);
  f.Add("alignment", &LineRenderer::alignment);
  f.Add("blend", &LineRenderer::blend);
  f.Add("glow", &LineRenderer::glow);
}

// Returns a copy in either case, so the caller may add to it without changing the line.
std::vector<Vec3> LineRenderer::WorldPoints() const {
  if (worldSpace) return points;
  std::vector<Vec3> out;
  out.reserve(points.size());
  for (const Vec3& p : points) out.push_back(transform().TransformPoint(p));
  return out;
}

// The service's list holds raw pointers, so OnDisable has to undo what is done here. AddOnce keeps
// a line from being drawn twice.
void LineRenderer::OnEnable() {
  if (Effects* e = ServiceOf<Effects>(*this)) AddOnce(e->lines_, this);
}
void LineRenderer::OnDisable() {
  if (Effects* e = ServiceOf<Effects>(*this)) RemoveFrom(e->lines_, this);
}

// ---- trail -------------------------------------------------------------------

ENGINE_REGISTER_COMPONENT(TrailRenderer, "TrailRenderer");

void TrailRenderer::Describe(Fields<TrailRenderer>& f) {
  f.Base<Component>();
  f.Add("time", &TrailRenderer::time);
  f.Add("pointSpacing", &TrailRenderer::pointSpacing);
  f.Add("width", &TrailRenderer::width);
  f.Add("color", &TrailRenderer::color);
  f.Add("emitting", &TrailRenderer::emitting);
  f.Add("alignment", &TrailRenderer::alignment);
  f.Add("blend", &TrailRenderer::blend);
  f.Add("glow", &TrailRenderer::glow);
  f.Method("Clear", &TrailRenderer::Clear);
}

// Every point ages by the same amount and new ones join at the back with age 0, which keeps the
// list sorted oldest first and lets the expired ones be erased as one block from the front.
void TrailRenderer::Advance(float seconds) {
  for (Point& p : points_) p.age += std::max(seconds, 0.0f);
  // Points are oldest first, so the dead ones lead.
  const auto firstLive = std::find_if(points_.begin(), points_.end(), [this](const Point& p) { return p.age < time; });
  points_.erase(points_.begin(), firstLive);
  // Comes after the ageing, so a trail that stops emitting still fades away.
  if (!emitting) return;
  const Vec3 here = transform().position();
  // With spacing 0.1 and 0.04 moved per frame, the third frame lays a point, at 0.12. An empty
  // list skips the test, so the first point is laid at once, and an object at rest lays a new one
  // when its last expires.
  if (!points_.empty() && math::Distance(points_.back().position, here) < pointSpacing) return;
  points_.push_back({here, 0});
}

void TrailRenderer::OnEnable() {
  if (Effects* e = ServiceOf<Effects>(*this)) AddOnce(e->trails_, this);
}
void TrailRenderer::OnDisable() {
  if (Effects* e = ServiceOf<Effects>(*this)) RemoveFrom(e->trails_, this);
}

}  // namespace engine
