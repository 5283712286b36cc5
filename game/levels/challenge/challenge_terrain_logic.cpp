// A random challenge room: its walls, arrival and entry, waves, clearing and
// camera; the boss door's pick counter; the room camera target; the art style.
#include "game/levels/challenge/challenge_terrain_logic.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/camera/target_group.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/battle_ui/battle_ui.h"
#include "game/core/blog.h"
#include "game/core/game_pool.h"
#include "game/core/mould_factory.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/data/tables.h"
#include "game/enemies/update_enemys.h"
#include "game/levels/challenge/challenge_property.h"
#include "game/levels/challenge/scene_random_challenge.h"
#include "game/levels/level_links.h"
#include "game/levels/level_objects.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/vehicle/vehicle_controller.h"
#include "game/services/analytics_services.h"

ENGINE_REGISTER_COMPONENT(ChallengeTerrainLogic, "ChallengeTerrainLogic");
ENGINE_REGISTER_COMPONENT(CameraTargetController, "CameraTargetController");
ENGINE_REGISTER_COMPONENT(RandomChallengeDoorController, "RandomChallengeDoorController");
ENGINE_REGISTER_COMPONENT(SelectArtStyleController, "SelectArtStyleController");

namespace {
// The bake box that follows the vehicle between rooms.
constexpr float kOpenBakeSize = 1000;
constexpr float kBakeHeight = 10;
// Seconds over which the camera turns to a room target and back.
constexpr float kCameraBlendTime = 1;
// The camera target group's slots.
constexpr int kPlayerSlot = 0;
constexpr int kRoomSlot = 1;

// What the camera's room slot holds now.
engine::Transform* RoomSlotTarget() {
  // The slot is read only when the group has at least two entries; otherwise the answer is null,
  // as for an empty slot.
  engine::TargetGroup* group = SceneMgr::I().CM_targetGroup();
  if (!group || group->targets.size() <= static_cast<size_t>(kRoomSlot)) return nullptr;
  return group->targets[static_cast<size_t>(kRoomSlot)].target.Get();
}

engine::Transform* PlayerTransform() {
  engine::GameObject* car = LevelLinks::CarObject();
  return car ? &car->transform() : nullptr;
}
}  // namespace

// --- Camera target -------------------------------------------------------------------------

void CameraTargetController::Describe(engine::Fields<CameraTargetController>& f) {
  f.Add("CheckCollider", &CameraTargetController::CheckCollider);
  f.Add("InBoundWeight", &CameraTargetController::InBoundWeight);
  f.Add("OutBoundWeight", &CameraTargetController::OutBoundWeight);
  f.Add("CameraSmoothTime", &CameraTargetController::CameraSmoothTime);
}

// The weights are clamped once, at start; a value written later reaches the camera group as it is.
void CameraTargetController::OnStart() {
  InBoundWeight = std::clamp(InBoundWeight, 0.0f, 1.0f);
  OutBoundWeight = std::clamp(OutBoundWeight, 0.0f, 1.0f);
}

// Enabling first puts the target on the vehicle, so the camera does not start from wherever the
// target was placed in the room. Disabling only stops OnFrame: the target's position and the group
// weights stay as they were.
void CameraTargetController::EnableCameraTarget(bool bEnable) {
  bUpdate = bEnable;
  if (!bEnable) return;
  if (engine::Transform* player = PlayerTransform()) transform().SetPosition(player->position());
}

