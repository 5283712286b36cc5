#pragma once
// Restarting an effect's particles: every particle system of the object and its
// active children is stopped and played again from its start, each first given
// `scale` as its local scale when one is given.
#include "engine/base/math.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace Common {
void RestartParticles(engine::GameObject& effect, const engine::Vec3* scale = nullptr);
}  // namespace Common
