/*
 * Sets up the main menu's showroom and then answers the hub's page changes. InitLevel finds the
 * stands, places the vehicle and the planet, and ends the scene's loading; the planetLogic it
 * obtains is what the later area calls work on. ChangeUIScene is the entry point for page
 * switches: it fires one camera trigger per page, sets which planet taps count and poses the
 * player's models. A pending level unlock runs through two delayed steps, ActiveNextLevel and
 * FinishActiveNextLevel, sharing ActiveNextLevelIndex in the level data, where a negative value
 * means nothing is pending.
 */
#include "game/menus/scene_main_ui.h"

#include "engine/animation/animator.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/core/game_pool.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/data/server_data_manager.h"
#include "game/data/tables.h"
#include "game/menus/idle/afk_manager.h"
#include "game/menus/level/main_ui.h"
#include "game/menus/planet/planet_logic.h"
#include "game/menus/showroom_calls.h"

ENGINE_REGISTER_COMPONENT(SceneMainUI, "SceneMainUI");

namespace {

// Puts a showroom object on its stand: at the stand, unscaled, unturned.
void PutOnStand(engine::GameObject& object, engine::GameObject& stand) {
  engine::Transform& t = object.transform();
  // Parenting comes first because the pose and scale set next are local, so they are measured from
  // the stand.
  t.SetParent(&stand.transform(), false);
  t.SetLocalPose(engine::Vec3(0), engine::Quat(1, 0, 0, 0));
  t.SetLocalScale(engine::Vec3(1));
}

// Resets then sets a trigger, so that a trigger left latched by an earlier
// page cannot fire twice.
void FireTrigger(engine::Animator* animator, const std::string& trigger) {
  // A null animator is accepted, which lets ChangeUIScene call this for a camera rig that has
  // none.
  if (!animator) return;
  animator->ResetTrigger(trigger);
  animator->SetTrigger(trigger);
}

}  // namespace

void SceneMainUI::Describe(engine::Fields<SceneMainUI>& f) { f.Base<SceneBase>(); }

SceneMainUI::SceneMainUI() {
  m_SceneName = "00MainUI";
  m_CurrentType = eSceneType::eSceneType_MainUI;
  BGMFadeTime = 0.5f;
}

MainUI* SceneMainUI::MainUIScript() {
  // A failed lookup is not remembered: the search runs again on each call until the canvas and its
  // MainUI exist, so callers must check for null.
  if (!mainUI_) {
    if (engine::GameObject* canvas = world().Find("MainUICanvas")) mainUI_ = canvas->GetComponent<MainUI>();
  }
  return mainUI_.Get();
}

// The stands are looked up before ResetPlayer, since SetPlayerPos gives up when PlayerEquipPos is
// empty. OnSceneInitEnd comes last, once the vehicle, the planet and the idle rewards have been
// handled.
void SceneMainUI::InitLevel() {
  PlayerEquipPos = world().Find("PlayerEquipPos");
  PliotPos = world().Find("PilotUpgradePos");
  ResetPlayer();
  InitPlanet();
  // A non-zero stored time means idle rewards are already running, so they are initialised from
  // it. With zero they start only once the new-player guide is passed; before that neither call is
  // made.
  if (ServerDataManager::I().PlayerAFKData().CurrentAFKTime != 0)
    AFKManager::I().Init();
  else if (ServerDataManager::I().newGuideData().bPassed)
    AFKManager::I().StartAFK();
  SceneMgr::I().OnSceneInitEnd();
}

void SceneMainUI::PlayBackgroundMusic() { ChangeBackgroundMusic("BGM_V01"); }

void SceneMainUI::ResetPlayer() {
  showroom::ResetPlayerForShowroom();
  SetPlayerPos();
}

void SceneMainUI::SetPlayerPos() {
  engine::GameObject* stand = PlayerEquipPos.Get();
  if (!stand) return;
  if (engine::GameObject* car = showroom::CarObject()) PutOnStand(*car, *stand);
}

// Each early return leaves planetLogic as it was. The index must name a table row: with 3 planets,
// 0 to 2 pass, while -1 and 3 return. The sign is tested before the cast to size_t, which would
// turn -1 into a huge index. Without a "PlanetPos" object the planet is still initialised, just
// not moved to a stand.
void SceneMainUI::InitPlanet() {
  const int index = ServerDataManager::I().LevelData().CurrentPlanetIndex;
  const auto& planets = Table::DataCache::GetTable<TableMainLevels>();
  if (index < 0 || index >= static_cast<int>(planets.size())) return;
  engine::GameObject* planet = GamePool::I().GetObject(planets[static_cast<size_t>(index)].LevelModel);
  if (!planet) return;
  PlanetPos = world().Find("PlanetPos");
  if (engine::GameObject* pos = PlanetPos.Get()) PutOnStand(*planet, *pos);
  planetLogic = showroom::InitPlanet(*planet, index, SceneMgr::I().CurSceneIndex);
}