void CameraTargetController::OnFrame() {
  if (!bUpdate) return;
  engine::Transform* player = PlayerTransform();
  if (!player) return;
  const engine::Vec3 position = player->position();
  engine::Vec3 target = position;
  bool inside = true;
  // Inside the volume the target sits on the vehicle; outside it stops at the nearest point of the
  // bounds. With bounds from x = 0 to 20 and the vehicle at x = 26, the target stays at x = 20.
  // Without a CheckCollider the vehicle always counts as inside.
  if (CheckCollider) {
    const engine::Bounds bounds = CheckCollider->bounds();
    inside = bounds.Contains(position);
    if (!inside) target = bounds.ClosestPoint(position);
  }
  SceneMgr& scenes = SceneMgr::I();
  NewCarController* car = LevelLinks::Car();
  float playerWeight = InBoundWeight;
  // A sprint takes the room slot out of the framing, so the vehicle slot gets InBoundWeight even
  // outside the bounds. In other modes the room slot has full weight and the vehicle's weight
  // depends on which side of the bounds it is. Both weights are requested again every frame while
  // bUpdate is set, so other code cannot change them lastingly without clearing bUpdate first.
  if (car && car->vp && car->vp->IsSprint()) {
    scenes.SetCMCameraTargetGroupWeight(kRoomSlot, 0, CameraSmoothTime);
  } else {
    scenes.SetCMCameraTargetGroupWeight(kRoomSlot, 1, CameraSmoothTime);
    playerWeight = inside ? InBoundWeight : OutBoundWeight;
  }
  scenes.SetCMCameraTargetGroupWeight(kPlayerSlot, playerWeight, CameraSmoothTime);
  transform().SetPosition(target);
}

// --- Boss door -------------------------------------------------------------------------------

void RandomChallengeDoorController::Describe(engine::Fields<RandomChallengeDoorController>& f) {
  f.Add("OpenDoorAccCount", &RandomChallengeDoorController::OpenDoorAccCount);
  f.Add("ProgressBar", &RandomChallengeDoorController::ProgressBar);
}

// Null when the current HUD is of another type, so callers test the result before using its
// counter bar.
RandomChallengeBattleUI* RandomChallengeDoorController::battleUI() const {
  return dynamic_cast<RandomChallengeBattleUI*>(SceneMgr::I().GetBattleUI());
}

// Copies the counters into the bars, so AccCount and OpenDoorAccCount have to be set before the
// call, as OnTerrainLoaded does.
void RandomChallengeDoorController::InitDoorController() {
  const auto cur = static_cast<float>(AccCount);
  const auto max = static_cast<float>(OpenDoorAccCount);
  if (ProgressBar) ProgressBar->InitBar(cur, max);
  // An ordinary HUD has no counter bar; the door counts all the same.
  if (RandomChallengeBattleUI* hud = battleUI(); hud && hud->AccInfoBar) hud->AccInfoBar->InitBar(cur, max);
}

void RandomChallengeDoorController::AddAccCount() {
  // Further picks are ignored after unlocking, so the count stops at the needed number. With
  // OpenDoorAccCount at 3, the third call shows 3 on both bars and then sets IsUnlock, and a
  // fourth changes nothing.
  if (IsUnlock) return;
  AccCount += 1;
  const auto value = static_cast<float>(AccCount);
  if (RandomChallengeBattleUI* hud = battleUI(); hud && hud->AccInfoBar) hud->AccInfoBar->SetValue(value, true);
  if (ProgressBar) ProgressBar->SetValue(value, true);
  if (AccCount >= OpenDoorAccCount) IsUnlock = true;
}

// --- Art style -------------------------------------------------------------------------------

void AllStyles::Describe(engine::Fields<AllStyles>& f) {
  f.Add("StyleID", &AllStyles::StyleID);
  f.Add("ArtModels", &AllStyles::ArtModels);
}

void SelectArtStyleController::Describe(engine::Fields<SelectArtStyleController>& f) {
  f.Add("ArtStyleList", &SelectArtStyleController::ArtStyleList);
}

// Swaps in the art of the style drawn for the run: the level's ArtStyle selects an entry by
// StyleID, and one of that entry's models is picked at random. Each object with this component
// picks on its own, so two objects with the same list may show different models.
void SelectArtStyleController::OnStart() {
  auto* mode = dynamic_cast<SceneRandomChallenge*>(SceneMgr::I().CurrentScene());
  if (!mode || !mode->IsBattleScene()) return;
  if (mode->m_CurrentType != eSceneType::eSceneType_RandomChallenge &&
      mode->m_CurrentType != eSceneType::eSceneType_BonusChallenge)
    return;
  const Property::SubLevelChallengeProperty* level = mode->LevelChallengeProperty();
  if (!level) return;
  // An object that has no entry for the drawn style is left as it is, without a log entry.
  const auto style = std::find_if(ArtStyleList.begin(), ArtStyleList.end(),
                                  [&](const AllStyles& s) { return s.StyleID == level->ArtStyle; });
  if (style == ArtStyleList.end()) return;
  // Stays null both when the style lists no models and when the chosen model cannot be made, so
  // one log entry covers the two cases.
  const engine::GameObject* mould = nullptr;
  if (!style->ArtModels.empty()) {
    const int pick = app().random().Range(0, static_cast<int>(style->ArtModels.size()));
    mould = MouldFactory::createMould(style->ArtModels[static_cast<size_t>(pick)]);
  }
  if (!mould)
    BLog::LogError("替换美术风格资源没找到 ObjectName:{}", gameObject().name());
  else
    world().Instantiate(*mould, &gameObject());
  SetEnabled(false);
}

