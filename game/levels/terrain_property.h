#pragma once
// One segment of a main level, as the sub-level row describes it: which
// TableTerrain row (and so which template) it uses, how hard its enemies hit and
// how much they take, and what passing it gives.
#include <cstdint>
#include <string>

#include "game/core/sub_level_property.h"
#include "game/data/property_base.h"

struct TableTerrain;

namespace Property {

class TerrainProperty : public PropertyBase {
 public:
  // Stores the ID and looks its row up (null when no row has that TerrainID).
  void init(uint32_t id) override;
  // A whole number in [min, max), min itself when both are equal, 0 when max < min.
  void SetCoinCount(int min, int max);

  const TableTerrain* m_table = nullptr;
  int TerrainIndex = 0;      // position in the level, from 0
  std::string TerrainModel;  // template path: "Moulds/Levels/" + the row's TerrainModel
  uint32_t TerrainID = 0;
  uint32_t DropHpItemID = 0;    // health item the segment's enemies may drop; 0 = none
  float DamageRate = 0;         // enemy damage multiplier
  float HpRate = 0;             // enemy health multiplier
  float DropHpItemRate = 0;     // chance of the health drop
  int CoinCount = 0;            // coins the segment's enemies drop in all
  int PlayerExp = 0;            // experience for passing it
  int DropAccessorieCount = 0;  // above 0: passing it places the reward chest
};

}  // namespace Property
