#pragma once
// HTTP GET that never holds up a frame. Transfers, name look-up included, run on
// a worker thread; answers wait until the owner polls on the main thread, once a
// frame, and the callbacks run there, oldest request first.
//
// - A request is tied to an owner token. A cancelled request, or one whose
//   owner is gone by the time it would answer, never calls back.
// - Every request has a timeout covering look-up, connection and transfer.
// - A URL with an empty host ("http:///json/?..." or "/json/?...") does not go
//   to the network: the local answer of the settings replies, through the same
//   polling. By default that is the device's clock and zone (DeviceTimeAnswer).
// - Stepped delivery: on a stepped clock an answer lands exactly
//   `delivery_frames` polls after the request, waiting at that poll for a
//   transfer still under way (bounded by its timeout), so that a run against a
//   fake server repeats. Only for runs whose clock does not follow real time.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/wall_clock.h"
#include "engine/online/owner.h"

namespace engine {

enum class HttpOutcome {
  Ok,         // a response with a 2xx status
  HttpError,  // a response with another status
  Failed,     // no usable response: refused, look-up failed, malformed reply, too large
  TimedOut,
};

struct HttpResponse {
  HttpOutcome outcome = HttpOutcome::Failed;
  int status = 0;                                            // 0 when no response arrived
  std::string error;                                         // what went wrong, for the log; empty when Ok
  std::vector<std::pair<std::string, std::string>> headers;  // in arrival order, values trimmed
  std::string body;  // whatever arrived, also for an HTTP error; empty when too large

  bool Ok() const { return outcome == HttpOutcome::Ok; }
  // The first header of that name in any letter case; null when absent.
  const std::string* Header(std::string_view name) const;
};

using HttpCallback = std::function<void(const HttpResponse&)>;
// Builds the answer to a URL with an empty host. Runs on the main thread.
using HttpLocalAnswer = std::function<HttpResponse(std::string_view url)>;

struct HttpSettings {
  // Polls between a request and its answer, at the earliest (1: the next poll).
  int delivery_frames = 1;
  // Land every answer exactly `delivery_frames` polls after its request.
  bool stepped = false;
  // Empty: answer from the device clock and zone.
  HttpLocalAnswer local_answer;
};

// A request's number, never reused in a client's life, so a stale one cancels nothing.
struct HttpRequestId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const HttpRequestId&) const = default;
};

class HttpClient {
 public:
  static constexpr std::chrono::milliseconds kDefaultTimeout{5000};
  static constexpr size_t kMaxBodyBytes = 8u << 20;  // a larger reply fails rather than filling memory

  explicit HttpClient(HttpSettings settings = {});
  // Stops every transfer; no callback runs afterwards.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Only http and https URLs go out; anything else fails on its delivery frame.
  HttpRequestId Get(std::string url, OwnerToken owner, HttpCallback callback,
                    std::chrono::milliseconds timeout = kDefaultTimeout);
  // The request stops and never calls back. Unknown or answered ids do nothing.
  void Cancel(HttpRequestId id);
  // Delivers the answers that are due. Call once a frame on the main thread;
  // callbacks may send and cancel requests.
  void Poll();

  size_t PendingCount() const { return pending_.size(); }
  int64_t Frame() const { return frame_; }

 private:
  struct Transfer;
  struct Worker;
  struct Pending {
    OwnerToken owner;
    HttpCallback callback;
    int64_t due_frame = 0;
    std::chrono::milliseconds timeout{0};
    std::shared_ptr<Transfer> transfer;
  };

  bool WaitForTransfer(const Pending& pending);

  HttpSettings settings_;
  std::unique_ptr<Worker> worker_;
  std::map<uint64_t, Pending> pending_;  // by id, so answers of one poll come in request order
  uint64_t next_id_ = 1;
  int64_t frame_ = 0;
};

// The reply a time service gives: a "Date" header with the device's UTC clock
// and a JSON body {"status":"success","timezone":...,"offset":seconds east of UTC}
// with the device zone's present offset.
HttpResponse DeviceTimeAnswer(std::chrono::system_clock::time_point now = WallClockNow());
// "Mon, 28 Dec 2026 22:44:18 GMT", whatever the locale.
std::string FormatHttpDate(std::chrono::system_clock::time_point time);
// Reads that form back, whatever the locale; "GMT" or "UTC" as the zone. Empty
// when the text is anything else or names a day that does not exist.
std::optional<std::chrono::system_clock::time_point> ParseHttpDate(std::string_view text);

}  // namespace engine
