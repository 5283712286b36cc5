// The buff pad, the animator triggers, the teleport and the remote.
#include "game/levels/triggers/pad_triggers.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/battle_ui/battle_ui.h"
#include "game/combat/base_controller.h"
#include "game/combat/buffs/buff_controller.h"
#include "game/core/blog.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/data/data_cache.h"
#include "game/data/tables.h"
#include "game/enemies/enemy_controller.h"
#include "game/levels/level_links.h"
#include "game/levels/level_objects.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/services/analytics_services.h"

ENGINE_REGISTER_COMPONENT(TriggerAddBuff, "TriggerAddBuff");
ENGINE_REGISTER_COMPONENT(PlayAnimatorTrigger, "PlayAnimatorTrigger");
ENGINE_REGISTER_COMPONENT(PlayAnimatorsTrigger, "PlayAnimatorsTrigger");
ENGINE_REGISTER_COMPONENT(TransferPointTrigger, "TransferPointTrigger");
ENGINE_REGISTER_COMPONENT(TransformRemoteTrigger, "TransformRemoteTrigger");

namespace {
// Seconds a teleported object stays switched off while it is moved.
constexpr float kTransferSettle = 0.5f;

// May be null, so callers test the result before using it.
BaseController* PlayerUnit() { return CombatSeamsOf().MainPlayerUnit.Get(); }
}  // namespace

// --- TriggerAddBuff -------------------------------------------------------------------------------

void TriggerAddBuff::Describe(engine::Fields<TriggerAddBuff>& f) {
  // Brings in the base's own fields, such as type and DestroyTriggerType. The running state
  // (targets, updateTime, bUpdate, bPlayerEnter) is left out, so only settings are described.
  f.Base<LogicTriggerBase>();
  f.Add("animator", &TriggerAddBuff::animator);
  f.Add("buffID", &TriggerAddBuff::buffID);
  f.Add("addBuffTimeInterval", &TriggerAddBuff::addBuffTimeInterval);
  f.Add("IsStandTrigger", &TriggerAddBuff::IsStandTrigger);
  f.Add("IsShowUI", &TriggerAddBuff::IsShowUI);
  f.Add("ShowEffectType", &TriggerAddBuff::ShowEffectType);
}

// A buffID with no row in TableBuff removes the pad at once, before it can try to give a buff that
// does not exist.
void TriggerAddBuff::OnStart() {
  if (!Table::DataCache::Get<TableBuff>(static_cast<uint32_t>(buffID))) {
    BLog::LogError("添加BUFF触发器出错，无效的BUFFID：{}", buffID);
    DestroyTrigger();
    return;
  }
  // A pad enabled before the vehicle was built listens from its first frame.
  OnEnable();
}

void TriggerAddBuff::OnEnable() {
  // OnStart calls this a second time, so towerSubscribed_ keeps the handler from being added
  // twice. It is set only when a car was found, which leaves a later call free to try again.
  if (!IsStandTrigger || towerSubscribed_) return;
  if (NewCarController* car = LevelLinks::Car()) {
    car->TowerStatusChanged.Add(this, &TriggerAddBuff::OnPlayerChangeTower);
    towerSubscribed_ = true;
  }
}

void TriggerAddBuff::OnDisable() {
  if (!towerSubscribed_) return;
  // Cleared before the early return, so that a later OnEnable subscribes afresh. The manager is
  // tested next because the pad may be disabled during shutdown, when the car can no longer be
  // looked up through it.
  towerSubscribed_ = false;
  if (!SceneMgr::HasInstance()) return;
  if (NewCarController* car = LevelLinks::Car())
    car->TowerStatusChanged.Remove(this, &TriggerAddBuff::OnPlayerChangeTower);
}

