/*
 * Takes the game from its first scene to the login scene, or from a development scene straight
 * into a level. GameEnter::OnCreate claims start-up for one instance and sets up the outside
 * services. OnStart then passes the flags to SceneMgr, picks the language and either applies the
 * stored quality or runs the benchmark, whose answer goes to CalcFinish; both ways ask SceneMgr
 * for the login scene. GameEnterfEx makes no such claim and opens its own scene after a short
 * wait.
 */
#include "game/core/game_enter.h"

#include "engine/platform/platform.h"
#include "engine/platform/settings.h"
#include "engine/scene/application.h"
#include "engine/scene/world.h"
#include "game/core/scene_mgr.h"
#include "game/data/data_services.h"
#include "game/data/localization_manager.h"
#include "game/data/server_time_manager.h"

ENGINE_REGISTER_COMPONENT(GameEnter, "GameEnter");
ENGINE_REGISTER_COMPONENT(GameEnterfEx, "GameEnterfEx");

namespace {
// Whether this Application has started up already.
struct StartUpRecord {
  bool started = false;
};

constexpr int kMinFps = 30;
constexpr int kDevelopmentFps = 1200;

engine::Settings* TheSettings() { return engine::Application::Current().FindService<engine::Settings>(); }

int StoredInt(const char* key, int fallback) {
  engine::Settings* settings = TheSettings();
  return settings ? settings->GetInt(key, fallback) : fallback;
}

// Without a Settings service the value is dropped, so the next start finds no stored quality and
// counts as a first run again.
void StoreInt(const char* key, int value) {
  if (engine::Settings* settings = TheSettings()) settings->SetInt(key, value);
}

void ChooseLanguage() {
  if (engine::Settings* settings = TheSettings())
    LocalizationManager::I().InitLanguages(*settings, engine::SystemLanguage());
}

// A key that was never stored reads as 1, so vibration starts on; a stored value other than 1
// passes false.
void ApplyVibration() {
  if (auto& vibrate = StartUpSeams::Of().SetVibration) vibrate(StoredInt(GameEnter::kVibrationKey, 1) == 1);
}
}  // namespace

StartUpSeams& StartUpSeams::Of() { return engine::Application::Current().Service<StartUpSeams>(); }

void GameEnter::Describe(engine::Fields<GameEnter>& f) {
  f.Add("IsShowFps", &GameEnter::IsShowFps);
  f.Add("IsShowPipeUI", &GameEnter::IsShowPipeUI);
  f.Add("IsOutLog", &GameEnter::IsOutLog);
  f.Add("IsUseDebugCommand", &GameEnter::IsUseDebugCommand);
  f.Add("EnablePrimaryAnalytics", &GameEnter::EnablePrimaryAnalytics);
  f.Add("EnableSecondaryAnalytics", &GameEnter::EnableSecondaryAnalytics);
  f.Add("SecondaryAnalyticsAppId", &GameEnter::SecondaryAnalyticsAppId);
  f.Add("SecondaryAnalyticsChannel", &GameEnter::SecondaryAnalyticsChannel);
  f.Add("EnableAD", &GameEnter::EnableAD);
  f.Add("ADDebugMode", &GameEnter::ADDebugMode);
  f.Add("AdKey", &GameEnter::AdKey);
  f.Add("RewardUnitID", &GameEnter::RewardUnitID);
  f.Add("attributionKey", &GameEnter::attributionKey);
  f.Add("attributionEnvironment", &GameEnter::attributionEnvironment);
  f.Add("AdFailResult", &GameEnter::AdFailResult);
}

// A second GameEnter (the login scene loaded again) would set every service up
// twice and start a second login beside the first: it does nothing.
void GameEnter::OnCreate() {
  auto& record = app().Service<StartUpRecord>();
  if (record.started) return;
  record.started = true;
  // Later instances keep first_ false, which makes their OnStart and OnApplicationQuit return at
  // once.
  first_ = true;
  if (const auto* options = app().FindService<StartUpOptions>(); options && !options->timeHost.empty())
    ServerTimeManager::I().timeApi = ServerTimeManager::TimeApiFor(options->timeHost);
  auto& seams = StartUpSeams::Of();
  if (EnablePrimaryAnalytics && seams.InitializePrimaryAnalytics) seams.InitializePrimaryAnalytics();
  if (EnableSecondaryAnalytics && seams.InitializeSecondaryAnalytics)
    seams.InitializeSecondaryAnalytics(SecondaryAnalyticsAppId, SecondaryAnalyticsChannel);
  if (seams.SetAdFailResult) seams.SetAdFailResult(AdFailResult);
  if (EnableAD && seams.InitializeAds)
    seams.InitializeAds(AdKey, RewardUnitID, ADDebugMode, attributionKey, attributionEnvironment);
}

void GameEnter::OnApplicationQuit() {
  if (first_) Application_quitting();
}

// A CloseStore hook takes the place of the direct AppQuit call, so a quit goes one way or the
// other, not both.
void GameEnter::Application_quitting() {
  if (auto& close = StartUpSeams::Of().CloseStore) {
    close();
    return;
  }
  if (auto* store = app().FindService<DataServices::DataServiceFactor>()) store->AppQuit();
}

