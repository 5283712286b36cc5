#pragma once
// The record of one held passive skill, copied from its Tablepassiveskills row.
// PassiveSkillData starts at the row's data and grows by it on each re-pick of a
// skill whose relation is Add.
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/property_base.h"
#include "game/skills/passive/passive_skill_types.h"

struct Tablepassiveskills;

namespace Property {

class PassiveSkillsProperty : public PropertyBase {
 public:
  const Tablepassiveskills* m_table = nullptr;  // null when no row has the ID
  uint32_t ID = 0;
  ePassiveSkillType eType = ePassiveSkillType::ePassiveSkillType_None;
  ePassiveSkillRelation eRelation = ePassiveSkillRelation::ePassiveSkillRelation_None;
  ePassiveSkillCondition eCondition = ePassiveSkillCondition::ePassiveSkillCondition_None;
  std::vector<ePassiveSkillTriggerType> eTriggerType;
  float PassiveSkillData = 0;
  float PassiveSkillConditionData = 0;
  float PassiveSkillDuration = 0;  // seconds; some skills take the row's data instead
  std::string PassiveSkillEffect;  // effect name; empty or "null" for none
  int32_t PassiveSkillMaxNum = 0;  // most picks the player may hold
  std::string PassiveSkillIcon;
  std::string PassiveSkillName;  // text key

  void init(uint32_t id) override;
  bool HasTriggerType(ePassiveSkillTriggerType type) const;
  // One more pick of an Add skill.
  void AddData();

 private:
  void initPorperty();
};

}  // namespace Property
