#pragma once
// Virtual cameras: each says where a camera would like to be; the director on the
// drawing camera picks the live one of highest priority and blends to it.
//
//   object BattleCamera
//     component VirtualCamera
//       priority 10
//       follow /TargetGroup         # moves with it, kept at followOffset (world axes)
//       followOffset 0 7.5 -10.5
//       followDamping 0.3           # seconds; 0 sticks
//       lookAt /TargetGroup         # turns to face it
//       lookAtOffset 0 0 3.5        # ...or a point this far from it (world axes)
//       fieldOfView 38
//     component ImpulseListener     # shakes with impulses nearby
//   object Cameras
//     tag MainCamera
//     component CameraView
//     component CameraDirector
//       blendTime 0.6
//
// Cameras run on real time, so they follow, blend and shake while the game is
// paused at time scale 0. A target that dies leaves the camera where it was.
#include <cstdint>

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace engine {

class Cameras;
class CameraView;

// Where a camera is and how wide it sees.
struct CameraPose {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  float fieldOfView = 60;
};
// The pose `t` of the way from `a` to `b` (t clamped to 0..1).
CameraPose Blend(const CameraPose& a, const CameraPose& b, float t);

class VirtualCamera : public Component {
 public:
  static void Describe(Fields<VirtualCamera>& f);

  int priority = 10;  // the highest live one is shown; a tie goes to the last enabled
  Ref<Transform> follow;
  Vec3 followOffset{0, 5, -8};  // from the follow target, in world axes
  float followDamping = 0;      // seconds to close most of the gap; 0 sticks
  Ref<Transform> lookAt;
  Vec3 lookAtOffset{0};     // aims this far from the lookAt target, in world axes
  float lookAtDamping = 0;  // seconds, as followDamping
  float fieldOfView = 60;

  // The pose it asks for this frame, its impulse shake included. Its transform holds
  // the same pose without the shake.
  const CameraPose& pose() const { return pose_; }
  // Moves it to its targets at once, with no damping (the next update does this too
  // after the camera was switched on).
  void SnapToTargets();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Cameras;
  void Update(float realSeconds, Vec3 shake);

  CameraPose pose_;
  uint64_t enabledOrder_ = 0;
  bool snap_ = true;
};

// Drives the CameraView on its object from the virtual cameras.
class CameraDirector : public Component {
 public:
  static void Describe(Fields<CameraDirector>& f);

  float blendTime = 0.5f;  // seconds of real time; 0 cuts

  // The virtual camera shown now (blended towards while blending); null when none is live.
  VirtualCamera* activeCamera() const { return active_.Get(); }
  bool isBlending() const { return blendLeft_ > 0; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Cameras;
  void Update(float realSeconds, VirtualCamera* best);

  Ref<VirtualCamera> active_;
  CameraPose from_;  // the director's pose when the blend began
  CameraPose shown_;
  float blendLeft_ = 0;
  bool started_ = false;  // has shown a camera since it was switched on
};

}  // namespace engine