void SceneMainUI::SetLevelInfo(const LevelInfo* info, int awardcount) {
  MainUI* overlay = MainUIScript();
  if (info && overlay) overlay->SetLevelInfo(*info, awardcount);
}

void SceneMainUI::OnClickLevelNextBtn() {
  showroom::SelectNextArea(planetLogic.Get(), +1);
  showroom::TapPlanet();
}

void SceneMainUI::OnClickLevelPreviousBtn() {
  showroom::SelectNextArea(planetLogic.Get(), -1);
  showroom::TapPlanet();
}

// Type 1 is the upgrade pose and type 0 the weapon pose; other values do nothing.
// IsShowTransformAni works once: the first type 1 call that finds it set plays "ShowOut" on both
// models and clears it, and later calls take the "UpgradeState" and "Hide" branch. A missing
// overlay also takes that branch.
void SceneMainUI::ShowPlayerPose(int type) {
  engine::Animator* robot = showroom::RobotAnimator();
  engine::Animator* car = showroom::CarAnimator();
  if (type == 1) {
    MainUI* overlay = MainUIScript();
    if (overlay && overlay->IsShowTransformAni) {
      if (robot) robot->SetTrigger("ShowOut");
      if (car) car->SetTrigger("ShowOut");
      overlay->IsShowTransformAni = false;
    } else {
      if (robot) robot->SetTrigger("UpgradeState");
      if (car) car->SetTrigger("Hide");
    }
  } else if (type == 0) {
    if (robot) robot->Play("WeaponState");
    if (car) car->SetTrigger("Hide");
  }
}

void SceneMainUI::SelectRobotSkin(int carindex, int skinindex) {
  const TableCarAppearance* skin = showroom::SkinOf(carindex, skinindex);
  // An unknown skin returns before anything is destroyed, so the robot on show stays.
  if (!skin) return;
  if (!SelectCarPos) SelectCarPos = world().Find("PlayerSelectMechPos");
  if (engine::GameObject* shown = CurrentSelectRobot.Get(); shown && !CurrentSelectRobotPath.empty()) {
    world().Destroy(shown);
    // The path doubles as the mark that CurrentSelectRobot is ours to destroy. Clearing it here
    // keeps a failed load below from leading to a second Destroy on the next call.
    CurrentSelectRobotPath.clear();
  }
  engine::GameObject* robot = GamePool::I().GetObject(skin->RobotModel);
  if (!robot) return;
  if (engine::GameObject* stand = SelectCarPos.Get()) PutOnStand(*robot, *stand);
  CurrentSelectRobot = robot;
  CurrentSelectRobotPath = skin->RobotModel;
  if (engine::Animator* animator = showroom::RobotInfoAnimator(*robot)) animator->Play("Robot_Idle_IntoShowManu_01");
}

void SceneMainUI::SetPliotPos() {
  engine::GameObject* stand = PliotPos.Get();
  if (!stand) return;
  const std::string model = showroom::PilotModel();
  if (model.empty()) return;
  engine::GameObject* pilot = GamePool::I().GetObject(model);
  if (!pilot) return;
  CurrentPliot = pilot;
  PutOnStand(*pilot, *stand);
}

void SceneMainUI::ShowDriverPose(int type) {
  engine::GameObject* pilot = CurrentPliot.Get();
  engine::Animator* animator = pilot ? pilot->GetComponentInChildren<engine::Animator>() : nullptr;
  if (!animator) return;
  if (type == 1) FireTrigger(animator, "CamOut");
  if (type == 0) FireTrigger(animator, "CamIn");
}

// First half of the unlock: turns the planet to the pending area, then waits so that the turn can
// be seen before the area is activated. The delay is the overlay's ActivePlantLevelTime, or 1
// second without an overlay.
void SceneMainUI::ActiveNextLevel() {
  auto& levels = ServerDataManager::I().LevelData();
  // A second page visit within the delay finds the unlock done and does nothing.
  if (levels.ActiveNextLevelIndex < 0) return;
  showroom::SelectArea(planetLogic.Get(), levels.ActiveNextLevelIndex, true);
  const MainUI* overlay = MainUIScript();
  const float delay = overlay ? overlay->ActivePlantLevelTime : 1.0f;
  // The callback holds a Ref rather than a raw this, and does nothing if the scene mode is gone
  // when the delay ends.
  engine::Ref<SceneMainUI> self(this);
  ScriptlingExtents::ToInvokeDo(
      this,
      [self] {
        if (SceneMainUI* mode = self.Get()) mode->FinishActiveNextLevel();
      },
      delay);
}

