// Every sound the game ships renders, stays under full scale and is its own.
// With TORVANE_SOUND_DUMP set to a folder, each is also written there as a WAV
// file to listen to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/audio/synth.h"

namespace engine::audio {
namespace {

// TORVANE_ASSETS when it is set, else the nearest assets/ folder above the working one.
std::filesystem::path SoundsFolder() {
  if (const char* assets = std::getenv("TORVANE_ASSETS")) return std::filesystem::path(assets) / "sounds";
  for (std::filesystem::path dir = std::filesystem::current_path(); !dir.empty(); dir = dir.parent_path()) {
    if (std::filesystem::is_directory(dir / "assets" / "sounds")) return dir / "assets" / "sounds";
    if (dir == dir.parent_path()) break;
  }
  return "assets/sounds";
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Loudness in 16 bands of time: a coarse shape that tells two sounds apart.
std::vector<double> Shape(const std::vector<float>& samples) {
  std::vector<double> bands(16, 0.0);
  if (samples.empty()) return bands;
  for (size_t i = 0; i < samples.size(); ++i) bands[i * 16 / samples.size()] += samples[i] * samples[i];
  for (double& b : bands) b = std::sqrt(b / (static_cast<double>(samples.size()) / 16));
  return bands;
}

TEST(Sounds, EveryShippedSoundRendersUnderFullScaleAndIsDistinct) {
  const char* dump = std::getenv("TORVANE_SOUND_DUMP");
  std::map<std::string, SynthClip> rendered;
  for (const auto& entry : std::filesystem::directory_iterator(SoundsFolder())) {
    if (entry.path().extension() != ".sound") continue;
    SynthClip clip;
    std::string error;
    ASSERT_TRUE(RenderSound(entry.path().string(), ReadFile(entry.path()), clip, &error)) << error;
    float peak = 0;
    double energy = 0;
    for (const float s : clip.samples) {
      peak = std::max(peak, std::abs(s));
      energy += s * s;
    }
    const std::string name = entry.path().stem().string();
    EXPECT_LE(peak, kSynthPeakCeiling + 1e-6f) << name;
    EXPECT_GT(std::sqrt(energy / std::max<size_t>(clip.samples.size(), 1)), 0.01) << name << " is nearly silent";
    if (dump) WriteWave(std::filesystem::path(dump) / (name + ".wav"), clip.samples, 1, clip.rate);
    rendered.emplace(name, std::move(clip));
  }
  // The game needs at least these, each sounding unlike the others.
  for (const char* name :
       {"battle", "menu", "machine_gun", "cannon", "laser", "hit", "explosion", "coin", "transform", "click"})
    EXPECT_TRUE(rendered.count(name)) << name;
  for (auto a = rendered.begin(); a != rendered.end(); ++a) {
    for (auto b = std::next(a); b != rendered.end(); ++b) {
      const double lengthRatio = static_cast<double>(std::max(a->second.samples.size(), b->second.samples.size())) /
                                 std::max<size_t>(std::min(a->second.samples.size(), b->second.samples.size()), 1);
      const auto sa = Shape(a->second.samples), sb = Shape(b->second.samples);
      double difference = 0;
      for (size_t i = 0; i < sa.size(); ++i) difference += std::abs(sa[i] - sb[i]);
      EXPECT_TRUE(lengthRatio > 1.2 || difference > 0.05) << a->first << " and " << b->first << " sound alike";
    }
  }
}

}  // namespace
}  // namespace engine::audio
