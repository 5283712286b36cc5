#pragma once
// The seeded random source. One per application, so a run repeats from its seed.
#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);

  uint32_t NextU32();
  // Whole numbers in [min, max); `min` when the two are equal or reversed.
  int Range(int min, int max);
  // Floats in [min, max], both ends included.
  float Range(float min, float max);
  // [0, 1], both ends included.
  float Value();
  // [0, 1): for chances written as "random below p".
  float Value01Exclusive();
  // A point inside the unit circle, as (x, y).
  void InsideUnitCircle(float& x, float& y);

  uint64_t State() const { return state_; }

 private:
  uint64_t state_ = 0;
  uint64_t increment_ = 0;
};

}  // namespace engine
