#pragma once
// The service behind virtual cameras, directors, impulses and target groups: one per
// Application. In the camera phase, after the late steps, it moves the target
// groups, then the virtual cameras (with the shake their listeners hear), then each
// director's CameraView, all on real time.
#include <vector>

#include "engine/base/math.h"

namespace engine {

class Application;
class CameraDirector;
class ImpulseSource;
class TargetGroup;
class VirtualCamera;
class World;

class Cameras {
 public:
  explicit Cameras(Application& app);
  ~Cameras();
  Cameras(const Cameras&) = delete;
  Cameras& operator=(const Cameras&) = delete;

  // An impulse from `origin`, heard within `radius`, fading over `duration`.
  void AddImpulse(Vec3 origin, Vec3 velocity, float duration, float radius, float frequency);
  // The shake heard at a point now: the sum of every impulse within reach.
  Vec3 ShakeAt(Vec3 point) const;
  size_t ImpulseCount() const { return impulses_.size(); }

  // The live virtual camera a director would show: highest priority, ties to the last enabled.
  VirtualCamera* Best() const;

 private:
  friend class VirtualCamera;
  friend class CameraDirector;
  friend class TargetGroup;
  void Update();

  struct Impulse {
    Vec3 origin;
    Vec3 velocity;
    float duration;
    float radius;
    float frequency;
    double start;  // real time
  };

  World& world_;
  std::vector<VirtualCamera*> cameras_;
  std::vector<CameraDirector*> directors_;
  std::vector<TargetGroup*> groups_;
  std::vector<Impulse> impulses_;
  uint64_t enableCounter_ = 0;
};

}  // namespace engine
