/*
 * Fills a level record from its configuration row. Plain columns are taken over, and the
 * semicolon-separated subLevels text becomes IDs keyed from position 0.
 */
#include "game/data/level_property.h"

#include "engine/base/log.h"
#include "engine/base/value.h"
#include "game/data/tables.h"

namespace Property {

void LevelProperty::init(uint32_t id) {
  PropertyBase::init(id);
  levelID = id;
  subLevelIDs.clear();
  m_table = Table::DataCache::Get<Tablelevels>(id);
  if (!m_table) {
    engine::LogError("Tablelevels 没有配置 ID:{}", id);
    return;
  }
  levelName = m_table->LevelName;
  const std::string cell = WithoutSpaceMarks(m_table->subLevels);
  int position = 0;
  for (std::string_view piece : engine::Split(cell, ';')) {
    int64_t number = 0;
    // The range test keeps the cast below exact. A bad piece ends the list but not init:
    // "101;x;103" leaves only position 0.
    if (!engine::ParseInt(engine::Trim(piece), number) || number < 0 || number > UINT32_MAX) {
      engine::LogError("Tablelevels ID:{} subLevels 格式错误:{}", id, m_table->subLevels);
      break;
    }
    subLevelIDs.emplace(position++, static_cast<uint32_t>(number));
  }
  levelPatternType = static_cast<eLevelPatternType>(m_table->LevelPatternType);
  IsNoviceGuide = m_table->IsNoviceGuide > 0;
}

}  // namespace Property