void GameEnter::OnStart() {
  if (!first_) return;
  auto& seams = StartUpSeams::Of();
  if (seams.KeepScreenOn) seams.KeepScreenOn();
  // The options can only switch on: showFps = false leaves a scene's IsShowFps = true as it is.
  // The merge comes before SceneMgr and the IsOutLog test read the flags.
  if (const auto* options = app().FindService<StartUpOptions>()) {
    IsShowFps = IsShowFps || options->showFps;
    IsShowPipeUI = IsShowPipeUI || options->showPipeUI;
    IsOutLog = IsOutLog || options->logFiles;
    IsUseDebugCommand = IsUseDebugCommand || options->debugCommand;
  }
  SceneMgr& scenes = SceneMgr::I();
  scenes.IsShowFps = IsShowFps;
  scenes.IsShowPipeUI = IsShowPipeUI;
  scenes.IsUseDebugCommand = IsUseDebugCommand;
  scenes.IsObjectReturnToPool = true;
  if (IsOutLog && seams.StartLogFiles) seams.StartLogFiles();
  ChooseLanguage();
  engine::Settings* settings = TheSettings();
  // A stored quality level is what tells a later run from the first. Without Settings, start-up
  // takes the first-run branch.
  if (settings && settings->Has(kQualityKey)) {
    if (seams.SetTargetFrameRate) seams.SetTargetFrameRate(StoredInt(kFpsKey, kDefaultFps));
    scenes.GotoScene(eSceneType::eSceneType_Login);
    if (seams.SetQualityLevel)
      seams.SetQualityLevel(static_cast<QualityLevel>(StoredInt(kQualityKey, kDefaultQuality)));
    // No callback is passed, so this benchmark's result does not reach CalcFinish, and the stored
    // level and frame rate stay.
    if (IsShowPipeUI && seams.StartBenchmark) seams.StartBenchmark(nullptr);
    if (seams.SendDeviceInfo) seams.SendDeviceInfo();
  } else {
    // High holds while the benchmark runs; CalcFinish then overwrites both the stored and the
    // applied level.
    StoreInt(kQualityKey, static_cast<int>(QualityLevel::High));
    if (seams.SetQualityLevel) seams.SetQualityLevel(QualityLevel::High);
    if (seams.StartBenchmark) {
      // The benchmark can outlast this component, so the callback holds a Ref instead of a bare
      // pointer and does nothing once the GameEnter is gone.
      engine::Ref<GameEnter> self(this);
      seams.StartBenchmark([self](QualityLevel level) {
        if (GameEnter* enter = self.Get()) enter->CalcFinish(level);
      });
    } else {
      // No benchmark in this build: the device counts as one of the middle level.
      CalcFinish(QualityLevel::Mid);
    }
  }
  ApplyVibration();
  if (seams.LoadAssetPreData) seams.LoadAssetPreData();
  if (seams.InitializePerformance) seams.InitializePerformance();
}

void GameEnter::CalcFinish(QualityLevel level) {
  auto& seams = StartUpSeams::Of();
  // A missing hook and an unknown rate both give 0, which the floor lifts: 0 or 24 becomes 30,
  // while 60 stays 60. The floored rate is the one stored, so the next start applies the same.
  int fps = seams.BenchmarkFps ? seams.BenchmarkFps(level) : 0;
  if (fps < kMinFps) fps = kMinFps;
  StoreInt(kFpsKey, fps);
  if (seams.SetTargetFrameRate) seams.SetTargetFrameRate(fps);
  StoreInt(kQualityKey, static_cast<int>(level));
  if (seams.SetQualityLevel) seams.SetQualityLevel(level);
  SceneMgr::I().GotoScene(eSceneType::eSceneType_Login);
  if (seams.SendDeviceInfo) seams.SendDeviceInfo();
}

void GameEnterfEx::Describe(engine::Fields<GameEnterfEx>& f) {
  f.Add("SceneID", &GameEnterfEx::SceneID);
  f.Add("SubSceneID", &GameEnterfEx::SubSceneID);
  f.Add("SceneType", &GameEnterfEx::SceneType);
  f.Add("IsOutLog", &GameEnterfEx::IsOutLog);
  f.Add("IsShowPipeUI", &GameEnterfEx::IsShowPipeUI);
}

void GameEnterfEx::OnCreate() {
  if (auto& fps = StartUpSeams::Of().SetTargetFrameRate) fps(kDevelopmentFps);
  SceneMgr::I().IsShowPipeUI = IsShowPipeUI;
}

void GameEnterfEx::OnStart() {
  if (IsOutLog)
    if (auto& logs = StartUpSeams::Of().StartLogFiles) logs();
  // The routine waits one second, so LoadSettings below has chosen the language and quality before
  // the level is asked for.
  StartRoutine("EnterAfter", EnterAfter(1));
  LoadSettings();
}

engine::Routine GameEnterfEx::EnterAfter(float seconds) {
  co_await engine::Seconds(seconds);
  SceneMgr::I().GotoTestScene(SceneID, SubSceneID, SceneType);
}

void GameEnterfEx::LoadSettings() {
  ChooseLanguage();
  engine::Settings* settings = TheSettings();
  // The quality is only read here: with nothing stored, level 0 is applied but no key is written,
  // so a later normal start still sees a first run.
  const bool stored = settings && settings->Has(GameEnter::kQualityKey);
  if (auto& quality = StartUpSeams::Of().SetQualityLevel)
    quality(static_cast<QualityLevel>(stored ? StoredInt(GameEnter::kQualityKey, GameEnter::kDefaultQuality) : 0));
  ApplyVibration();
  if (auto& pacing = StartUpSeams::Of().LoadAssetPreData) pacing();
}
