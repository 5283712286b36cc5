#pragma once
// Small things the level's rooms and triggers do to the objects they name: test
// which layer a collider is on, switch a list of objects, and fire an animator
// trigger afresh. Missing entries are skipped.
#include <string_view>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/base/ref.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace LevelObjects {

inline bool OnLayer(const engine::Collider& other, std::string_view layer) {
  const engine::GameObject& object = other.gameObject();
  return object.layer() == object.world().layers().IndexOf(layer);
}

inline void SetActive(const std::vector<engine::Ref<engine::GameObject>>& objects, bool active) {
  for (const auto& object : objects)
    if (object) object->SetActive(active);
}

// Resets and then sets `trigger`, so a latched earlier one does not fire twice.
inline void Refire(engine::Animator* animator, std::string_view trigger) {
  if (!animator || trigger.empty()) return;
  animator->ResetTrigger(trigger);
  animator->SetTrigger(trigger);
}

}  // namespace LevelObjects
