#pragma once
// Keyframed curves: a value over time, Hermite between keys, each key with an
// incoming and an outgoing slope (value per second). Outside its keys a curve
// holds its first or last value. A curve without keys reads 0.
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key
  float outTangent = 0;  // slope leaving the key
};

class Curve {
 public:
  Curve() = default;
  explicit Curve(std::vector<Keyframe> keys);

  // Adds a key, keeping the keys in time order (a key at an existing time replaces it).
  void AddKey(Keyframe key);
  // Gives every key the slope of a smooth line through its neighbours (flat at the ends).
  void SmoothTangents();
  // Gives every key the slopes of straight lines to its neighbours.
  void LinearTangents();

  float Evaluate(float time) const;
  const std::vector<Keyframe>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }
  float StartTime() const { return keys_.empty() ? 0 : keys_.front().time; }
  float EndTime() const { return keys_.empty() ? 0 : keys_.back().time; }

 private:
  std::vector<Keyframe> keys_;  // by time
};

// A straight line between two points in time, holding both ends outside.
Curve LinearCurve(float startTime, float startValue, float endTime, float endValue);

}  // namespace engine
