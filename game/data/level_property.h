#pragma once
// A level pattern with its parts by position: planets for the campaign, trunks
// for the tree challenge, sub-levels otherwise.
#include <cstdint>
#include <map>
#include <string>

#include "game/data/property_base.h"

struct Tablelevels;

enum class eLevelPatternType {
  eLevelPatternType_None = -1,
  eLevelPatternType_NewGuide = 0,
  eLevelPatternType_Clean = 1,
  eLevelPatternType_Protection = 2,
  eLevelPatternType_TreeChallenge = 3,
  eLevelPatternType_RandomChallenge = 4,
};

namespace Property {

class LevelProperty : public PropertyBase {
 public:
  // Needs a Tablelevels row whose subLevels holds only numbers; with no row the
  // positions stay empty.
  void init(uint32_t id) override;

  const Tablelevels* m_table = nullptr;
  uint32_t levelID = 0;
  std::string levelName;
  eLevelPatternType levelPatternType = eLevelPatternType::eLevelPatternType_None;
  std::map<int, uint32_t> subLevelIDs;  // position -> ID
  bool IsNoviceGuide = false;
};

}  // namespace Property
