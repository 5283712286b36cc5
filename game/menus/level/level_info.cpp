#include "game/menus/level/level_info.h"

#include "game/core/scene_mgr.h"
#include "game/data/server_data_manager.h"

void LevelInfo::GetAward(int awardindex) {
  auto& levels = ServerDataManager::I().LevelData();
  if (!levels.CurrentLevelProgress) return;
  auto planet = levels.CurrentLevelProgress->find(SceneMgr::I().CurPlanetIndex);
  if (planet == levels.CurrentLevelProgress->end()) return;
  auto area = planet->second.find(SublevelIndex);
  if (area == planet->second.end() || !area->second) return;
  auto& flags = area->second->IsGetAwards;
  if (awardindex < 0 || awardindex >= static_cast<int>(flags.size())) return;
  flags[static_cast<size_t>(awardindex)] = true;
  levels.SaveData();
}
