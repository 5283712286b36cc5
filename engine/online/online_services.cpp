/*
 * Passes one event log to four services, and each frame advances HTTP, sign-in and haptics but
 * completes no jobs itself.
 */
#include "engine/online/online_services.h"

namespace engine {

// Members are built in declaration order, so event_log_ must stay declared before the services
// given it.
OnlineServices::OnlineServices(OnlineSettings settings)
    : event_log_(settings.data_folder, settings.event_log_name),
      http_(std::move(settings.http)),
      jobs_(settings.jobs),
      primary_analytics_(event_log_, "analytics"),
      secondary_analytics_(event_log_, "analytics2"),
      attribution_(event_log_, "attribution"),
      telemetry_(event_log_, "telemetry") {}

void OnlineServices::Update(double real_seconds) {
  http_.Poll();
  sign_in_.Poll();
  haptics_.Update(real_seconds);
}

}  // namespace engine
