/*
 * Works out the pilot's stats and active skill from table rows and charges for level-ups. init
 * binds a pilot row; SetDriverLevel then applies a level row, recomputes the three values, notes
 * the gains in flushData and lets InitSkill pick the skill, so init has to come first.
 * DriverLevelUp checks the items, takes them, goes through SetDriverLevel and saves. Announcing
 * the change is left to the caller, through DispatchDataChange.
 */
#include "game/player/loadout/driver_property.h"

#include "game/core/blog.h"
#include "game/core/event_manager.h"
#include "game/data/data_cache.h"
#include "game/data/server_data_manager.h"
#include "game/data/tables.h"
#include "game/menus/items/item_manager.h"

namespace Property {

// The level and the three values are left alone here; they fit the new pilot only after a
// following SetDriverLevel.
void DirverProperty::init(uint32_t id) {
  PropertyBase::init(id);
  // One record serves every pilot in turn: a pilot below its skill level must not
  // keep the skill of the one chosen before.
  if (id != DriverID) {
    CurrentSkill1ID = 0;
    NextSkillID = 0;
    NextSkillLevelUpLevel = 0;
    SkillLevel = 0;
  }
  DriverID = id;
  m_table = Table::DataCache::Get<TableCarDriver>(id);
  if (!m_table) {
    BLog::LogError("不存在的驾驶员ID:{}", id);
    return;
  }
  if (m_table->propertywavevalue.size() != 3) BLog::LogError("角色基础属性浮动系数长度不等于3！");
}

bool DirverProperty::SetDriverLevel(int level) {
  const TableDriverLevel* row = Table::DataCache::Get<TableDriverLevel>(level);
  if (!row) {
    BLog::LogError("设置驾驶员等级出错,不存在的驾驶员等级 level:{}", level);
    return false;
  }
  m_CurrentLevelCfg = row;
  CurrentLevel = level;
  const float oldAttack = AttackValue, oldHp = HpValue, oldSkill = SkillValue;
  // Without a pilot row or its three coefficients the values stay as they were.
  if (m_table && m_table->propertywavevalue.size() >= 3) {
    const std::vector<float>& w = m_table->propertywavevalue;
    // With attack 100, a level bonus of 20 and a coefficient of 1.5 this gives (100 + 20) x 1.5 =
    // 180.
    AttackValue = (m_table->attack + row->LevelUpAttack) * w[0];
    HpValue = (m_table->hp + row->LevelUpHp) * w[1];
    SkillValue = (m_table->skillhurt + row->LevelUpSkill) * w[2];
  }
  if (AttackValue > oldAttack) {
    // The cast drops the fraction: a rise from 150.0 to 180.9 is reported as 30.
    flushData.attackvalue = static_cast<int>(AttackValue - oldAttack);
    flushData.hpvalue = static_cast<int>(HpValue - oldHp);
    flushData.skillvalue = static_cast<int>(SkillValue - oldSkill);
  }
  InitSkill();
  return true;
}

bool DirverProperty::IsMaxLevel(int level) const { return Table::DataCache::Get<TableDriverLevel>(level) == nullptr; }

void DirverProperty::InitSkill() {
  if (!m_table || CurrentLevel < m_table->ActiveSkillLevel) return;
  const int oldStep = SkillLevel;
  const TablePlayerSkills* skill = Table::DataCache::Get<TablePlayerSkills>(m_table->Skills);
  if (!skill) return;
  // With thresholds 5, 10, 15 and level 12 the loop follows NextLevel twice: step ends at 3, next
  // at 2, and the following upgrade is due at level 15. Results stay in locals until the whole
  // walk has succeeded.
  const std::vector<int32_t>& thresholds = m_table->SkillLevelUpNeedLevel;
  int step = 1;
  size_t next = 0;
  for (size_t i = 0; i < thresholds.size(); ++i) {
    if (CurrentLevel < thresholds[i]) continue;
    const TablePlayerSkills* higher = Table::DataCache::Get<TablePlayerSkills>(skill->NextLevel);
    if (!higher) return;  // a broken chain leaves the skill as it was
    skill = higher;
    ++step;
    next = i + 1;
  }
  SkillLevel = step;
  CurrentSkill1ID = skill->ID;
  if (next < thresholds.size() && skill->NextLevel != 0) {
    NextSkillID = skill->NextLevel;
    NextSkillLevelUpLevel = thresholds[next];
  } else {
    NextSkillID = 0;
    NextSkillLevelUpLevel = 0;
  }
  // A newly bound pilot starts from step 0, so getting the first skill counts as a rise too.
  flushData.isSklllLevelUp = oldStep < step;
}

bool DirverProperty::CheckLevelUpItem() const {
  if (!m_CurrentLevelCfg) return false;
  const auto& ids = m_CurrentLevelCfg->NeedItemIDs;
  const auto& counts = m_CurrentLevelCfg->NeedItemCounts;
  for (size_t i = 0; i < ids.size(); ++i) {
    // An item without a matching count needs 0, here and in the payment.
    const int need = i < counts.size() ? counts[i] : 0;
    if (ItemManager::I().GetItemCount(ids[i]) < need) {
      ItemManager::I().ShowItemNotEnoughMsg(ids[i]);
      return false;
    }
  }
  return true;
}

bool DirverProperty::DriverLevelUp() {
  const int level = CurrentLevel;
  // Both checks run before anything is taken. CheckLevelUpItem also guarantees that
  // m_CurrentLevelCfg is non-null for the lines below.
  if (IsMaxLevel(level + 1) || !CheckLevelUpItem()) return false;
  const auto& ids = m_CurrentLevelCfg->NeedItemIDs;
  const auto& counts = m_CurrentLevelCfg->NeedItemCounts;
  // Paid before SetDriverLevel, which moves m_CurrentLevelCfg on to the next level's row and its
  // prices.
  for (size_t i = 0; i < ids.size(); ++i) ItemManager::I().UseItemByTableID(ids[i], i < counts.size() ? counts[i] : 0);
  if (!SetDriverLevel(level + 1)) return false;
  auto& player = ServerDataManager::I().MainPlayerData();
  if (const auto& driver = player.CurrentDriverData()) driver->Level = CurrentLevel;
  player.SaveData();
  return true;
}

void DirverProperty::DispatchDataChange() {
  BrindleUI::EventManager::DispatchEvent(BrindleUI::GameEventType::PlayerDataChanged);
  BrindleUI::EventManager::DispatchEvent<DriverFlushData>(BrindleUI::GameEventType::DriverDataChange, flushData);
}

}  // namespace Property
