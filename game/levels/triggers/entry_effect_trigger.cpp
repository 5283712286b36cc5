// The timed entry sequence of a level.
#include "game/levels/triggers/entry_effect_trigger.h"

#include "engine/animation/animator.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/combat/buffs/buff_controller.h"
#include "game/core/blog.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/levels/level_links.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/vehicle/robot_info.h"
#include "game/player/vehicle/vehicle_controller.h"

ENGINE_REGISTER_COMPONENT(PlayerEnterSceneEffectTrigger, "PlayerEnterSceneEffectTrigger");

namespace {
void EnableInput(bool enable) {
  if (engine::Component* input = SceneMgr::I()._InputController.Get()) input->SetEnabled(enable);
}

// A vehicle fresh from its loadout walks ahead until the stick is released, and
// the released stick is what stops it: with the input off since before the vehicle
// was built, nothing has. Stop it here, as switching the input off would have (a
// running sprint goes on), so that it stands where it arrived for the entrance.
void HoldVehicle() {
  NewCarController* car = LevelLinks::Car();
  if (car && car->vp && !car->vp->IsSprint()) car->CarStop(false);
}

// The vehicle's health bar and the robot's weapon-range marks.
void ShowPlayerBars(bool show) {
  NewCarController* car = LevelLinks::Car();
  if (!car) return;
  car->SetHpBarVisible(show);
  if (car->vp && car->vp->robotInfo) car->vp->robotInfo->SetWeaponRangeVisible(show);
}
}  // namespace

void PlayerEnterSceneEffectTrigger::Describe(engine::Fields<PlayerEnterSceneEffectTrigger>& f) {
  f.Add("EffectInfos", &PlayerEnterSceneEffectTrigger::EffectInfos);
  f.Add("duration", &PlayerEnterSceneEffectTrigger::duration);
}

void PlayerEnterSceneEffectTrigger::OnStart() {
  SceneBase* mode = SceneMgr::I().CurrentScene();
  if (!mode || !mode->IsBattleScene()) {
    world().Destroy(&gameObject());
    return;
  }
  updateTime = 0;
  EnableInput(false);
  SceneMgr::I().LoadEndEvent.Add(this, &PlayerEnterSceneEffectTrigger::_LoadEndEvent);
}

void PlayerEnterSceneEffectTrigger::OnDestroy() {
  if (SceneMgr::HasInstance()) SceneMgr::I().LoadEndEvent.Remove(this, &PlayerEnterSceneEffectTrigger::_LoadEndEvent);
}

void PlayerEnterSceneEffectTrigger::_LoadEndEvent() {
  EnableInput(false);
  HoldVehicle();
  ShowPlayerBars(false);
  IsLoadEnd = true;
}

void PlayerEnterSceneEffectTrigger::OnPhysicsStep() {
  if (!IsLoadEnd) return;
  updateTime += world().clock().physicsStep;
  if (updateTime >= duration)
    OnEffectEnd();
  else
    UpdateEffects();
}

void PlayerEnterSceneEffectTrigger::UpdateEffects() {
  NewCarController* car = LevelLinks::Car();
  for (EnterSceneEffectInfo& info : EffectInfos) {
    if (info.type == EnterSceneEffectType::None || info.IsActive() || info.EnterTime > updateTime) continue;
    switch (info.type) {
      case EnterSceneEffectType::PlayerAnimation:
        BLog::LogError("播放动画:{}", info.stringvalue);
        if (car && !info.stringvalue.empty()) car->PlayAnimationTrigger(info.stringvalue);
        break;
      case EnterSceneEffectType::CameraAnimation:
        if (engine::Animator* camera = LevelLinks::CameraAnimator(); camera && !info.stringvalue.empty()) {
          camera->ResetTrigger(info.stringvalue);
          camera->SetTrigger(info.stringvalue);
        }
        break;
      case EnterSceneEffectType::PlayerEffect: {
        if (info.stringvalue.empty()) break;
        const auto parts = ScriptlingExtents::Split(info.stringvalue, ',');
        if (parts.size() == 2 && car && car->buffCtr) car->buffCtr->AddEffect(parts[1], parts[0], info.floatvalue > 0);
        break;
      }
      case EnterSceneEffectType::TimeScale: SceneMgr::I().SetTimeScale(info.floatvalue); break;
      default: break;
    }
    info.SetIsActive(true);
  }
}

void PlayerEnterSceneEffectTrigger::OnEffectEnd() {
  EnableInput(true);
  ShowPlayerBars(true);
  SceneMgr::I().SetTimeScale(1);
  world().Destroy(&gameObject());
}
