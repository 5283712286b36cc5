/*
 * Hands a level's opening from script to player through the load-end event and trigger volumes,
 * and streams coins from the player into an object. At load end the camera goes to the entry point
 * and the input goes off; the next late frame asks for the guide drive. Separate volumes then deal
 * with the camera, the input and the drive. They share no state and meet only through SceneMgr and
 * GuideDrive, so the vehicle's path sets their order.
 */
#include "game/levels/entry/scene_entry.h"

#include "engine/physics/physics.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/core/blog.h"
#include "game/core/game_pool.h"
#include "game/core/scene_mgr.h"
#include "game/levels/entry/guide_drive.h"
#include "game/levels/pick_up_type.h"
#include "game/levels/pick_ups.h"

// Goes by the layer name of the collider's own object; a child collider on another layer does not
// count, even under the vehicle.
bool IsPlayerCollider(const engine::Collider& other) {
  const engine::GameObject& object = other.gameObject();
  return object.world().layers().NameOf(object.layer()) == "Player";
}

namespace {
void EnableInput(bool enable) {
  if (engine::Component* input = SceneMgr::I()._InputController.Get()) input->SetEnabled(enable);
}
}  // namespace

// ---- the camera point ----------------------------------------------------------------

void SceneEntryChangeTarget::Describe(engine::Fields<SceneEntryChangeTarget>& f) {
  f.Base<engine::Component>();
  f.Add("SoomthTime", &SceneEntryChangeTarget::SoomthTime);
  f.Add("EnableGuideUI", &SceneEntryChangeTarget::EnableGuideUI);
}

void SceneEntryChangeTarget::OnCreate() {
  SceneMgr::I().LoadEndEvent.Add(this, &SceneEntryChangeTarget::_LoadEndEvent);
  subscribed_ = true;
}

void SceneEntryChangeTarget::_LoadEndEvent() {
  SceneMgr& scenes = SceneMgr::I();
  scenes.SetTargetToCMCamera(&transform(), 2);
  // A time of 0 turns the camera at once; the way back in OnTriggerEnter takes SoomthTime.
  scenes.SmoothCameraTargetGroupWeight(true, 0);
  IsLoadEnd = true;
  EnableInput(false);
}

// Runs its body once per entry: it drops the subscription here, outside the event's own call, and
// lowers IsLoadEnd, so a later load end does not start the entry again.
void SceneEntryChangeTarget::OnLateFrame() {
  if (!IsLoadEnd) return;
  GuideDrive::Start(EnableGuideUI);
  if (subscribed_) SceneMgr::I().LoadEndEvent.RemoveOwner(this);
  subscribed_ = false;
  IsLoadEnd = false;
}

void SceneEntryChangeTarget::OnTriggerEnter(engine::Collider& other) {
  if (!IsPlayerCollider(other)) return;
  SceneMgr::I().SmoothCameraTargetGroupWeight(false, SoomthTime);
  world().Destroy(&gameObject());
}

// Covers an object destroyed before the load end came, which would leave its handler on the event.
// HasInstance keeps this from reaching for a manager already gone.
void SceneEntryChangeTarget::OnDestroy() {
  if (subscribed_ && SceneMgr::HasInstance()) SceneMgr::I().LoadEndEvent.RemoveOwner(this);
  subscribed_ = false;
}

ENGINE_REGISTER_COMPONENT(SceneEntryChangeTarget, "SceneEntryChangeTarget");

// ---- input back, and the end of the drive --------------------------------------------------

void SceneEntryTimeTrigger::Describe(engine::Fields<SceneEntryTimeTrigger>& f) {
  f.Base<engine::Component>();
  f.Add("IsExitDestroy", &SceneEntryTimeTrigger::IsExitDestroy);
}

void SceneEntryTimeTrigger::OnTriggerEnter(engine::Collider& other) {
  if (IsPlayerCollider(other)) EnableInput(true);
}