void TriggerAddBuff::OnEnter(engine::Collider& other) {
  // The layers are tested again here because a trigger of type Any also lets other colliders
  // through. Those must not light the pad.
  const bool enemy = LevelObjects::OnLayer(other, "Enemy");
  const bool player = !enemy && LevelObjects::OnLayer(other, "Player");
  if (!enemy && !player) return;
  if (enemy) {
    auto* actor = other.gameObject().GetComponent<EnemyController>();
    // Only a living enemy joins the list, and only enemies are watched for death. A wrecked player
    // stays listed until it leaves, and OnFrame passes over it meanwhile.
    if (actor && actor->IsAlive) {
      targets.emplace_back(actor);
      actor->DeathHander().Add(this, &TriggerAddBuff::OnTargetDeath);
    }
  } else {
    if (BaseController* unit = PlayerUnit()) targets.emplace_back(unit);
    PlayCounter::Instance().BeginBuffPlant();
    AnalyticsServices::I().BuffPlantEnter();
  }
  // An ordinary pad starts ticking on entry. A stand pad leaves bUpdate to OnPlayerChangeTower, so
  // entering it is not enough to receive the buff.
  if (!IsStandTrigger) bUpdate = true;
  ActiveEffect(true);
}

void TriggerAddBuff::OnExit(engine::Collider& other) {
  BaseController* unit = nullptr;
  if (LevelObjects::OnLayer(other, "Enemy")) {
    unit = other.gameObject().GetComponent<EnemyController>();
  } else if (LevelObjects::OnLayer(other, "Player")) {
    unit = PlayerUnit();
    float damage = 0;
    PlayCounter::Instance().EndBuffPlant(damage);
    AnalyticsServices::I().BuffPlantLeave(damage);
  }
  // Called even when no unit was found, since Leave also clears out stale references and may then
  // switch the pad off.
  Leave(unit);
}

// Shared by exit and death. It removes one entry for the unit and switches the pad off only when
// nobody is left: with the player and one enemy listed, the enemy's exit leaves one target, so
// "StandOn" stays true and ticking goes on. A unit that is not listed, for example because its
// death came before its exit, is simply not found.
void TriggerAddBuff::Leave(BaseController* unit) {
  if (unit) {
    const auto found = std::find(targets.begin(), targets.end(), unit);
    if (found != targets.end()) {
      targets.erase(found);
      unit->DeathHander().Remove(this, &TriggerAddBuff::OnTargetDeath);
    }
  }
  // A reference whose object is gone tests false. If such entries stayed, the list would never
  // become empty and the pad would remain lit.
  targets.erase(std::remove_if(targets.begin(), targets.end(), [](const auto& t) { return !t; }), targets.end());
  if (targets.empty()) {
    ActiveEffect(false);
    bUpdate = false;
  }
}

void TriggerAddBuff::OnTargetDeath(BaseController* unit) {
  // Its body lies here and goes back to the pool: the stay ends now, or the
  // next life would be buffed wherever it spawns.
  Leave(unit);
}

// bPlayerEnter follows the lit state of the pad, so an enemy on it sets the flag as well as the
// player.
void TriggerAddBuff::ActiveEffect(bool bActive) {
  if (animator) animator->SetBool("StandOn", bActive);
  bPlayerEnter = bActive;
}

void TriggerAddBuff::OnPlayerChangeTower(bool bchange) {
  // Stored before the test below, so a change to fort mode made away from the pad still counts for
  // units that enter afterwards. The animator and HUD react only to changes made while the pad is
  // lit.
  bUpdate = bchange;
  if (!bPlayerEnter) return;
  if (animator) animator->SetBool("Active", bchange);
  ShowUIEffect(bchange);
}

void TriggerAddBuff::ShowUIEffect(bool bchange) {
  if (!IsShowUI) return;
  BattleUI* hud = SceneMgr::I().GetBattleUI();
  // Only these two property types have an indicator. Any other value is logged as a configuration
  // error, and a missing HUD is passed over silently.
  switch (ShowEffectType) {
    case PropertyType::Crit:
      if (hud) hud->ShowShootCritUI(bchange);
      break;
    case PropertyType::FireSpeed:
      if (hud) hud->ShowFireSpeedUI(bchange);
      break;
    default: BLog::LogError("错误的UI特效类型 type:{}", PropertyTypeName(ShowEffectType)); break;
  }
}

