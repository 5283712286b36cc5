// The main levels and the tree-challenge branches: segments streamed one ahead of
// the player, and the level progress saved when the level ends.
#include "game/levels/scene_clean.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/battle_ui/battle_ui.h"
#include "game/core/asset_loading.h"
#include "game/core/blog.h"
#include "game/core/game_pool.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/core/sub_level_property.h"
#include "game/data/data_cache.h"
#include "game/data/level_property.h"
#include "game/data/server_data_manager.h"
#include "game/data/server_progress_datas.h"
#include "game/data/tables.h"
#include "game/levels/level_links.h"
#include "game/levels/nav_mesh_dynamic_baking.h"
#include "game/levels/terrain_logic.h"
#include "game/levels/terrain_property.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"

ENGINE_REGISTER_COMPONENT(SceneClean, "SceneClean");
ENGINE_REGISTER_COMPONENT(SceneTreeChallenge, "SceneTreeChallenge");

namespace {
// Segments kept in the scene: the one behind the player, his and the one ahead.
constexpr size_t kMaxTerrains = 3;
// Seconds from the first segment's arrival to the end of the loading.
constexpr float kFirstTerrainSettle = 3.0f;
}  // namespace

void SceneClean::Describe(engine::Fields<SceneClean>& f) { f.Base<SceneBattle>(); }
void SceneTreeChallenge::Describe(engine::Fields<SceneTreeChallenge>& f) { f.Base<SceneClean>(); }

void SceneClean::OnStart() {
  CurrentTerrainIndex = 0;
  CurrentLevelProgress = 0;
}

void SceneClean::InitData(uint32_t ID, int subLevelIndex) {
  // The base call creates subLevelProperty, which the next line uses, so the order cannot be
  // turned round.
  SceneBattle::InitData(ID, subLevelIndex);
  subLevelProperty->InitTerrainModels(subLevelIndex);
}

void SceneClean::InitLevel() {
  SceneBattle::InitLevel();
  // The handlers are added before the first request so that its result is not missed, and the flag
  // keeps a second InitLevel from adding them twice. LeaveScene removes them and clears the flag.
  if (!terrainSubscribed_) {
    GameLoadAsyncManager::I().ResLoadedSuccess.Add(this, &SceneClean::OnTerrainLoaded);
    GameLoadAsyncManager::I().ResLoadedFailed.Add(this, &SceneClean::OnTerrainFailed);
    terrainSubscribed_ = true;
  }
  // A level that cannot be built would keep the loading window up for ever.
  if (!LoadTerrain(CurrentTerrainIndex)) {
    AbandonLevel("关卡没有地形 subLevelID:" + std::to_string(subLevelID));
    return;
  }
  GamePool::I().EnableRecyle();
  GameEffectPool::I().EnableRecyle();
  LevelLinks::InitScriptedSkills();
  LevelLinks::CountDailyTask(LevelLinks::DailyTask::StartCleanScene);
}

void SceneClean::AbandonLevel(const std::string& why) {
  BLog::LogError("{}", why);
  // The return is owned by SceneMgr rather than by this mode, so it does not depend on the mode
  // still being there when it runs.
  ScriptlingExtents::ToInvokeDo(
      &SceneMgr::I(), [] { SceneMgr::I().ReturnToMainScene(); }, 0);
}

// False means the index lies outside the level's segments and nothing was requested. True means
// only that the request went out: the outcome comes to OnTerrainLoaded or OnTerrainFailed.
bool SceneClean::LoadTerrain(int index) {
  if (!subLevelProperty || index < 0 || index >= static_cast<int>(subLevelProperty->terrainDatas.size())) return false;
  GameLoadAsyncManager::I().LoadResAsync(subLevelProperty->terrainDatas[static_cast<size_t>(index)]->TerrainModel, -1);
  return true;
}

bool SceneClean::LoadNextTerrain() {
  // The cursor moves on even when there is nothing left to load: with three segments it goes from
  // 2 to 3 and the call returns false. RateIndex allows for that.
  CurrentTerrainIndex += 1;
  BLog::LogError("加载地形");
  return LoadTerrain(CurrentTerrainIndex);
}

void SceneClean::OnTerrainLoaded(const std::string& /*path*/, engine::GameObject* obj) {
  if (!obj) return;
  auto* terrain = obj->GetComponent<TerrainLogic>();
  if (!terrain) return;
  // Segments that have gone (pushed out) are dropped from the list first.
  std::erase_if(Terrains, [](const engine::Ref<TerrainLogic>& t) { return !t; });
  // The new segment joins the list only after this block, so back() is still the one before it,
  // and the erase above has made sure it exists. With an empty list the segment goes to the origin
  // and InitTerrain starts the countdown to the end of the loading.
  if (!Terrains.empty()) {
    TerrainLogic* last = Terrains.back().Get();
    if (last->ConnectPoint) obj->transform().SetPosition(last->ConnectPoint->transform().position());
    last->SetNextTerrain(terrain);
  } else {
    obj->transform().SetPosition(engine::Vec3(0));
    InitTerrain();
  }
  const auto& datas = subLevelProperty->terrainDatas;
  // The data is picked by the cursor as it stands on arrival, not at the request, so
  // LoadNextTerrain must not be called again while a segment is still loading.
  if (CurrentTerrainIndex >= 0 && CurrentTerrainIndex < static_cast<int>(datas.size()))
    terrain->SetTerrainData(datas[static_cast<size_t>(CurrentTerrainIndex)]);
  Terrains.emplace_back(terrain);
  // With 0, 1 and 2 in the scene, the arrival of 3 makes four entries and segment 0 is destroyed.
  if (Terrains.size() > kMaxTerrains) RemoveFirstTerrain();
}