void SceneEntryTimeTrigger::OnTriggerExit(engine::Collider& other) {
  if (IsPlayerCollider(other) && IsExitDestroy) world().Destroy(&gameObject());
}

ENGINE_REGISTER_COMPONENT(SceneEntryTimeTrigger, "SceneEntryTimeTrigger");

void SceneEntryEnd::Describe(engine::Fields<SceneEntryEnd>& f) { f.Base<engine::Component>(); }

void SceneEntryEnd::OnTriggerEnter(engine::Collider& other) {
  if (!IsPlayerCollider(other)) return;
  // Only a drive that was really running ends here; otherwise the volume waits.
  if (GuideDrive::Abort()) world().Destroy(&gameObject());
}

ENGINE_REGISTER_COMPONENT(SceneEntryEnd, "SceneEntryEnd");

void EnterSceneEffectInfo::Describe(engine::Fields<EnterSceneEffectInfo>& f) {
  f.Add("type", &EnterSceneEffectInfo::type);
  f.Add("EnterTime", &EnterSceneEffectInfo::EnterTime);
  f.Add("stringvalue", &EnterSceneEffectInfo::stringvalue);
  f.Add("floatvalue", &EnterSceneEffectInfo::floatvalue);
}

// ---- the coin stream --------------------------------------------------------------------------

void ReceiveRewardTrigger::Describe(engine::Fields<ReceiveRewardTrigger>& f) {
  f.Base<LogicTriggerBase>();
  f.Add("Target", &ReceiveRewardTrigger::Target);
  f.Add("ItemCount", &ReceiveRewardTrigger::ItemCount);
  f.Add("CreateItemTime", &ReceiveRewardTrigger::CreateItemTime);
  f.Add("CoinFlyItemName", &ReceiveRewardTrigger::CoinFlyItemName);
}

void ReceiveRewardTrigger::OnStart() {
  bStart = false;
  if (CreateItemTime <= 0) CreateItemTime = 0.5f;
  DropCount = ItemCount;
}

void ReceiveRewardTrigger::OnEnter(engine::Collider& /*other*/) {
  // bStart stays set after the last coin, so entering again sends nothing until ResetTrigger.
  if (bStart) return;
  bStart = true;
  stream_ = StartRoutine(OnReceiveReward());
}

void ReceiveRewardTrigger::ResetTrigger() {
  StopRoutine(stream_);
  bStart = false;
  DropCount = ItemCount;
}

// The first coin goes at once and a wait follows each: with ItemCount 3 and CreateItemTime 0.5,
// coins leave at 0, 0.5 and 1 s and the routine ends at 1.5 s. A coin that could not be made still
// uses up its turn.
engine::Routine ReceiveRewardTrigger::OnReceiveReward() {
  while (DropCount > 0) {
    CreateRewardItem(RewardType::RewardType_Coin);
    DropCount -= 1;
    co_await engine::Seconds(CreateItemTime);
  }
}

void ReceiveRewardTrigger::CreateRewardItem(RewardType type) {
  if (type != RewardType::RewardType_Coin || CoinFlyItemName.empty()) return;
  engine::GameObject* coin = GamePool::I().GetObject(CoinFlyItemName);
  if (!coin) return;
  PickItemAutoFlyController* fly = coin->GetComponent<PickItemAutoFlyController>();
  if (!fly) {
    BLog::LogError("自动拾取道具飞行脚本没配 PickUpControllerEx");
    return;
  }
  if (engine::GameObject* player = PlayerObject()) coin->transform().SetPosition(player->transform().position());
  fly->value = 1;
  fly->pickUpType = static_cast<int>(PickUpType::GoldCoin);
  fly->PathName = CoinFlyItemName;
  fly->RandomRange = 1;
  fly->Target = Target;
  fly->TargetType = 1;
  fly->ResetItem();
  coin->SetActive(true);
}

ENGINE_REGISTER_COMPONENT(ReceiveRewardTrigger, "ReceiveRewardTrigger");
