/*
 * Runs the robot's stance and facing on the vehicle, plus the timed showing of weapon points for
 * both the robot and the car model. RototModeCtrl picks between standing as a fort and walking,
 * and SetRototMode applies the choice to rig weights, weapon mounts and rig aiming. OnFrame counts
 * the nearby enemies that the stance may depend on, then turns the robot towards the nearest one
 * or back to its rest rotation. While a relayed animator state plays, the rig weights are zeroed
 * and stance changes are held off; leaving the state restores the weights saved on entry.
 */
#include "game/player/vehicle/robot_info.h"

#include "engine/animation/look_at.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/core/common_function.h"
#include "game/core/scene_mgr.h"
#include "game/data/server_progress_datas.h"
#include "game/levels/challenge/challenge_terrain_logic.h"
#include "game/levels/terrain_logic.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/vehicle/vehicle_controller.h"
#include "game/player/vehicle/vehicle_links.h"
#include "game/services/analytics_services.h"

namespace {

// With no enemy in range the robot looks this far ahead.
constexpr float kLookAheadDistance = 10;

// No current scene counts as no battle.
bool InBattleScene() {
  SceneBase* scene = SceneMgr::I().CurrentScene();
  return scene && scene->IsBattleScene();
}

void ShowPoint(const engine::Ref<engine::Transform>& point, bool show) {
  if (engine::Transform* t = point.Get()) t->gameObject().SetActive(show);
}

}  // namespace

// --- The animator relay ----------------------------------------------------------------------------

void StateStatusBehavior::OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo& state) {
  // Empty until RobotInfo::OnCreate fills it and again after its OnDestroy, so state changes
  // outside that span are ignored.
  if (StateEnter) StateEnter(state);
}
void StateStatusBehavior::OnStateExit(engine::Animator&, const engine::AnimatorStateInfo& state) {
  if (StateExit) StateExit(state);
}
void StateStatusBehavior::Describe(engine::Fields<StateStatusBehavior>&) {}
ENGINE_REGISTER_STATE_BEHAVIOUR(StateStatusBehavior, "StateStatusBehavior");

// --- The robot ------------------------------------------------------------------------------------------

void RobotInfo::ReplaceWeapon::Describe(engine::Fields<ReplaceWeapon>& f) {
  f.Add("ReferenceIndex", &ReplaceWeapon::ReferenceIndex);
  f.Add("WeaponPoint", &ReplaceWeapon::WeaponPoint);
}

// Only the set-up values are listed. Run-time state such as TowerStatus, the timers and the saved
// rig weights is left out.
void RobotInfo::Describe(engine::Fields<RobotInfo>& f) {
  f.Base<engine::Component>();
  f.Add("WalkEnableWeapons", &RobotInfo::WalkEnableWeapons);
  f.Add("WalkRigs", &RobotInfo::WalkRigs);
  f.Add("WHiddenWeaponIndexs", &RobotInfo::WHiddenWeaponIndexs);
  f.Add("WEnableAimRigIndexs", &RobotInfo::WEnableAimRigIndexs);
  f.Add("StandRigs", &RobotInfo::StandRigs);
  f.Add("SHiddenWeaponIndexs", &RobotInfo::SHiddenWeaponIndexs);
  f.Add("SEnableAimRigIndexs", &RobotInfo::SEnableAimRigIndexs);
  f.Add("WeaponPoints", &RobotInfo::WeaponPoints);
  f.Add("AimPoints", &RobotInfo::AimPoints);
  f.Add("AimOrigins", &RobotInfo::AimOrigins);
  f.Add("WeaponRangePoints", &RobotInfo::WeaponRangePoints);
  f.Add("WeaponIconPoint", &RobotInfo::WeaponIconPoint);
  f.Add("animator", &RobotInfo::animator);
  f.Add("WPHiddenDelay", &RobotInfo::WPHiddenDelay);
  f.Add("WPDisplayDelay", &RobotInfo::WPDisplayDelay);
  f.Add("LaserMount", &RobotInfo::LaserMount);
  f.Add("TowerParamName", &RobotInfo::TowerParamName);
  f.Add("CheckDistance", &RobotInfo::CheckDistance);
  f.Add("CheckLayer", &RobotInfo::CheckLayer);
  f.Add("HasEnemyParamName", &RobotInfo::HasEnemyParamName);
  f.Add("Face2TargetCheckFre", &RobotInfo::Face2TargetCheckFre);
  f.Add("Face2TargetSpeed", &RobotInfo::Face2TargetSpeed);
  f.Add("TargetResetSpeed", &RobotInfo::TargetResetSpeed);
  f.Add("UseTerriainOnTower", &RobotInfo::UseTerriainOnTower);
  f.Add("TowerStatusDelay", &RobotInfo::TowerStatusDelay);
  f.Add("TowerModeGuideStep", &RobotInfo::TowerModeGuideStep);
  f.Add("LoseTargetDelay", &RobotInfo::LoseTargetDelay);
}
ENGINE_REGISTER_COMPONENT(RobotInfo, "RobotInfo");

