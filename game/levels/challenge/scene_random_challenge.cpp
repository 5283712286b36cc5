// The random challenge's mode: the run drawn before the scene loads, the rooms
// laid out on the scene's slots once it has, and the battle's start, defeat and
// game over.
#include "game/levels/challenge/scene_random_challenge.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/core/blog.h"
#include "game/core/game_pool.h"
#include "game/core/mould_factory.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/data/tables.h"
#include "game/levels/challenge/challenge_property.h"
#include "game/levels/challenge/challenge_terrain_logic.h"
#include "game/levels/level_links.h"
#include "game/levels/nav_mesh_dynamic_baking.h"
#include "game/player/loadout/main_player_logic.h"

ENGINE_REGISTER_COMPONENT(ChallengeTerrainInfo, "ChallengeTerrainInfo");
ENGINE_REGISTER_COMPONENT(RandomChallengeWallGroup, "RandomChallengeWallGroup");
ENGINE_REGISTER_COMPONENT(SceneRandomChallenge, "SceneRandomChallenge");

namespace {
// Seconds from the layout to the start of the battle.
constexpr float kStartDelay = 1;

engine::Random& Rng() { return engine::Application::Current().random(); }

// Takes the handle by reference so that the wall group's own member is cleared, not a copy of it.
void DestroyObject(engine::Ref<engine::GameObject>& object) {
  // A wall may be destroyed by more than one resolution step: the handle goes
  // empty on the first, and the later ones do nothing.
  if (object) object->world().Destroy(object.Get());
  object = nullptr;
}

void ActivateObject(const engine::Ref<engine::GameObject>& object) {
  if (object) object->SetActive(true);
}
}  // namespace

// --- Slots ---------------------------------------------------------------------------------

void ChallengeTerrainInfo::Describe(engine::Fields<ChallengeTerrainInfo>& f) {
  f.Add("TerrainIndex", &ChallengeTerrainInfo::TerrainIndex);
  f.Add("LeftTerrain", &ChallengeTerrainInfo::LeftTerrain);
  f.Add("RightTerrain", &ChallengeTerrainInfo::RightTerrain);
  f.Add("UpTerrain", &ChallengeTerrainInfo::UpTerrain);
  f.Add("DownTerrain", &ChallengeTerrainInfo::DownTerrain);
  f.Add("IsBossTerrain", &ChallengeTerrainInfo::IsBossTerrain);
  f.Add("IsBronTerrain", &ChallengeTerrainInfo::IsBronTerrain);
}

ChallengeTerrainLogic* ChallengeTerrainInfo::CurrentTerrainLogic() const { return currentTerrainLogic_.Get(); }

// Marks the slot as taken, which is what hides it from FreeNeighbours. LoadTerrain calls this only
// once the room's logic is found, so a failed load leaves the slot free for another draw.
void ChallengeTerrainInfo::EnableTerrain(ChallengeTerrainLogic* room) {
  currentTerrainLogic_ = room;
  IsUsed = true;
}

// Collects the linked slots that are still empty and leaves out missing links. With the left slot
// used, no upper link, and right and down free, the result is right then down; birthOnly keeps
// only those of the two that carry IsBronTerrain.
std::vector<ChallengeTerrainInfo*> ChallengeTerrainInfo::FreeNeighbours(bool birthOnly) const {
  std::vector<ChallengeTerrainInfo*> free;
  for (const auto* side : {&LeftTerrain, &RightTerrain, &UpTerrain, &DownTerrain}) {
    ChallengeTerrainInfo* slot = side->Get();
    if (slot && !slot->IsUsed && (!birthOnly || slot->IsBronTerrain)) free.push_back(slot);
  }
  return free;
}

ChallengeTerrainInfo* ChallengeTerrainInfo::GetRandomTerrain() const {
  // The empty case is handled before the draw, as there is no index to pick from an empty list;
  // callers read null as a dead end.
  const auto free = FreeNeighbours(false);
  return free.empty() ? nullptr : free[static_cast<size_t>(Rng().Range(0, static_cast<int>(free.size())))];
}

ChallengeTerrainInfo* ChallengeTerrainInfo::GetBronTerrain() const {
  const auto free = FreeNeighbours(true);
  return free.empty() ? nullptr : free[static_cast<size_t>(Rng().Range(0, static_cast<int>(free.size())))];
}