void TriggerAddBuff::OnFrame() {
  if (!bUpdate) return;
  // The time builds up over frames and restarts from zero after each round, so the excess is
  // dropped. With an interval of 0.5 and frames of 0.2 the sums are 0.2, 0.4 and 0.6: the buff
  // comes on the third frame, every 0.6 seconds in practice. Emptying the pad does not clear
  // updateTime, so a partial wait carries over to the next stay.
  updateTime += world().clock().frameTime;
  if (updateTime < addBuffTimeInterval) return;
  // A buff may kill its unit, whose death leaves the list: walk a copy.
  const auto standing = targets;
  for (const auto& target : standing) {
    BaseController* unit = target.Get();
    // Tested for each unit inside the loop, because a buff given earlier in the same round may
    // have killed or removed a unit that is still in the copy.
    if (!unit || !unit->IsAlive || !unit->buffCtr) continue;
    unit->buffCtr->AddBuff(buffID, 0, unit->transform().position(), 0, 0, ReleaserType::eEvnObject, -1);
  }
  updateTime = 0;
}

// --- Animator triggers --------------------------------------------------------------------------------

void PlayAnimatorTrigger::Describe(engine::Fields<PlayAnimatorTrigger>& f) {
  f.Base<LogicTriggerBase>();
  f.Add("Animator", &PlayAnimatorTrigger::Animator);
  f.Add("EnterAniName", &PlayAnimatorTrigger::EnterAniName);
  f.Add("ExitAniName", &PlayAnimatorTrigger::ExitAniName);
}

void PlayAnimatorTrigger::OnStart() {
  if (!Animator) BLog::LogError("PlayAnimatorTrigger 触发动画对象不能为空 Worldling：{}", gameObject().name());
}

void PlayAnimatorTrigger::OnEnter(engine::Collider& /*other*/) { LevelObjects::Refire(Animator.Get(), EnterAniName); }
void PlayAnimatorTrigger::OnExit(engine::Collider& /*other*/) { LevelObjects::Refire(Animator.Get(), ExitAniName); }

void PlayAnimatorsTrigger::Describe(engine::Fields<PlayAnimatorsTrigger>& f) {
  f.Base<LogicTriggerBase>();
  f.Add("Animators", &PlayAnimatorsTrigger::Animators);
  f.Add("EnterAniName", &PlayAnimatorsTrigger::EnterAniName);
  f.Add("ExitAniName", &PlayAnimatorsTrigger::ExitAniName);
}

void PlayAnimatorsTrigger::OnStart() {
  if (Animators.empty()) BLog::LogError("PlayAnimatorsTrigger 触发动画对象不能为空 Worldling：{}", gameObject().name());
}

void PlayAnimatorsTrigger::OnEnter(engine::Collider& /*other*/) {
  for (const auto& animator : Animators) LevelObjects::Refire(animator.Get(), EnterAniName);
}

void PlayAnimatorsTrigger::OnExit(engine::Collider& /*other*/) {
  if (ExitAniName.empty() || EnterAniName.empty()) return;
  for (const auto& animator : Animators) LevelObjects::Refire(animator.Get(), ExitAniName);
}

// --- TransferPointTrigger ------------------------------------------------------------------------------

void TransferPointTrigger::Describe(engine::Fields<TransferPointTrigger>& f) {
  f.Base<LogicTriggerBase>();
  f.Add("TransferTragetType", &TransferPointTrigger::TransferTragetType);
  f.Add("CameraTargetType", &TransferPointTrigger::CameraTargetType);
  f.Add("MoveToObjectName", &TransferPointTrigger::MoveToObjectName);
  f.Add("MoveToPos", &TransferPointTrigger::MoveToPos);
}

