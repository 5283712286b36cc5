/*
 * Supplies the arithmetic behind colours, angles, smoothing, vectors and rotations. Angles are in
 * degrees except in the vector RotateTowards, which takes radians. Degenerate input such as a
 * zero-length vector mostly gets a defined result instead of a division by zero, and the rotation
 * builders lean on Normalize returning zero to notice it. The functions keep no state; SmoothDamp
 * leaves its velocity with the caller.
 */
#include "engine/base/math.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace engine {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// Takes six or eight hex digits, with or without '#'; without the last pair alpha stays 1.
// "#FF8000" gives 1, 128/255 and 0. On failure `out` is not touched.
bool ParseHtmlColor(std::string_view text, Color& out) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return false;
  float channels[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = HexDigit(text[i]);
    const int lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

Color Lerp(const Color& a, const Color& b, float t) {
  t = math::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace math {

// Floor rather than fmod keeps negative input in range: Repeat(-30, 360) is -30 + 360 = 330. The
// clamp catches rounding at the ends.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

// Folds a sawtooth of twice the length into a triangle: for t = 7 and length 5, 5 - |7 - 5| = 3.
float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

// The shortest signed turn, above -180 and up to 180. From 350 to 10, Repeat(-340) gives 20; from
// 10 to 350 it gives 340, which becomes -20.
float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  // The goal is current + delta, not target: from 350 to 10 it is 370, so the step goes up through
  // 360 instead of back down.
  return MoveTowards(current, current + delta, maxDelta);
}

// A critically damped spring towards the target. The caller must keep `velocity` between calls,
// since it carries the motion from one step to the next.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  const float originalTarget = target;
  const float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  // The goal is moved to match the clamped distance, which is what limits the speed.
  target = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // True once the output has passed the real target from either side; it then stops there with no
  // velocity left.
  if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
    output = originalTarget;
    velocity = deltaTime > 0 ? (output - originalTarget) / deltaTime : 0.0f;
  }
  return output;
}