// --- Walls ---------------------------------------------------------------------------------

void RandomChallengeWallGroup::Describe(engine::Fields<RandomChallengeWallGroup>& f) {
  f.Add("AllWalls", &RandomChallengeWallGroup::AllWalls);
  f.Add("DoorAnimators", &RandomChallengeWallGroup::DoorAnimators);
  f.Add("BoundaryWall", &RandomChallengeWallGroup::BoundaryWall);
  f.Add("BossWall", &RandomChallengeWallGroup::BossWall);
}

// SelectIndex must be settled before RemoveUnUse runs, since that call destroys every variant
// except this one. With three variants and index 1, AllWalls[1] is activated, 0 and 2 go, and so
// do the outer and boss walls. On a boundary SelectIndex is left alone, so a fresh group at -1
// loses all its variants.
void RandomChallengeWallGroup::EnableWall(bool IsBoundary, int index) {
  if (IsBoundary) {
    ActivateObject(BoundaryWall);
  } else {
    if (index < 0) index = Rng().Range(0, static_cast<int>(AllWalls.size()));
    SelectIndex = index;
    if (index < static_cast<int>(AllWalls.size())) ActivateObject(AllWalls[static_cast<size_t>(index)]);
    DestroyObject(BoundaryWall);
  }
  DestroyObject(BossWall);
  IsInited = true;
  RemoveUnUse();
}

// On a group that EnableWall has not touched, SelectIndex is still -1, so the doorway variants all
// go together with the outer wall and only the boss wall is left.
void RandomChallengeWallGroup::ShowBossWall() {
  ActivateObject(BossWall);
  IsInited = true;
  RemoveUnUse();
  DestroyObject(BoundaryWall);
}

void RandomChallengeWallGroup::ClearWall() {
  IsInited = true;
  RemoveUnUse();
  DestroyObject(BossWall);
  DestroyObject(BoundaryWall);
}

// Destroyed entries stay in the list as empty handles, so the indices keep their meaning and a
// repeated call does no harm.
void RandomChallengeWallGroup::RemoveUnUse() {
  for (size_t i = 0; i < AllWalls.size(); ++i)
    if (static_cast<int>(i) != SelectIndex) DestroyObject(AllWalls[i]);
}

void RandomChallengeWallGroup::EnableDoors(bool bEnable) {
  for (const auto& door : DoorAnimators)
    if (door) door->SetBool("OnEnter", bEnable);
}

// --- The mode ------------------------------------------------------------------------------

void SceneRandomChallenge::Describe(engine::Fields<SceneRandomChallenge>& f) { f.Base<SceneBattle>(); }

ChallengeTerrainLogic* SceneRandomChallenge::CurrentActiveTerrain() const { return currentActiveTerrain_.Get(); }
void SceneRandomChallenge::SetCurrentActiveTerrain(ChallengeTerrainLogic* room) { currentActiveTerrain_ = room; }
ChallengeTerrainLogic* SceneRandomChallenge::BossTerrain() const { return bossTerrain_.Get(); }

// Null when no level is set or when it is of another type; InitTerrains then returns without
// placing a room.
Property::SubLevelChallengeProperty* SceneRandomChallenge::LevelChallengeProperty() const {
  return dynamic_cast<Property::SubLevelChallengeProperty*>(subLevelProperty.get());
}

// Looks the baker up on first use and keeps it. While none is found the handle stays empty, so the
// next call searches again.
NavMeshDynamicBaking* SceneRandomChallenge::NavmeshBake() {
  if (!navmeshBake_)
    if (engine::GameObject* bake = world().Find("NavMeshBake"))
      navmeshBake_ = bake->GetComponent<NavMeshDynamicBaking>();
  return navmeshBake_.Get();
}

void SceneRandomChallenge::MoveNavMeshBake(engine::Transform* track, float x, float y, float z) {
  if (NavMeshDynamicBaking* bake = NavmeshBake()) bake->Retarget(track, engine::Vec3(x, y, z));
}

// Has to run before InitLevel, which lays out the rooms of the level built here. The level is
// stored through the base-class pointer, and LevelChallengeProperty casts it back.
void SceneRandomChallenge::InitData(uint32_t ID, int subLevelIndex) {
  subLevelID = ID;
  CurrentSubLevelIndex = subLevelIndex;
  IsSceneInited = false;
  auto level = std::make_shared<Property::SubLevelChallengeProperty>();
  level->init(ID);
  level->InitChallengeLevel(subLevelIndex);
  subLevelProperty = level;
  m_SceneName = level->sceneName;
  RebrithHp = 0;
  PlayerRebrithCount = 1;
  PlayerExtraRebrithCount = 0;
}

