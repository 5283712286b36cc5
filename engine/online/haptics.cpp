/*
 * Plays a waveform on a pad by turning it into segments with running end times, which Update walks
 * as real time passes. Play, Update and Cancel all reach the motors through Rumble, which looks
 * for a pad on each call, so one plugged in midway is used from the next segment on.
 */
#include "engine/online/haptics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

namespace engine {
namespace {

constexpr int kMaxAmplitude = 255;
constexpr double kMaxRumbleMs = 0xFFFF;  // the longest single rumble the pad API takes
constexpr size_t kNoSegment = static_cast<size_t>(-1);

}  // namespace

PadHaptics::PadHaptics() {
  sdl_ready_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!sdl_ready_) LogWarning("No game pad support, so no vibration: {}", SDL_GetError());
}

PadHaptics::~PadHaptics() {
  Cancel();
  if (pad_) SDL_GameControllerClose(pad_);
  if (sdl_ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Keeps the pad it found while that stays attached; looks again when the set
// of joysticks changes.
_SDL_GameController* PadHaptics::FindPad() {
  if (!sdl_ready_) return nullptr;
  if (pad_ && !SDL_GameControllerGetAttached(pad_)) {
    SDL_GameControllerClose(pad_);
    pad_ = nullptr;
    // Forces a new scan even if the joystick count equals the last one seen.
    joysticks_seen_ = -1;
  }
  int joysticks = SDL_NumJoysticks();
  // With no pad held and the same count as at the last scan, this returns null without opening
  // devices again.
  if (pad_ || joysticks == joysticks_seen_) return pad_;
  joysticks_seen_ = joysticks;
  for (int i = 0; i < joysticks; ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* pad = SDL_GameControllerOpen(i);
    if (!pad) continue;
    if (SDL_GameControllerHasRumble(pad)) {
      pad_ = pad;
      return pad_;
    }
    SDL_GameControllerClose(pad);
  }
  return nullptr;
}

void PadHaptics::Play(std::span<const int64_t> timings_ms, std::span<const int> amplitudes) {
  Cancel();
  size_t count = std::min(timings_ms.size(), amplitudes.size());
  double end_ms = 0;
  for (size_t i = 0; i < count; ++i) {
    end_ms += double(std::max<int64_t>(timings_ms[i], 0));
    int amplitude = std::clamp(amplitudes[i], 0, kMaxAmplitude);
    // Timings {100, 50} with amplitudes {0, 255} give ends 100 and 150 and strengths 0 and 65535.
    segments_.push_back({end_ms, static_cast<uint16_t>(amplitude * 0xFFFF / kMaxAmplitude)});
  }
  if (segments_.empty()) return;
  elapsed_ms_ = 0;
  // Matches no index, so Update(0) starts the first segment at once.
  current_ = kNoSegment;
  Update(0);
}

void PadHaptics::Cancel() {
  if (segments_.empty()) return;
  segments_.clear();
  Rumble(0, 0);
}

void PadHaptics::Update(double real_seconds) {
  if (segments_.empty()) return;
  elapsed_ms_ += std::max(real_seconds, 0.0) * 1000.0;
  // Zero-length segments, and those a long frame has passed, are skipped here.
  size_t now = 0;
  while (now < segments_.size() && segments_[now].end_ms <= elapsed_ms_) ++now;
  if (now == segments_.size()) {
    segments_.clear();
    Rumble(0, 0);
    return;
  }
  if (now == current_) return;
  current_ = now;
  StartSegment(now);
}

void PadHaptics::StartSegment(size_t index) {
  const Segment& segment = segments_[index];
  // Passes the time left, not the full length: entering a segment that ends at 150 when 110 ms
  // have elapsed asks for 40 ms.
  Rumble(segment.strength, segment.end_ms - elapsed_ms_);
}

void PadHaptics::Rumble(uint16_t strength, double duration_ms) {
  SDL_GameController* pad = FindPad();
  if (!pad) return;
  // Rounds up so that a fraction of a millisecond does not become 0, and clamps before the cast to
  // stay in range.
  auto duration = static_cast<Uint32>(std::clamp(std::ceil(duration_ms), 0.0, kMaxRumbleMs));
  SDL_GameControllerRumble(pad, strength, strength, duration);
}

}  // namespace engine
