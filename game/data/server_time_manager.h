#pragma once
// The game's clock for daily features (sign-in, tasks, allowances, idle rewards,
// stamina). It takes the UTC time and the player's zone from the time service,
// then counts on with the physics step, so it stands still while the game is
// paused and each new answer sets it right. Until the first answer the player is
// offline: daily features wait, and day-change tests on stored stamps say no.
//
//   ServerTimeManager::I().BeginCheckPlayerOnLine([this](bool online) { if (online) OpenSignIn(); });
//
// A callback handed in before the scene manager left the scene is never called:
// its window is gone. The answer still sets the clock.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/wall_clock.h"
#include "engine/scene/routine.h"
#include "game/core/singleton.h"
#include "game/data/time_source.h"

class ServerTimeManager : public BMonoSingleton<ServerTimeManager> {
 public:
  using Callback = std::function<void(bool)>;
  // A calendar date and time on the player's wall clock, counted as if it were UTC.
  using WallClock = std::chrono::sys_seconds;

  static constexpr std::string_view kTimePath = "/json/?fields=status,countryCode,timezone,offset";
  // The request URL for a host; an empty host is answered by the device.
  static std::string TimeApiFor(std::string_view host);

  std::string timeApi = TimeApiFor("");
  bool IsGetServerTime = false;  // an answer came; never cleared
  bool IsUseDebugTime = false;   // the device clock counts as online time
  double TimeNow = 0;            // the player's wall clock, seconds since 1970 (UTC time + offset)
  float utc_offset = 0;          // seconds east of UTC
  int64_t InitTimestamp = 0;     // Unix seconds of the last answer
  // Seconds counted since the last answer. A double: summing 0.02 s steps in a
  // float drifts by minutes within a day, and the sums become saved stamps.
  double Incrementstamp = 0;
  Callback CallBack;

  void InitServerTime();
  void GetNetworkTime(std::string url, Callback callback);
  void BeginCheckPlayerOnLine(Callback callback);
  bool IsPlayerOnLine() const { return IsGetServerTime || IsUseDebugTime; }
  int64_t GetCurrentTimeStamp() const;
  WallClock GetDateTimeByTimeStamp(int64_t timeStamp) const;
  bool IsBeforeDay(int64_t timeStamp) const;
  float GetDeltaTimeInDay(int64_t timeStamp) const;
  void UseLocalTime() { IsUseDebugTime = true; }
  static std::string GetTimeString(float time);

  // The scene manager calls this when it leaves a scene.
  void OnLeaveScene();

  // The source of answers (HTTP by default) and the device's UTC clock.
  void SetTimeSource(std::unique_ptr<TimeSource> source) { source_ = std::move(source); }
  std::function<std::chrono::system_clock::time_point()> deviceClock = [] { return engine::WallClockNow(); };

  void OnPhysicsStep() override;
  void OnFrame() override;

 private:
  engine::Routine GetRequestTimeInfo(std::string url, Callback callback, uint64_t sceneSerial);
  void HandleAnswer(const engine::HttpResponse& answer, const Callback& callback, uint64_t sceneSerial);
  void GoOnline();
  int64_t DeviceNow() const;
  TimeSource& Source();

  std::unique_ptr<TimeSource> source_;
  uint64_t sceneSerial_ = 0;  // scenes left so far
};