void SceneRandomChallenge::InitLevel() {
  SceneBattle::InitLevel();
  GamePool::I().EnableRecyle();
  GameEffectPool::I().EnableRecyle();
  LevelLinks::InitScriptedSkills();
  TerrainParents.clear();
  if (engine::GameObject* infos = world().Find("TerrainInfos")) {
    std::vector<ChallengeTerrainInfo*> slots;
    infos->GetComponentsInChildren(slots);
    for (ChallengeTerrainInfo* slot : slots) TerrainParents.emplace_back(slot);
  }
  if (TerrainParents.empty()) {
    AbandonLevel("没有找到地形配置信息！");
    return;
  }
  InitTerrains();
}

// Only schedules the way back to the main scene and does not stop the caller, which must return
// right after it so that StartBattle is not scheduled as well.
void SceneRandomChallenge::AbandonLevel(const std::string& why) {
  // A layout that cannot be built would leave the loading window up for ever.
  BLog::LogError("{}", why);
  ScriptlingExtents::ToInvokeDo(
      &SceneMgr::I(), [] { SceneMgr::I().ReturnToMainScene(); }, 0);
}

void SceneRandomChallenge::LoadTerrain(const std::shared_ptr<Property::ChallengeTerrainProperty>& room,
                                       ChallengeTerrainInfo* slot) {
  if (!slot || !room || !room->TerrainTable) return;
  const engine::GameObject* mould = MouldFactory::createMould("Levels/" + room->TerrainTable->model);
  if (!mould) return;
  BLog::LogError("初始化地形 节点名称:{}", slot->gameObject().name());
  engine::GameObject* object = world().Instantiate(*mould, &slot->gameObject());
  // Zeroing the local pose puts the room exactly at its slot, whatever pose the template was saved
  // with.
  object->transform().SetLocalPose(engine::Vec3(0), engine::Quat());
  auto* logic = object->GetComponent<ChallengeTerrainLogic>();
  if (!logic) {
    BLog::LogError("房间模板没有 ChallengeTerrainLogic model:{}", room->TerrainTable->model);
    world().Destroy(object);
    return;
  }
  // Slot and room are linked in both directions before OnTerrainLoaded runs, so the room can
  // already reach its slot and neighbours from there.
  slot->EnableTerrain(logic);
  logic->SetTerrainInfo(slot);
  logic->OnTerrainLoaded(room);
  // StartBattle later enters the room kept in bornTerrain_, and OnPickUpReward feeds the door of
  // the one in bossTerrain_.
  if (logic->TerrainType == ChallengeTerrainType::Boss) bossTerrain_ = logic;
  if (logic->TerrainType == ChallengeTerrainType::Born) bornTerrain_ = logic;
  AllTerrains.emplace_back(logic);
}

