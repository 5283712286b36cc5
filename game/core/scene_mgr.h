#pragma once
// The hub of the game's flow. It owns the current scene mode and performs every
// switch between modes: the old mode leaves and is destroyed, the new one is
// made as a child of the manager's object, its engine scene loads behind the
// loading window, and once the engine reports the scene loaded the manager
// unloads and enters panels, places the player, lets the mode build its level,
// raises LevelInitEnd and starts the mode's music. It also holds what the rest
// of the game reaches through it: the player's loadout object, the battle HUD,
// the pause state and the time-scale gate, the game-over gate, the configuration
// values, the level selection and the battle camera's target group.
//
// The manager's object survives every scene load; SceneMgr::I() finds or makes it.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/event.h"
#include "engine/base/ref.h"
#include "engine/scene/routine.h"
#include "game/core/scene_base.h"
#include "game/core/scene_types.h"
#include "game/core/singleton.h"
#include "game/data/level_property.h"

#include "engine/animation/tween.h"

namespace engine {
class Transform;
class TargetGroup;
}  // namespace engine
class MainPlayerLogic;
class BattleUI;
class CameraSettings;
struct Tablelevels;
namespace ServerDatas {
class ServerNoviceGuideData;
}

class SceneMgr : public BMonoSingleton<SceneMgr> {
 public:
  static void Describe(engine::Fields<SceneMgr>& f);
  SceneMgr();
  ~SceneMgr() override;

  // --- Selection -------------------------------------------------------------------
  int CurPointIndex = 0;   // bonus point of the selected node; -1: the node itself
  int CurSceneIndex = 0;   // level index on the planet, or key into the level's sub-levels
  int CurPlanetIndex = 0;  // position in the campaign's planet list

  engine::Ref<engine::Component> MainCam;  // the battle scene's main camera
  SceneBase* CurrentScene() const { return currentScene_.Get(); }
  std::shared_ptr<Property::LevelProperty> levelProperty;
  bool bSceneChange = false;                         // a switch is in progress
  bool IsShowFps = false;                            // the frame-rate overlay, for development only (--show-fps)
  engine::Ref<engine::Component> FPS;                // the frame-rate overlay, when shown
  engine::Ref<engine::Component> _PipeLineSettings;  // the device-figure overlay, when shown
  bool IsShowPipeUI = false;
  bool IsGameOver = false;
  bool IsSkipNewGuide = false;
  bool IsUseDebugCommand = false;
  std::array<float, 3> CM_targetGroupWeights{0, 0, 0};
  bool IsDebug = false;
  int screenWidth = 0;  // the screen in pixels, taken when the manager starts
  int screenHeight = 0;
  std::map<uint32_t, std::string> configs;  // TableConfig values by ID, as text
  bool bPaushGameTime = false;
  uint32_t TreeBattleLevelID = 300;
  eMainUIOpenSubUIType OpenSubUIType = eMainUIOpenSubUIType::None;
  int CurrentTreeBattleIndex = 0;
  std::map<int, bool> IsGetStar;
  uint32_t ShowPointArrowGuideID = 0;
  bool IsOpenStoreUI() const { return isOpenStoreUI_; }
  void SetIsOpenStoreUI(bool open) { isOpenStoreUI_ = open; }
  RenderSetingInfo m_RenderSetingInfo;
  // Called with the leaving mode's sub-level ID before it leaves.
  engine::Event<uint32_t> OnLeaveScene;
  // Raised by OnSceneInitEnd, after the loading window has closed.
  engine::Event<> LoadEndEvent;
  int64_t AppPauseTimeStame = 0;  // Unix seconds of the last application pause
  bool IsObjectReturnToPool = false;
  bool IsTake = false;  // someone holds the time scale
  int RebirthCount = 0;
  bool HandFinal = false;
  std::array<float, 3> CM_targetGroupTempWeights{-1, -1, -1};

  // --- Switching --------------------------------------------------------------------
  // Only the login, main-menu and battle kinds are passed; the battle kind picks its mode.
  void GotoScene(eSceneType type);
  void GotoBattleScene();
  void GotoTestScene(uint32_t testSceneID, uint32_t subSceneID, eSceneType type);
  void InitTestScene(uint32_t sceneID, uint32_t subSceneID, eSceneType type);
  // Loads the current mode's scene (the name passed is not used).
  void LoadScene(const std::string& scenename);
  engine::Routine StartLoadScene();
  engine::Routine StartUnLoadScene();
  void LoadSceneCallBack(const std::string& scene);
  void OnSceneInitEnd();
  void ReturnToLogin();

