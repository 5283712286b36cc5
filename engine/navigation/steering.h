#pragma once
// What movement tasks need of a navigation agent; the agent component implements it.
#include "engine/base/math.h"

namespace engine {

// What movement tasks need of a navigation agent.
class NavigationSteering {
 public:
  virtual ~NavigationSteering() = default;
  // The agent's object is active and its component enabled.
  virtual bool IsSteeringEnabled() const = 0;
  virtual bool IsOnMesh() const = 0;
  virtual void SetSpeed(float metresPerSecond) = 0;
  virtual void SetAngularSpeed(float degreesPerSecond) = 0;
  // Whether the agent turns its object (facing and up axis) as it walks.
  virtual bool UpdatesRotation() const = 0;
  virtual void SetUpdatesRotation(bool update) = 0;
  virtual Vec3 Destination() const = 0;
  virtual bool SetDestination(Vec3 point) = 0;
  virtual bool IsStopped() const = 0;
  virtual void SetStopped(bool stopped) = 0;
  virtual bool HasPath() const = 0;
  // Along the path to its end; 0 without a path.
  virtual float RemainingDistance() const = 0;
};

}  // namespace engine