// The path is checked against this level's segments, so the failure of some other resource does
// not give the level up.
void SceneClean::OnTerrainFailed(const std::string& path) {
  // Without the segment the level can neither finish loading nor be passed.
  for (const auto& terrain : subLevelProperty->terrainDatas)
    if (terrain->TerrainModel == path) {
      AbandonLevel("关卡地形加载失败 path:" + path);
      return;
    }
}

void SceneClean::RemoveFirstTerrain() {
  if (Terrains.empty()) return;
  if (TerrainLogic* first = Terrains.front().Get()) world().Destroy(&first->gameObject());
  Terrains.erase(Terrains.begin());
}

void SceneClean::InitTerrain() {
  LevelLinks::EnableCarMovement(false);
  // The level is held paused while the first segment settles. When the time is up, the battle UI
  // is initialised before it is fetched for the progress display, the car is put in place before
  // the pause ends, and OnSceneInitEnd comes last, once the rest is ready.
  PaushScene(true);
  ScriptlingExtents::ToInvokeDo(
      this,
      [this] {
        SceneMgr& scenes = SceneMgr::I();
        scenes.InitBattleUI(false);
        scenes.ResetSetCarPosition();
        PaushScene(false);
        if (MainPlayerLogic* loadout = LevelLinks::Loadout(); loadout && subLevelProperty->m_table)
          loadout->MaxAccessorieCount = subLevelProperty->m_table->MaxAccessorieCount;
        if (BattleUI* hud = scenes.GetBattleUI()) hud->InitProtectionProgressUI(subLevelProperty->terrainDatas);
        scenes.OnSceneInitEnd();
      },
      kFirstTerrainSettle);
}

// The object found by name is kept; if it is destroyed, the reference reads as empty and the
// search runs again. The result is null when the scene has no such object or it lacks the
// component, and MoveNavMeshBake then does nothing.
NavMeshDynamicBaking* SceneClean::NavmeshBake() {
  if (!navmeshBake_)
    if (engine::GameObject* bake = world().Find("NavMeshBake"))
      navmeshBake_ = bake->GetComponent<NavMeshDynamicBaking>();
  return navmeshBake_.Get();
}

void SceneClean::MoveNavMeshBake(engine::Transform* track, engine::Vec3 size) {
  if (NavMeshDynamicBaking* bake = NavmeshBake()) bake->Retarget(track, size);
}

// Unlike the base, which hands out AllEnemys, this gives the list of the current segment, and null
// when there is no current segment, so callers must test it.
EnemyList* SceneClean::GetAllEnemys() {
  TerrainLogic* terrain = CurrentTerrain();
  return terrain ? &terrain->EnemysInTerrain : nullptr;
}

int SceneClean::GetEnemyLauncherIndex() { return ++EnemyLauncherIndex; }

int SceneClean::RateIndex() const {
  // Once the last segment is entered the cursor is past the end: the hazards there
  // keep the last segment's figures rather than doing nothing.
  const int count = subLevelProperty ? static_cast<int>(subLevelProperty->terrainDatas.size()) : 0;
  // With three segments and the cursor at 3 this gives 2. A level without segments gives -1.
  return std::min(CurrentTerrainIndex, count - 1);
}

// There is no null test as in the base: InitData must have run first.
float SceneClean::GetLevelDamageRate() { return subLevelProperty->GetDamageRate(RateIndex()); }
float SceneClean::GetLevelHpRate() { return subLevelProperty->GetHpRate(RateIndex()); }

// Counts the death and sends the report, where the tree challenge does neither. RunDefeat names
// SceneBattle's version of this method outright, so it does not come back here.
void SceneClean::OnMainPlayerDeath() { RunDefeat(true, true); }
void SceneClean::OnGameOver(bool bWin) { DecideGameOver(bWin); }

