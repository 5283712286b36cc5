#pragma once
// Impulses: a shake from a place in the world, of a given strength, that fades over
// its duration and with distance. Listeners on virtual cameras within the radius
// hear it; they add up every impulse they hear.
//
//   component ImpulseSource
//     velocity 0 -0.4 0     # the default impulse: its direction and strength (metres)
//     duration 0.35
//     radius 40             # heard at full strength at the source, fading to nothing here
//
// Impulses run on real time, as cameras do.
#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace engine {

class ImpulseSource : public Component {
 public:
  static void Describe(Fields<ImpulseSource>& f);

  Vec3 velocity{0, -0.3f, 0};
  float duration = 0.3f;  // seconds
  float radius = 50;      // metres
  float frequency = 18;   // shakes a second

  // The source's default impulse, from where it is now.
  void Generate() { GenerateWithVelocity(velocity); }
  // The default direction at another strength: `force` times the default velocity.
  void GenerateWithForce(float force) { GenerateWithVelocity(velocity * force); }
  void GenerateWithVelocity(Vec3 impulse);
};

class ImpulseListener : public Component {
 public:
  static void Describe(Fields<ImpulseListener>& f);
  float gain = 1;
};

}  // namespace engine
