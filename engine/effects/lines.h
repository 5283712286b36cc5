#pragma once
// Lines and trails: flat ribbons drawn as one mesh each a frame, facing the camera
// or lying flat on the ground.
//
//   component LineRenderer          # a beam, a chain of lightning
//     width 0.1
//     color 80D0FF
//   component TrailRenderer         # a tracer, a skid mark
//     time 0.3                      # seconds a point lasts
//     width 0.12                    # at the head; the tail narrows to nothing and fades out
//     color FFE0A0
//     alignment Ground
//
// A trail follows its object's transform and keeps doing so while parked, so a
// pooled object that is taken out somewhere else clears its trail first, or it draws
// a streak from its old place.
#include <vector>

#include "engine/base/math.h"
#include "engine/effects/particle_system.h"
#include "engine/scene/component.h"

namespace engine {

enum class RibbonAlignment { View, Ground };

class LineRenderer : public Component {
 public:
  static void Describe(Fields<LineRenderer>& f);

  std::vector<Vec3> points;  // in the world, or the object's space when not worldSpace
  bool worldSpace = true;
  bool loop = false;  // joins the last point back to the first
  float width = 0.1f;
  Color color = Color::White();
  RibbonAlignment alignment = RibbonAlignment::View;
  EffectBlend blend = EffectBlend::Additive;
  float glow = 0;

  void SetPoints(std::vector<Vec3> newPoints) { points = std::move(newPoints); }
  // 0 empties the line; more adds points at the origin.
  void SetPointCount(size_t count) { points.resize(count, Vec3(0)); }
  size_t pointCount() const { return points.size(); }
  // The points in the world, as drawn.
  std::vector<Vec3> WorldPoints() const;

  void OnEnable() override;
  void OnDisable() override;
};

class TrailRenderer : public Component {
 public:
  static void Describe(Fields<TrailRenderer>& f);

  float time = 0.3f;          // seconds a point lasts
  float pointSpacing = 0.1f;  // metres moved before a new point is laid
  float width = 0.1f;         // at the head
  Color color = Color::White();
  bool emitting = true;  // lays new points while set; old ones still age out
  RibbonAlignment alignment = RibbonAlignment::View;
  EffectBlend blend = EffectBlend::Additive;
  float glow = 0;

  // Forgets every point: the trail starts again from where the object is.
  void Clear() { points_.clear(); }
  size_t pointCount() const { return points_.size(); }

  struct Point {
    Vec3 position{0};
    float age = 0;
  };
  const std::vector<Point>& points() const { return points_; }
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Effects;
  // Ages the points by `seconds` and lays one at the object when it has moved
  // (the frame does this with scaled time, after late steps).
  void Advance(float seconds);
  std::vector<Point> points_;  // oldest first
};

}  // namespace engine
