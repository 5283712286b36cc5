/*
 * Turns a picked group and a base weapon into one accessory row and copies that row into plain
 * fields. init must run before InitData, which reads the group row that init looks up.
 * InitProperty runs only once a row is found, so a failed lookup leaves even the group's display
 * values at their defaults.
 */
#include "game/player/accessories/accessories_property.h"

#include <optional>

#include "engine/base/random.h"
#include "engine/base/value.h"
#include "engine/scene/application.h"
#include "game/core/blog.h"
#include "game/data/data_cache.h"
#include "game/data/tables.h"

namespace Property {

namespace {

// The accessory row that an AccID text names for one base weapon: entries
// "weaponID,accessoryID" separated by ";". None when the weapon has no entry.
std::optional<int64_t> AccessoryRowFor(std::string_view accIDs, uint32_t weaponID) {
  // The first entry for the weapon wins: with "101,7;102,9", weapon 102 gives row 9. Entries
  // without exactly two parts are passed over.
  for (std::string_view entry : engine::Split(accIDs, ';')) {
    const std::vector<std::string_view> parts = engine::Split(entry, ',');
    if (parts.size() != 2) continue;
    int64_t weapon = 0, accessory = 0;
    if (!engine::ParseInt(engine::Trim(parts[0]), weapon) || weapon != static_cast<int64_t>(weaponID)) continue;
    // An unreadable accessory number still counts as a match and gives row ID 0, so the weapon is
    // not reported as having no entry.
    if (!engine::ParseInt(engine::Trim(parts[1]), accessory)) accessory = 0;
    return accessory;
  }
  return std::nullopt;
}

}  // namespace

void AccessoriesProperty::init(uint32_t id) {
  PropertyBase::init(id);
  GroupID = id;
  m_GroupCfg = Table::DataCache::Get<TableAccessorieGroup>(id);
}

void AccessoriesProperty::InitData(uint32_t weaponID) {
  const auto failed = [&] { BLog::LogError("初始化挂件属性出错！ groupid:{} 武器ID：{}", GroupID, weaponID); };
  if (weaponID == 0 || !m_GroupCfg) return failed();
  const std::optional<int64_t> rowID = AccessoryRowFor(m_GroupCfg->AccID, weaponID);
  if (!rowID) return failed();
  // A negative row ID is turned away before the table is asked.
  const TableweaponAccessories* row = *rowID < 0 ? nullptr : Table::DataCache::Get<TableweaponAccessories>(*rowID);
  if (!row) {
    BLog::LogError("挂件ID没有找到 ID:{}", *rowID);
    return failed();
  }
  m_table = row;
  ID = row->ID;
  InitProperty();
}

void AccessoriesProperty::InitProperty() {
  if (m_GroupCfg) {
    Quality = m_GroupCfg->Quality;
    MaxCount = m_GroupCfg->MaxCount;
    icon = m_GroupCfg->icon;
  }
  if (!m_table) return;
  const TableweaponAccessories& row = *m_table;
  TriggerType = static_cast<eAccessoriesTriggerType>(row.TriggerType);
  PropertyType = static_cast<eChangePropertyType>(row.PropertyType);
  AccessoriesType = static_cast<eAccessoriesType>(row.AccessoriesType);
  ChangeBuffPropertyType = static_cast<eChangeBuffPropertyType>(row.ChangeBuffPropertyType);
  Rate = row.Rate;
  Param = row.Param;
  stringParam = row.StringParam;
  SecondaryAttributeType = static_cast<eAccessoriesSecondaryAttribute>(row.SecondaryAttributeType);
  SecondaryAttributeParam = row.SecondaryAttributeParam;
}

bool AccessoriesProperty::IsTrigger(MonsterWeightType weighttype) const {
  // Classes 1 to 4 map to Rate[0] to Rate[3], so class 3 reads Rate[2]. A list of another length,
  // or a class outside that range, never triggers.
  const int w = static_cast<int>(weighttype);
  float chance = 0;
  if (Rate.size() == 1)
    chance = Rate[0];
  else if (Rate.size() == 4 && w >= 1 && w <= 4)
    chance = Rate[w - 1];
  else
    return false;
  return engine::Application::Current().random().Value() <= chance;
}

}  // namespace Property
