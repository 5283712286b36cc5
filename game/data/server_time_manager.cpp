/*
 * Keeps a clock set by network answers and works out stamps, dates and day changes from it. A
 * request runs as a routine that waits for the time source; a usable answer replaces the base
 * stamp and offset and restarts the elapsed count, and the first one also marks the player online
 * and writes the login stamps. Physics steps then add to the count, and the current stamp is base
 * plus count. Before the first answer, or in debug mode, stamps come from the device clock
 * instead.
 */
#include "game/data/server_time_manager.h"

#include <cmath>
#include <ctime>

#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/online/online_services.h"
#include "engine/scene/application.h"
#include "engine/scene/world.h"
#include "fmt/format.h"
#include "game/data/data_services.h"
#include "game/data/server_data_manager.h"

ENGINE_REGISTER_COMPONENT(ServerTimeManager, "ServerTimeManager");

namespace {

constexpr int64_t kSecondsPerHour = 3600;
constexpr int64_t kSecondsPerMinute = 60;

struct ParsedAnswer {
  int64_t utcSeconds = 0;
  float offset = 0;
};

// Both the date and the offset, or nothing: a captive portal's page is not an answer.
std::optional<ParsedAnswer> ParseAnswer(const engine::HttpResponse& answer, std::string& error) {
  const std::string* header = answer.Header("Date");
  const auto date = header ? engine::ParseHttpDate(*header) : std::nullopt;
  if (!date) {
    error = "the answer has no usable Date header: '" + (header ? *header : std::string()) + "'";
    return std::nullopt;
  }
  engine::Value body;
  if (!engine::json::Parse(answer.body, body) || !body.IsObject()) {
    error = "the answer is not a JSON object";
    return std::nullopt;
  }
  const engine::Value* offset = body.Find("offset");
  float seconds = 0;
  // The offset is read through its text form, so 3600 and "3600" both pass. Infinity and NaN are
  // refused because the offset is later cast to an integer, which is undefined for them.
  if (!offset || !(offset->IsNumber() || offset->IsString()) || !engine::ParseFloat(offset->AsString(), seconds) ||
      !std::isfinite(seconds)) {
    error = "the answer has no usable offset";
    return std::nullopt;
  }
  return ParsedAnswer{std::chrono::duration_cast<std::chrono::seconds>(date->time_since_epoch()).count(), seconds};
}

std::string FormatWallClock(int64_t seconds) {
  return engine::FormatHttpDate(std::chrono::system_clock::time_point(std::chrono::seconds(seconds)));
}

}  // namespace

std::string ServerTimeManager::TimeApiFor(std::string_view host) {
  return "http://" + std::string(host) + std::string(kTimePath);
}

void ServerTimeManager::InitServerTime() { GetNetworkTime(timeApi, {}); }

void ServerTimeManager::GetNetworkTime(std::string url, Callback callback) {
  StartRoutine(GetRequestTimeInfo(std::move(url), std::move(callback), sceneSerial_));
}

// Answers at once, inside this call, when the player is already online; otherwise the callback
// waits for the request's answer, so callers must cope with both.
void ServerTimeManager::BeginCheckPlayerOnLine(Callback callback) {
  CallBack = callback;
  if (!IsPlayerOnLine()) {
    GetNetworkTime(timeApi, std::move(callback));
    return;
  }
  if (callback) callback(true);
}

void ServerTimeManager::OnLeaveScene() {
  CallBack = nullptr;
  ++sceneSerial_;
}

// The arguments are taken by value because they must outlive the caller across co_await. The
// serial is the one from the request's start, which HandleAnswer compares with the current one.
engine::Routine ServerTimeManager::GetRequestTimeInfo(std::string url, Callback callback, uint64_t sceneSerial) {
  std::shared_ptr<TimeRequest> request = Source().Get(std::move(url));
  co_await request;
  HandleAnswer(request->response, callback, sceneSerial);
}

void ServerTimeManager::HandleAnswer(const engine::HttpResponse& answer, const Callback& callback,
                                     uint64_t sceneSerial) {
  // A request sent at serial 4 and answered after OnLeaveScene made it 5 still sets the clock, but
  // its callback is skipped.
  const bool callerStillThere = callback && sceneSerial == sceneSerial_;
  std::string error = answer.error;
  std::optional<ParsedAnswer> parsed;
  if (answer.Ok()) parsed = ParseAnswer(answer, error);
  if (!parsed) {
    engine::LogError("{}\n{}", error, answer.body);
    if (callerStillThere) callback(false);
    return;
  }
  engine::LogInfo("{}", answer.body);
  InitTimestamp = parsed->utcSeconds;
  utc_offset = parsed->offset;
  TimeNow = static_cast<double>(InitTimestamp) + utc_offset;
  // The new base already contains the time counted so far, so keeping the old count would add it
  // twice.
  Incrementstamp = 0;
  if (!IsGetServerTime) GoOnline();
  if (callerStillThere) callback(IsGetServerTime);
  engine::LogInfo("Timestamp：{} UTCTime:{} TimeNow:{} TimeZoneOffset:{}", InitTimestamp,
                  FormatWallClock(InitTimestamp), FormatWallClock(static_cast<int64_t>(TimeNow)), utc_offset);
}

