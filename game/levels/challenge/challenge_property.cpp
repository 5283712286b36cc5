// The draw of a random challenge run: its rooms, and each room's enemies per wave.
#include "game/levels/challenge/challenge_property.h"

#include <algorithm>
#include <string>

#include "engine/base/random.h"
#include "engine/base/value.h"
#include "engine/scene/application.h"
#include "game/core/blog.h"
#include "game/core/common_function.h"
#include "game/core/scriptling_extents.h"
#include "game/data/data_cache.h"
#include "game/data/tables.h"

namespace Property {

namespace {
engine::Random& Rng() { return engine::Application::Current().random(); }

// The result is used directly as an index, so count must be at least 1; a count of 3 gives 0, 1 or
// 2.
int DrawIndex(size_t count) { return Rng().Range(0, static_cast<int>(count)); }

int ToInt(std::string_view text) {
  int64_t value = 0;
  return engine::ParseInt(text, value) ? static_cast<int>(value) : 0;
}

// A "min,max" range drawn with max excluded.
struct RangeDraw {
  int count = 0, min = 0, max = 0;
};
// "3,6" draws 3, 4 or 5. An entry with a single number uses it for both ends, and an empty entry
// leaves both at 0.
RangeDraw DrawRange(std::string_view entry) {
  const auto parts = ScriptlingExtents::Split(entry, ',');
  RangeDraw draw;
  draw.min = parts.size() > 0 ? ToInt(parts[0]) : 0;
  draw.max = parts.size() > 1 ? ToInt(parts[1]) : draw.min;
  draw.count = Rng().Range(draw.min, draw.max);
  return draw;
}
}  // namespace

// --- One room -----------------------------------------------------------------------

void ChallengeTerrainProperty::init(uint32_t id) {
  PropertyBase::init(id);
  TerrainTable = Table::DataCache::Get<TableChallengeTerrain>(id);
  // A missing row is only logged: the room keeps its ID but gets no enemy cells, so InitEnemyPoint
  // later finds no group A and draws nothing.
  if (!TerrainTable) BLog::LogError("随机挑战关卡房间ID没找到 ID：{}", id);
  ID = id;
  EnemyDatas.clear();
  if (TerrainTable) {
    const std::string* cells[] = {&TerrainTable->EnemyA, &TerrainTable->EnemyB, &TerrainTable->EnemyC};
    for (int32_t key = 0; key < 3; ++key)
      if (!cells[key]->empty()) EnemyDatas[key] = *cells[key];
  }
  // Callers ask for waves from step 0 upwards, so with -1 here the first request counts as a new
  // wave and draws.
  CurrentEnemyStep = -1;
}

void ChallengeTerrainProperty::InitEnemyPoint() {
  CurrentEnemyInfos.clear();
  const auto a = EnemyDatas.find(0);
  if (a == EnemyDatas.end()) {
    BLog::LogError("刷怪点数据配置错误! 地形ID：{}", ID);
    return;
  }
  // Only non-empty cells are stored, and a malformed alternative still yields an info, so each
  // call adds exactly one entry. That keeps positions 0, 1 and 2 of CurrentEnemyInfos equal to
  // groups A, B and C.
  auto append = [this](const std::string& cell) {
    if (auto info = AnalysisEnemyPointData(cell)) CurrentEnemyInfos.push_back(*info);
  };
  append(a->second);
  const auto b = EnemyDatas.find(1);
  if (b == EnemyDatas.end()) return;
  append(b->second);
  if (const auto c = EnemyDatas.find(2); c != EnemyDatas.end()) append(c->second);
}

std::optional<ChallengeEnemyPointInfo> ChallengeTerrainProperty::AnalysisEnemyPointData(std::string_view cell) const {
  if (cell.empty()) return std::nullopt;
  const auto alternatives = ScriptlingExtents::Split(cell, ';');
  // A cell "101,2,6,10;102,1,4,8" has two alternatives; drawing index 1 gives NpcID 102,
  // UpdateCondition 1, UpdateCount 4 and UpdateThresholds 8.
  const std::string_view chosen = alternatives[static_cast<size_t>(DrawIndex(alternatives.size()))];
  const auto parts = ScriptlingExtents::Split(chosen, ',');
  ChallengeEnemyPointInfo info;
  if (parts.size() != 4) {
    BLog::LogError("刷怪点数据配置错误! 地形ID：{} 数据：{}", ID, chosen);
    return info;
  }
  info.NpcID = ToInt(parts[0]);
  info.UpdateCondition = ToInt(parts[1]);
  info.UpdateCount = ToInt(parts[2]);
  info.UpdateThresholds = ToInt(parts[3]);
  return info;
}

const ChallengeEnemyPointInfo* ChallengeTerrainProperty::GetEnemyPointInfo(int step, int pointindex) {
  // The step is stored along with the draw, so all points of one wave read the same draw, and a
  // draw that comes out empty is not repeated for that step.
  if (step >= 0 && step != CurrentEnemyStep) {
    CurrentEnemyStep = step;
    InitEnemyPoint();
  }
  if (CurrentEnemyInfos.empty()) return nullptr;
  if (pointindex < 0 || pointindex >= static_cast<int>(CurrentEnemyInfos.size()))
    pointindex = DrawIndex(CurrentEnemyInfos.size());
  // The pointer leads into CurrentEnemyInfos, which the next draw clears, so a caller has to copy
  // the values before asking for another step.
  return &CurrentEnemyInfos[static_cast<size_t>(pointindex)];
}

// --- The run -------------------------------------------------------------------------

void SubLevelChallengeProperty::InitChallengeLevel(int subLevelIndex) {
  const std::string cell = m_table ? m_table->TerrainModel : std::string();
  const auto entries = ScriptlingExtents::Split(cell, ';');
  if (subLevelIndex < 0 || subLevelIndex >= static_cast<int>(entries.size())) {
    BLog::LogError("初始化随机挑战关卡失败,关卡索引越界 subLevelIndex:{}", subLevelIndex);
    return;
  }
  // With a cell of "12;15;18" and index 1 the run plays level 15. InitProperty dereferences the
  // row found here, so it is reached only when the lookup succeeds.
  const auto id = static_cast<uint32_t>(ToInt(entries[static_cast<size_t>(subLevelIndex)]));
  m_ChallengeLevelTable = Table::DataCache::Get<TableChallengeLevel>(id);
  if (!m_ChallengeLevelTable) {
    BLog::LogError("随机挑战关卡地图ID没找到 ID:{}", id);
    return;
  }
  InitProperty();
}

uint32_t SubLevelChallengeProperty::GetRandomRoomID(const std::vector<uint32_t>& ids) {
  if (ids.empty()) return 0;
  return ids[static_cast<size_t>(DrawIndex(ids.size()))];
}

void SubLevelChallengeProperty::DrawRooms(const std::vector<uint32_t>& ids, int count) {
  // A working copy, because drawn IDs are erased from it while the table row must stay whole. With
  // IDs 5, 6, 7 and a count of 5, the first three draws use up the copy and the last two pick from
  // the full list, where repeats can occur.
  std::vector<uint32_t> unused = ids;
  for (int i = 0; i < count; ++i) {
    uint32_t id = 0;
    if (!unused.empty()) {
      id = GetRandomRoomID(unused);
      unused.erase(std::find(unused.begin(), unused.end(), id));
    } else {
      id = GetRandomRoomID(ids);
    }
    if (id == 0) continue;
    auto room = std::make_shared<ChallengeTerrainProperty>();
    room->init(id);
    UnUseTerrains.push_back(std::move(room));
  }
}

void SubLevelChallengeProperty::InitProperty() {
  CompleteRoomCount = 0;
  const TableChallengeLevel& row = *m_ChallengeLevelTable;
  const auto entries = ScriptlingExtents::Split(row.RoomCount, ';');
  if (entries.size() != 3) BLog::LogError("随机挑战关卡房间总数出错 data:{}", row.RoomCount);
  // The first entry is the battle range and the third the explore range; the second is not read
  // here. A missing entry is treated as empty text.
  const RangeDraw battle = DrawRange(entries.size() > 0 ? entries[0] : std::string_view());
  BLog::LogError("战斗房间数量:{} 最小值:{} 最大值:{}", battle.count, battle.min, battle.max);
  const RangeDraw explore = DrawRange(entries.size() > 2 ? entries[2] : std::string_view());
  BLog::LogError("弹索房间数量:{} 最小值:{} 最大值:{}", explore.count, explore.min, explore.max);

  if (battle.count <= 0)
    BLog::LogError("随机挑战关卡 战斗关卡数量为0!");
  else
    DrawRooms(row.FightRoom, battle.count);
  if (explore.count <= 0)
    BLog::LogError("随机挑战关卡 探索关卡数量为0!");
  else
    DrawRooms(row.ExploreRoom, explore.count);
  UnUseTerrains = Common::CommonFunction::RandomList(UnUseTerrains);

  auto drawOne = [](const std::vector<uint32_t>& ids) -> std::shared_ptr<ChallengeTerrainProperty> {
    const uint32_t id = GetRandomRoomID(ids);
    if (id == 0) return nullptr;
    auto room = std::make_shared<ChallengeTerrainProperty>();
    room->init(id);
    return room;
  };
  BornTerrainProperty = drawOne(row.BornRoom);
  FinalTerrainProperty = drawOne(row.FinalRoom);
  // Drawing 4 battle and 3 explore rooms gives 3 + 4 + 2 = 9.
  RoomCount = explore.count + battle.count + 2;
  if (row.ArtStyle.empty())
    BLog::LogError("美术风格字段没有配！ArtStyle");
  else
    ArtStyle = GetRandomRoomID(row.ArtStyle);
}

std::shared_ptr<ChallengeTerrainProperty> SubLevelChallengeProperty::GetNextTerrain() {
  if (UnUseTerrains.empty()) {
    BLog::LogError("获得随机房间失败，房间数量不够了");
    return nullptr;
  }
  const int index = DrawIndex(UnUseTerrains.size());
  // The shared pointer is copied out before the erase, which removes the list's own hold on the
  // room.
  auto room = UnUseTerrains[static_cast<size_t>(index)];
  UnUseTerrains.erase(UnUseTerrains.begin() + index);
  return room;
}

}  // namespace Property