  // --- Player and HUD ------------------------------------------------------------------
  // Made on first read outside a switch; null during one when none exists.
  template <class T = MainPlayerLogic>
  T* MainPlayer() {
    return static_cast<T*>(MainPlayerComponent());
  }
  engine::Component* MainPlayerComponent();
  void SetMainPlayer(engine::Component* player) { mainPlayer_ = player; }
  // Null outside a battle mode; made on first use in one.
  template <class T = BattleUI>
  T* GetBattleUI() {
    return static_cast<T*>(BattleUIComponent());
  }
  engine::Component* BattleUIComponent();
  engine::Component* MainUI() const { return mainUI_.Get(); }
  // The battle's stick, while the battle HUD holds one.
  engine::Ref<engine::Component> _InputController;
  void InitBattleUI(bool bLoading);
  void RemoveBattleUI();
  void DeleteBattleUI();
  template <class T = CameraSettings>
  T* MainCamSettings() const {
    return static_cast<T*>(mainCamSettings_.Get());
  }

  // --- Pause and time ------------------------------------------------------------------
  void PaushGameTime(bool bPaush);
  bool IsPause() const { return bPaushGameTime; }
  // Refused (false, nothing changed) while paused or while someone holds the scale.
  bool SetTimeScale(float scale, bool IsAllowTake = false);
  // The first call since the flag was cleared counts; later ones do nothing.
  void ShowGameOver(bool bwin);

  // --- Scene look -----------------------------------------------------------------------
  void ResetRenderSeting();
  void SetRenderSeting(engine::Color SkyColor, engine::Color EquatorColor, engine::Color GroundColor,
                       engine::Color FogColor, float FogStart, float FogEnd);

  // --- Level selection and the save data's set-up ------------------------------------------
  void InitServerData();
  void InitPlayerData();
  void InitServerLevelData();
  void InitTreeChallengeData();
  void InitLevels(uint32_t levelID);
  void SetPlanetIndex(int index) { CurPlanetIndex = index; }
  void SetSubLevelByIndex(int index, int pointindex);
  // 0 when the selection names no sub-level.
  uint32_t GetBattleSceneID();
  const Tablelevels* GetLevelIDByType(eLevelPatternType type);
  void GotoTreeChallengeScene(uint32_t levelID, uint32_t trunkID, uint32_t branchID);
  void ReturnToMainScene();
  void SaveMainPlayerData();
  bool IsNewGuide() const;
  void OnLevelPass(bool bPass);
  void PassedNoviceGuide();
  void SaveGuideData();
  bool OnGuideNextStep(int step);
  void OnGuideEnd(int step);
  void GetNoviceGuideWeapon();
  ServerDatas::ServerNoviceGuideData& newGuideData();
  void ChangeLevelDatas();
  void ResetAFKData();

  // --- The battle camera ---------------------------------------------------------------------
  engine::GameObject* m_cm_vCam_Object() const { return vCamObject_.Get(); }
  engine::Component* VirtualCamera() const { return virtualCamera_.Get(); }
  // The battle scene's target group, once found.
  engine::TargetGroup* CM_targetGroup() const { return Group(); }
  // Puts a target (null clears) into a slot of the target group.
  void SetTargetToCMCamera(engine::Transform* target, int index);
  // Starts (bEnter) or ends a focus on slot 2, tweening the weights over `time` scaled seconds.
  void SmoothCameraTargetGroupWeight(bool bEnter, float time);
  // The same weight asked twice in a scene does nothing; a new tween of a slot replaces its last.
  void SetCMCameraTargetGroupWeight(int index, float weight, float smoothTime);
  void SetCMCameraTarget(ChangeCameraTargetType type);
  // Where the virtual camera looks; zero without one.
  engine::Vec3 GetCMTargetPosition() const;
  // Puts the player's vehicle in the camera's view: slot 0 of the target group in a battle.
  void SetCameraTarget();
  void ResetSetCarPosition();
  void SetPlayerPosition(engine::Transform* position, bool isSetParent);
  void MainPlayerRebirth(float hprate);
  void ShowFinalWin(bool bPass);

  // --- Empty operations nothing calls ------------------------------------------------------------
  bool CheckLevelEnd() { return false; }
  void InitMainPlayerData() {}
  void OnUIGuideStep(int step) { (void)step; }
  void GotoBonusChallengeScene(uint32_t, uint32_t, uint32_t) {}

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

 private:
  SceneBase* MakeMode(eSceneType kind);
  void LeaveCurrentMode();
  // The group of the scene's "TargetGroup" object, found once per scene.
  engine::Component* FindTargetGroup();
  engine::TargetGroup* Group() const;
  void TweenWeight(int index, float to, float seconds, bool record);

  engine::Ref<SceneBase> currentScene_;
  engine::Ref<engine::Component> mainPlayer_;
  engine::Ref<engine::Component> mainUI_;
  engine::Ref<engine::GameObject> mainUIObject_;
  engine::Ref<engine::Component> mainCamSettings_;
  engine::Ref<engine::GameObject> vCamObject_;
  engine::Ref<engine::Component> virtualCamera_;
  engine::Ref<engine::Component> targetGroup_;
  bool isOpenStoreUI_ = false;
  std::map<int, engine::Tween> CMCameraTweener;  // the weight tween running for each slot
};
