#pragma once
// What the audio tests listen with.
#include <cmath>
#include <vector>

namespace engine::audio {

// The frequency in [lo, hi] (1 Hz steps) with the most energy, by a plain DFT.
inline double PeakFrequency(const std::vector<float>& s, int rate, int lo, int hi) {
  double best = 0, bestPower = -1;
  for (int f = lo; f <= hi; ++f) {
    double re = 0, im = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      const double a = 2 * M_PI * f * static_cast<double>(i) / rate;
      re += s[i] * std::cos(a);
      im += s[i] * std::sin(a);
    }
    if (re * re + im * im > bestPower) {
      bestPower = re * re + im * im;
      best = f;
    }
  }
  return best;
}

}  // namespace engine::audio
