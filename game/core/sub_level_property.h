#pragma once
// What the scene manager reads of the level records that the battle modes build:
// the sub-level being played, and the tree challenge's selected branch. The
// battle modes derive their own records from these.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/data/level_property.h"
#include "game/data/property_base.h"

struct Tablesublevels;
struct Tabletreetrunk;
struct Tabletreebranch;

namespace Property {

class TerrainProperty;  // one level segment (game/levels/terrain_property.h)

class SubLevelProperty : public PropertyBase {
 public:
  // Reads the Tablesublevels row; with no row the names stay empty.
  void init(uint32_t id) override;
  // Builds the segment list of a segment-based level. `levelindex` is the level's
  // index on its planet (-1 from the debug entry): a replay of a main level picks
  // other alternatives than the ones saved for that index.
  void InitTerrainModels(int levelindex);
  // The segment's figure; 0 for an index outside the segment list.
  float GetDamageRate(int index) const;
  float GetHpRate(int index) const;
  int GetPlayerExp(int index) const;

  const Tablesublevels* m_table = nullptr;
  uint32_t subLevelID = 0;
  int subLevelSceneType = 0;  // the row's LevelType, an eSceneType value
  std::string levelname;
  std::string sceneName;  // the engine scene to load
  std::string bgMusic;
  float gameTimeSec = 0;                           // seconds played in the current attempt, counted by the mode
  int DeathCount = 0;                              // the player's deaths in this battle
  std::array<int, 4> ExtraItemsCount{0, 0, 0, 0};  // extra items collected, by kind
  std::vector<std::shared_ptr<TerrainProperty>> terrainDatas;  // the segments in play order
  std::vector<int32_t> randomTerrainIndex;                     // per segment, which alternative of its cell was chosen
};

class TreeChallengeLevelProperty : public LevelProperty {
 public:
  // Each is null when its ID has no row.
  void SetTreeChallengeInfo(uint32_t trunkID, uint32_t branchID);

  const Tabletreetrunk* TreetrunkCfg = nullptr;
  const Tabletreebranch* TreeBranchCfg = nullptr;
};

}  // namespace Property
