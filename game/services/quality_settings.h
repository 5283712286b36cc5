#pragma once
// The engine's quality level and target frame rate as the game applies them,
// and start-up's use of the device tier.
//
//   Quality level 0 draws no shadows; 1 and 2 draw them (the renderer's Low,
//   Medium and High). The target frame rate is recorded and stored; the engine
//   holds every tier at its own 60 frames a second.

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

  // Stores and applies a level and its tier's frame rate (at least kMinFrameRate),
  // as the player's choice in the settings. (The start-up's own steps are the
  // start-up component's, through its seams.)
  void ApplyLevel(int level);

 private:
  engine::Application& app_;
  int qualityLevel_ = 2;
  int targetFrameRate_ = 60;
};