void RobotInfo::OnCreate() {
  if (engine::Animator* a = animator.Get()) {
    a->keepStateOnDisable = true;
    for (StateStatusBehavior* relay : a->GetBehaviours<StateStatusBehavior>()) {
      // The lambdas hold a bare this, which is why each relay is also remembered in stateStatuses
      // for OnDestroy to clear.
      relay->StateEnter = [this](const engine::AnimatorStateInfo& s) { OnRelayedStateEnter(s); };
      relay->StateExit = [this](const engine::AnimatorStateInfo& s) { OnRelayedStateExit(s); };
      stateStatuses.push_back(relay);
    }
  }
  HasEnemyParamHash = engine::Animator::ParameterId(HasEnemyParamName);
  TowerParamHash = engine::Animator::ParameterId(TowerParamName);
  ModeRepeatPending = false;
  // The observer lives for the run: the handler goes with this component.
  if (UseTerriainOnTower) {
    ObserverTerrain::I().TerrainLogicChanged.Add(this, &RobotInfo::OnTerrainLogicChanged);
    ObserverTerrain::I().ChallengeTerrainLogicChanged.Add(this, &RobotInfo::OnChallengeTerrainLogicChanged);
  }
}

// With a TowerModeGuideStep of 5, a guide step of 4 leaves the fort stance off and 5 turns it on.
// EnableTowerControl can turn it on later, but a call made before this would be overwritten here.
void RobotInfo::OnStart() { IsEnableTowerMode = SceneMgr::I().newGuideData().GuideStep >= TowerModeGuideStep; }

void RobotInfo::OnDestroy() {
  // The relays live in the animator, which may outlive this component's hooks.
  for (StateStatusBehavior* relay : stateStatuses) {
    relay->StateEnter = nullptr;
    relay->StateExit = nullptr;
  }
  stateStatuses.clear();
}

// Saves the current weights before OnFrame zeroes them. An empty rig still pushes a 0, so that
// each saved weight keeps the index of its rig. ModeRepeatPending then makes SetRototMode return
// early, or the next stance call would raise the weights again while the state plays.
void RobotInfo::OnRelayedStateEnter(const engine::AnimatorStateInfo&) {
  TMPStandrigWeights.clear();
  TMPwalkrigWeights.clear();
  for (const Rig& rig : StandRigs) TMPStandrigWeights.push_back(rig ? rig->weight : 0.0f);
  for (const Rig& rig : WalkRigs) TMPwalkrigWeights.push_back(rig ? rig->weight : 0.0f);
  ModeRepeatPending = true;
  UpdateWeight = true;
}

// The weights themselves come back in the next OnFrame that gets as far as the UpdateWeight step,
// which copies the saved values.
void RobotInfo::OnRelayedStateExit(const engine::AnimatorStateInfo&) {
  ModeRepeatPending = false;
  UpdateWeight = true;
}

// Other pass conditions leave TerriainBattleMode as it was, even when state is false.
void RobotInfo::OnTerrainLogicChanged(TerrainLogic* terrain, bool state) {
  if (!terrain) return;
  const MoveConditionType pass = terrain->PassCondition;
  if (pass == MoveConditionType::MoveConditionType_Pass || pass == MoveConditionType::MoveConditionType_KillEnemy)
    TerriainBattleMode = state;
}

