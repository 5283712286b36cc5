#pragma once
// Vibration. A waveform is a list of timings in milliseconds, each with an
// amplitude from 0 (still) to 255 (strongest), played once from the start.
// The pad service plays it on an attached game pad's rumble motors; with no
// pad that can rumble, nothing happens and nothing fails.
#include <cstdint>
#include <span>
#include <vector>

struct _SDL_GameController;

namespace engine {

class Haptics {
 public:
  virtual ~Haptics() = default;
  // Whether a device that can vibrate is attached now.
  virtual bool HasHaptics() = 0;
  // Replaces whatever plays. Only as many entries as both lists have are played;
  // negative timings count as 0 and amplitudes are clamped to 0..255.
  virtual void Play(std::span<const int64_t> timings_ms, std::span<const int> amplitudes) = 0;
  virtual void Cancel() = 0;
  // Once a frame, with the real (unscaled) seconds since the last call.
  virtual void Update(double real_seconds) = 0;
};

// Make it after SDL starts and drop it before SDL quits. A pad plugged in is
// seen once the platform has pumped SDL's events.
class PadHaptics final : public Haptics {
 public:
  PadHaptics();
  ~PadHaptics() override;
  PadHaptics(const PadHaptics&) = delete;
  PadHaptics& operator=(const PadHaptics&) = delete;

  bool HasHaptics() override { return FindPad() != nullptr; }
  void Play(std::span<const int64_t> timings_ms, std::span<const int> amplitudes) override;
  void Cancel() override;
  void Update(double real_seconds) override;

  bool Playing() const { return !segments_.empty(); }

 private:
  struct Segment {
    double end_ms = 0;  // from the waveform's start
    uint16_t strength = 0;
  };
  _SDL_GameController* FindPad();
  void StartSegment(size_t index);
  void Rumble(uint16_t strength, double duration_ms);

  bool sdl_ready_ = false;
  _SDL_GameController* pad_ = nullptr;
  int joysticks_seen_ = -1;
  std::vector<Segment> segments_;
  size_t current_ = 0;
  double elapsed_ms_ = 0;
};

}  // namespace engine
