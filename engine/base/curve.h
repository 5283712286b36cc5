#pragma once
// An animation curve: key frames with tangents, evaluated at a time. Between two
// keys the value follows the cubic Hermite spline of their values and tangents;
// before the first key and after the last it holds the end value. Reads from and
// writes to assets through Fields ("keys": [{"time", "value", "inTangent", "outTangent"}]).
#include <vector>

#include "engine/base/fields.h"

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key
  float outTangent = 0;  // slope leaving the key
  static void Describe(Fields<Keyframe>& f);
};

struct AnimationCurve {
  std::vector<Keyframe> keys;  // in time order
  // 0 for a curve without keys.
  float Evaluate(float time) const;
  static void Describe(Fields<AnimationCurve>& f);
};

}  // namespace engine
