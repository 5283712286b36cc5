#pragma once
// The outside world of one application: HTTP, jobs and the local services,
// made together and polled together once a frame.
#include <filesystem>
#include <string>

#include "engine/online/analytics.h"
#include "engine/online/event_log.h"
#include "engine/online/haptics.h"
#include "engine/online/http.h"
#include "engine/online/jobs.h"
#include "engine/online/sign_in.h"
#include "engine/online/telemetry.h"

namespace engine {

struct OnlineSettings {
  std::filesystem::path data_folder;  // the writable folder; the event log goes here
  std::string event_log_name = "events.jsonl";
  HttpSettings http;
  JobSettings jobs;
};

class OnlineServices {
 public:
  explicit OnlineServices(OnlineSettings settings);

  HttpClient& Http() { return http_; }
  JobSystem& Jobs() { return jobs_; }
  Analytics& PrimaryAnalytics() { return primary_analytics_; }
  Analytics& SecondaryAnalytics() { return secondary_analytics_; }
  Attribution& AttributionService() { return attribution_; }
  SignIn& SignInService() { return sign_in_; }
  Telemetry& TelemetryService() { return telemetry_; }
  Haptics& HapticsService() { return haptics_; }
  const EventLog& Log() const { return event_log_; }

  // Once a frame on the main thread: delivers HTTP answers, then sign-in
  // answers, and steps the vibration.
  void Update(double real_seconds);

 private:
  EventLog event_log_;
  HttpClient http_;
  JobSystem jobs_;
  LocalAnalytics primary_analytics_;
  LocalAnalytics secondary_analytics_;
  LocalAttribution attribution_;
  LocalSignIn sign_in_;
  LocalTelemetry telemetry_;
  PadHaptics haptics_;
};

}  // namespace engine