void SceneClean::OnLevelPass(bool isPass) {
  SceneBattle::OnLevelPass(isPass);
  if (isPass) LevelLinks::CountDailyTask(LevelLinks::DailyTask::PassCleanScene);
  SceneMgr& scenes = SceneMgr::I();
  auto& record = ServerDataManager::I().LevelData();
  if (!record.CurrentLevelProgress) return;
  const auto planet = record.CurrentLevelProgress->find(scenes.CurPlanetIndex);
  if (planet == record.CurrentLevelProgress->end()) return;
  auto& progress = planet->second;
  // In the new-guide pattern entry 0 becomes active whatever the result.
  if (scenes.levelProperty && scenes.levelProperty->levelPatternType == eLevelPatternType::eLevelPatternType_NewGuide)
    if (auto first = progress.find(0); first != progress.end() && first->second) first->second->IsActive = true;
  const auto found = progress.find(scenes.CurSceneIndex);
  if (found == progress.end() || !found->second) return;
  ServerDatas::ServerSubLevelData& entry = *found->second;
  // A pass is not taken back here: a later failed run changes neither IsPass nor the progress, and
  // the unlocking below happens only on the first pass.
  if (!entry.IsPass) {
    entry.IsPass = isPass;
    if (isPass) {
      entry.SubLevelProgress = static_cast<int32_t>(subLevelProperty->terrainDatas.size());
      const auto* row = Table::DataCache::Get<Tablesublevels>(entry.levelID);
      if (row && row->IsActiveNextChapter) {
        if (auto next = progress.find(scenes.CurSceneIndex + 1); next != progress.end() && next->second) {
          next->second->IsActive = true;
          record.ActiveNextLevelIndex = scenes.CurSceneIndex + 1;
        }
      } else if (!entry.ChallengeLevelDatas.empty() && entry.ChallengeLevelDatas.front() &&
                 !entry.ChallengeLevelDatas.front()->IsActive) {
        entry.ChallengeLevelDatas.front()->IsActive = true;
        record.ActiveNextPointIndext = 0;
      }
    } else if (entry.SubLevelProgress < CurrentLevelProgress) {
      // Progress only rises: with 2 stored, a failed run that reached 1 leaves it at 2.
      entry.SubLevelProgress = CurrentLevelProgress;
    }
  }
  entry.randomTerrainIndex = subLevelProperty->randomTerrainIndex;
  record.SaveData();
}

void SceneClean::LeaveScene() {
  EnemyLauncherIndex = 0;
  AllEnemys.clear();
  Terrains.clear();
  SceneBattle::LeaveScene();
  // After this a segment still loading no longer reaches the mode. Clearing the flag lets the next
  // InitLevel subscribe again.
  GameLoadAsyncManager::I().ResLoadedSuccess.Remove(this, &SceneClean::OnTerrainLoaded);
  GameLoadAsyncManager::I().ResLoadedFailed.Remove(this, &SceneClean::OnTerrainFailed);
  terrainSubscribed_ = false;
}

// --- The tree challenge -----------------------------------------------------------------------------

void SceneTreeChallenge::InitLevel() {
  SceneClean::InitLevel();
  auto* tree = dynamic_cast<Property::TreeChallengeLevelProperty*>(SceneMgr::I().levelProperty.get());
  // Missing tables are logged but do not stop the level; OnLevelPass makes the same test and then
  // marks no branch.
  if (!tree || !tree->TreetrunkCfg || !tree->TreeBranchCfg) BLog::LogError("初始化场景失败! 树状关卡表数据为空");
}

void SceneTreeChallenge::OnMainPlayerDeath() { RunDefeat(false, false); }
void SceneTreeChallenge::OnGameOver(bool bWin) { DecideGameOver(bWin); }

void SceneTreeChallenge::OnLevelPass(bool isPass) {
  // A branch is its own record: the main level chosen on the map is left as it was.
  SceneBattle::OnLevelPass(isPass);
  if (isPass) LevelLinks::CountDailyTask(LevelLinks::DailyTask::PassCleanScene);
  // A lent car goes back with its battle. While it was current nothing could be
  // stored, so the battle's rewards are stored now, on the player's own car.
  auto& profile = ServerDataManager::I().MainPlayerData();
  if (const auto& role = profile.CurrentRole(); role && role->IsTempRole) {
    profile.SetCurrentRole(nullptr);
    profile.SetCurrentDriverData(nullptr);
    profile.SaveData();
  }
  auto* tree = dynamic_cast<Property::TreeChallengeLevelProperty*>(SceneMgr::I().levelProperty.get());
  auto& record = ServerDataManager::I().LevelData();
  // A lent car has been handled by now, whatever the result; only a pass goes on to mark the
  // branch.
  if (!isPass || !tree || !tree->TreetrunkCfg || !tree->TreeBranchCfg || !record.TreeChallengeDatas) return;
  for (const auto& group : *record.TreeChallengeDatas) {
    if (!group) continue;
    for (const auto& [difficulty, trunk] : group->AllTrunks) {
      if (!trunk || trunk->ID != tree->TreetrunkCfg->ID) continue;
      // The first trunk of that ID holds the branch, or nothing does.
      if (!trunk->BranckDatas) return;
      for (const auto& branch : *trunk->BranckDatas)
        if (branch && branch->ID == tree->TreeBranchCfg->ID) {
          // Reached only when both the trunk and the branch ID match; otherwise no branch is
          // marked and the record is not saved here.
          branch->LevelState = ServerDatas::eTreeChallengeLevelState::Passed;
          record.SaveData();
          return;
        }
      return;
    }
  }
}