// --- The room: set-up ---------------------------------------------------------------------------

void ChallengeTerrainLogic::Describe(engine::Fields<ChallengeTerrainLogic>& f) {
  f.Add("TerrainType", &ChallengeTerrainLogic::TerrainType);
  f.Add("ActiveTerrainTrigger", &ChallengeTerrainLogic::ActiveTerrainTrigger);
  f.Add("ArriveTerrainTrigger", &ChallengeTerrainLogic::ArriveTerrainTrigger);
  f.Add("ArriveTerrainActiveObjects", &ChallengeTerrainLogic::ArriveTerrainActiveObjects);
  f.Add("ArriveTerrainDisableObjects", &ChallengeTerrainLogic::ArriveTerrainDisableObjects);
  f.Add("EnterTerrainActiveObjects", &ChallengeTerrainLogic::EnterTerrainActiveObjects);
  f.Add("EnterTerrainDisableObjects", &ChallengeTerrainLogic::EnterTerrainDisableObjects);
  f.Add("EnterTerrainAnimators", &ChallengeTerrainLogic::EnterTerrainAnimators);
  f.Add("PassTerrainActiveObjects", &ChallengeTerrainLogic::PassTerrainActiveObjects);
  f.Add("PassTerrainDisableObjects", &ChallengeTerrainLogic::PassTerrainDisableObjects);
  f.Add("NavMeshPlane", &ChallengeTerrainLogic::NavMeshPlane);
  f.Add("EnemyLaunchers", &ChallengeTerrainLogic::EnemyLaunchers);
  f.Add("UnimportantEnemys", &ChallengeTerrainLogic::UnimportantEnemys);
  f.Add("KillEnemys", &ChallengeTerrainLogic::KillEnemys);
  f.Add("LevelStart", &ChallengeTerrainLogic::LevelStart);
  f.Add("BossDoorController", &ChallengeTerrainLogic::BossDoorController);
  f.Add("GridObject", &ChallengeTerrainLogic::GridObject);
  f.Add("CameraTarget", &ChallengeTerrainLogic::CameraTarget);
  f.Add("LeftWall", &ChallengeTerrainLogic::LeftWall);
  f.Add("RightWall", &ChallengeTerrainLogic::RightWall);
  f.Add("UpWall", &ChallengeTerrainLogic::UpWall);
  f.Add("DownWall", &ChallengeTerrainLogic::DownWall);
}

ChallengeTerrainLogic::ChallengeTerrainLogic() = default;
ChallengeTerrainLogic::~ChallengeTerrainLogic() = default;

ChallengeTerrainInfo* ChallengeTerrainLogic::TerrainInfo() const { return terrainInfo_.Get(); }
void ChallengeTerrainLogic::SetTerrainInfo(ChallengeTerrainInfo* slot) { terrainInfo_ = slot; }

SceneRandomChallenge* ChallengeTerrainLogic::scene() const {
  return dynamic_cast<SceneRandomChallenge*>(SceneMgr::I().CurrentScene());
}

// The volume may sit on another object than the room, so a RangeCollider is added to the volume's
// own object to pass its trigger events on. Every call adds a new one, so a volume should be
// relayed once. A null volume gives null, and OnStart then subscribes to nothing.
RangeCollider* ChallengeTerrainLogic::Relay(engine::Collider* volume) {
  return volume ? volume->gameObject().AddComponent<RangeCollider>() : nullptr;
}

// Only the lists that a later stage switches on are hidden. The matching disable lists are not
// touched, so their objects keep their state until that stage comes.
void ChallengeTerrainLogic::HideStateObjects() {
  LevelObjects::SetActive(EnterTerrainActiveObjects, false);
  LevelObjects::SetActive(ArriveTerrainActiveObjects, false);
  LevelObjects::SetActive(PassTerrainActiveObjects, false);
}

