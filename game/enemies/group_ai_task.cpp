/*
 * Binds a squad task to the enemy on its own object.
 */
#include "game/enemies/group_ai_task.h"

#include "engine/scene/game_object.h"
#include "game/enemies/enemy_controller.h"

namespace GroupAI {

void GroupAI_Task::Describe(engine::Fields<GroupAI_Task>& f) { f.Base<engine::Component>(); }

void GroupAI_Task::OnCreate() {
  // Set first, so that an OnAwake override can already read Self.
  Self = gameObject().GetComponent<EnemyController>();
  OnAwake();
}

}  // namespace GroupAI