void RobotInfo::OnChallengeTerrainLogicChanged(ChallengeTerrainLogic* room, bool state) {
  if (!room) return;
  const ChallengeTerrainType type = room->TerrainType;
  if (type == ChallengeTerrainType::Battle || type == ChallengeTerrainType::Battle_Time ||
      type == ChallengeTerrainType::Boss)
    TerriainBattleMode = state;
}

// --- Stance -------------------------------------------------------------------------------------------------

void RobotInfo::RototModeCtrl(bool Brake) {
  if (IsManageRototMode || weaponPosLock) return;
  // A CheckDistance of 0 switches the enemy search off and counts as an enemy always being near:
  // with the fort mode enabled, braking alone then makes the robot stand.
  const bool nearEnemy = UseTerriainOnTower ? TerriainBattleMode : (HasEnemyCount > 0 || CheckDistance == 0);
  const bool IsStand = IsEnableTowerMode && Brake && nearEnemy;
  SetRototMode(IsStand);
  if (engine::Animator* a = animator.Get()) {
    a->SetBool(TowerParamHash, IsStand);
    a->SetBool(HasEnemyParamHash, HasEnemyCount > 0);
  }
  // Must run before TowerStatus takes the new value, since the comparison needs the old one. The
  // stance is applied on each call, but the event and the counter fire only on a change.
  if (IsStand != TowerStatus) {
    if (NewCarController* actor = vehicle_links::MainActor()) actor->OnTowerStatusChanged(IsStand);
    PlayCounter::Instance().FortCounter(IsStand);
    // Leaving: the robot walks only once the delay has run; a second leave while it
    // runs does not restart it.
    if (!IsStand && TowerStatus && TowerStatusDelay > 0 && TowerStatusTimer == 0) {
      EndTowerStatus = false;
      TowerStatusTimer = TowerStatusDelay;
    }
  }
  TowerStatus = IsStand;
}

void RobotInfo::SetRigWeights(float stand, float walk) {
  for (const Rig& rig : StandRigs)
    if (rig) rig->weight = stand;
  for (const Rig& rig : WalkRigs)
    if (rig) rig->weight = walk;
}

// Calls that arrive during a relayed animator state are dropped, not queued; the stance is applied
// by the next call after the state ends.
void RobotInfo::SetRototMode(bool IsStand) {
  if (ModeRepeatPending) return;
  SetRigWeights(IsStand ? 1.0f : 0.0f, IsStand ? 0.0f : 1.0f);
  WeaponChangePos(IsStand);
  // The walk list is applied last, so an index found in both lists ends up with the walk's
  // setting.
  for (int index : SEnableAimRigIndexs) vehicle_links::SetUseRigAim(index, IsStand);
  for (int index : WEnableAimRigIndexs) vehicle_links::SetUseRigAim(index, !IsStand);
}

// Passing true forces the standing pose and shuts out RototModeCtrl; passing false applies the
// walking pose and lets RototModeCtrl decide again.
void RobotInfo::ManagedAndSetTower(bool IsMange) {
  IsManageRototMode = IsMange;
  SetRototMode(IsMange);
}

void RobotInfo::EnableTowerControl(int triggerHash) {
  IsEnableTowerMode = true;
  if (engine::Animator* a = animator.Get()) a->SetTrigger(triggerHash);
}

// Standing weapons hang on the robot's shared WeaponPoints, walking ones on the entry's own point.
// An index outside WeaponPoints, negative ones included, gives no target, and the weapon stays
// where it is.
void RobotInfo::WeaponChangePos(bool IsStand) {
  if (weaponPosLock) return;
  for (const ReplaceWeapon& entry : WalkEnableWeapons) {
    const size_t index = static_cast<size_t>(entry.ReferenceIndex);
    engine::Transform* target =
        IsStand ? (entry.ReferenceIndex >= 0 && index < WeaponPoints.size() ? WeaponPoints[index].Get() : nullptr)
                : entry.WeaponPoint.Get();
    engine::GameObject* weapon = vehicle_links::MountedWeapon(entry.ReferenceIndex);
    if (!weapon || !target) continue;
    weapon->transform().SetParent(target, false);
    // Without this reset the weapon would keep its local offset from the previous mount.
    weapon->transform().SetLocalPose(engine::Vec3(0), engine::math::Identity());
  }
}