void ChallengeTerrainLogic::OnStart() {
  ActiveEnemyPointStep = 0;
  if (RangeCollider* relay = Relay(ActiveTerrainTrigger.Get())) {
    ActiveTerrainRangeCollider = relay;
    relay->TriggerEnter.Add(this, &ChallengeTerrainLogic::OnPlayerEnter);
  }
  if (RangeCollider* relay = Relay(ArriveTerrainTrigger.Get())) {
    ArriveTerrainRangeCollider = relay;
    relay->TriggerEnter.Add(this, &ChallengeTerrainLogic::OnPlayerArrive);
    relay->TriggerExit.Add(this, &ChallengeTerrainLogic::OnPlayerExit);
  }
  HideStateObjects();
}

// Hands the room its drawn record and does the set-up for its type. For battle and boss rooms this
// must run before the player enters: ActiveEnemyPoint takes its figures from the record, and the
// clearing test reads the waves that InitEnemyPoints builds.
void ChallengeTerrainLogic::OnTerrainLoaded(std::shared_ptr<Property::ChallengeTerrainProperty> property) {
  m_TerrainProperty = std::move(property);
  SceneRandomChallenge* mode = scene();
  switch (TerrainType) {
    case ChallengeTerrainType::Born:
      if (LevelStart) {
        SceneMgr::I().SetPlayerPosition(LevelStart.Get(), false);
        if (mode) mode->MoveNavMeshBake(PlayerTransform(), kOpenBakeSize, kBakeHeight, kOpenBakeSize);
      }
      break;
    case ChallengeTerrainType::Boss: {
      // The spawn points come first because a bad door count leaves the case early, and the boss
      // fight needs its points in any case.
      InitEnemyPoints();
      const Property::SubLevelChallengeProperty* level = mode ? mode->LevelChallengeProperty() : nullptr;
      const int needed = level && level->m_ChallengeLevelTable ? level->m_ChallengeLevelTable->OpenDoorAccCount : 0;
      if (needed <= 0) {
        BLog::LogError("随机关卡BOSS门开启挂件数量配置错误!");
        break;
      }
      if (RandomChallengeDoorController* door = BossDoorController.Get()) {
        // The table's count replaces the one set on the door, and the bars are initialised last so
        // that they show 0 out of the new total.
        door->AccCount = 0;
        door->OpenDoorAccCount = needed;
        door->InitDoorController();
      }
      break;
    }
    case ChallengeTerrainType::Battle: InitEnemyPoints(); break;
    default: break;
  }
}

void ChallengeTerrainLogic::InitEnemyPoints() {
  if (!EnemyLaunchers) return;
  std::vector<UpdateEnemys*> found;
  EnemyLaunchers->gameObject().GetComponentsInChildren(found);
  for (UpdateEnemys* point : found) {
    AllEnemyPoints.emplace_back(point);
    if (point->EnemysParent) continue;
    if (engine::GameObject* pool = GamePool::I().EnemyObjectPool()) point->EnemysParent = &pool->transform();
    // Holds the point back until ActiveEnemyPoint has written its enemy and counts for the wave it
    // belongs to.
    point->SetUpdateEnemy(false);
  }
  // Each wave keeps the shared tally beside the point, because a point may remove its own object
  // while its enemies still live, and their kills must go on counting towards the wave. One entry
  // is added per KillEnemys entry, even an empty one, so ActiveEnemyPointStep indexes both lists
  // alike.
  waves_.clear();
  for (const EnemyPoints& wave : KillEnemys) {
    std::vector<WavePoint> points;
    // An empty entry cannot be tested for kills: it is left out of the wave.
    for (const auto& point : wave.Points)
      if (point) points.push_back({point, point->SharedTally()});
    waves_.push_back(std::move(points));
  }
}

// --- Walls --------------------------------------------------------------------------------------

