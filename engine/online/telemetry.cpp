/*
 * Folds figures reported after Start into one summary per metric, which Upload writes as a single
 * event log record before it empties the map and passes the request name to the listener.
 */
#include "engine/online/telemetry.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine {

LocalTelemetry::LocalTelemetry(EventLog& log, std::string service) : log_(log), service_(std::move(service)) {}

int LocalTelemetry::Start() {
  started_ = true;
  return kStarted;
}

void LocalTelemetry::Report(std::string_view metric, double value) {
  // A NaN would poison every later mean and has no JSON form.
  if (!started_ || !std::isfinite(value)) return;
  auto it = metrics_.find(metric);
  // The first value seeds min and max, since zeros would stick: 16 then 20 gives min 16, max 20,
  // sum 36.
  if (it == metrics_.end()) it = metrics_.emplace(std::string(metric), MetricSummary{0, 0, value, value}).first;
  MetricSummary& summary = it->second;
  ++summary.count;
  summary.sum += value;
  summary.min = std::min(summary.min, value);
  summary.max = std::max(summary.max, value);
}

void LocalTelemetry::Upload() {
  if (!started_) return;
  std::string request = fmt::format("{}-{}", service_, ++uploads_);
  Value record = Value::MakeObject();
  record.Set("service", service_);
  record.Set("kind", "telemetry");
  record.Set("request", request);
  Value& metrics = record.Set("metrics", Value::MakeObject());
  for (const auto& [name, summary] : metrics_) {
    Value entry = Value::MakeObject();
    entry.Set("count", summary.count);
    entry.Set("sum", summary.sum);
    entry.Set("min", summary.min);
    entry.Set("max", summary.max);
    metrics.Set(name, std::move(entry));
  }
  log_.Write(record);
  // Cleared before the listener runs, so a figure it reports opens the next batch.
  metrics_.clear();
  if (listener_) listener_(request);
}

}  // namespace engine