void TransferPointTrigger::OnEnter(engine::Collider& /*other*/) { OnTransmission(); }

// Searches by tag and name on each call and stores the match in MoveToPos; if several points share
// the name, the last one found wins. When the name is empty or nothing matches, a MoveToPos
// already set is kept and used.
engine::Transform* TransferPointTrigger::GetMoveToTransform() {
  if (!MoveToObjectName.empty())
    for (engine::GameObject* point : world().FindAllWithTag("TransferPoint"))
      if (point->name() == MoveToObjectName) MoveToPos = &point->transform();
  return MoveToPos.Get();
}

void TransferPointTrigger::OnTransmission() {
  // Must come first: it fills MoveToPos, which MoveObject and MovePlayer read.
  if (!GetMoveToTransform()) {
    BLog::LogError("传送门 目标点没有找到 name:{}", MoveToObjectName);
    return;
  }
  // What moves is chosen separately from what sets the trigger off. With type Enemys and
  // TransferTragetType Player, an enemy's entry teleports the player. Other values move nothing,
  // yet the camera target below still changes.
  switch (TransferTragetType) {
    case eActiveTriggerType::ActiveTriggerType_AssignObject: MoveObject(AssignObject.Get()); break;
    case eActiveTriggerType::ActiveTriggerType_Player: MovePlayer(); break;
    default: break;
  }
  if (CameraTargetType != ChangeCameraTargetType::TargetType_None) SceneMgr::I().SetCMCameraTarget(CameraTargetType);
}

void TransferPointTrigger::MoveObject(engine::GameObject* obj) {
  if (!obj || !MoveToPos) return;
  // The object is off while its position is set and comes back after kTransferSettle, half a
  // second later. Only the position is taken from the destination; the rotation stays as it was.
  obj->SetActive(false);
  obj->transform().SetPosition(MoveToPos->position());
  // The delayed call holds a Ref, not the bare pointer, so an object destroyed during the wait is
  // skipped instead of being reached through a dangling pointer.
  engine::Ref<engine::GameObject> moved(obj);
  ScriptlingExtents::ToInvokeDo(
      this,
      [moved] {
        if (moved) moved->SetActive(true);
      },
      kTransferSettle);
}

// Unlike MoveObject, this keeps the player's object active and switches off only its collider,
// from before the move until half a second after it. The collider is restored even when no player
// object was found to move.
void TransferPointTrigger::MovePlayer() {
  LevelLinks::EnablePlayerCollider(false);
  BLog::Log("character.enabled = false");
  if (engine::GameObject* player = PlayerObject(); player && MoveToPos)
    player->transform().SetPosition(MoveToPos->position());
  ScriptlingExtents::ToInvokeDo(
      this, [] { LevelLinks::EnablePlayerCollider(true); }, kTransferSettle);
}

// --- TransformRemoteTrigger ------------------------------------------------------------------------------

void TransformRemoteTrigger::Describe(engine::Fields<TransformRemoteTrigger>& f) {
  f.Base<LogicTriggerBase>();
  f.Add("Target", &TransformRemoteTrigger::Target);
  f.Add("ShowTarget", &TransformRemoteTrigger::ShowTarget);
}

void TransformRemoteTrigger::OnStart() {
  if (!Target) BLog::LogError("TransformRemoteTrigger 目标对象不能为空!");
}

void TransformRemoteTrigger::OnEnter(engine::Collider& /*other*/) {
  // ShowTarget gates both handlers: while it is false the target keeps whatever state the level
  // gave it. The activeSelf test limits SetActive to real changes.
  if (ShowTarget && Target && !Target->gameObject().activeSelf()) Target->gameObject().SetActive(true);
}

void TransformRemoteTrigger::OnExit(engine::Collider& /*other*/) {
  if (ShowTarget && Target && Target->gameObject().activeSelf()) Target->gameObject().SetActive(false);
}
