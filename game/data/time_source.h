#pragma once
// Where the time service's answers come from. A request is a GET of a geo-IP
// JSON endpoint; what the game reads of the answer is its "Date" header (the UTC
// time) and the member "offset" of its body (the player's zone, in seconds).
//
// With an empty host ("http:///json/?...") the HTTP client answers from the
// device's clock and zone, so the ordinary online path runs with no network.
// Answers land on a later poll, never inside Get.
#include <memory>
#include <optional>
#include <string>

#include "engine/base/waitable.h"
#include "engine/online/http.h"
#include "engine/online/owner.h"

class TimeRequest : public engine::Waitable {
 public:
  bool IsDone() const override { return done; }
  bool done = false;
  engine::HttpResponse response;
};

class TimeSource {
 public:
  virtual ~TimeSource() = default;
  virtual std::shared_ptr<TimeRequest> Get(std::string url) = 0;
  // Delivers the answers that are due; once a frame.
  virtual void Poll() = 0;
};

// Requests through an HTTP client, with its 5 s timeout: the application's
// shared client (which the application polls), or one of its own.
class HttpTimeSource final : public TimeSource {
 public:
  explicit HttpTimeSource(engine::HttpClient& shared);
  explicit HttpTimeSource(engine::HttpSettings settings = {});
  std::shared_ptr<TimeRequest> Get(std::string url) override;
  void Poll() override;

 private:
  std::unique_ptr<engine::HttpClient> own_;
  engine::HttpClient& client_;
  engine::CallbackOwner owner_;  // declared last: dropped first, so no answer outlives the source
};
