#pragma once
// The draw behind a random challenge: which challenge level the sub level plays,
// how many battle and explore rooms it has and which, its birth and boss rooms
// and its art style; and, per room, which enemies each group of its spawn
// points brings at each wave.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/sub_level_property.h"
#include "game/data/property_base.h"

struct TableChallengeLevel;
struct TableChallengeTerrain;

namespace Property {

// One group's enemy configuration, copied onto a spawn point by its room.
struct ChallengeEnemyPointInfo {
  int32_t NpcID = 0;
  int32_t UpdateCondition = 0;
  int32_t UpdateCount = 0;
  int32_t UpdateThresholds = 0;
};

// One drawn room.
class ChallengeTerrainProperty : public PropertyBase {
 public:
  void init(uint32_t id) override;
  // Draws one alternative of every group for a new wave. A room without group A
  // draws nothing; one without group B draws group A alone.
  void InitEnemyPoint();
  // One alternative of a group cell drawn; none for an empty cell. A malformed
  // alternative is logged and gives an info of zeros.
  std::optional<ChallengeEnemyPointInfo> AnalysisEnemyPointData(std::string_view cell) const;
  // The info for a point of a wave: a new wave (step >= 0, not the current one)
  // draws again, step -1 keeps the current draw. An index past the drawn groups
  // takes a random one of them. Null when nothing is drawn.
  const ChallengeEnemyPointInfo* GetEnemyPointInfo(int step, int pointindex);

  uint32_t ID = 0;
  const TableChallengeTerrain* TerrainTable = nullptr;
  std::map<int32_t, std::string> EnemyDatas;  // 0: EnemyA, 1: EnemyB, 2: EnemyC; only non-empty cells
  std::vector<ChallengeEnemyPointInfo> CurrentEnemyInfos;
  int32_t CurrentEnemyStep = -1;
};

// The sub-level record of a random challenge and of a stronghold.
class SubLevelChallengeProperty : public SubLevelProperty {
 public:
  // Picks the challenge level named by entry `subLevelIndex` of the row's
  // TerrainModel cell and draws the run; logs and draws nothing when it is missing.
  void InitChallengeLevel(int subLevelIndex);
  // Draws the room counts, the rooms, the birth and boss rooms and the art style.
  void InitProperty();
  // A uniformly drawn element; 0 for an empty list.
  static uint32_t GetRandomRoomID(const std::vector<uint32_t>& ids);
  // Takes a random room out of the unplaced ones; null when none is left.
  std::shared_ptr<ChallengeTerrainProperty> GetNextTerrain();

  uint32_t ArtStyle = 0;
  int32_t RoomCount = 0;  // battle + explore rooms drawn + the birth and boss rooms
  int32_t CompleteRoomCount = 0;
  const TableChallengeLevel* m_ChallengeLevelTable = nullptr;
  std::shared_ptr<ChallengeTerrainProperty> BornTerrainProperty;
  std::shared_ptr<ChallengeTerrainProperty> FinalTerrainProperty;
  std::vector<std::shared_ptr<ChallengeTerrainProperty>> UnUseTerrains;

 private:
  // `count` rooms from `ids`: each ID once while the list lasts, then any.
  void DrawRooms(const std::vector<uint32_t>& ids, int count);
};

}  // namespace Property
