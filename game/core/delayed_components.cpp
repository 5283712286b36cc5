/*
 * Components that act once a delay has passed: one gives its own object back to a pool or destroys
 * it, the others switch a referenced object on or off. DelayedRecovery adds up frame time itself,
 * while the other two leave a callback with GameTimerManager, registered under their own pointer.
 */
#include "game/core/delayed_components.h"

#include "engine/scene/world.h"
#include "game/core/game_pool.h"
#include "game/core/game_timer_manager.h"

ENGINE_REGISTER_COMPONENT(DelayedRecovery, "DelayedRecovery");
ENGINE_REGISTER_COMPONENT(WorldlingDelayEnable, "WorldlingDelayEnable");
ENGINE_REGISTER_COMPONENT(WorldlingDelayDisable, "WorldlingDelayDisable");

void DelayedRecovery::Describe(engine::Fields<DelayedRecovery>& f) {
  f.Base<engine::Component>();
  f.Add("RecoveryTime", &DelayedRecovery::RecoveryTime);
  f.Add("ObjectType", &DelayedRecovery::ObjectType);
  f.Add("MouldName", &DelayedRecovery::MouldName);
  f.Add("IsForceDestroy", &DelayedRecovery::IsForceDestroy);
}

void DelayedRecovery::OnFrame() {
  if (bRecycled) return;
  updateTime += world().clock().frameTime;
  // A RecoveryTime of 0 recovers the object on its first frame here.
  if (updateTime < RecoveryTime) return;
  if (IsForceDestroy) {
    world().Destroy(this);
    return;
  }
  // Set before the hand-over, so code run by the pool or the message already sees the object as
  // recycled, and later frames do not return it again.
  bRecycled = true;
  switch (ObjectType) {
    case RecoveryObjectType::Effect:
      GameEffectPool::I().ReturnEffectObjectToPool(MouldName, &gameObject(), GameEffectType::GameEffectType_Normal);
      break;
    case RecoveryObjectType::Worldling: GamePool::I().ReturnObjectToPool(MouldName, &gameObject()); break;
    case RecoveryObjectType::HurtNum:
      // The hit-number text parks itself: its pool's position is the battle HUD's.
      gameObject().SendMessage("OnHurtNumRecovered");
      break;
    case RecoveryObjectType::PlayerHurtNum:
      GameEffectPool::I().ReturnEffectObjectToPool(MouldName, &gameObject(),
                                                   GameEffectType::GameeffectType_PlayerHurtNum);
      break;
  }
}

void WorldlingDelayEnable::Describe(engine::Fields<WorldlingDelayEnable>& f) {
  f.Base<engine::Component>();
  f.Add("DelayTime", &WorldlingDelayEnable::DelayTime);
  f.Add("EnableObject", &WorldlingDelayEnable::EnableObject);
}

void WorldlingDelayEnable::OnStart() {
  if (!EnableObject) return;
  EnableObject->SetActive(false);
  GameTimerManager::I().AddTimer(this, DelayTime, [this] {
    // The reference is resolved again when the timer fires, as the target may be gone by then.
    if (engine::GameObject* target = EnableObject.Get()) target->SetActive(true);
  });
}

void WorldlingDelayDisable::Describe(engine::Fields<WorldlingDelayDisable>& f) {
  f.Base<engine::Component>();
  f.Add("DelayTime", &WorldlingDelayDisable::DelayTime);
  f.Add("DisableObject", &WorldlingDelayDisable::DisableObject);
}

void WorldlingDelayDisable::OnEnable() {
  GameTimerManager& timers = GameTimerManager::I();
  // Enabling again restarts the delay: with a DelayTime of 3, enabling at 0 and again at 2 seconds
  // switches the target off at 5, not at 3. Removal comes before the null test, so an old timer is
  // dropped even when no target is set.
  timers.RemoveAllTimer(this);
  if (!DisableObject) return;
  timers.AddTimer(this, DelayTime, [this] {
    if (engine::GameObject* target = DisableObject.Get()) target->SetActive(false);
  });
}
