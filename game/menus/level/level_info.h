#pragma once
// What the level page shows of one planet area, and of one star of a
// stronghold. Built by the planet map from the saved progress and the tables.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/levels/rewards/battle_item_pool.h"
#include "game/menus/items/item_base.h"

class LevelInfo {
 public:
  uint32_t levelID = 0;      // the campaign's Tablelevels ID
  int SublevelIndex = 0;     // the area's index on the planet
  int SublevelCount = 0;     // segments of the sub-level
  int PointIndex = -1;       // -1: an area, not a stronghold
  int SubLevelProgress = 0;  // saved segments done; negative when complete
  int NeedStrength = 0;      // stamina cost of one battle
  int CurStarCount = 0;
  int MaxStarCount = 0;
  bool IsActive = false;
  bool IsPassed = false;
  std::string SublevelName;       // language key
  std::string SubLevelChapter;    // language key
  std::string SubLevelImageUrl;   // texture path
  std::vector<AwardInfo> Awards;  // progress awards

  // Reads "id,count,progress;..." with one taken flag per entry; a list whose
  // flags do not match its entries leaves `Awards` as it was.
  void SetLevelAwards(const std::string& str, const std::vector<bool>& IsGetAwards);
  // Marks the award taken in this area's saved data and saves the level record.
  void GetAward(int awardindex);
};

struct StrongholdStarInfo {
  bool IsActiveStar = false;  // won in the battle just finished: to be animated
  bool IsGetStar = false;
  std::string Dest;  // localized description
  ItemPtr Item;      // the star's reward, a description
};