// The chain of boss, second, third and birth room is placed before the random growth, because each
// link depends on the slot before it and growth could use up the neighbours it needs. A step that
// finds no slot leaves through AbandonLevel before the battle is scheduled.
void SceneRandomChallenge::InitTerrains() {
  Property::SubLevelChallengeProperty* level = LevelChallengeProperty();
  if (!level) return;
  // Searches the whole world for slots instead of reading TerrainParents, so markers outside
  // "TerrainInfos" count as well.
  std::vector<ChallengeTerrainInfo*> slots = world().FindObjectsOfType<ChallengeTerrainInfo>();
  if (static_cast<int>(slots.size()) < level->RoomCount) {
    AbandonLevel("初始化随机关卡地形失败 地形挂点总数应该大于等于表格中最大地形数!");
    return;
  }
  if (!level->FinalTerrainProperty) {
    AbandonLevel("初始化随机关卡地形 BOSS房间数据没找到!");
    return;
  }
  std::vector<ChallengeTerrainInfo*> bossSlots;
  for (ChallengeTerrainInfo* slot : slots)
    if (slot->IsBossTerrain) bossSlots.push_back(slot);
  if (bossSlots.empty()) {
    AbandonLevel("初始化随机关卡地形 没有可以放BOSS房间的挂点!");
    return;
  }
  ChallengeTerrainInfo* boss = bossSlots[static_cast<size_t>(Rng().Range(0, static_cast<int>(bossSlots.size())))];
  LoadTerrain(level->FinalTerrainProperty, boss);
  ChallengeTerrainInfo* second = boss->DownTerrain.Get();
  if (!second) {
    AbandonLevel("第二个房间失败：基于结束房间位置向下生成第二个房间，因为只有向下的房间可以与结束房间相连!");
    return;
  }
  LoadTerrain(level->GetNextTerrain(), second);
  // The boss slot does not join the frontier, so the growth below draws no room from it.
  std::vector<ChallengeTerrainInfo*> frontier{second};
  ChallengeTerrainInfo* third = second->GetRandomTerrain();
  if (!third) {
    AbandonLevel("第三个房间失败：第二个房间周围没有相连的房间!");
    return;
  }
  LoadTerrain(level->GetNextTerrain(), third);
  frontier.push_back(third);
  ChallengeTerrainInfo* birth = third->GetBronTerrain();
  if (!birth) {
    AbandonLevel("出生房间创建失败：第三个房间周围没有相连的出生房间!");
    return;
  }
  LoadTerrain(level->BornTerrainProperty, birth);
  frontier.push_back(birth);
  // Checks the outcome of the load, since LoadTerrain reports a missing template only by placing
  // nothing; StartBattle would then have no room to enter.
  if (!bornTerrain_) {
    AbandonLevel("出生房间创建失败：出生房间没有加载!");
    return;
  }

  // Grows until the rooms or the open slots run out. A frontier slot without a free neighbour is
  // dropped for good, as nothing here frees a slot again: with second, third and birth listed and
  // third closed in, third goes and the next draw is between the other two.
  while (!frontier.empty() && !level->UnUseTerrains.empty()) {
    const int index = Rng().Range(0, static_cast<int>(frontier.size()));
    ChallengeTerrainInfo* next = frontier[static_cast<size_t>(index)]->GetRandomTerrain();
    if (!next) {
      frontier.erase(frontier.begin() + index);
      continue;
    }
    LoadTerrain(level->GetNextTerrain(), next);
    frontier.push_back(next);
  }

  // Walls are resolved in index order, so a room's left and upper neighbours, which have lower
  // indices, come before the room itself.
  std::stable_sort(AllTerrains.begin(), AllTerrains.end(), [](const auto& a, const auto& b) {
    return a->TerrainInfo()->TerrainIndex < b->TerrainInfo()->TerrainIndex;
  });
  for (const auto& room : AllTerrains)
    if (room) room->InitWall();
  ScriptlingExtents::ToInvokeDo(
      this, [this] { StartBattle(); }, kStartDelay);
}

// The birth room is entered last, once the HUD, the unpausing and OnSceneInitEnd are done. The
// accessory cap is skipped when the loadout, the level or its table row is missing.
void SceneRandomChallenge::StartBattle() {
  SceneMgr& scenes = SceneMgr::I();
  scenes.InitBattleUI(false);
  PaushScene(false);
  if (MainPlayerLogic* loadout = LevelLinks::Loadout(); loadout && subLevelProperty && subLevelProperty->m_table)
    loadout->MaxAccessorieCount = subLevelProperty->m_table->MaxAccessorieCount;
  scenes.OnSceneInitEnd();
  if (ChallengeTerrainLogic* birth = bornTerrain_.Get()) birth->OnEnterScene();
}

// The base class handles the pick first. The count is kept by the boss room's door, so without a
// placed boss room or a door the pick is not counted.
void SceneRandomChallenge::OnPickUpReward(int type, uint32_t id) {
  SceneBattle::OnPickUpReward(type, id);
  if (ChallengeTerrainLogic* boss = BossTerrain())
    if (RandomChallengeDoorController* door = boss->BossDoorController.Get()) door->AddAccCount();
}

void SceneRandomChallenge::OnMainPlayerDeath() { RunDefeat(true, true); }

void SceneRandomChallenge::OnGameOver(bool bWin) { DecideGameOver(bWin); }

void SceneRandomChallenge::LeaveScene() {
  EnemyLauncherIndex = 0;
  AllEnemys.clear();
  SceneBattle::LeaveScene();
}
