#pragma once
// What the battle modes, segments, triggers and pick-ups do to the player and the
// battle around them. Each does nothing when its target is missing (no vehicle
// built yet, no HUD, no skill bound), so a level runs, and is tested, without them.
#include <cstdint>
#include <string>

#include "engine/base/math.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine
class MainPlayerLogic;
class NewCarController;

namespace LevelLinks {

// --- The player -------------------------------------------------------------------
MainPlayerLogic* Loadout();
NewCarController* Car();
engine::GameObject* CarObject();
// Locks the controls (and the movement); unlocking gives both back.
void LockPlayer(bool lockOperate, bool lockMove);
// Freezes or frees the vehicle and its weapons.
void PausePlayer(bool paush);
void SetPlayerHitBox(bool enable);
// The vehicle's movement component, and its character collider alone.
void EnableCarMovement(bool enable);
void EnablePlayerCollider(bool enable);
// Turns the vehicle toward a world direction.
void SteerPlayer(engine::Vec3 direction);
void ClearPlayerBuffs();
// The battle's passive skills and weapon accessories go.
void ClearBattlePicks();
// One pick of the extra-revive skill is used up.
void SpendExtraRevive();
// Turns the robot to rest and moves its walking weapons to their stand points,
// locked there (true), or back (false).
void HoldRobotWeapons(bool hold);
void PlayRobotState(const std::string& state, int layer);

// --- The player's skills ----------------------------------------------------------------
// Ends a running sprint at once.
void AbortSprint();
// Ends the guide skill when it is the one running, and resets the attach skill.
void AbortGuideAndAttach();
// Every running player skill ends with the battle.
void LeaveSkills();

// --- The battle around ------------------------------------------------------------------
void ShowBattleUI(bool show);
// The main camera's animator; null when the camera has none.
engine::Animator* CameraAnimator();
void RemoveTempItems();
// Loads the scripted skills the enemies use.
void InitScriptedSkills();
// Forgets them with their idle skill objects; the next battle loads them anew.
void ResetScriptedSkills();

// --- The daily tasks ----------------------------------------------------------------------
enum class DailyTask : int {
  PassCleanScene = 10,        // a main level or tree point won
  PassSmallLevelScene = 14,   // a stronghold won
  PassAnyLevelScene = 15,     // any battle won
  StartCleanScene = 16,       // a main level or tree point started
  StartSmallLevelScene = 17,  // a stronghold started
  StartAnyLevelScene = 18,    // any battle started
};
void CountDailyTask(DailyTask task);

}  // namespace LevelLinks