void RobotInfo::SetWeaponRangeVisible(bool isVisible) {
  for (const auto& point : WeaponRangePoints) ShowPoint(point, isVisible);
}

void RobotInfo::ActiveWeaponPoints(bool IsActive, std::function<void()> AfterCallBack) {
  // A hidden model cannot wait: its points change at once, and whoever waits on them goes on.
  if (!gameObject().activeInHierarchy()) {
    SetWeaponPoints(IsActive);
    if (AfterCallBack) AfterCallBack();
    return;
  }
  StartRoutine(ShowWeaponPoints(IsActive, std::move(AfterCallBack)));
}

void RobotInfo::SetWeaponPoints(bool IsActive) {
  for (size_t i = 0; i < WeaponPoints.size(); ++i) {
    // An empty weapon point also skips the range point of the same index. The range list may be
    // the shorter one, hence the second bounds check.
    if (!WeaponPoints[i]) continue;
    ShowPoint(WeaponPoints[i], IsActive);
    if (i < WeaponRangePoints.size()) ShowPoint(WeaponRangePoints[i], IsActive);
  }
}

// The callback is taken by value so that it lives in the coroutine's own frame and is still valid
// after the wait.
engine::Routine RobotInfo::ShowWeaponPoints(bool IsActive, std::function<void()> AfterCallBack) {
  co_await engine::Seconds(IsActive ? WPDisplayDelay : WPHiddenDelay);
  SetWeaponPoints(IsActive);
  if (AfterCallBack) AfterCallBack();
}

// --- The frame ------------------------------------------------------------------------------------------------

void RobotInfo::OnFrame() {
  if (!InBattleScene()) return;
  const float dt = world().clock().frameTime;
  if (VehicleController* vehicle = gameObject().GetComponentInParent<VehicleController>();
      vehicle && vehicle->IsSprint()) {
    // A sprint snaps the robot to its rest rotation at once. The early return also halts the leave
    // delay, the weight update and the enemy search, which carry on from their old values
    // afterwards.
    transform().SetLocalRotation(engine::math::Identity());
    return;
  }
  if (TowerStatusTimer > 0) {
    TowerStatusTimer -= dt;
    if (TowerStatusTimer <= 0) {
      EndTowerStatus = true;
      TowerStatusTimer = 0;
    }
  }
  if (UpdateWeight) {
    UpdateWeight = false;
    // During a relayed state every rig goes to 0; afterwards each gets its saved weight, or 0 if
    // it has none.
    for (size_t i = 0; i < StandRigs.size(); ++i)
      if (StandRigs[i])
        StandRigs[i]->weight = ModeRepeatPending || i >= TMPStandrigWeights.size() ? 0.0f : TMPStandrigWeights[i];
    for (size_t i = 0; i < WalkRigs.size(); ++i)
      if (WalkRigs[i])
        WalkRigs[i]->weight = ModeRepeatPending || i >= TMPwalkrigWeights.size() ? 0.0f : TMPwalkrigWeights[i];
  }
  CheckHasEnemy(dt);
  FaceTargets(dt);
}

// The count is refreshed on each call, but the position to face only when FindTimer runs out. In
// between, the robot turns towards the spot where the nearest enemy last stood, even if it has
// moved.
void RobotInfo::CheckHasEnemy(float dt) {
  if (CheckDistance <= 0) return;
  const engine::Vec3 position = transform().position();
  const Common::OverlapResults found =
      Common::CommonFunction::OverlapSphere(position, CheckDistance, static_cast<int>(CheckLayer));
  HasEnemyCount = found.count();
  if (HasEnemyCount == 0) {
    // A robot at the origin facing along z gets (0, 0, 10). This also serves as the point to face
    // if an enemy appears before FindTimer has run out.
    PosByMinDis = position + transform().forward() * kLookAheadDistance;
    return;
  }
  FindTimer -= dt;
  if (FindTimer > 0) return;
  FindTimer = Face2TargetCheckFre;
  // Of equally near enemies the first found is faced.
  float best = -1;
  for (engine::Collider* c : found) {
    const engine::Vec3 at = c->transform().position();
    const float d = engine::math::Distance(position, at);
    // The starting -1 means nothing found yet. Distances of 8, 5 and 5 take best to 8, then 5, and
    // the second 5 is not smaller, so the first one stays.
    if (best < 0 || d < best) {
      best = d;
      PosByMinDis = at;
    }
  }
}