namespace {
// Converting an out-of-range float to an integer is undefined in C++, so the limits are tested
// first. NaN becomes 0, and in range the cast drops the fraction.
template <class Int, class F>
Int Saturate(F v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<F>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
  if (v <= static_cast<F>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
  return static_cast<Int>(v);
}
}  // namespace

// Widened to double because float cannot hold 2147483647 exactly; 3e9 gives that maximum.
int32_t ToInt(float v) { return Saturate<int32_t>(static_cast<double>(v)); }
// In the default rounding mode halves go to the even number: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundToInt(float v) { return Saturate<int32_t>(static_cast<double>(std::nearbyint(v))); }
int32_t FloorToInt(float v) { return Saturate<int32_t>(std::floor(static_cast<double>(v))); }
int32_t CeilToInt(float v) { return Saturate<int32_t>(std::ceil(static_cast<double>(v))); }
uint32_t ToUInt(float v) { return Saturate<uint32_t>(static_cast<double>(v)); }
int64_t ToInt64(double v) { return Saturate<int64_t>(v); }

// The result has length 1 or is exactly zero. LookRotation and FromToRotation test for a squared
// length below 0.5 to tell the two apart.
Vec3 Normalize(Vec3 v) {
  const float len = glm::length(v);
  return len > kEpsilon ? v / len : Vec3(0.0f);
}

Vec2 Normalize(Vec2 v) {
  const float len = glm::length(v);
  return len > kEpsilon ? v / len : Vec2(0.0f);
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
  const Vec3 delta = target - current;
  const float dist = glm::length(delta);
  // The zero test matters when maxDistance is negative, where the division below would be 0 / 0.
  if (dist <= maxDistance || dist == 0.0f) return target;
  return current + delta / dist * maxDistance;
}

// Turns the direction and blends the length separately: halfway from (2,0,0) to (0,0,4) has length
// 3 and lies 45 degrees from both.
Vec3 Slerp(Vec3 a, Vec3 b, float t) {
  t = Clamp01(t);
  const float lenA = glm::length(a);
  const float lenB = glm::length(b);
  if (lenA < kEpsilon || lenB < kEpsilon) return Lerp(a, b, t);
  const Vec3 da = a / lenA;
  const Vec3 db = b / lenB;
  const float len = lenA + (lenB - lenA) * t;
  const float dot = Clamp(glm::dot(da, db), -1.0f, 1.0f);
  // Below about 1.8 degrees the cross product is too short to give a reliable axis, and a straight
  // blend is almost the same.
  if (dot > 0.9995f) return Normalize(Lerp(da, db, t)) * len;
  Vec3 axis = glm::cross(da, db);
  if (SqrLength(axis) < 1e-10f) {
    // Opposite directions: turn about up, or about right when along up.
    axis = std::fabs(da.y) > 0.99f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
  }
  const float angle = std::acos(dot) * t;
  return glm::angleAxis(angle, Normalize(axis)) * da * len;
}

Vec3 RotateTowards(Vec3 current, Vec3 target, float maxRadians, float maxMagnitude) {
  const float lenA = glm::length(current);
  const float lenB = glm::length(target);
  // A zero vector has no direction to turn, so only the distance limit applies.
  if (lenA < kEpsilon || lenB < kEpsilon) return MoveTowards(current, target, maxMagnitude);
  const Vec3 da = current / lenA;
  const Vec3 db = target / lenB;
  const float dot = Clamp(glm::dot(da, db), -1.0f, 1.0f);
  const float angle = std::acos(dot);
  const float newLen = MoveTowards(lenA, lenB, maxMagnitude);
  if (angle <= maxRadians) return db * newLen;
  Vec3 axis = glm::cross(da, db);
  if (SqrLength(axis) < 1e-10f) axis = std::fabs(da.y) > 0.99f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
  return glm::angleAxis(maxRadians, Normalize(axis)) * da * newLen;
}

// Dividing by the squared length lets the normal have any length; Reflect has no such division and
// needs a unit normal.
Vec3 ProjectOnPlane(Vec3 v, Vec3 normal) {
  const float sqr = glm::dot(normal, normal);
  if (sqr < 1e-12f) return v;
  return v - normal * (glm::dot(v, normal) / sqr);
}

Vec3 Reflect(Vec3 v, Vec3 normal) { return v - 2.0f * glm::dot(v, normal) * normal; }

Vec3 ClampLength(Vec3 v, float maxLength) {
  const float sqr = SqrLength(v);
  if (sqr > maxLength * maxLength && sqr > 0) return v / std::sqrt(sqr) * maxLength;
  return v;
}

float Angle(Vec3 a, Vec3 b) {
  const float denom = std::sqrt(SqrLength(a) * SqrLength(b));
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine just past 1, where acos returns NaN, hence the clamp.
  return std::acos(Clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

// Positive when a turns to b counter-clockwise about the axis by the right-hand rule: (0,0,1) to
// (1,0,0) about (0,1,0) is +90.
float SignedAngle(Vec3 a, Vec3 b, Vec3 axis) {
  const float unsignedAngle = Angle(a, b);
  const Vec3 c = glm::cross(a, b);
  return glm::dot(axis, c) < 0 ? -unsignedAngle : unsignedAngle;
}

Quat AngleAxis(float degrees, Vec3 axis) { return glm::angleAxis(degrees * kDeg2Rad, Normalize(axis)); }

Quat Euler(Vec3 degrees) {
  const Quat qx = AngleAxis(degrees.x, {1, 0, 0});
  const Quat qy = AngleAxis(degrees.y, {0, 1, 0});
  const Quat qz = AngleAxis(degrees.z, {0, 0, 1});
  // The rightmost factor acts first: Z, then X, then Y. EulerAngles relies on this order.
  return qy * qx * qz;
}

Vec3 EulerAngles(Quat q) {
  // Inverse of Euler(): rotation = Y * X * Z.
  const Mat4 m = glm::mat4_cast(q);
  // m[col][row]
  const float sx = Clamp(-m[2][1], -1.0f, 1.0f);
  // asin gives only -90 to 90, so other triples come back in an equivalent form: (100, 0, 0)
  // returns as (80, 180, 180).
  float x = std::asin(sx);
  float y;
  float z;
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Near straight up or down, Y and Z turn about the same axis and cannot be told apart, so Y
    // takes the whole turn.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  auto wrap = [](float deg) { return Repeat(deg, 360.0f); };
  return {wrap(x * kRad2Deg), wrap(y * kRad2Deg), wrap(z * kRad2Deg)};
}

Quat LookRotation(Vec3 forward, Vec3 up, Quat fallback) {
  const Vec3 f = Normalize(forward);
  if (SqrLength(f) < 0.5f) return fallback;
  Vec3 r = glm::cross(Normalize(up), f);
  if (SqrLength(r) < 1e-8f) {
    // Looking straight along up: pick any right that is square to forward.
    r = glm::cross(Vec3(0, 0, 1), f);
    if (SqrLength(r) < 1e-8f) r = glm::cross(Vec3(1, 0, 0), f);
  }
  r = Normalize(r);
  // Already unit length, as f and r are unit and square to each other; the three columns form a
  // pure rotation, as quat_cast needs.
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m;
  m[0] = r;
  m[1] = u;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(Quat a, Quat b, float t) { return glm::slerp(a, b, Clamp01(t)); }

float Angle(Quat a, Quat b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  const float dot = std::min(std::fabs(glm::dot(a, b)), 1.0f);
  // Differences under about 0.16 degrees count as exactly 0, which RotateTowards checks before it
  // divides by the angle.
  return dot > 1.0f - 1e-6f ? 0.0f : std::acos(dot) * 2.0f * kRad2Deg;
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle == 0.0f || angle <= maxDegrees) return to;
  return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
  const Vec3 a = Normalize(from);
  const Vec3 b = Normalize(to);
  if (SqrLength(a) < 0.5f || SqrLength(b) < 0.5f) return Identity();
  return glm::rotation(a, b);
}

// Scaling the columns of the rotation applies scale first, then rotation, then translation,
// without multiplying full matrices.
Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale) {
  Mat4 m = glm::mat4_cast(rotation);
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vec4(position, 1.0f);
  return m;
}

}  // namespace math
}  // namespace engine
