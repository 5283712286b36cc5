#pragma once
// The synthesiser: turns a sound description (the indented text format, see
// docs/assets.md) into a mono PCM clip. Effects are layered voices; music is
// instruments playing tracker-like note patterns at a tempo. Rendering is a
// pure function of the text: noise is seeded from the description itself, so
// the same file always gives the same samples.
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::audio {

// Every description renders at this rate; the mixer resamples to the device.
inline constexpr int kSynthRate = 44100;
// Rendered clips are scaled down, never up, to stay under this peak (-1 dBFS).
inline constexpr float kSynthPeakCeiling = 0.89f;

struct SynthClip {
  std::vector<float> samples;  // mono, in [-kSynthPeakCeiling, kSynthPeakCeiling]
  int rate = kSynthRate;
  // Rendered as a seamless loop: tails past the end were folded onto the start.
  bool seamless = false;
};

// Renders `text`. `file` is only used to name errors. False on a malformed
// description, with "FILE:LINE: FIELD: why" in `error`; `out` is then untouched.
bool RenderSound(std::string_view file, std::string_view text, SynthClip& out, std::string* error = nullptr);

// Writes samples in [-1, 1] (interleaved when there are two channels) as a
// 16-bit PCM wave file, which any player opens; louder samples are clipped.
// False when the file cannot be written.
bool WriteWave(const std::filesystem::path& file, std::span<const float> samples, int channels, int rate);

// A note name such as "A4", "C#3" or "Eb5" as a frequency in Hz (A4 = 440).
// False when it is not a note.
bool NoteFrequency(std::string_view note, double& hz);

}  // namespace engine::audio
