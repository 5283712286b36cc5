#pragma once
// Where the time service's answers come from. A request is a GET of a geo-IP
// JSON endpoint; what the game reads of the answer is its "Date" header (the UTC
// time) and the member "offset" of its body (the player's zone, in seconds).
//
// With an empty host ("http:///json/?...") the device answers from its own clock
// and zone, so the ordinary online path runs with no network. A source that
// reaches the network is plugged in through SetTimeSource on the time manager.
// Answers land on a later Poll, never inside Get.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/waitable.h"

struct TimeAnswer {
  bool ok = false;         // a response with a 2xx status
  std::string error;       // what went wrong, for the log
  std::string dateHeader;  // the "Date" header; empty when absent
  std::string body;
};

class TimeRequest : public engine::Waitable {
 public:
  bool IsDone() const override { return done; }
  bool done = false;
  TimeAnswer answer;
};

class TimeSource {
 public:
  // How long a request may take, look-up included.
  static constexpr std::chrono::milliseconds kTimeout{5000};
  virtual ~TimeSource() = default;
  virtual std::shared_ptr<TimeRequest> Get(std::string url) = 0;
  // Delivers the answers that are due; once a frame.
  virtual void Poll() = 0;
};

// Answers a URL with an empty host from the device's clock and zone on the next
// poll. Any other URL fails on the next poll: this build reaches no network.
class DeviceTimeSource final : public TimeSource {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  explicit DeviceTimeSource(Clock clock = {});
  std::shared_ptr<TimeRequest> Get(std::string url) override;
  void Poll() override;

 private:
  Clock clock_;
  std::vector<std::pair<std::string, std::shared_ptr<TimeRequest>>> pending_;
};

// True for "http:///json/..." and "/json/...": a URL that names no host.
bool HasEmptyHost(std::string_view url);
// The device's answer at `now`: the Date header and {"status":"success","offset":seconds}.
TimeAnswer DeviceTimeAnswer(std::chrono::system_clock::time_point now);
// "Mon, 28 Dec 2026 22:44:18 GMT" as Unix seconds, whatever the locale; none for anything else.
std::optional<int64_t> ParseHttpDate(std::string_view text);
std::string FormatHttpDate(int64_t unixSeconds);
