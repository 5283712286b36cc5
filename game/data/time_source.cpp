#include "game/data/time_source.h"

#include <ctime>

#include "engine/base/json.h"
#include "engine/base/value.h"
#include "fmt/format.h"

namespace {
constexpr std::string_view kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
}  // namespace

DeviceTimeSource::DeviceTimeSource(Clock clock) : clock_(std::move(clock)) {
  if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
}

std::shared_ptr<TimeRequest> DeviceTimeSource::Get(std::string url) {
  auto request = std::make_shared<TimeRequest>();
  pending_.emplace_back(std::move(url), request);
  return request;
}

void DeviceTimeSource::Poll() {
  auto due = std::move(pending_);
  pending_.clear();
  for (auto& [url, request] : due) {
    if (HasEmptyHost(url)) {
      request->answer = DeviceTimeAnswer(clock_());
    } else {
      request->answer.ok = false;
      request->answer.error = "this build has no network client for " + url;
    }
    request->done = true;
  }
}

bool HasEmptyHost(std::string_view url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return url.starts_with('/');
  return url.substr(scheme + 3).starts_with('/');
}

TimeAnswer DeviceTimeAnswer(std::chrono::system_clock::time_point now) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  engine::Value body = engine::Value::MakeObject();
  body.Set("status", "success");
  body.Set("offset", int64_t{local.tm_gmtoff});
  TimeAnswer answer;
  answer.ok = true;
  answer.dateHeader = FormatHttpDate(static_cast<int64_t>(seconds));
  answer.body = engine::json::Write(body);
  return answer;
}

std::string FormatHttpDate(int64_t unixSeconds) {
  using namespace std::chrono;
  const sys_seconds time{seconds(unixSeconds)};
  const sys_days day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss clock{time - day};
  const weekday wd{day};
  return fmt::format("{}, {:02} {} {} {:02}:{:02}:{:02} GMT", kDays[wd.c_encoding()], static_cast<unsigned>(date.day()),
                     kMonths[static_cast<unsigned>(date.month()) - 1], static_cast<int>(date.year()),
                     clock.hours().count(), clock.minutes().count(), clock.seconds().count());
}

std::optional<int64_t> ParseHttpDate(std::string_view text) {
  using namespace std::chrono;
  // "Www, DD Mon YYYY HH:MM:SS GMT"
  if (text.size() != 29 || text[3] != ',' || text[4] != ' ' || text[7] != ' ' || text[11] != ' ' || text[16] != ' ' ||
      text[19] != ':' || text[22] != ':' || text[25] != ' ')
    return std::nullopt;
  const std::string_view zone = text.substr(26);
  if (zone != "GMT" && zone != "UTC") return std::nullopt;
  auto number = [&](size_t at, size_t length, int& out) {
    out = 0;
    for (size_t i = at; i < at + length; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      out = out * 10 + (text[i] - '0');
    }
    return true;
  };
  int dayOfMonth = 0, yearNumber = 0, hour = 0, minute = 0, second = 0;
  if (!number(5, 2, dayOfMonth) || !number(12, 4, yearNumber) || !number(17, 2, hour) || !number(20, 2, minute) ||
      !number(23, 2, second))
    return std::nullopt;
  unsigned monthNumber = 0;
  for (unsigned i = 0; i < 12; ++i)
    if (kMonths[i] == text.substr(8, 3)) monthNumber = i + 1;
  const year_month_day date{year{yearNumber}, month{monthNumber}, day{static_cast<unsigned>(dayOfMonth)}};
  if (!date.ok() || hour > 23 || minute > 59 || second > 60) return std::nullopt;
  const sys_seconds time = sys_days{date} + hours{hour} + minutes{minute} + seconds{second};
  return time.time_since_epoch().count();
}
