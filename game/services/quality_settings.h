#pragma once
// The engine's quality level and target frame rate as the game applies them,
// and start-up's use of the device tier.
//
//   Quality level 0 draws no shadows; 1 and 2 draw them (the renderer's Low,
//   Medium and High). The target frame rate is recorded and stored; the engine
//   holds every tier at its own 60 frames a second.
#include <functional>

#include "game/services/hardware_level.h"

namespace engine {
class Application;
}

class QualitySettings {
 public:
  static constexpr const char* kQualityKey = "QualtyLevel";
  static constexpr const char* kFrameRateKey = "SettingFPS";
  static constexpr int kMinFrameRate = 30;

  explicit QualitySettings(engine::Application& app) : app_(app) {}
  static QualitySettings& Of(engine::Application& app);

  int GetQualityLevel() const { return qualityLevel_; }
  // Sets the renderer's level; levels outside 0 to 2 are kept as they are given
  // and leave the renderer at its highest.
  void SetQualityLevel(int level);
  int TargetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  // Start-up's step: without a stored tier, level 2 is stored and applied at
  // once and the benchmark runs; its result stores and applies the tier and its
  // frame rate, then `firstRunDone` runs (the switch to the login scene) and the
  // device-information event goes out. With a stored tier, the stored frame rate
  // and tier apply, and `refreshOverlay` measures again for the overlay only.
  void ApplyAtStartup(bool refreshOverlay, std::function<void()> firstRunDone);
  // What the benchmark's result does on the first run.
  void ApplyMeasuredTier(QualityLevel tier);
  // Stores and applies a level and its tier's frame rate (at least kMinFrameRate), as
  // the benchmark's result or the player's choice in the settings.
  void ApplyLevel(int level);

 private:
  engine::Application& app_;
  int qualityLevel_ = 2;
  int targetFrameRate_ = 60;
  std::function<void()> firstRunDone_;
};