namespace {
// One side facing a neighbour slot that the room resolves itself.
void ResolveOwnSide(RandomChallengeWallGroup* wall, ChallengeTerrainInfo* neighbour) {
  if (!wall) return;
  // An absent slot, an unused slot and a slot without a room all count as no neighbour. An
  // ordinary neighbour also ends in the plain wall here, since the doorway on this side is that
  // neighbour's to draw; it replaces the wall when it resolves its own shared side.
  ChallengeTerrainLogic* room = neighbour && neighbour->IsUsed ? neighbour->CurrentTerrainLogic() : nullptr;
  if (room && room->TerrainType == ChallengeTerrainType::Boss)
    wall->ShowBossWall();
  else
    wall->EnableWall(true, -1);
}

// A side whose doorway this room draws and hands to the neighbour's facing side.
void ResolveSharedSide(RandomChallengeWallGroup* wall, ChallengeTerrainInfo* neighbour,
                       engine::Ref<RandomChallengeWallGroup> ChallengeTerrainLogic::*facing) {
  if (!wall) return;
  ChallengeTerrainLogic* room = neighbour && neighbour->IsUsed ? neighbour->CurrentTerrainLogic() : nullptr;
  if (!room) {
    wall->EnableWall(true, -1);
  } else if (room->TerrainType == ChallengeTerrainType::Boss) {
    wall->ShowBossWall();
  } else {
    // The wall picks its doorway first, and its SelectIndex is then passed on so that both sides
    // of the passage show the same one. If the wall settles on index 2, the facing wall is set
    // with 2 as well.
    wall->EnableWall(false, -1);
    if (RandomChallengeWallGroup* other = (room->*facing).Get()) other->EnableWall(false, wall->SelectIndex);
  }
}
}  // namespace

// Every passage between two ordinary rooms is drawn by one of them: a room draws for its right and
// lower neighbours, while its left and upper sides are drawn by the rooms over there. The slot has
// to be assigned through SetTerrainInfo first, and neighbours need to be loaded to be seen;
// without a slot no wall changes.
void ChallengeTerrainLogic::InitWall() {
  ChallengeTerrainInfo* slot = TerrainInfo();
  if (!slot) return;
  // A boss room handles just its left and right walls and leaves the upper and lower ones alone.
  // It returns before the shared sides, so it never draws a doorway into a neighbour.
  if (TerrainType == ChallengeTerrainType::Boss) {
    // The boss room shows its own wall to the outside; a neighbour shows the boss wall instead.
    for (auto [wall, neighbour] :
         {std::pair{LeftWall.Get(), slot->LeftTerrain.Get()}, std::pair{RightWall.Get(), slot->RightTerrain.Get()}}) {
      if (!wall) continue;
      if (neighbour && neighbour->IsUsed)
        wall->ClearWall();
      else
        wall->ShowBossWall();
    }
    return;
  }
  // A left or upper wall that is already inited is skipped, so that a doorway received from the
  // neighbour is not replaced by a plain wall. The right and lower sides have no such test,
  // because this room is the one that decides them.
  if (LeftWall && !LeftWall->IsInited) ResolveOwnSide(LeftWall.Get(), slot->LeftTerrain.Get());
  ResolveSharedSide(RightWall.Get(), slot->RightTerrain.Get(), &ChallengeTerrainLogic::LeftWall);
  if (UpWall && !UpWall->IsInited) ResolveOwnSide(UpWall.Get(), slot->UpTerrain.Get());
  ResolveSharedSide(DownWall.Get(), slot->DownTerrain.Get(), &ChallengeTerrainLogic::UpWall);
}

void ChallengeTerrainLogic::EnableTerrainDoors(bool bEnable) {
  for (const auto* wall : {&LeftWall, &RightWall, &UpWall, &DownWall})
    if (*wall) (*wall)->EnableDoors(bEnable);
}

void ChallengeTerrainLogic::ShowGrid(bool ShowAdjacentGrid) {
  if (!GridObject) {
    BLog::LogError("请配置GridObject!");
    return;
  }
  if (!GridObject->activeSelf()) GridObject->SetActive(true);
  // Neighbours are called with false, so the grid spreads one room outwards and stops. Passing
  // true would make two adjacent rooms call each other without end.
  if (!ShowAdjacentGrid) return;
  if (ChallengeTerrainInfo* slot = TerrainInfo())
    for (const auto* side : {&slot->LeftTerrain, &slot->RightTerrain, &slot->UpTerrain, &slot->DownTerrain})
      if (*side && (*side)->IsUsed)
        if (ChallengeTerrainLogic* room = (*side)->CurrentTerrainLogic()) room->ShowGrid(false);
}

