#pragma once
// Real time, untouched by the game's time scale or the stepped clock.
#include <chrono>

namespace engine {

class RealClock {
 public:
  RealClock() : start_(std::chrono::steady_clock::now()) {}
  // Seconds since the clock was made.
  double Seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

 private:
  std::chrono::steady_clock::time_point start_;
};

}  // namespace engine
