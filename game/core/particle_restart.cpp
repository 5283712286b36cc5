/*
 * Gathers the particle systems under one object into a scratch list, then rescales and restarts
 * them one by one; a null scale leaves their sizes alone.
 */
#include "game/core/particle_restart.h"

#include "engine/base/scratch.h"
#include "engine/effects/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace Common {

void RestartParticles(engine::GameObject& effect, const engine::Vec3* scale) {
  engine::Scratch<engine::ParticleSystem*> systems;
  effect.GetComponentsInChildren(*systems);
  for (engine::ParticleSystem* system : *systems) {
    if (scale) system->transform().SetLocalScale(*scale);
    system->Stop();
    system->Play();
  }
}

}  // namespace Common
