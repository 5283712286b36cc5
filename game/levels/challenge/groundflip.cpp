// The ground-flip room's tiles and countdown, and the extra-item placeholder.
#include "game/levels/challenge/groundflip.h"

#include <cstdio>

#include "engine/animation/animator.h"
#include "engine/base/random.h"
#include "engine/canvas/canvas.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/battle_ui/battle_ui.h"
#include "game/core/blog.h"
#include "game/core/game_pool.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/data/tables.h"
#include "game/levels/challenge/challenge_property.h"
#include "game/levels/challenge/scene_random_challenge.h"
#include "game/levels/level_links.h"
#include "game/levels/level_objects.h"

// Runs a room in which the player must flip every floor tile before a countdown ends, and a
// placeholder that turns into one randomly drawn pick-up or removes itself. A tile reports its
// flip to the room through Parent, which the room's OnStart sets. The room moves from Ready to
// Active on the first flip, then to Success when all tiles are flipped or to Fail when time runs
// out. After Fail it returns to Ready for another try. ActiveTime serves both the countdown and
// the wait after a failure, so each change of phase sets it back to zero.
ENGINE_REGISTER_COMPONENT(ChallengeGroundflipTerrainLogic, "ChallengeGroundflipTerrainLogic");
ENGINE_REGISTER_COMPONENT(GroundflipController, "GroundflipController");
ENGINE_REGISTER_COMPONENT(ChallengeLevelExtraItem, "ChallengeLevelExtraItem");

// --- Tiles ---------------------------------------------------------------------------------

void GroundflipController::Describe(engine::Fields<GroundflipController>& f) {
  f.Add("animator", &GroundflipController::animator);
}

void GroundflipController::OnCreate() {
  // An animator assigned in the template wins; otherwise the one on the tile's own object is
  // taken. With neither, the tile still counts as flipped but shows no animation.
  if (!animator) animator = gameObject().GetComponent<engine::Animator>();
}

void GroundflipController::OnTriggerEnter(engine::Collider& other) {
  if (!LevelObjects::OnLayer(other, "Player") || IsActive) return;
  // Set before SetActive, because the call reaches the room at once and its check over all tiles
  // must already see this one as flipped.
  IsActive = true;
  SetActive(true);
}

// Plays the flip or the closing and tells the room about flips only. IsActive is left alone, so a
// tile closed after a failure still ignores the player's steps while that flag stays set.
void GroundflipController::SetActive(bool isActive) {
  if (animator) {
    // Clears both requests first, so that an older one still pending cannot compete with the new
    // one.
    animator->ResetTrigger("Open");
    animator->ResetTrigger("Close");
    animator->SetTrigger(isActive ? "Open" : "Close");
  }
  if (isActive && Parent) Parent->OnGroundflipActive();
}

// --- The room ----------------------------------------------------------------------------

void ChallengeGroundflipTerrainLogic::Describe(engine::Fields<ChallengeGroundflipTerrainLogic>& f) {
  f.Base<ChallengeTerrainLogic>();
  f.Add("TimeCountAni", &ChallengeGroundflipTerrainLogic::TimeCountAni);
  f.Add("TimeText", &ChallengeGroundflipTerrainLogic::TimeText);
  f.Add("FailTime", &ChallengeGroundflipTerrainLogic::FailTime);
  f.Add("ResetTime", &ChallengeGroundflipTerrainLogic::ResetTime);
  f.Add("ResetGroundflipTime", &ChallengeGroundflipTerrainLogic::ResetGroundflipTime);
  f.Add("ResetPos", &ChallengeGroundflipTerrainLogic::ResetPos);
  f.Add("CheckPlayerCollider", &ChallengeGroundflipTerrainLogic::CheckPlayerCollider);
}

// Wires the arrival volume to the base room's handler and the tile area to this room's own. No
// entry volume is hooked up here, since the countdown starts from the first flipped tile instead.
void ChallengeGroundflipTerrainLogic::OnStart() {
  if (RangeCollider* relay = Relay(ArriveTerrainTrigger.Get())) {
    ArriveTerrainRangeCollider = relay;
    relay->TriggerEnter.Add(static_cast<ChallengeTerrainLogic*>(this), &ChallengeTerrainLogic::OnPlayerArrive);
  }
  if (RangeCollider* relay = Relay(CheckPlayerCollider.Get())) {
    CheckPlayerRangeCollider = relay;
    relay->TriggerEnter.Add(this, &ChallengeGroundflipTerrainLogic::CheckPlayerEnter);
    relay->TriggerExit.Add(this, &ChallengeGroundflipTerrainLogic::CheckPlayerExit);
  }
  HideStateObjects();
  std::vector<GroundflipController*> tiles;
  gameObject().GetComponentsInChildren(tiles);
  // Rebuilt from empty so no tile is listed twice; a duplicate would be closed and reset twice.
  AllGrounds.clear();
  for (GroundflipController* tile : tiles) {
    tile->Parent = this;
    AllGrounds.emplace_back(tile);
  }
}

