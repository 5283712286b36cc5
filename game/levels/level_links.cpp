/*
 * Gives level code one set of plain functions for reaching the player's vehicle, loadout, skills,
 * camera and HUD. Each call looks its target up again through the scene manager, the seams or a
 * singleton and keeps nothing, so a vehicle replaced between calls does no harm. Where a target or
 * a seam's callback can be absent, the call does nothing or returns null.
 */
#include "game/levels/level_links.h"

#include "engine/animation/animator.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "game/combat/base_controller.h"
#include "game/combat/buffs/buff_controller.h"
#include "game/core/scene_mgr.h"
#include "game/core/scene_seams.h"
#include "game/menus/items/item_manager.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/vehicle/player_skill_seams.h"
#include "game/player/vehicle/robot_info.h"
#include "game/player/vehicle/vehicle_controller.h"
#include "game/skills/active/player_skill_mgr.h"
#include "game/skills/scripted/skill_system.h"

namespace LevelLinks {

namespace {
// Null when there is no car or the car has no controller; the movement, steering and robot
// functions below all rest on this check.
VehicleController* Vehicle() {
  NewCarController* car = Car();
  return car ? car->vp.Get() : nullptr;
}
}  // namespace

MainPlayerLogic* Loadout() { return SceneMgr::I().MainPlayer(); }

// The cast also gives null when the main unit is of another type than NewCarController.
NewCarController* Car() { return dynamic_cast<NewCarController*>(CombatSeamsOf().MainPlayerUnit.Get()); }

// Comes from its own seam and not from Car(), so one of the two can be null while the other is
// not.
engine::GameObject* CarObject() {
  auto& car = SceneSeams::Of().CarObject;
  return car ? car() : nullptr;
}

void LockPlayer(bool lockOperate, bool lockMove) {
  if (NewCarController* car = Car()) car->SetLockOpreate(lockOperate, lockMove);
}

// The two halves are checked apart: the weapons still pause when there is no car.
void PausePlayer(bool paush) {
  if (NewCarController* car = Car()) car->IsPaush = paush;
  if (MainPlayerLogic* loadout = Loadout()) loadout->PaushWeapon(paush);
}

void SetPlayerHitBox(bool enable) {
  if (NewCarController* car = Car()) car->EnableHitBox(enable);
}

void EnableCarMovement(bool enable) {
  if (VehicleController* vehicle = Vehicle()) vehicle->SetEnabled(enable);
}

// Switches the vehicle's character collider, apart from the hit box that SetPlayerHitBox switches
// on the car.
void EnablePlayerCollider(bool enable) {
  if (VehicleController* vehicle = Vehicle())
    if (vehicle->character) vehicle->character->SetEnabled(enable);
}

void SteerPlayer(engine::Vec3 direction) {
  if (VehicleController* vehicle = Vehicle()) vehicle->SetTargetSteer(direction);
}

void ClearPlayerBuffs() {
  if (NewCarController* car = Car())
    if (car->buffCtr) car->buffCtr->ClearAllBuff();
}

void ClearBattlePicks() {
  MainPlayerLogic* player = Loadout();
  if (!player) return;
  player->ClearPassiveSkill();
  player->ClearWeaponAccessories();
}

void SpendExtraRevive() {
  if (MainPlayerLogic* player = Loadout())
    player->ReducePassiveSkillCount(ePassiveSkillType::ePassiveSkillType_AddRebirthCount);
}

void HoldRobotWeapons(bool hold) {
  VehicleController* vehicle = Vehicle();
  if (!vehicle) return;
  // Done before the robot is looked up, so the rotation is reset even on a vehicle without one.
  if (hold) vehicle->ResetRotation();
  RobotInfo* robot = vehicle->robotInfo.Get();
  if (!robot) return;
  // Locked last on the way in and unlocked first on the way out: the lock holds the pose.
  if (!hold) robot->LockWeaponChange(false);
  robot->WeaponChangePos(hold);
  if (hold) robot->LockWeaponChange(true);
}

void PlayRobotState(const std::string& state, int layer) {
  if (VehicleController* vehicle = Vehicle())
    if (engine::Animator* animator = vehicle->RobotAnimator()) animator->Play(state, layer);
}

void AbortSprint() {
  if (auto& abort = PlayerSkillSeams::Of().AbortDC) abort(0);
}

void AbortGuideAndAttach() {
  PlayerSkillMgr& skills = PlayerSkillMgr::I();
  skills.AbortGuide();
  skills.AbortAC();
}

void LeaveSkills() {
  if (auto& leave = PlayerSkillSeams::Of().LeaveBattle) leave();
}

void ShowBattleUI(bool show) {
  if (engine::Component* hud = SceneMgr::I().BattleUIComponent()) hud->gameObject().SetActive(show);
}

// Finds an animator only on the main camera's own object; callers must be ready for null.
engine::Animator* CameraAnimator() {
  engine::Component* camera = SceneMgr::I().MainCam.Get();
  return camera ? camera->gameObject().GetComponent<engine::Animator>() : nullptr;
}

void RemoveTempItems() { ItemManager::I().RemoveTempItem(); }

void InitScriptedSkills() {
  if (auto& skills = SceneSeams::Of().InitSkills) skills();
}

void ResetScriptedSkills() {
  // With no skill system yet there is nothing to reset, so none is asked for.
  if (Skill::SkillSystem::HasInstance()) Skill::SkillSystem::I().Reset();
}

void CountDailyTask(DailyTask task) {
  if (auto& count = SceneSeams::Of().AddTaskCompleteCount) count(static_cast<int>(task), 1);
}

}  // namespace LevelLinks