void SceneMainUI::FinishActiveNextLevel() {
  auto& levels = ServerDataManager::I().LevelData();
  if (levels.ActiveNextLevelIndex < 0) return;
  // The area is activated before the index is cleared, because the call still needs it. With
  // CurrentLevelIndex 4 and a pending index of 5, the record ends as 5 and -1, and SaveData
  // follows both changes so that they are stored together.
  showroom::ActiveArea(planetLogic.Get(), levels.ActiveNextLevelIndex);
  levels.CurrentLevelIndex += 1;
  levels.ActiveNextLevelIndex = -1;
  showroom::SetPlanetSelectable(planetLogic.Get(), true, std::nullopt);
  levels.SaveData();
}

void SceneMainUI::ChangeUIScene(int type) {
  if (!showroom::HasCameraSettings() || type == static_cast<int>(CurrentUISceneType)) return;
  // A rig without an animator keeps its one shot; the pages' other work goes on.
  engine::Animator* camera = showroom::CameraAnimator();
  // FireTrigger resets only the trigger it is about to set. The previous page's trigger may still
  // be latched if the rig never consumed it, and would later pull the camera back to that page's
  // shot.
  if (camera && !LastAniTrigger.empty()) camera->ResetTrigger(LastAniTrigger);
  auto page = [&](const char* trigger) {
    FireTrigger(camera, trigger);
    LastAniTrigger = trigger;
  };
  PlanetLogic* planet = planetLogic.Get();
  MainUI* overlay = MainUIScript();
  switch (static_cast<MainUISceneType>(type)) {
    case MainUISceneType::MainUISceneType_Level: {
      page("MissionPage");
      const int next = ServerDataManager::I().LevelData().ActiveNextLevelIndex;
      // While an unlock is pending, area taps stay off so that the player cannot turn the planet
      // away from the new area; FinishActiveNextLevel turns them on again.
      showroom::SetPlanetSelectable(planet, next < 0, false);
      if (overlay) overlay->gameObject().SetActive(true);
      if (next >= 0) {
        engine::Ref<SceneMainUI> self(this);
        ScriptlingExtents::ToInvokeDo(
            this,
            [self] {
              if (SceneMainUI* mode = self.Get()) mode->ActiveNextLevel();
            },
            1.0f);
      }
      break;
    }
    case MainUISceneType::MainUISceneType_Equip: page("EquipPage"); break;
    case MainUISceneType::MainUISceneType_SimpeUpdate:
      page("SimpeUpdate");
      ShowPlayerPose(1);
      break;
    case MainUISceneType::MainUISceneType_Weapon:
      page("WeaponEquipPage");
      ShowPlayerPose(0);
      break;
    case MainUISceneType::MainUISceneType_Store: page("ChestPage"); break;
    case MainUISceneType::MainUISceneType_Team: page("Team"); break;
    case MainUISceneType::MainUISceneType_SelectRobot: page("Mech"); break;
    case MainUISceneType::MainUISceneType_SelectDriver: page("PilotPage"); break;
    case MainUISceneType::MainUISceneType_Other: page("Other"); break;
    case MainUISceneType::MainUISceneType_FocusLevel:
      page("SmallLevel");
      showroom::SetPlanetSelectable(planet, true, true);
      if (overlay) overlay->gameObject().SetActive(false);
      break;
    default: break;
  }
  // Pages other than the level pages turn both planet flags off.
  switch (static_cast<MainUISceneType>(type)) {
    case MainUISceneType::MainUISceneType_Equip:
    case MainUISceneType::MainUISceneType_SimpeUpdate:
    case MainUISceneType::MainUISceneType_Weapon:
    case MainUISceneType::MainUISceneType_Store:
    case MainUISceneType::MainUISceneType_Team:
    case MainUISceneType::MainUISceneType_SelectRobot:
    case MainUISceneType::MainUISceneType_SelectDriver:
    case MainUISceneType::MainUISceneType_Other: showroom::SetPlanetSelectable(planet, false, false); break;
    default: break;
  }
  // Set last, so the early return above compares against the page shown before. A value without a
  // case moves no camera but is still recorded here.
  CurrentUISceneType = static_cast<MainUISceneType>(type);
}
