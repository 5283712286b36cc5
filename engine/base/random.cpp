/*
 * Produces repeatable pseudo-random numbers: seeding fixes the state and increment, NextU32
 * advances the state, and the other draws are built on it, so the order of calls decides every
 * result.
 */
#include "engine/base/random.h"

#include <cmath>

namespace engine {

// A permuted congruential generator: small state, good spread, same on every machine.
void Random::Seed(uint64_t seed) {
  state_ = 0;
  increment_ = (seed << 1u) | 1u;
  NextU32();
  state_ += 0x853c49e6748fea9bULL ^ seed;
  NextU32();
}

uint32_t Random::NextU32() {
  const uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + increment_;
  const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<uint32_t>(old >> 59u);
  // A rotation of 0 makes the left shift (-0) & 31 = 0, not an undefined shift by 32.
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened before subtracting: INT_MIN to INT_MAX spans 4294967295, which would overflow int.
  const auto span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  return static_cast<int>(min + static_cast<int64_t>(NextU32() % span));
}

float Random::Value() { return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1); }

float Random::Value01Exclusive() { return static_cast<float>(NextU32() >> 8) / static_cast<float>(1u << 24); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

void Random::InsideUnitCircle(float& x, float& y) {
  const float angle = Value01Exclusive() * 6.28318530718f;
  // The square root spreads points evenly by area; a plain Value() would crowd the centre.
  const float radius = std::sqrt(Value());
  x = std::cos(angle) * radius;
  y = std::sin(angle) * radius;
}

}  // namespace engine
