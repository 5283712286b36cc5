/*
 * Turns each analytics or attribution call into one JSON record and hands it to the shared event
 * log at once. The analytics half starts its records from a common base and remembers the user id
 * between calls, so events logged after SetUserId carry it while earlier ones do not. The
 * attribution half keeps no state beyond its service name.
 */
#include "engine/online/analytics.h"

namespace engine {

LocalAnalytics::LocalAnalytics(EventLog& log, std::string service) : log_(log), service_(std::move(service)) {}

Value LocalAnalytics::Record(std::string_view kind) const {
  Value record = Value::MakeObject();
  record.Set("service", service_);
  record.Set("kind", kind);
  return record;
}

void LocalAnalytics::Start(const AnalyticsStart& start) {
  Value record = Record("start");
  record.Set("app_id", start.app_id);
  record.Set("channel", start.channel);
  record.Set("custom", start.custom);
  log_.Write(record);
}

void LocalAnalytics::SetUserId(std::string_view user_id) {
  user_id_ = user_id;
  // A separate flag, not a test for an empty string, so that an empty id still appears in later
  // events.
  has_user_id_ = true;
  Value record = Record("user");
  record.Set("user_id", user_id_);
  log_.Write(record);
}

void LocalAnalytics::Login(std::string_view account_id, const Value& profile) {
  Value record = Record("login");
  record.Set("account_id", account_id);
  // A null profile is written as {}; anything else goes through as it is.
  record.Set("profile", profile.IsNull() ? Value::MakeObject() : profile);
  log_.Write(record);
}

void LocalAnalytics::LogEvent(std::string_view name, std::span<const EventParameter> parameters) {
  Value record = Record("event");
  record.Set("event", name);
  if (has_user_id_) record.Set("user_id", user_id_);
  // This refers to the array inside the record, so the pushes below fill the record that is
  // written at the end.
  Value& params = record.Set("params", Value::MakeArray());
  for (const EventParameter& parameter : parameters) {
    Value entry = Value::MakeObject();
    entry.Set("name", parameter.name);
    entry.Set("value", parameter.value);
    params.Push(std::move(entry));
  }
  log_.Write(record);
}

LocalAttribution::LocalAttribution(EventLog& log, std::string service) : log_(log), service_(std::move(service)) {}

void LocalAttribution::Start(std::string_view app_token, int environment) {
  Value record = Value::MakeObject();
  record.Set("service", service_);
  record.Set("kind", "attribution_start");
  record.Set("app_token", app_token);
  record.Set("environment", environment);
  log_.Write(record);
}

void LocalAttribution::TrackEvent(std::string_view token) {
  Value record = Value::MakeObject();
  record.Set("service", service_);
  record.Set("kind", "attribution_event");
  record.Set("token", token);
  log_.Write(record);
}

}  // namespace engine
