#pragma once
// The three clocks: scaled game time, real time, and the physics step.
#include <cstdint>

namespace engine {

struct Clock {
  // Settings.
  float timeScale = 1.0f;
  float physicsStep = 1.0f / 60.0f;  // seconds; readable at any time
  float maxFrameTime = 1.0f / 3.0f;  // longer frames are clamped to this
  int maxStepsPerFrame = 8;

  // Readings for the frame in progress.
  double time = 0;          // scaled seconds since start; stands still at time scale 0
  double realTime = 0;      // real seconds since start
  double physicsTime = 0;   // scaled time of the last physics step
  float frameTime = 0;      // scaled seconds of this frame (0 at time scale 0)
  float realFrameTime = 0;  // real seconds of this frame (clamped)
  int64_t frame = 0;
  bool inPhysicsStep = false;

  // What a timer should add: the physics step inside a physics step, else the frame time.
  float DeltaTime() const { return inPhysicsStep ? physicsStep : frameTime; }
};

}  // namespace engine
