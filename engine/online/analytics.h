#pragma once
// Analytics and attribution: what the game reports about play. The local
// services write each call as one JSON line to the event log, tagged with the
// service's name, and send nothing anywhere.
//
// Lines, by "kind":
//   {"service":S,"kind":"start","app_id":..,"channel":..,"custom":..}
//   {"service":S,"kind":"user","user_id":..}
//   {"service":S,"kind":"login","account_id":..,"profile":{..}}
//   {"service":S,"kind":"event","event":NAME,"user_id":..,"params":[{"name":..,"value":..},..]}
//   {"service":S,"kind":"attribution_start","app_token":..,"environment":N}
//   {"service":S,"kind":"attribution_event","token":..}
// Parameters keep their order, duplicates included, and their kind (text,
// integer or number); "user_id" is present once one is set.
#include <span>
#include <string>
#include <string_view>

#include "engine/base/value.h"
#include "engine/online/event_log.h"

namespace engine {

struct EventParameter {
  std::string name;
  Value value;
};

struct AnalyticsStart {
  std::string app_id;
  std::string channel;
  std::string custom;
};

class Analytics {
 public:
  // Names of the standard events, for services that have them.
  static constexpr std::string_view kLoginEvent = "login";
  static constexpr std::string_view kSignUpEvent = "sign_up";

  virtual ~Analytics() = default;
  virtual void Start(const AnalyticsStart& start) = 0;
  // Tags every later event. An empty id is kept too: callers test for it.
  virtual void SetUserId(std::string_view user_id) = 0;
  // A login with an account and a profile (an object, possibly empty).
  virtual void Login(std::string_view account_id, const Value& profile) = 0;
  virtual void LogEvent(std::string_view name, std::span<const EventParameter> parameters) = 0;
};

class Attribution {
 public:
  virtual ~Attribution() = default;
  virtual void Start(std::string_view app_token, int environment) = 0;
  virtual void TrackEvent(std::string_view token) = 0;
};

class LocalAnalytics final : public Analytics {
 public:
  // The log must outlive the service.
  LocalAnalytics(EventLog& log, std::string service);

  void Start(const AnalyticsStart& start) override;
  void SetUserId(std::string_view user_id) override;
  void Login(std::string_view account_id, const Value& profile) override;
  void LogEvent(std::string_view name, std::span<const EventParameter> parameters) override;

 private:
  Value Record(std::string_view kind) const;

  EventLog& log_;
  std::string service_;
  std::string user_id_;
  bool has_user_id_ = false;
};

class LocalAttribution final : public Attribution {
 public:
  LocalAttribution(EventLog& log, std::string service);

  void Start(std::string_view app_token, int environment) override;
  void TrackEvent(std::string_view token) override;

 private:
  EventLog& log_;
  std::string service_;
};

}  // namespace engine
