/*
 * Turns comma-separated text into floats, vectors and rectangles, converts civil dates to ticks,
 * rotates points, searches transform trees and hands delayed calls to the timer manager. The text
 * readers share one path: Split cuts the text, the number of parts is checked, then ParseFloat
 * reads each part. The parts are views into the caller's text, so that text must outlive them.
 */
#include "game/core/scriptling_extents.h"

#include <charconv>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/game_timer_manager.h"

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as months 10 and 11 of the year before, which puts the leap day at
  // the very end of a year.
  y -= m <= 2;
  // Rounds down for negative years too: year -1 gives era -1 and year-of-era 399, where plain
  // division would give era 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01 the year becomes 1969, so era is 4, yoe 369, doy 306 and doe 135080; 584388 +
  // 135080 - 719468 is 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

engine::Transform* DepthFirst(engine::Transform* target, std::string_view name) {
  for (engine::Transform* child : target->children()) {
    if (child->gameObject().name() == name) return child;
    if (engine::Transform* found = DepthFirst(child, name)) return found;
  }
  return nullptr;
}

}  // namespace

// Month and day are not range-checked. 1970-01-02 gives 86400 seconds, so 864000000000 ticks past
// the Unix epoch.
DateTicks DateTicks::FromCivil(int year, int month, int day, int hour, int minute, int second) {
  const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  const int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second;
  return {seconds * kTicksPerSecond + kUnixEpochTicks};
}

std::vector<std::string_view> ScriptlingExtents::Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    // Empty parts are kept: "1,,3" gives three parts and an empty text gives one, so the callers'
    // count checks really count separators.
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

void ScriptlingExtents::ToInvokeDo(engine::Component* target, std::function<void()> action, float delaySeconds) {
  GameTimerManager::I().AddTimer(target, delaySeconds, std::move(action));
}

float ScriptlingExtents::ParseFloat(std::string_view text) {
  text = Trim(text);
  // from_chars does not accept a leading plus sign, so it is dropped first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole trimmed text must be consumed: "1.5x" reads as 0, not 1.5.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return 0;
  return value;
}

engine::Vec3 ScriptlingExtents::StringToVector3(std::string_view target) {
  const auto parts = Split(target);
  if (parts.size() != 3) return engine::Vec3(0);
  return {ParseFloat(parts[0]), ParseFloat(parts[1]), ParseFloat(parts[2])};
}

engine::Vec2 ScriptlingExtents::StringToVector2(std::string_view target) {
  const auto parts = Split(target);
  if (parts.size() != 2) return engine::Vec2(0);
  return {ParseFloat(parts[0]), ParseFloat(parts[1])};
}

Rect ScriptlingExtents::StringToRect(std::string_view target) {
  const auto parts = Split(target);
  if (parts.size() != 4) return {};
  return {ParseFloat(parts[0]), ParseFloat(parts[1]), ParseFloat(parts[2]), ParseFloat(parts[3])};
}

engine::Vec3 ScriptlingExtents::RotateAround(engine::Vec3 target, engine::Vec3 axis, float angle, engine::Vec3 origin) {
  return origin + engine::math::AngleAxis(angle, axis) * (target - origin);
}

engine::Transform* ScriptlingExtents::FindRecursively(engine::Transform* target, std::string_view name) {
  if (!target) return nullptr;
  // Tried first so that a direct child wins over a deeper match in an earlier branch. DepthFirst
  // compares single names, so a path can only be found here.
  if (engine::Transform* direct = target->Find(name)) return direct;
  return DepthFirst(target, name);
}
