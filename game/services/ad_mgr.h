#pragma once
// Rewarded videos. A window offers a reward for watching one:
//
//   ADMgr::I().ShowRewardedVideo([](bool earned) { if (earned) Pay(); }, "AFK");
//
// One video is kept loaded: a new one is asked for after every show, at once after
// a close or a failure to show, and after a growing wait (2, 4 ... 64 s) after a
// failed load. A completed view pays the latest caller, counts a step of the daily
// ad task and is reported to attribution and analytics. While ads are off (or the
// service has not started yet) callers get `AdFailResult` at once.
#include <functional>
#include <string>

#include "engine/scene/routine.h"
#include "game/core/singleton.h"

namespace engine::widgets {
class AdService;
}

class ADMgr : public BMonoSingleton<ADMgr> {
 public:
  using VedioCallBack = std::function<void(bool earned)>;

  static constexpr int kMaxRetryExponent = 6;  // the wait stops growing at 64 s

  bool AdFailResult = false;
  std::string RewardUnitID;
  int retryAttempt = 0;  // failed loads since the last good one
  bool EnableAD = false;

  // Starts the ad service (and, with a token, attribution once ads are up).
  void Initialize(const std::string& adsdkKey, const std::string& rewardUnitID, bool DebugAd,
                  const std::string& attributionKey, int adenv);
  // The outcome reaches the caller only through `vedioCall`; with ads on and no
  // video ready, nothing happens at all.
  void ShowRewardedVideo(VedioCallBack vedioCall, const std::string& scene);

  // Seconds before the next load after `attempt` failures in a row.
  static float RetryDelay(int attempt);

 private:
  engine::widgets::AdService* Service() const;
  void InitRewardAds();
  void LoadRewardedAd();
  engine::Routine RetryLoad(float seconds);

  void OnRewardedAdLoadedEvent();
  void OnRewardedAdLoadFailedEvent();
  void OnRewardedAdClickedEvent();
  void OnRewardedAdHiddenEvent();
  void OnRewardedAdFailedToDisplayEvent();
  void OnRewardedAdReceivedRewardEvent(const std::string& placement);
  // One step of the daily ad-watching task.
  void CountAdTask();

  VedioCallBack _vedioBack;  // the latest caller's: a reward goes to it
};
