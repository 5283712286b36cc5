// What the game's own mixer plays, listened to as the battle runs: the mix is
// tapped in memory (the run mixes into memory instead of a device), so a
// recording is the same on any machine, with or without a sound card.
//
//   record-audio start             # keeps the mix from now on
//   record-audio stop battle.wav   # ends it and writes it into the shots folder
//   expect-audio-peak-below 0.9    # no sample of that recording reached 0.9 of full scale
//   expect-no-silence-longer 1.5   # never quiet for longer, bar while a window silences the battle
//   expect-sound click             # a clip of that name began, heard, since the last check of it
//   expect-no-sound click          # none did
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/synth.h"
#include "engine/scene/application.h"
#include "game/services/audio_manager.h"
#include "tools/playtest/driver.h"

namespace playtest {

namespace {

Started Fail(std::string why) { return {Progress::Fail(std::move(why)), nullptr}; }

// Windows in which the battle is meant to be quiet: the pause, the picks (both
// also silence every effect) and the results at the end.
constexpr const char* kQuietWindows[] = {
    "PauseWin",      "StrongholdLevelPauseWin", "SkillPickWin",   "WeaponAccPickWin",        "WeaponAccHealthPickWin",
    "BattlePickWin", "FinalScoreWin",           "RandomScoreWin", "SmallLevelFinalScoreWin", "TreeChallengeScoreWin",
};

// Quieter than this (-60 dB of full scale) over a whole block is silence.
constexpr float kSilence = 0.001f;
constexpr double kBlockSeconds = 0.01;

struct Recording {
  bool running = false;
  int rate = 48000;
  std::vector<float> stereo;  // interleaved left, right
  std::vector<bool> excused;  // per block: a quiet window was shown in it
};

struct Listening {
  Recording recording;
  // Clips heard since the last expect-sound of their name, by the clip's path.
  std::map<std::string, int> heard;
};

bool Excused(Driver& driver) {
  if (AudioManager::HasInstance() && AudioManager::I().SoundVolume() <= 0) return true;
  for (const char* window : kQuietWindows) {
    const Target t = driver.Find(window);
    if (t.found && t.visible) return true;
  }
  return false;
}

void Append(Driver& driver, Recording& r, std::span<const float> stereo) {
  const size_t blockFrames = static_cast<size_t>(std::max(1.0, r.rate * kBlockSeconds));
  const bool excused = Excused(driver);
  const size_t before = r.stereo.size() / 2;
  r.stereo.insert(r.stereo.end(), stereo.begin(), stereo.end());
  const size_t after = r.stereo.size() / 2;
  const size_t blocks = (after + blockFrames - 1) / blockFrames;
  if (r.excused.size() < blocks) r.excused.resize(blocks, false);
  if (excused)
    for (size_t b = before / blockFrames; b < blocks; ++b) r.excused[b] = true;
}

float Peak(const Recording& r) {
  float peak = 0;
  for (const float s : r.stereo) peak = std::max(peak, std::abs(s));
  return peak;
}

// The longest run of silent blocks that no quiet window excuses, in seconds,
// and where it began.
std::pair<double, double> LongestSilence(const Recording& r) {
  const size_t blockFrames = static_cast<size_t>(std::max(1.0, r.rate * kBlockSeconds));
  const size_t frames = r.stereo.size() / 2;
  size_t run = 0, longest = 0, longestEnd = 0;
  for (size_t b = 0; b * blockFrames < frames; ++b) {
    float peak = 0;
    const size_t end = std::min(frames, (b + 1) * blockFrames);
    for (size_t i = b * blockFrames * 2; i < end * 2; ++i) peak = std::max(peak, std::abs(r.stereo[i]));
    const bool excused = b < r.excused.size() && r.excused[b];
    run = peak < kSilence && !excused ? run + 1 : 0;
    if (run > longest) {
      longest = run;
      longestEnd = b + 1;
    }
  }
  const double seconds = static_cast<double>(longest * blockFrames) / r.rate;
  const double from = static_cast<double>((longestEnd - longest) * blockFrames) / r.rate;
  return {seconds, from};
}

// "click" or "weapons/arc_zap": the clip's file, without its folders above or its ending.
bool Matches(const std::string& clipPath, const std::string& name) {
  const std::filesystem::path path(clipPath);
  const std::string bare = (path.parent_path() / path.stem()).generic_string();
  return bare == name || bare.ends_with("/" + name);
}

double ParseNumber(const std::string& text, bool* ok) {
  try {
    size_t used = 0;
    const double v = std::stod(text, &used);
    *ok = used == text.size() && std::isfinite(v);
    return v;
  } catch (...) {
    *ok = false;
    return 0;
  }
}

}  // namespace

void AddAudioCommands(Driver& driver) {
  auto listening = std::make_shared<Listening>();
  driver.onStart.push_back([listening](Driver& d) {
    auto& audio = d.runtime().app().Service<engine::audio::AudioSystem>();
    listening->recording.rate = audio.SampleRate();
    audio.WatchStarts([listening](std::string_view clip, float gain) {
      if (gain > 0) ++listening->heard[std::string(clip)];
    });
    audio.SetTap([listening, &d](std::span<const float> stereo) {
      if (listening->recording.running) Append(d, listening->recording, stereo);
    });
  });
  Commands& c = driver.commands();

  c.Add("record-audio", "record-audio start|stop FILE", [&driver, listening](const Line& line) {
    Recording& r = listening->recording;
    if (line.args.size() == 1 && line.args[0] == "start") {
      if (driver.runtime().app().Service<engine::audio::AudioSystem>().output() != engine::audio::AudioOutput::Loopback)
        return Fail("the game's sound is not mixed into memory here, so there is nothing to record");
      r.stereo.clear();
      r.excused.clear();
      r.running = true;
      return Started{};
    }
    if (line.args.size() == 2 && line.args[0] == "stop") {
      if (!r.running) return Fail("no recording is running");
      r.running = false;
      std::filesystem::create_directories(driver.options().shots);
      const auto file = driver.options().shots / line.args[1];
      if (!engine::audio::WriteWave(file, r.stereo, 2, r.rate)) return Fail("cannot write " + file.string());
      fmt::print("recorded {} ({:.1f} s, peak {:.3f})\n", file.string(),
                 static_cast<double>(r.stereo.size() / 2) / r.rate, Peak(r));
      return Started{};
    }
    return Fail("record-audio takes start, or stop and the file to write");
  });

  c.Add("expect-audio-peak-below", "expect-audio-peak-below LEVEL", [listening](const Line& line) {
    bool ok = false;
    const double level = line.args.size() == 1 ? ParseNumber(line.args[0], &ok) : 0;
    if (!ok) return Fail("expect-audio-peak-below takes a level of full scale (1 is full)");
    const Recording& r = listening->recording;
    if (r.stereo.empty()) return Fail("nothing was recorded");
    const float peak = Peak(r);
    if (peak >= level) return Fail(fmt::format("the recording peaks at {:.3f}, not below {}", peak, level));
    return Started{};
  });

  c.Add("expect-no-silence-longer", "expect-no-silence-longer SECONDS", [listening](const Line& line) {
    bool ok = false;
    const double limit = line.args.size() == 1 ? ParseNumber(line.args[0], &ok) : 0;
    if (!ok || limit <= 0) return Fail("expect-no-silence-longer takes seconds");
    const Recording& r = listening->recording;
    if (r.stereo.empty()) return Fail("nothing was recorded");
    const auto [seconds, from] = LongestSilence(r);
    if (seconds > limit) return Fail(fmt::format("the recording is silent for {:.2f} s from {:.2f} s", seconds, from));
    return Started{};
  });

  // Both forget what they found, so the next check of the name hears only newer plays.
  auto heardSince = [listening](const std::string& name) {
    int times = 0;
    for (auto& [clip, count] : listening->heard)
      if (Matches(clip, name)) times += std::exchange(count, 0);
    return times;
  };
  c.Add("expect-sound", "expect-sound NAME", [heardSince](const Line& line) {
    if (line.args.size() != 1) return Fail("expect-sound takes a sound's clip name (\"click\", \"weapons/arc_zap\")");
    if (heardSince(line.args[0]) == 0)
      return Fail("no clip called " + line.args[0] + " was heard since it was last looked for");
    return Started{};
  });
  c.Add("expect-no-sound", "expect-no-sound NAME", [heardSince](const Line& line) {
    if (line.args.size() != 1) return Fail("expect-no-sound takes a sound's clip name");
    if (const int times = heardSince(line.args[0]); times > 0)
      return Fail(fmt::format("a clip called {} was heard {} times since it was last looked for", line.args[0], times));
    return Started{};
  });
}

}  // namespace playtest
