/*
 * Reads an area's progress awards from their table string and marks one as taken in the saved
 * level data.
 */
#include "game/menus/level/level_info.h"

#include "engine/base/value.h"
#include "game/core/blog.h"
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
  // Sets the saved flag only: no item is granted here, and the IsGet copies in Awards keep their
  // value until the list is read again.
  flags[static_cast<size_t>(awardindex)] = true;
  levels.SaveData();
}

void LevelInfo::SetLevelAwards(const std::string& str, const std::vector<bool>& IsGetAwards) {
  if (str.empty()) return;
  const auto entries = engine::Split(str, ';');
  if (entries.size() != IsGetAwards.size()) return;
  std::vector<AwardInfo> read;
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto fields = engine::Split(entries[i], ',');
    int64_t id = 0, count = 0, progress = 0;
    // A field that is not a number is as broken as a missing one.
    if (fields.size() != 3 || !engine::ParseInt(fields[0], id) || !engine::ParseInt(fields[1], count) ||
        !engine::ParseInt(fields[2], progress)) {
      BLog::LogError("关卡进度奖励配置错误 string:{}", str);
      continue;
    }
    AwardInfo award;
    award.ItemID = static_cast<uint32_t>(id);
    award.ItemCount = static_cast<int32_t>(count);
    award.NeedLevelProgress = static_cast<int32_t>(progress);
    // Flags go by the entry's place in the string, so a skipped entry does not shift those after
    // it. "100,50,3" becomes 50 of item 100 at progress 3.
    award.IsGet = IsGetAwards[i];
    read.push_back(award);
  }
  // When no entry could be read, the former list stays.
  if (!read.empty()) Awards = std::move(read);
}