// --- Arrival and entry ------------------------------------------------------------------------------

float ChallengeTerrainLogic::PlayerHp() {
  NewCarController* car = LevelLinks::Car();
  return car ? car->CurHP() : 0.0f;
}

// Born and explore rooms count on the first arrival, since they have no waves to clear; battle and
// boss rooms count when PassTerrain runs.
void ChallengeTerrainLogic::CountCompletedRoom() {
  if (SceneRandomChallenge* mode = scene())
    if (Property::SubLevelChallengeProperty* level = mode->LevelChallengeProperty()) level->CompleteRoomCount += 1;
}

void ChallengeTerrainLogic::OnPlayerArrive(int /*sort*/, engine::Collider& other) {
  if (!LevelObjects::OnLayer(other, "Player")) return;
  SceneRandomChallenge* mode = scene();
  // Contacts while the scene is still being set up are dropped, so placing the vehicle during
  // loading does not count as an arrival.
  if (!mode || !mode->IsSceneInited) return;
  ArriveTerrain();
}

void ChallengeTerrainLogic::ArriveTerrain() {
  SceneRandomChallenge* mode = scene();
  if (mode && mode->subLevelProperty && m_TerrainProperty && m_TerrainProperty->TerrainTable)
    AnalyticsServices::I().ZoneStart(mode->subLevelProperty->sceneName, static_cast<int>(m_TerrainProperty->ID),
                                     m_TerrainProperty->TerrainTable->model, PlayerHp());
  if (mode) mode->SetCurrentActiveTerrain(this);
  // Everything above runs on each arrival, so coming back into a room reports a new zone start and
  // makes it the current room again. The object switches and the room count below happen on the
  // first arrival alone.
  if (IsFirstArrive) return;
  IsFirstArrive = true;
  LevelObjects::SetActive(ArriveTerrainActiveObjects, true);
  LevelObjects::SetActive(ArriveTerrainDisableObjects, false);
  if (TerrainType == ChallengeTerrainType::Born || TerrainType == ChallengeTerrainType::Explore) CountCompletedRoom();
}

void ChallengeTerrainLogic::OnPlayerExit(int /*sort*/, engine::Collider& other) {
  if (!LevelObjects::OnLayer(other, "Player")) return;
  // The zone end is reported on every exit, with the damage, coins and other figures collected in
  // the current zone counter. Without a counter or a table row there is nothing to report. The
  // vehicle mode is sent as 0 when there is no vehicle.
  const PlayCounter::ZoneCounter* zone = PlayCounter::Instance().CurZoneCounter();
  SceneRandomChallenge* mode = scene();
  if (!zone || !mode || !mode->subLevelProperty || !m_TerrainProperty || !m_TerrainProperty->TerrainTable) return;
  NewCarController* car = LevelLinks::Car();
  AnalyticsServices::I().ZoneEnd(mode->subLevelProperty->sceneName, static_cast<int>(m_TerrainProperty->ID),
                                 m_TerrainProperty->TerrainTable->model, PlayerHp(), zone->Damage, zone->CoinCount,
                                 zone->FortDmg, zone->CrushDmg, zone->TransformCount,
                                 car && car->vp ? static_cast<int>(car->vp->_CurMode) : 0);
}

// IsEnterTerrain, set in ActiveTerrain, makes the entry happen once per room. Observers hear of
// the entry before the room starts its waves, and PassTerrain sends them the matching false.
void ChallengeTerrainLogic::OnPlayerEnter(int /*sort*/, engine::Collider& other) {
  if (!LevelObjects::OnLayer(other, "Player") || IsEnterTerrain) return;
  SceneRandomChallenge* mode = scene();
  if (!mode || !mode->IsSceneInited) return;
  ObserverTerrain::I().OnChallengeTerrainLogicChanged(this, true);
  ActiveTerrain();
}

