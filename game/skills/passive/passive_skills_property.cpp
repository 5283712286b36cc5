/*
 * Loads a passive skill's table row and copies it into typed fields, which then belong to this one
 * held skill. The row itself is const and shared, so growth from re-picks goes into
 * PassiveSkillData alone.
 */
#include "game/skills/passive/passive_skills_property.h"

#include <algorithm>

#include "game/data/data_cache.h"
#include "game/data/tables.h"

namespace Property {

void PassiveSkillsProperty::init(uint32_t id) {
  PropertyBase::init(id);
  ID = id;
  m_table = Table::DataCache::Get<Tablepassiveskills>(id);
  initPorperty();
}

void PassiveSkillsProperty::initPorperty() {
  // For an ID without a row the fields keep the values they had, so the type stays None on a fresh
  // record.
  if (!m_table) return;
  eType = static_cast<ePassiveSkillType>(m_table->type);
  eRelation = static_cast<ePassiveSkillRelation>(m_table->relation);
  eCondition = static_cast<ePassiveSkillCondition>(m_table->condition);
  eTriggerType.clear();
  for (int32_t trigger : m_table->TriggerType) eTriggerType.push_back(static_cast<ePassiveSkillTriggerType>(trigger));
  PassiveSkillData = m_table->data;
  PassiveSkillConditionData = m_table->conditionData;
  PassiveSkillDuration = m_table->skillDuration;
  PassiveSkillEffect = m_table->skillEffect;
  PassiveSkillMaxNum = m_table->maxnum;
  PassiveSkillIcon = m_table->icon;
  PassiveSkillName = m_table->name;
}

bool PassiveSkillsProperty::HasTriggerType(ePassiveSkillTriggerType type) const {
  return std::find(eTriggerType.begin(), eTriggerType.end(), type) != eTriggerType.end();
}

// Adds the row's amount rather than doubling the total: 0.2 becomes 0.4, then 0.6.
void PassiveSkillsProperty::AddData() {
  if (m_table) PassiveSkillData += m_table->data;
}

}  // namespace Property
