/*
 * Evaluates an animation curve by cubic Hermite interpolation between the two keys around a time,
 * and lists the fields through which keys and curves are read and written.
 */
#include "engine/base/curve.h"

#include <algorithm>

namespace engine {

void Keyframe::Describe(Fields<Keyframe>& f) {
  f.Add("time", &Keyframe::time);
  f.Add("value", &Keyframe::value);
  f.Add("inTangent", &Keyframe::inTangent);
  f.Add("outTangent", &Keyframe::outTangent);
}

void AnimationCurve::Describe(Fields<AnimationCurve>& f) { f.Add("keys", &AnimationCurve::keys); }

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The early returns leave a key on either side of the time. Where keys share a time the last one
  // counts, so the value steps there.
  const auto next =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& key) { return t < key.time; });
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  const float span = b.time - a.time;
  if (span <= 0) return b.value;
  const float s = (time - a.time) / span;
  const float s2 = s * s, s3 = s2 * s;
  // Tangents are slopes per unit of time, while s runs from 0 to 1, hence the factor span.
  return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * a.outTangent + (-2 * s3 + 3 * s2) * b.value +
         (s3 - s2) * span * b.inTangent;
}

}  // namespace engine