void ChallengeGroundflipTerrainLogic::CheckPlayerEnter(int /*sort*/, engine::Collider& other) {
  if (LevelObjects::OnLayer(other, "Player")) IsPlayerEnter = true;
}

void ChallengeGroundflipTerrainLogic::CheckPlayerExit(int /*sort*/, engine::Collider& other) {
  if (LevelObjects::OnLayer(other, "Player")) IsPlayerEnter = false;
}

// Replaces the base room's activation without calling it: here activation means only starting the
// countdown from zero.
void ChallengeGroundflipTerrainLogic::ActiveTerrain() {
  IsUpdate = true;
  CurrentState = TerrainState::Active;
  ActiveTime = 0;
  if (TimeCountAni) TimeCountAni->SetTrigger("Start");
}

// A flip in Ready starts the countdown; a flip in Active ends the room once no living tile is left
// unflipped. Flips during Success or Fail change nothing here.
void ChallengeGroundflipTerrainLogic::OnGroundflipActive() {
  switch (CurrentState) {
    case TerrainState::Ready: ActiveTerrain(); break;
    case TerrainState::Active: {
      for (const auto& tile : AllGrounds)
        if (tile && !tile->IsActive) return;
      OnSuccess();
      break;
    }
    default: break;
  }
}

std::string ChallengeGroundflipTerrainLogic::FormatRemaining(float seconds) {
  // Below ten seconds the zero padding puts the "0" in front.
  char text[32];
  // The width of five counts the point and both decimals, so 7.5 gives "07.50" and 12.25 gives
  // "12.25", while 123.4 simply grows to "123.40".
  std::snprintf(text, sizeof text, "%05.2f", static_cast<double>(seconds));
  return text;
}

void ChallengeGroundflipTerrainLogic::OnFrame() {
  if (!IsUpdate) return;
  const float dt = world().clock().frameTime;
  switch (CurrentState) {
    // Success is reached from a tile's flip, outside this method, so the next frame is the one
    // that stops the updates.
    case TerrainState::Success: IsUpdate = false; break;
    case TerrainState::Fail:
      ActiveTime += dt;
      if (ActiveTime >= ResetTime) OnReset();
      break;
    case TerrainState::Active:
      ActiveTime += dt;
      // The time limit is tested before the text is written, so the remaining time shown is never
      // negative.
      if (ActiveTime >= FailTime)
        OnFail();
      else if (TimeText)
        TimeText->text = FormatRemaining(FailTime - ActiveTime);
      break;
    default: break;
  }
}

// Hides the countdown and switches off the tile area before counting the room as completed and
// applying the pass lists.
void ChallengeGroundflipTerrainLogic::OnSuccess() {
  CurrentState = TerrainState::Success;
  if (TimeCountAni) TimeCountAni->gameObject().SetActive(false);
  if (CheckPlayerCollider) CheckPlayerCollider->gameObject().SetActive(false);
  CountCompletedRoom();
  LevelObjects::SetActive(PassTerrainActiveObjects, true);
  LevelObjects::SetActive(PassTerrainDisableObjects, false);
}

void ChallengeGroundflipTerrainLogic::CloseAllTiles() {
  for (const auto& tile : AllGrounds)
    if (tile) tile->SetActive(false);
  if (TimeCountAni) TimeCountAni->SetTrigger("Fail");
}

// With the player off the tiles, they close at once and nothing is locked. With the player on
// them, the scene is paused and the player locked, then moved, and the tiles close after a delay.
// Either way the room waits ResetTime in Fail.
void ChallengeGroundflipTerrainLogic::OnFail() {
  CurrentState = TerrainState::Fail;
  ActiveTime = 0;
  if (!IsPlayerEnter) {
    CloseAllTiles();
    return;
  }
  lockedByFailure_ = true;
  if (SceneRandomChallenge* mode = scene()) mode->PaushScene(true);
  LevelLinks::LockPlayer(true, true);
  BattleUI* hud = SceneMgr::I().GetBattleUI();
  if (hud) hud->OnScreenFlash();
  // The move waits for the flash to come in, or has no delay without a HUD. This delay and
  // ResetGroundflipTime should both stay below ResetTime: a late move would switch the movement
  // off after OnReset had restored it, and late closing would send "Fail" to a room already back
  // in Ready.
  ScriptlingExtents::ToInvokeDo(
      this, [this] { MovePlayer(); }, hud ? hud->FlashInTime : 0.0f);
  ScriptlingExtents::ToInvokeDo(
      this, [this] { CloseAllTiles(); }, ResetGroundflipTime);
}

void ChallengeGroundflipTerrainLogic::MovePlayer() {
  // Placed directly: the scene manager's placing would switch the movement back on.
  LevelLinks::EnableCarMovement(false);
  if (engine::GameObject* car = LevelLinks::CarObject(); car && ResetPos)
    car->transform().SetPosition(ResetPos->position());
}

