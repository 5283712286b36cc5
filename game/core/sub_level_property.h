#pragma once
// What the scene manager reads of the level records that the battle modes build:
// the sub-level being played, and the tree challenge's selected branch. The
// battle modes derive their own records from these.
#include <cstdint>
#include <string>

#include "game/data/level_property.h"
#include "game/data/property_base.h"

struct Tablesublevels;
struct Tabletreetrunk;
struct Tabletreebranch;

namespace Property {

class SubLevelProperty : public PropertyBase {
 public:
  // Reads the Tablesublevels row; with no row the names stay empty.
  void init(uint32_t id) override;

  const Tablesublevels* m_table = nullptr;
  uint32_t subLevelID = 0;
  std::string sceneName;  // the engine scene to load
  std::string bgMusic;
  float gameTimeSec = 0;  // seconds played in the current attempt, counted by the mode
};

class TreeChallengeLevelProperty : public LevelProperty {
 public:
  // Each is null when its ID has no row.
  void SetTreeChallengeInfo(uint32_t trunkID, uint32_t branchID);

  const Tabletreetrunk* TreetrunkCfg = nullptr;
  const Tabletreebranch* TreeBranchCfg = nullptr;
};

}  // namespace Property
