#pragma once
// The current pilot's stats. Attack, HP and skill values are (row base + level
// row bonus) x the pilot's three coefficients; the level row's bonuses are totals
// for that level. The pilot's active skill steps up along the skill chain at the
// row's level thresholds. A level-up is paid with the items of the current level's
// row and saved in the current pilot entry.
#include <cstdint>

#include "game/data/property_base.h"

struct TableCarDriver;
struct TableDriverLevel;

namespace Property {

// What the last level change added; the payload of DriverDataChange.
struct DriverFlushData {
  int attackvalue = 0;
  int hpvalue = 0;
  int skillvalue = 0;
  bool isSklllLevelUp = false;
};

class DirverProperty : public PropertyBase {
 public:
  const TableCarDriver* m_table = nullptr;
  const TableDriverLevel* m_CurrentLevelCfg = nullptr;  // its items pay the next level
  int CurrentLevel = 0;
  float AttackValue = 0;         // added to weapon damage
  float HpValue = 0;             // added to the car's maximum HP
  float SkillValue = 0;          // added to the car's skill attack
  uint32_t CurrentSkill1ID = 0;  // the pilot's active skill; 0 below ActiveSkillLevel
  uint32_t NextSkillID = 0;
  int NextSkillLevelUpLevel = 0;
  int SkillLevel = 0;
  uint32_t DriverID = 0;

  void init(uint32_t id) override;
  // False (and no change) when the level has no row.
  bool SetDriverLevel(int level);
  // True when no row has that level.
  bool IsMaxLevel(int level) const;
  bool DriverLevelUp();
  void DispatchDataChange();
  const DriverFlushData& FlushData() const { return flushData; }

 private:
  void InitSkill();
  bool CheckLevelUpItem() const;

  DriverFlushData flushData;
};

}  // namespace Property
