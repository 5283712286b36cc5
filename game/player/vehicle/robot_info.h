#pragma once
// The two models under the vehicle each carry a small component. RobotInfo, on the
// robot, holds its mount, aim and range points, switches between the walking stance
// and the fort ("tower") stance, blends the stances' rigs, moves the stance-dependent
// weapons, scans for enemies and turns the body to the nearest while walking. CarInfo,
// on the car, holds its weapon points, blades and the broaden model.
//
// The fort: braking with fort mode on and enemies near (or a battle segment active)
// plants the robot; moving again leaves it, and the robot walks only TowerStatusDelay
// seconds later (EndTowerStatus).
#include <functional>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
class LookAtConstraint;
class Transform;
}  // namespace engine
class TerrainLogic;
class ChallengeTerrainLogic;

// Tells the robot when an animator state that carries it is entered or left; the robot
// holds stance changes back while such a state (the transform) plays.
class StateStatusBehavior : public engine::StateBehaviour {
 public:
  std::function<void(const engine::AnimatorStateInfo&)> StateEnter;
  std::function<void(const engine::AnimatorStateInfo&)> StateExit;
  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;
  void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;
  static void Describe(engine::Fields<StateStatusBehavior>& f);
};

class RobotInfo : public engine::Component {
 public:
  // After the actor, before the weapons aim.
  static constexpr int kFrameOrder = -10;
  // A weapon that changes mount point with the stance: at its walk point while walking,
  // at WeaponPoints[ReferenceIndex] in the fort.
  struct ReplaceWeapon {
    int ReferenceIndex = 0;
    engine::Ref<engine::Transform> WeaponPoint;
    static void Describe(engine::Fields<ReplaceWeapon>& f);
  };
  using Rig = engine::Ref<engine::LookAtConstraint>;

  std::vector<ReplaceWeapon> WalkEnableWeapons;
  std::vector<Rig> WalkRigs;
  std::vector<int> WHiddenWeaponIndexs;
  std::vector<int> WEnableAimRigIndexs;
  std::vector<Rig> StandRigs;
  std::vector<int> SHiddenWeaponIndexs;
  std::vector<int> SEnableAimRigIndexs;
  std::vector<engine::Ref<engine::Transform>> WeaponPoints;
  std::vector<engine::Ref<engine::Transform>> AimPoints;
  std::vector<engine::Ref<engine::Transform>> AimOrigins;
  std::vector<engine::Ref<engine::Transform>> WeaponRangePoints;
  std::vector<engine::Ref<engine::Transform>> WeaponIconPoint;
  engine::Ref<engine::Animator> animator;
  float WPHiddenDelay = 0;
  float WPDisplayDelay = 0;
  engine::Ref<engine::GameObject> LaserMount;
  std::string TowerParamName = "CheckTowerCondition";
  float CheckDistance = 10;  // enemy scan radius; 0 switches the scan off
  uint32_t CheckLayer = 0;
  std::string HasEnemyParamName;
  float Face2TargetCheckFre = 0.5f;  // seconds between nearest-enemy searches
  float Face2TargetSpeed = 100;      // degrees per second towards an enemy
  float TargetResetSpeed = 80;       // degrees per second back to the heading
  bool AutoSteerPending = false;
  std::vector<StateStatusBehavior*> stateStatuses;
  int TowerParamHash = -1;
  int HasEnemyParamHash = -1;
  bool TerriainBattleMode = false;
  bool UseTerriainOnTower = false;
  bool ModeRepeatPending = false;
  bool UpdateWeight = false;
  std::vector<float> TMPwalkrigWeights;
  std::vector<float> TMPStandrigWeights;
  bool weaponPosLock = false;
  bool TowerStatus = false;
  bool EndTowerStatus = true;
  float TowerStatusDelay = 0.3f;
  int TowerModeGuideStep = 1;
  bool IsEnableTowerMode = false;
  bool IsManageRototMode = false;
  float TowerStatusTimer = 0;
  float LoseTargetDelayTimer = 0;
  float LoseTargetDelay = 1;
  int HasEnemyCount = 0;
  engine::Vec3 PosByMinDis{0};
  float FindTimer = 0;

  bool OperateStatus() const { return operateStatus_; }
  void SetOperateStatus(bool value) { operateStatus_ = value; }

  void RototModeCtrl(bool Brake);
  void SetRototMode(bool IsStand);
  void ManagedAndSetTower(bool IsMange);
  void EnableTowerControl(int triggerHash);
  void WeaponChangePos(bool IsStand);
  void LockWeaponChange(bool isLock) { weaponPosLock = isLock; }
  void ActiveWeaponPoints(bool IsActive, std::function<void()> AfterCallBack);
  void SetWeaponRangeVisible(bool isVisible);
  // A level segment was activated (true) or passed (false): while the fort follows the
  // terrain, a fighting segment is a battle area.
  void OnTerrainLogicChanged(TerrainLogic* terrain, bool state);
  // The same for a challenge room: a fighting room is a battle area.
  void OnChallengeTerrainLogicChanged(ChallengeTerrainLogic* room, bool state);

  static void Describe(engine::Fields<RobotInfo>& f);
  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  void OnRelayedStateEnter(const engine::AnimatorStateInfo& state);
  void OnRelayedStateExit(const engine::AnimatorStateInfo& state);
  void CheckHasEnemy(float dt);
  void FaceTargets(float dt);
  void SetRigWeights(float stand, float walk);
  engine::Routine ShowWeaponPoints(bool IsActive, std::function<void()> AfterCallBack);
  void SetWeaponPoints(bool IsActive);

  bool operateStatus_ = false;
};

// One blade of the car, shown by a passive skill.
struct BladeSetting {
  engine::Ref<engine::Component> _ColliderDamage;  // the blade's ground damage object
  engine::Ref<engine::Animator> _Animator;
  bool IsShow = false;
  static void Describe(engine::Fields<BladeSetting>& f);
};

class CarInfo : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;
  std::vector<engine::Ref<engine::Transform>> WeaponPoints;
  std::vector<BladeSetting> BladeSettings;
  engine::Ref<engine::GameObject> BroadenModel;
  engine::Ref<engine::GameObject> GhostMount;
  float WPHiddenDelay = 0;
  float WPDisplayDelay = 0;

  void ActiveWeaponPoints(bool IsActive, std::function<void()> AfterCallBack);

  static void Describe(engine::Fields<CarInfo>& f);
  void OnCreate() override;

 private:
  engine::Routine ShowWeaponPoints(bool IsActive, std::function<void()> AfterCallBack);
};
