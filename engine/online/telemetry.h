#pragma once
// Device performance telemetry: figures the game reports (frame times, load
// times), gathered per metric and handed over in uploads. The local service
// keeps them on the machine: an upload is one line in the event log.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/online/event_log.h"

namespace engine {

struct MetricSummary {
  int64_t count = 0;
  double sum = 0;
  double min = 0;
  double max = 0;
  double Mean() const { return count ? sum / double(count) : 0; }
};

class Telemetry {
 public:
  using UploadListener = std::function<void(std::string_view request_name)>;

  virtual ~Telemetry() = default;
  // 0 when the service runs; figures reported before are dropped.
  virtual int Start() = 0;
  virtual void SetUploadListener(UploadListener listener) = 0;
  virtual void Report(std::string_view metric, double value) = 0;
  // Hands over what was gathered since the last upload and starts afresh.
  virtual void Upload() = 0;
};

// Lines: {"service":S,"kind":"telemetry","request":NAME,"metrics":{M:{"count","sum","min","max"},..}}
class LocalTelemetry final : public Telemetry {
 public:
  static constexpr int kStarted = 0;

  LocalTelemetry(EventLog& log, std::string service);

  int Start() override;
  void SetUploadListener(UploadListener listener) override { listener_ = std::move(listener); }
  void Report(std::string_view metric, double value) override;
  void Upload() override;

  bool Started() const { return started_; }
  // What has been gathered since the last upload; metrics in name order.
  const std::map<std::string, MetricSummary, std::less<>>& Pending() const { return metrics_; }

 private:
  EventLog& log_;
  std::string service_;
  UploadListener listener_;
  std::map<std::string, MetricSummary, std::less<>> metrics_;
  bool started_ = false;
  int uploads_ = 0;
};

}  // namespace engine
