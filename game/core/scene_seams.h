#pragma once
// What the scene flow asks of the parts of the game built on top of it: the
// battle and main-menu modes, the player's loadout, the battle HUD, sound,
// analytics and the event bus. Each part sets its entries when it starts; an
// entry left empty is skipped, so the flow runs (and is tested) without them.
// One per Application: SceneSeams::Of(). A part fills its entries from a
// function registered with GAME_REGISTER_SEAMS, run when the seams are made.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "game/core/scene_types.h"

namespace engine {
class Application;
class Component;
class GameObject;
class Transform;
}  // namespace engine
class SceneBase;
namespace BrindleUI {
class UiBase;
}

struct LevelStartInfo {
  std::string LevelName;
  int gameType = 0;
  int Energy = 0;
  std::string WeaponCarry;
  int RobotLV = 0;
  float RobotHp = 0;
  int RobotDMG = 0;
  int RobotSKL = 0;
};

// One mounted weapon's part in the level-start event's attack figure.
struct MountedWeaponFigures {
  float baseHurt = 0;
  float levelHurtValue = 0;
  float carHurtCorrectionValue = 0;
  int weaponLevel = 0;
};
// The sum over the mounted weapons of the truncated baseHurt / correction +
// levelHurtValue / correction x level + carBonus + pilotAttack. A correction of 0
// (or less) divides by 1: the weapon's own damage counts uncorrected, where a
// division by 0 would add an undefined number to the report.
int RobotDMG(const std::vector<MountedWeaponFigures>& weapons, int carBonus, float pilotAttack);

struct SceneSeams {
  static SceneSeams& Of();
  // The seams of `app`, filled by every registered filler when first asked for.
  static SceneSeams& Of(engine::Application& app);

  // --- Modes: adds the mode component of that kind to `object` (main menu and battle kinds).
  std::function<SceneBase*(eSceneType kind, engine::GameObject& object)> AddMode;

  // --- The player's loadout object
  // Adds the loadout component to `object` and runs its InitMainPlayer.
  std::function<engine::Component*(engine::GameObject& object)> AddMainPlayer;
  // The saved vehicle, or the default one when that fails (a test scene).
  std::function<void()> GiveTestSceneCar;
  // Builds the saved vehicle with its weapons and equipment.
  std::function<void()> BuildSavedCar;
  // Builds a trial vehicle: car ID, skin index, weapon IDs, equipment IDs.
  std::function<void(uint32_t, int, const std::vector<uint32_t>&, const std::vector<uint32_t>&)> BuildTempCar;
  // The vehicle's object, or null before one is built.
  std::function<engine::GameObject*()> CarObject;
  // Switches the vehicle's movement on.
  std::function<void()> EnableCarMovement;
  // Health: current = max * rate, then the rebirth with its effect.
  std::function<void(float hprate)> Rebirth;
  // Hides the head bar over the vehicle, with the numbers that rise from it.
  std::function<void()> HidePlayerHpBar;
  std::function<bool()> HasFullWeapon;
  std::function<void()> GiveTutorialLoadout;  // the tutorial weapons of the selected level
  std::function<void(bool)> ShowWeaponRangeRender;
  std::function<LevelStartInfo()> ReadLevelStartInfo;
  // The result window is told the outcome.
  std::function<void(BrindleUI::UiBase& window, bool pass)> SetLevelPass;

  // --- The battle HUD
  // The HUD component of a HUD object taken from the pool.
  std::function<engine::Component*(engine::GameObject& object)> FindBattleUI;
  // Takes the HUD object for a template path; the object pool when empty.
  std::function<engine::GameObject*(const std::string& path)> TakeBattleUI;
  std::function<void(engine::Component& hud)> ClearHpBar;
  std::function<void(engine::Component& hud)> HandHudToCar;
  std::function<void(engine::Component& hud, const std::string& guides)> InitHudGuides;

  // --- The world around
  std::function<void()> DisposeAllSounds;
  std::function<void(const std::string& clip, float fadeIn)> PlayMusic;
  std::function<void(const std::string& clip, float fadeOut)> StopMusic;
  std::function<void(engine::Vec3)> SetAudioListenerPosition;
  std::function<void()> InitServerTime;
  std::function<void()> InitSkills;  // the scripted skills, before a test scene's mode
  std::function<void()> InitItemManager;
  // Rolls a chest's contents: item IDs and counts in roll order.
  std::function<void(uint32_t chestID, std::vector<uint32_t>& ids, std::vector<int32_t>& counts)> OpenChest;
  std::function<void()> CountLoginTask;
  // The daily tasks count `count` steps of one kind (an eTaskSubType value).
  std::function<void(int subType, int count)> AddTaskCompleteCount;
  std::function<engine::Component*(engine::GameObject& cameras)> FindCameraSettings;
  std::function<void()> ShowDebugCommand;
  std::function<void(engine::Component& vcam, engine::Transform& target)> FollowWithCamera;
  std::function<void(RenderSetingInfo&)> ReadRenderSeting;
  std::function<void(const RenderSetingInfo&)> WriteRenderSeting;

  // --- Analytics
  std::function<void(const std::string& scene)> LoadingStart;
  std::function<void(const std::string& scene)> LoadingEnd;
  std::function<void(const LevelStartInfo&)> LevelStart;
  std::function<void(const std::string& scene, float gameSeconds, int endType)> LevelEnd;
  std::function<void()> Login;
};

// Runs for each Application's seams as they are made.
using SeamFiller = void (*)(SceneSeams& seams);
bool RegisterSeamFiller(SeamFiller filler);
#define GAME_REGISTER_SEAMS(Name, Function) \
  [[maybe_unused]] static const bool kRegisteredSeams_##Name = ::RegisterSeamFiller(Function)