// Starts the room: the first wave, the camera, the doors, the entry objects and the bake box. The
// entry volume is switched off first, as it has no further use once the room is running.
void ChallengeTerrainLogic::ActiveTerrain() {
  if (ActiveTerrainRangeCollider) ActiveTerrainRangeCollider->gameObject().SetActive(false);
  // Lets OnPhysicsStep begin testing the waves; PassTerrain clears it again.
  IsUpdate = true;
  IsEnterTerrain = true;
  // The wave points must come before the unimportant ones. The latter ask with step -1, which
  // reuses the current draw, and before the first wave has drawn there would be nothing for them
  // to take.
  EnableEnemyPoints();
  InitUnimportantEnemyPoints();
  ChangeCameraTarget(true);
  EnableTerrainDoors(true);
  LevelObjects::SetActive(EnterTerrainActiveObjects, true);
  LevelObjects::SetActive(EnterTerrainDisableObjects, false);
  for (const auto& animator : EnterTerrainAnimators)
    if (animator) animator->SetTrigger("OnEnter");
  // A room without a plane leaves the bake box where it is.
  if (SceneRandomChallenge* mode = scene(); mode && NavMeshPlane) {
    const engine::Vec3 size = GetNavMeshBakeSize();
    mode->MoveNavMeshBake(&NavMeshPlane->transform(), size.x, size.y, size.z);
  }
}

// The plane's local scale serves directly as the box's width and depth, while the height is fixed.
// A scale of (30, 1, 40) gives a box of 30 by 10 by 40.
engine::Vec3 ChallengeTerrainLogic::GetNavMeshBakeSize() const {
  if (!NavMeshPlane) return engine::Vec3(1);
  const engine::Vec3 scale = NavMeshPlane->transform().localScale();
  return engine::Vec3(scale.x, kBakeHeight, scale.z);
}

// --- Waves ----------------------------------------------------------------------------------------------

bool ChallengeTerrainLogic::EnableEnemyPoints() {
  // False means that no wave is left, which OnPhysicsStep takes as the room being cleared. A wave
  // whose list is empty still returns true and counts as running until the next test.
  if (ActiveEnemyPointStep >= static_cast<int32_t>(KillEnemys.size())) return false;
  SceneRandomChallenge* mode = scene();
  const float atk = mode ? mode->GetLevelDamageRate() : SceneRandomChallenge::kLevelRate;
  const float hp = mode ? mode->GetLevelHpRate() : SceneRandomChallenge::kLevelRate;
  const auto& wave = KillEnemys[static_cast<size_t>(ActiveEnemyPointStep)].Points;
  // The position in the wave chooses the enemy group: 0 takes A, 1 takes B, 2 takes C, and a
  // higher position a random drawn group. An empty entry still uses up its position, so the points
  // after it keep their groups.
  for (size_t i = 0; i < wave.size(); ++i)
    if (wave[i]) ActiveEnemyPoint(wave[i].Get(), static_cast<int>(i), ActiveEnemyPointStep, atk, hp);
  return true;
}

// These points fight alongside the first wave but are not part of waves_, so the room can be
// cleared while their enemies live. The group comes from the index of the outer entry, so all
// points in one entry field the same enemies.
void ChallengeTerrainLogic::InitUnimportantEnemyPoints() {
  SceneRandomChallenge* mode = scene();
  const float atk = mode ? mode->GetLevelDamageRate() : SceneRandomChallenge::kLevelRate;
  const float hp = mode ? mode->GetLevelHpRate() : SceneRandomChallenge::kLevelRate;
  for (size_t k = 0; k < UnimportantEnemys.size(); ++k)
    for (const auto& point : UnimportantEnemys[k].Points)
      if (point) ActiveEnemyPoint(point.Get(), static_cast<int>(k), -1, atk, hp);
}

// Copies the drawn figures and the level rates onto one point and starts it. The order matters:
// Init works from the settings, so they are written before it, and the point is switched on last
// so that it does not spawn with old values.
void ChallengeTerrainLogic::ActiveEnemyPoint(UpdateEnemys* point, int index, int step, float atkrate, float hprate) {
  if (!point || !m_TerrainProperty) return;
  const Property::ChallengeEnemyPointInfo* info = m_TerrainProperty->GetEnemyPointInfo(step, index);
  if (!info) {
    BLog::LogError("初始化刷怪点失败 地形ID：{}", m_TerrainProperty->ID);
    return;
  }
  point->NpcID = info->NpcID;
  point->UpdateCondition = info->UpdateCondition;
  point->UpdateCount = info->UpdateCount;
  point->SetUpdateThresholds(info->UpdateThresholds);
  point->EnemyLevelDamageRate = atkrate;
  point->EnemyLevelHpRate = hprate;
  point->Init();
  point->SetUpdateEnemy(true);
}