// Ends the wait after a failure. The pause and locks are lifted only if OnFail set them, so a
// failure with the player elsewhere leaves other locks untouched. IsUpdate stays on, but a Ready
// room does nothing per frame.
void ChallengeGroundflipTerrainLogic::OnReset() {
  CurrentState = TerrainState::Ready;
  ActiveTime = 0;
  // Moved to the reset point, the player is off the tiles by now: what this
  // failure locked is released whatever the tile area has heard since.
  if (lockedByFailure_) {
    lockedByFailure_ = false;
    if (SceneRandomChallenge* mode = scene()) mode->PaushScene(false);
    LevelLinks::EnableCarMovement(true);
    LevelLinks::LockPlayer(false, false);
  }
  for (const auto& tile : AllGrounds)
    if (tile) tile->OnReset();
  if (TimeCountAni) TimeCountAni->SetTrigger("ToIdle");
}

// --- Extra items ---------------------------------------------------------------------------

void ExtraItem::Describe(engine::Fields<ExtraItem>& f) {
  f.Add("type", &ExtraItem::type);
  f.Add("mouldName", &ExtraItem::mouldName);
  f.Add("probability", &ExtraItem::probability);
}

void ChallengeLevelExtraItem::Describe(engine::Fields<ChallengeLevelExtraItem>& f) {
  f.Add("items", &ChallengeLevelExtraItem::items);
}

namespace {
// Relies on the enum order: the kinds from SlotMachine to Gold must stay contiguous, and their
// values index the counts and caps.
bool IsCapped(ExtraItemType type) { return type >= ExtraItemType::SlotMachine && type <= ExtraItemType::Gold; }
}  // namespace

// Draws an index weighted by probability, leaving out kinds that have reached their cap. With
// weights 30, 50 and 20, a draw of 45 falls in the second range, 30 to 80, and gives 1. If the
// second is capped, the total is 50 and the same draw falls in 30 to 50, giving 2. Returns -1 when
// no candidate is left.
int ChallengeLevelExtraItem::Choose(const std::vector<ExtraItem>& items, const std::array<int, 4>& counts,
                                    const std::vector<int32_t>& caps, engine::Random& random) {
  std::vector<int> candidates;
  int total = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const ExtraItem& item = items[i];
    if (IsCapped(item.type)) {
      const auto kind = static_cast<size_t>(item.type);
      // Only the size of caps is tested, so caps must not be longer than the four counts; OnStart
      // makes sure of this before calling.
      if (kind >= caps.size() || counts[kind] >= caps[kind]) continue;
    }
    candidates.push_back(static_cast<int>(i));
    total += item.probability;
  }
  const int r = random.Range(0, total);
  int sum = 0;
  for (int index : candidates) {
    const int next = sum + items[static_cast<size_t>(index)].probability;
    if (sum <= r && r < next) return index;
    sum = next;
  }
  return -1;
}

// Removes the whole placeholder object, not just this component.
void ChallengeLevelExtraItem::DestroyObject() { world().Destroy(&gameObject()); }

void ChallengeLevelExtraItem::OnStart() {
  if (items.empty()) {
    BLog::LogError("额外投放道具没配置 objname:{}", gameObject().name());
    DestroyObject();
    return;
  }
  SceneBase* mode = SceneMgr::I().CurrentScene();
  Property::SubLevelProperty* level = mode ? mode->subLevelProperty.get() : nullptr;
  if (!level || !level->m_table || level->m_table->ExtraItemsMaxCount.size() != 4) {
    BLog::LogError("关卡表配置错误 额外投放道具最大数量不匹配!");
    DestroyObject();
    return;
  }
  const int chosen = Choose(items, level->ExtraItemsCount, level->m_table->ExtraItemsMaxCount, app().random());
  if (chosen < 0) {
    DestroyObject();
    SetEnabled(false);
    return;
  }
  const ExtraItem& item = items[static_cast<size_t>(chosen)];
  // An uncapped kind, or an entry without a template name, can win the draw but places nothing, so
  // its probability acts as the chance of an empty spot.
  if (!IsCapped(item.type) || item.mouldName.empty()) {
    DestroyObject();
    return;
  }
  engine::GameObject* pickUp = GamePool::I().GetObject(item.mouldName);
  // The tally lives in the level's property rather than here, so placeholders that start later in
  // the same level see it in their own draw.
  level->ExtraItemsCount[static_cast<size_t>(item.type)] += 1;
  if (pickUp) {
    pickUp->transform().SetParent(&transform(), false);
    // The pick-up takes the placeholder's position and rotation, whatever pose it had before.
    pickUp->transform().SetLocalPose(engine::Vec3(0), engine::Quat());
    pickUp->transform().SetLocalScale(engine::Vec3(1));
  }
  // Only the component is switched off: the object has to remain as the parent of the pick-up.
  SetEnabled(false);
}
