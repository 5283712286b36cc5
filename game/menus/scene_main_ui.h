#pragma once
// The main menu's scene mode: a showroom behind the hub window. It puts the
// player's vehicle on its stand, the planet under "PlanetPos", starts or
// resumes idle rewards and ends the loading; afterwards each page of the hub
// moves the camera rig to its shot (ChangeUIScene).
#include <cstdint>
#include <optional>
#include <string>

#include "engine/base/ref.h"
#include "game/core/scene_base.h"

namespace engine {
class GameObject;
}
class PlanetLogic;
class MainUI;
class LevelInfo;

enum class MainUISceneType : int32_t {
  MainUISceneType_None = 0,
  MainUISceneType_Level = 1,
  MainUISceneType_Equip = 2,
  MainUISceneType_SimpeUpdate = 3,
  MainUISceneType_Weapon = 4,
  MainUISceneType_Store = 5,
  MainUISceneType_Team = 6,
  MainUISceneType_SelectRobot = 7,
  MainUISceneType_SelectDriver = 8,
  MainUISceneType_Other = 9,
  MainUISceneType_FocusLevel = 10,
};

class SceneMainUI : public SceneBase {
 public:
  static void Describe(engine::Fields<SceneMainUI>& f);
  SceneMainUI();

  engine::Ref<engine::GameObject> PlayerEquipPos;
  engine::Ref<engine::GameObject> SelectCarPos;
  engine::Ref<engine::GameObject> CurrentSelectRobot;
  std::string CurrentSelectRobotPath;
  engine::Ref<engine::GameObject> PliotPos;
  engine::Ref<engine::GameObject> CurrentPliot;
  engine::Ref<engine::GameObject> PlanetPos;
  engine::Ref<PlanetLogic> planetLogic;
  MainUISceneType CurrentUISceneType = MainUISceneType::MainUISceneType_None;
  std::string LastAniTrigger;

  // The level overlay of "MainUICanvas", found on first use; null without one.
  MainUI* MainUIScript();

  bool IsBattleScene() const override { return false; }
  void InitLevel() override;
  void PlayBackgroundMusic() override;

  void ResetPlayer();
  void SetPlayerPos();
  void InitPlanet();
  // Binds the overlay; a null info only binds it.
  void SetLevelInfo(const LevelInfo* info, int awardcount);
  void OnClickLevelNextBtn();
  void OnClickLevelPreviousBtn();
  void ShowPlayerPose(int type);
  void SelectRobotSkin(int carindex, int skinindex);
  void SetPliotPos();
  void ShowDriverPose(int type);
  void ActiveNextLevel();
  void ChangeUIScene(int type);

 private:
  // The second half of ActiveNextLevel, after the overlay's delay.
  void FinishActiveNextLevel();
  engine::Ref<MainUI> mainUI_;
};
