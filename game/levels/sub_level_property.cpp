// The sub-level record and its segments, read from the sub-level and terrain rows.
#include <string>
#include <string_view>

#include "engine/base/random.h"
#include "engine/base/value.h"
#include "engine/scene/application.h"
#include "game/core/blog.h"
#include "game/core/scene_mgr.h"
#include "game/core/scene_types.h"
#include "game/core/sub_level_property.h"
#include "game/data/data_cache.h"
#include "game/data/server_data_manager.h"
#include "game/data/tables.h"
#include "game/levels/terrain_property.h"

namespace Property {

namespace {
// A list cell of ";"-separated entries: an empty cell has no entries.
std::vector<std::string_view> Entries(std::string_view cell) {
  // The entries are views into the cell's text, so the string behind them must outlive the
  // returned list.
  if (cell.empty()) return {};
  return engine::Split(cell, ';');
}

// On failure `out` keeps its value, so callers set their default beforehand.
bool ReadInt(std::string_view text, int& out) {
  int64_t value = 0;
  if (!engine::ParseInt(engine::Trim(text), value)) return false;
  out = static_cast<int>(value);
  return true;
}

// The segment choices saved with the level's progress, when a replay should differ from them.
std::vector<int32_t> PreviousChoices(int levelindex, int sceneType) {
  // An empty result means there is no earlier choice to avoid. That holds for a negative level
  // index and for scene types other than the main story.
  if (levelindex < 0 || sceneType != static_cast<int>(eSceneType::eSceneType_Clean)) return {};
  const auto& progress = ServerDataManager::I().LevelData().CurrentLevelProgress;
  if (!progress) return {};
  const auto planet = progress->find(SceneMgr::I().CurPlanetIndex);
  if (planet == progress->end()) return {};
  const auto entry = planet->second.find(levelindex);
  if (entry == planet->second.end() || !entry->second) return {};
  return entry->second->randomTerrainIndex;
}

// The member pointer lets both rates share one bounds check; an index outside the list gives 0.
float At(const std::vector<std::shared_ptr<TerrainProperty>>& list, int index, float TerrainProperty::*field) {
  if (index < 0 || index >= static_cast<int>(list.size())) return 0;
  return (*list[static_cast<size_t>(index)]).*field;
}
}  // namespace

// Resets the counters of the run and loads the row. The segments are built separately by
// InitTerrainModels, which needs the row and the scene type set here, so this must run first.
void SubLevelProperty::init(uint32_t id) {
  PropertyBase::init(id);
  subLevelID = id;
  gameTimeSec = 0;
  DeathCount = 0;
  m_table = Table::DataCache::Get<Tablesublevels>(id);
  if (!m_table) return;
  levelname = m_table->LevelName;
  sceneName = m_table->SceneName;
  bgMusic = m_table->BGMusic;
  subLevelSceneType = m_table->LevelType;
}

void SubLevelProperty::InitTerrainModels(int levelindex) {
  const std::vector<int32_t> previous = PreviousChoices(levelindex, subLevelSceneType);
  randomTerrainIndex.clear();
  terrainDatas.clear();
  if (!m_table) return;
  const Tablesublevels& row = *m_table;
  // Kept in a local because `segments` holds views into it until the end of the method.
  const std::string models = WithoutSpaceMarks(row.TerrainModel);
  const std::vector<std::string_view> segments = Entries(models);
  const std::vector<std::string_view> coins = Entries(row.CoinCount);
  const std::vector<std::string_view> healths = Entries(row.DropHpItemRate);
  const size_t n = segments.size();
  // Entry i of each column describes segment i, so the columns must be equally long. Five models
  // with four coin entries stop here, with no segments built at all.
  if (n != row.LevelDamageRate.size() || n != row.LevelHpRate.size() || n != row.PlayerExp.size() ||
      n != row.IsDropAccessories.size() || n != coins.size() || n != healths.size()) {
    BLog::LogError(
        "初始化子关卡地形数据失败 terrainCount:{} DamageRateCount:{} HpRateCount:{} PlayerExpCount:{} CoinCount:{}", n,
        row.LevelDamageRate.size(), row.LevelHpRate.size(), row.PlayerExp.size(), coins.size());
    return;
  }
  engine::Random& random = engine::Application::Current().random();
  for (size_t i = 0; i < n; ++i) {
    const std::vector<std::string_view> alternatives = engine::Split(segments[i], ',');
    const int count = static_cast<int>(alternatives.size());
    // The first alternative stands unless an earlier choice is known for a list of the same
    // length. With three alternatives and 1 taken before, the draw ends on 0 or 2.
    int k = 0;
    if (!previous.empty() && count >= 2 && previous.size() == n) {
      // Redraw until it differs: with two or more alternatives this ends.
      do k = random.Range(0, count);
      while (k == previous[i]);
    }
    int64_t id = 0;
    engine::ParseInt(engine::Trim(alternatives[static_cast<size_t>(k)]), id);
    const auto terrainID = static_cast<uint32_t>(id);
    const TableTerrain* terrain = Table::DataCache::Get<TableTerrain>(terrainID);
    if (!terrain) {
      BLog::LogError("地形没有找到，id:{}", terrainID);
      // Segments built so far stay: a missing row for the third leaves two, with as many entries
      // in randomTerrainIndex.
      return;
    }
    // Stored after the row is found, so position i here and in terrainDatas means the same
    // segment.
    randomTerrainIndex.push_back(k);
    auto data = std::make_shared<TerrainProperty>();
    // Loads the terrain's own row first; the values that depend on the level are set on top of it.
    data->init(terrainID);
    data->DamageRate = row.LevelDamageRate[i];
    data->HpRate = row.LevelHpRate[i];
    data->PlayerExp = row.PlayerExp[i];
    data->TerrainModel = "Moulds/Levels/" + terrain->TerrainModel;
    data->TerrainIndex = static_cast<int>(i);
    data->DropAccessorieCount = row.IsDropAccessories[i];
    const std::vector<std::string_view> coin = engine::Split(coins[i], ',');
    int min = 0, max = 0;
    // The cell entry is a "min,max" pair such as "10,20"; any other shape leaves the coin count at
    // its default.
    if (coin.size() == 2 && ReadInt(coin[0], min) && ReadInt(coin[1], max)) data->SetCoinCount(min, max);
    const std::vector<std::string_view> health = engine::Split(healths[i], ',');
    int64_t item = 0;
    float chance = 0;
    // Chance and item id are set together or not at all, so a half-readable entry sets neither.
    if (health.size() == 2 && engine::ParseFloat(engine::Trim(health[0]), chance) &&
        engine::ParseInt(engine::Trim(health[1]), item)) {
      data->DropHpItemRate = chance;
      data->DropHpItemID = static_cast<uint32_t>(item);
    }
    terrainDatas.push_back(std::move(data));
  }
}

// An index outside the segments yields 0 and not a neutral 1, so a caller that multiplies by the
// rate must keep its index in range.
float SubLevelProperty::GetDamageRate(int index) const { return At(terrainDatas, index, &TerrainProperty::DamageRate); }
float SubLevelProperty::GetHpRate(int index) const { return At(terrainDatas, index, &TerrainProperty::HpRate); }
int SubLevelProperty::GetPlayerExp(int index) const {
  if (index < 0 || index >= static_cast<int>(terrainDatas.size())) return 0;
  return terrainDatas[static_cast<size_t>(index)]->PlayerExp;
}

void TerrainProperty::init(uint32_t id) {
  PropertyBase::init(id);
  TerrainID = id;
  m_table = Table::DataCache::Get<TableTerrain>(id);
}

// Draws the amount once, so the segment's total is fixed when it is built; a reversed pair gives
// no coins.
void TerrainProperty::SetCoinCount(int min, int max) {
  if (max < min) {
    CoinCount = 0;
    return;
  }
  CoinCount = engine::Application::Current().random().Range(min, max);
}

}  // namespace Property
