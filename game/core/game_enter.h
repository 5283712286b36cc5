#pragma once
// Start-up. The login scene holds one GameEnter with the start-up settings: it
// sets up the outside services, chooses the frame rate and the graphics quality
// (on the very first run through the device benchmark) and then hands over to
// the scene manager's login. The login scene is loaded again after a language
// or quality change; start-up runs once per Application, so a later GameEnter
// does nothing. GameEnterfEx takes its place in development scenes that start
// a battle level directly.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/scene/component.h"
#include "game/core/scene_types.h"

// What start-up asks of the services, presentation and debug parts of the game;
// an entry left empty is skipped.
struct StartUpSeams {
  static StartUpSeams& Of();
  std::function<void()> InitializePrimaryAnalytics;
  std::function<void(const std::string& appId, const std::string& channel)> InitializeSecondaryAnalytics;
  std::function<void(bool)> SetAdFailResult;
  std::function<void(const std::string& key, const std::string& unit, bool debug, const std::string& attributionKey,
                     int attributionEnvironment)>
      InitializeAds;
  std::function<void()> StartLogFiles;
  std::function<void(int fps)> SetTargetFrameRate;
  std::function<void(QualityLevel)> SetQualityLevel;
  // Starts the device benchmark; `done` (when set) gets the device's level.
  std::function<void(std::function<void(QualityLevel)> done)> StartBenchmark;
  // The benchmark's frame rate for a level; 0 when it has none.
  std::function<int(QualityLevel)> BenchmarkFps;
  std::function<void()> SendDeviceInfo;
  std::function<void(bool)> SetVibration;
  std::function<void()> LoadAssetPreData;
  std::function<void()> InitializePerformance;
  std::function<void()> KeepScreenOn;
  std::function<void()> CloseStore;  // the quit notice
};

// Switches that a developer turns on from the command line, over the scene's settings.
struct StartUpOptions {
  bool showFps = false;
  bool showPipeUI = false;
  bool logFiles = false;
  bool debugCommand = false;
  // The time service's host ("127.0.0.1:8080"); empty: the device answers for it.
  std::string timeHost;
};

class GameEnter : public engine::Component {
 public:
  static void Describe(engine::Fields<GameEnter>& f);
  static constexpr const char* kQualityKey = "QualtyLevel";
  static constexpr const char* kFpsKey = "SettingFPS";
  static constexpr const char* kVibrationKey = "EnableVibration";
  static constexpr int kDefaultFps = 30;
  static constexpr int kDefaultQuality = 1;

  bool IsShowFps = false;
  bool IsShowPipeUI = false;
  bool IsOutLog = true;
  bool IsUseDebugCommand = true;
  bool EnablePrimaryAnalytics = false;
  bool EnableSecondaryAnalytics = false;
  std::string SecondaryAnalyticsAppId;
  std::string SecondaryAnalyticsChannel = "Google";
  bool EnableAD = false;
  bool ADDebugMode = false;
  std::string AdKey;
  std::string RewardUnitID;
  std::string attributionKey;
  int attributionEnvironment = 0;  // sandbox 0, production 1
  bool AdFailResult = false;

  void Application_quitting();
  // The first run's benchmark has finished with the device's level.
  void CalcFinish(QualityLevel level);

  void OnCreate() override;
  void OnStart() override;
  void OnApplicationQuit() override;

 private:
  bool first_ = false;  // this is the Application's start-up
};

class GameEnterfEx : public engine::Component {
 public:
  static void Describe(engine::Fields<GameEnterfEx>& f);
  uint32_t SceneID = 1001;
  uint32_t SubSceneID = 1001;
  eSceneType SceneType = eSceneType::eSceneType_battleCommon;
  bool IsOutLog = false;
  bool IsShowPipeUI = false;

  void LoadSettings();
  void OnCreate() override;
  void OnStart() override;

 private:
  engine::Routine EnterAfter(float seconds);
};
