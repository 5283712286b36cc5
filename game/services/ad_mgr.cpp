/*
 * Keeps a rewarded ad loaded and passes the reward of a view on to the game. Initialize must
 * finish first: its callback sets EnableAD and starts the first load. From then on a failed load
 * schedules a retry, and the end of a show, whether closed or failed, loads the next ad. The
 * caller's callback waits in _vedioBack from ShowRewardedVideo until the reward arrives.
 */
#include "game/services/ad_mgr.h"

#include <algorithm>
#include <cmath>

#include "engine/online/online_services.h"
#include "engine/widgets/ads.h"
#include "game/core/blog.h"
#include "game/services/analytics_services.h"
#include "game/services/service_seams.h"

namespace {
constexpr const char* kTapToken = "video_tap";    // the player clicked an ad
constexpr const char* kShowToken = "video_show";  // a view earned its reward
constexpr const char* kRetryRoutine = "LoadRewardedAd";

// Null when the app has no online services, so each caller tests the result.
engine::Attribution* AttributionOf(engine::Application& app) {
  auto* online = app.FindService<engine::OnlineServices>();
  return online ? &online->AttributionService() : nullptr;
}
}  // namespace

// Doubles the wait with each attempt, 2 s, 4 s, 8 s, until the exponent reaches kMaxRetryExponent;
// from there it stays constant.
float ADMgr::RetryDelay(int attempt) {
  return std::pow(2.0f, static_cast<float>(std::min(kMaxRetryExponent, attempt)));
}

engine::widgets::AdService* ADMgr::Service() const { return &app().Service<engine::widgets::LocalAdService>(); }

void ADMgr::Initialize(const std::string& adsdkKey, const std::string& rewardUnitID, bool DebugAd,
                       const std::string& attributionKey, int adenv) {
  RewardUnitID = rewardUnitID;
  // The callback may run after the manager is gone, so it holds a Ref and tests it before touching
  // anything.
  engine::Ref<ADMgr> self(this);
  Service()->Initialize(adsdkKey, [self, attributionKey, adenv, DebugAd] {
    if (!self) return;
    if (!attributionKey.empty())
      if (auto* attribution = AttributionOf(self->app())) attribution->Start(attributionKey, adenv);
    self->EnableAD = true;
    self->InitRewardAds();
    // The local service has no mediation debugger; its state is what the log says.
    if (DebugAd) BLog::Log("[ADSDK] Debug: unit {}, ready {}", self->RewardUnitID, self->Service()->IsReady());
  });
}

void ADMgr::InitRewardAds() { LoadRewardedAd(); }

void ADMgr::LoadRewardedAd() {
  engine::Ref<ADMgr> self(this);
  Service()->Load([self](bool loaded) {
    if (!self) return;
    if (loaded)
      self->OnRewardedAdLoadedEvent();
    else
      self->OnRewardedAdLoadFailedEvent();
  });
}

void ADMgr::OnRewardedAdLoadedEvent() { retryAttempt = 0; }

void ADMgr::OnRewardedAdLoadFailedEvent() {
  // Counted before the delay is worked out, so the first retry waits 2 s and not 1.
  ++retryAttempt;
  StartRoutine(kRetryRoutine, RetryLoad(RetryDelay(retryAttempt)));
}

// Another failure comes back through OnRewardedAdLoadFailedEvent, so the number of retries has no
// limit.
engine::Routine ADMgr::RetryLoad(float seconds) {
  co_await engine::Seconds(seconds);
  LoadRewardedAd();
}

void ADMgr::ShowRewardedVideo(VedioCallBack vedioCall, const std::string& scene) {
  _vedioBack = std::move(vedioCall);
  if (!EnableAD) {
    BLog::Log("[ADSDK] Not Init");
    // AdFailResult is the answer while ads are not enabled; when it is true, the request also
    // counts for the task, just like a rewarded view.
    if (_vedioBack) _vedioBack(AdFailResult);
    if (AdFailResult) CountAdTask();
    return;
  }
  engine::widgets::AdService* service = Service();
  if (!service->IsReady()) return;
  engine::Ref<ADMgr> self(this);
  service->Show(scene, {
                           .clicked =
                               [self](const std::string&) {
                                 if (self) self->OnRewardedAdClickedEvent();
                               },
                           .closed =
                               [self](const std::string& placement, bool rewarded) {
                                 if (!self) return;
                                 // The reward is handled before the next load starts; a close
                                 // without one goes straight to the load.
                                 if (rewarded) self->OnRewardedAdReceivedRewardEvent(placement);
                                 self->OnRewardedAdHiddenEvent();
                               },
                           .failed =
                               [self](const std::string&, const std::string&) {
                                 if (self) self->OnRewardedAdFailedToDisplayEvent();
                               },
                       });
  BLog::Log("[ADSDK] Show {}", scene);
}

void ADMgr::OnRewardedAdClickedEvent() {
  if (auto* attribution = AttributionOf(app())) attribution->TrackEvent(kTapToken);
  AnalyticsServices::I().TapAd();
}

void ADMgr::OnRewardedAdHiddenEvent() { LoadRewardedAd(); }

void ADMgr::OnRewardedAdFailedToDisplayEvent() { LoadRewardedAd(); }

void ADMgr::OnRewardedAdReceivedRewardEvent(const std::string& placement) {
  if (_vedioBack) _vedioBack(true);
  CountAdTask();
  if (auto* attribution = AttributionOf(app())) attribution->TrackEvent(kShowToken);
  AnalyticsServices::I().AdReward(placement);
}

// The hook may be unset, and then the view goes uncounted.
void ADMgr::CountAdTask() {
  if (auto& count = ServiceSeams::Of(app()).CountAdTask) count();
}