// An unreadable save stops the game at the login, which says so; the clock
// still counts, and the untouched file gets no stamps.
void ServerTimeManager::GoOnline() {
  // Set before the stamps are taken: GetCurrentTimeStamp falls back to the device clock while this
  // is false.
  IsGetServerTime = true;
  try {
    auto& player = ServerDataManager::I().MainPlayerData();
    if (player.FirstLoginTimeStamp == 0) player.FirstLoginTimeStamp = GetCurrentTimeStamp();
    player.LastLoginTimeStamp = GetCurrentTimeStamp();
    player.SaveData();
  } catch (const DataServices::StoreError&) {
  }
}

void ServerTimeManager::OnPhysicsStep() {
  if (!IsPlayerOnLine()) return;
  const double step = world().clock().physicsStep;
  Incrementstamp += step;
  TimeNow += step;
}

void ServerTimeManager::OnFrame() { Source().Poll(); }

TimeSource& ServerTimeManager::Source() {
  if (source_) return *source_;
  // The application's shared client when it has one (it polls that itself).
  if (auto* online = app().FindService<engine::OnlineServices>())
    source_ = std::make_unique<HttpTimeSource>(online->Http());
  else
    source_ = std::make_unique<HttpTimeSource>();
  return *source_;
}

int64_t ServerTimeManager::DeviceNow() const {
  return std::chrono::duration_cast<std::chrono::seconds>(deviceClock().time_since_epoch()).count();
}

int64_t ServerTimeManager::GetCurrentTimeStamp() const {
  if (IsUseDebugTime || !IsGetServerTime) return DeviceNow();
  // Whole seconds first: a float sum with a large stamp would lose up to a minute.
  return InitTimestamp + static_cast<int64_t>(Incrementstamp);
}

ServerTimeManager::WallClock ServerTimeManager::GetDateTimeByTimeStamp(int64_t timeStamp) const {
  // With an offset of 3600, stamp 86000 becomes 89600, which reads as 00:53:20 on 2 January 1970.
  if (IsGetServerTime) return WallClock(std::chrono::seconds(timeStamp + static_cast<int64_t>(utc_offset)));
  // The device zone's offset as it applied at the epoch.
  const std::time_t epoch = 0;
  std::tm local{};
  localtime_r(&epoch, &local);
  return WallClock(std::chrono::seconds(timeStamp + local.tm_gmtoff));
}

bool ServerTimeManager::IsBeforeDay(int64_t timeStamp) const {
  // Zero stands for never stamped and counts as an earlier day even offline, so this test comes
  // before the online one.
  if (timeStamp == 0) return true;
  if (!IsPlayerOnLine()) return false;
  const WallClock stamp = GetDateTimeByTimeStamp(timeStamp);
  const WallClock now = GetDateTimeByTimeStamp(GetCurrentTimeStamp());
  // Compares calendar days, not 24-hour spans: with offset 0, stamp 86000 and now 87000 give true
  // though only 1000 seconds apart. A stamp later than now gives false.
  return now > stamp && std::chrono::floor<std::chrono::days>(now) != std::chrono::floor<std::chrono::days>(stamp);
}

float ServerTimeManager::GetDeltaTimeInDay(int64_t timeStamp) const {
  const WallClock time = GetDateTimeByTimeStamp(timeStamp);
  return static_cast<float>((time - std::chrono::floor<std::chrono::days>(time)).count());
}

// Fractions are cut off and hours do not wrap at a day: 3725.9 gives 01:02:05 and 90000 gives
// 25:00:00.
std::string ServerTimeManager::GetTimeString(float time) {
  const int64_t s = static_cast<int64_t>(time);
  const int64_t hours = s / kSecondsPerHour;
  const int64_t minutes = (s % kSecondsPerHour) / kSecondsPerMinute;
  const int64_t seconds = s % kSecondsPerMinute;
  return fmt::format("{:02}:{:02}:{:02}", hours, minutes, seconds);
}