bool ChallengeTerrainLogic::CheckKillAllEnemys() const {
  if (ActiveEnemyPointStep >= static_cast<int32_t>(waves_.size())) return true;
  for (const WavePoint& point : waves_[static_cast<size_t>(ActiveEnemyPointStep)])
    if (point.tally && point.tally->progress < 1) return false;
  return true;
}

// Moves on by at most one wave per physics step. With two waves, clearing wave 0 starts wave 1;
// clearing that raises the step to 2, EnableEnemyPoints finds nothing there, and the room is
// passed. Born and explore rooms never get this far.
void ChallengeTerrainLogic::OnPhysicsStep() {
  if (!IsUpdate) return;
  if (TerrainType != ChallengeTerrainType::Battle && TerrainType != ChallengeTerrainType::Boss) return;
  if (!CheckKillAllEnemys()) return;
  ActiveEnemyPointStep += 1;
  if (!EnableEnemyPoints()) PassTerrain();
}

void ChallengeTerrainLogic::PassTerrain() {
  ObserverTerrain::I().OnChallengeTerrainLogicChanged(this, false);
  LevelObjects::SetActive(PassTerrainActiveObjects, true);
  LevelObjects::SetActive(PassTerrainDisableObjects, false);
  CountCompletedRoom();
  EnableTerrainDoors(false);
  // Each cleared room uses up one count of the temporary weapons.
  if (MainPlayerLogic* loadout = LevelLinks::Loadout()) loadout->ReduceTempWeaponUseCount(1);
  // The entry narrowed the bake box to this room's plane. It goes back to the large box around the
  // vehicle, so that the way to the next room is covered.
  if (SceneRandomChallenge* mode = scene())
    mode->MoveNavMeshBake(PlayerTransform(), kOpenBakeSize, kBakeHeight, kOpenBakeSize);
  ChangeCameraTarget(false);
  // Without this the wave test would succeed again on every following physics step, and the room
  // would be counted and passed over and over.
  IsUpdate = false;
}

// --- Camera ------------------------------------------------------------------------------------------------

void ChallengeTerrainLogic::ChangeCameraTarget(bool bchange) {
  CameraTargetController* target = CameraTarget.Get();
  if (!target) return;
  SceneMgr& scenes = SceneMgr::I();
  if (bchange) {
    // The target is put in the slot and moved to the vehicle before it gets any weight. The weight
    // is then set to 0 at once and raised to 1 over a second, so the camera turns gradually
    // instead of jumping.
    scenes.SetTargetToCMCamera(&target->transform(), kRoomSlot);
    target->EnableCameraTarget(true);
    scenes.SetCMCameraTargetGroupWeight(kRoomSlot, 0, 0);
    scenes.SetCMCameraTargetGroupWeight(kRoomSlot, 1, kCameraBlendTime);
    return;
  }
  // Stops OnFrame from asking for the weights again; otherwise the next frame would raise the room
  // slot back up and undo the blend towards the vehicle.
  target->bUpdate = false;
  scenes.SetCMCameraTargetGroupWeight(kRoomSlot, 0, kCameraBlendTime);
  scenes.SetCMCameraTargetGroupWeight(kPlayerSlot, 1, kCameraBlendTime);
  // The target stays in its slot until the blend is over, because taking it out while it still has
  // weight would make the camera jump. It is looked up again inside the callback, since it may
  // have gone during that second.
  ScriptlingExtents::ToInvokeDo(
      this,
      [this] {
        CameraTargetController* mine = CameraTarget.Get();
        if (mine) mine->gameObject().SetActive(false);
        // The next room may have put its own target in the slot meanwhile: keep it.
        if (mine && RoomSlotTarget() == &mine->transform()) SceneMgr::I().SetTargetToCMCamera(nullptr, kRoomSlot);
      },
      kCameraBlendTime);
}