void RobotInfo::FaceTargets(float dt) {
  if (HasEnemyCount == 0) {
    // Set only by turning towards an enemy, so a robot that has already returned to rest does no
    // work here.
    if (!AutoSteerPending) return;
    if (LoseTargetDelayTimer < LoseTargetDelay) {
      LoseTargetDelayTimer += dt;
      return;
    }
    if (!OperateStatus()) return;
    // Turns by a limited step per frame: a TargetResetSpeed of 180 with a dt of 0.02 allows 3.6.
    transform().SetLocalRotation(
        engine::math::RotateTowards(transform().localRotation(), engine::math::Identity(), TargetResetSpeed * dt));
    if (transform().localRotation() == engine::math::Identity()) {
      AutoSteerPending = false;
      LoseTargetDelayTimer = 0;
    }
    return;
  }
  LoseTargetDelayTimer = 0;
  // The fort aims through its rigs.
  if (TowerStatus) return;
  AutoSteerPending = true;
  const engine::Transform* parent = transform().parent();
  const engine::Vec3 from = parent ? parent->position() : transform().position();
  // Takes the height of the starting point, so the robot turns level and does not tilt towards
  // higher or lower enemies.
  const engine::Vec3 to(PosByMinDis.x, from.y, PosByMinDis.z);
  // An enemy straight above or below leaves no direction to look along.
  if (to == from) return;
  const engine::Quat look = engine::math::LookRotation(to - from, engine::math::Up());
  transform().SetRotation(engine::math::RotateTowards(transform().rotation(), look, Face2TargetSpeed * dt));
}

// --- The car ------------------------------------------------------------------------------------------------------

void BladeSetting::Describe(engine::Fields<BladeSetting>& f) {
  f.Add("_ColliderDamage", &BladeSetting::_ColliderDamage);
  f.Add("_Animator", &BladeSetting::_Animator);
  f.Add("IsShow", &BladeSetting::IsShow);
}

void CarInfo::Describe(engine::Fields<CarInfo>& f) {
  f.Base<engine::Component>();
  f.Add("animator", &CarInfo::animator);
  f.Add("WeaponPoints", &CarInfo::WeaponPoints);
  f.Add("BladeSettings", &CarInfo::BladeSettings);
  f.Add("BroadenModel", &CarInfo::BroadenModel);
  f.Add("GhostMount", &CarInfo::GhostMount);
  f.Add("WPHiddenDelay", &CarInfo::WPHiddenDelay);
  f.Add("WPDisplayDelay", &CarInfo::WPDisplayDelay);
}
ENGINE_REGISTER_COMPONENT(CarInfo, "CarInfo");

// The points start hidden and appear through ActiveWeaponPoints.
void CarInfo::OnCreate() {
  for (const auto& point : WeaponPoints) ShowPoint(point, false);
}

void CarInfo::ActiveWeaponPoints(bool IsActive, std::function<void()> AfterCallBack) {
  // As the robot's: the car model may still be hidden when its weapons come over.
  if (!gameObject().activeInHierarchy()) {
    for (const auto& point : WeaponPoints) ShowPoint(point, IsActive);
    if (AfterCallBack) AfterCallBack();
    return;
  }
  StartRoutine(ShowWeaponPoints(IsActive, std::move(AfterCallBack)));
}

// Unlike the robot's version, there are no range points to switch along with the weapon points.
engine::Routine CarInfo::ShowWeaponPoints(bool IsActive, std::function<void()> AfterCallBack) {
  co_await engine::Seconds(IsActive ? WPDisplayDelay : WPHiddenDelay);
  for (const auto& point : WeaponPoints) ShowPoint(point, IsActive);
  if (AfterCallBack) AfterCallBack();
}
