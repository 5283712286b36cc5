#pragma once
// Extension operations for components and values: the delayed call, numbers
// written as comma-separated text in table cells (read the same whatever the
// machine's language settings), layer and flag-set tests, rotation about a
// point, recursive child search and Unix time.
#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/math.h"

namespace engine {
class Component;
class Transform;
}  // namespace engine

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

// A date and time as a count of 100-nanosecond ticks from 0001-01-01 00:00.
struct DateTicks {
  int64_t Ticks = 0;
  static constexpr int64_t kUnixEpochTicks = 621355968000000000;
  static constexpr int64_t kTicksPerSecond = 10000000;
  // From a civil date and time, taken as it is (no time-zone conversion).
  static DateTicks FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
};

class ScriptlingExtents {
 public:
  // The parts of `text` between the separators (one part for a text without one).
  static std::vector<std::string_view> Split(std::string_view text, char separator = ',');
  // Runs `action` once, `delaySeconds` of scaled time from now, owned by `target`.
  static void ToInvokeDo(engine::Component* target, std::function<void()> action, float delaySeconds);

  // Exactly three (two, four) parts; a part that does not read as a number is 0;
  // any other count of parts gives zero.
  static engine::Vec3 StringToVector3(std::string_view target);
  static engine::Vec2 StringToVector2(std::string_view target);
  static Rect StringToRect(std::string_view target);
  // A decimal number, with "." as the point whatever the locale; 0 when it does not read.
  static float ParseFloat(std::string_view text);

  static engine::Vec3 RotateAround(engine::Vec3 target, engine::Vec3 axis, float angle, engine::Vec3 origin);
  static engine::Vec3 RotateAround(engine::Vec3 target, engine::Vec3 axis, float angle) {
    return RotateAround(target, axis, angle, engine::Vec3(0));
  }

  // Bit (layer & 31) of the mask.
  static bool InLayerMask(int target, int layerMask) { return (layerMask & (1 << (target & 31))) != 0; }
  // A flag-set test: value n of the enumeration is bit n of the set.
  template <class E>
  requires std::is_enum_v<E>
  static bool InEnums(E target, E enums) {
    const auto value = static_cast<int64_t>(target);
    return (static_cast<int64_t>(enums) & (int64_t{1} << (value & 31))) != 0;
  }

  // The child (or "a/b" path) `name`; otherwise the first match depth first; null when none.
  static engine::Transform* FindRecursively(engine::Transform* target, std::string_view name);

  static int64_t ToUnixTime(DateTicks target) {
    return (target.Ticks - DateTicks::kUnixEpochTicks) / DateTicks::kTicksPerSecond;
  }
  static DateTicks UnixToDate(int64_t target) {
    return {target * DateTicks::kTicksPerSecond + DateTicks::kUnixEpochTicks};
  }
};
