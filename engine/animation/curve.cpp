/*
 * Keeps keys in time order and blends between them with cubic Hermite weights. Evaluate finds its
 * pair of keys by binary search, so the constructor and AddKey both have to preserve that order.
 * The two tangent methods overwrite the slopes once, from the keys present at the call, so they
 * belong after the last key is added.
 */
#include "engine/animation/curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

Curve::Curve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  // Stable, so keys sharing a time stay in the order given; between other keys, Evaluate reads the
  // last of them at that time, which makes a jump.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void Curve::AddKey(Keyframe key) {
  auto it =
      std::lower_bound(keys_.begin(), keys_.end(), key.time, [](const Keyframe& k, float t) { return k.time < t; });
  if (it != keys_.end() && it->time == key.time) {
    *it = key;
    return;
  }
  keys_.insert(it, key);
}

void Curve::SmoothTangents() {
  const size_t n = keys_.size();
  for (size_t i = 0; i < n; ++i) {
    float slope = 0;
    if (i > 0 && i + 1 < n) {
      const float span = keys_[i + 1].time - keys_[i - 1].time;
      slope = span > 0 ? (keys_[i + 1].value - keys_[i - 1].value) / span : 0;
    }
    keys_[i].inTangent = keys_[i].outTangent = slope;
  }
}

void Curve::LinearTangents() {
  const size_t n = keys_.size();
  for (size_t i = 0; i < n; ++i) {
    auto slopeTo = [&](size_t a, size_t b) {
      const float span = keys_[b].time - keys_[a].time;
      return span > 0 ? (keys_[b].value - keys_[a].value) / span : 0.0f;
    };
    keys_[i].inTangent = i > 0 ? slopeTo(i - 1, i) : 0;
    keys_[i].outTangent = i + 1 < n ? slopeTo(i, i + 1) : 0;
  }
}

float Curve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  // NaN compares false with every key, so the search below would return the end iterator.
  if (std::isnan(time) || time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  const float span = b.time - a.time;
  if (span <= 0) return b.value;
  // An infinite slope holds the value until the next key (a step).
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  const float t = (time - a.time) / span;
  const float t2 = t * t, t3 = t2 * t;
  const float h00 = 2 * t3 - 3 * t2 + 1;
  const float h10 = t3 - 2 * t2 + t;
  const float h01 = -2 * t3 + 3 * t2;
  const float h11 = t3 - t2;
  // Slopes are per second but t runs from 0 to 1, hence the factor span. From (0, 0) to (2, 4)
  // with slopes 2, time 0.5 gives 0.5625 + 0.625 - 0.1875 = 1.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

Curve LinearCurve(float startTime, float startValue, float endTime, float endValue) {
  Curve c({{startTime, startValue, 0, 0}, {endTime, endValue, 0, 0}});
  c.LinearTangents();
  return c;
}

}  // namespace engine
