// The campaign's segments: every spawn point a wave waits for counts its kills
// against a set number. A point without one measures its progress by the enemies
// spawned so far, so with the rest of its batch still queued the first kill reads
// as the point cleared, and a wave (or the gate) passes before its enemies have
// come. A boss point waits for its one boss: that gives it its bar and its
// slow-motion end.
#include <sstream>
#include <string>
#include <vector>

#include "engine/animation/animation_system.h"
#include "engine/scene/templates.h"
#include "game/data/data_cache.h"
#include "game/data/tables/level_rows.h"
#include "game/enemies/update_enemys.h"
#include "tests/game/levels/levels_fixture.h"

namespace {

using levels_test::LevelsTest;

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> out;
  std::stringstream stream(text);
  for (std::string part; std::getline(stream, part, separator);)
    if (!part.empty()) out.push_back(part);
  return out;
}

// The segment templates a campaign sub-level can draw, every alternative included.
std::vector<std::string> SegmentTemplates(uint32_t subLevel) {
  std::vector<std::string> out;
  const Tablesublevels* row = Table::DataCache::Get<Tablesublevels>(subLevel);
  if (!row) return out;
  for (const std::string& segment : Split(row->TerrainModel, ';'))
    for (const std::string& id : Split(segment, ','))
      if (const TableTerrain* terrain = Table::DataCache::Get<TableTerrain>(static_cast<uint32_t>(std::stoul(id))))
        for (const std::string& name : Split(terrain->TerrainModel, ';'))
          out.push_back("Moulds/Levels/" + name + ".mould");
  return out;
}

TEST_F(LevelsTest, EveryCampaignSpawnPointWaitsForASetNumberOfKills) {
  Start();
  app->Service<engine::AnimationSystem>();  // the gates' animators
  engine::TemplateLibrary& library = app->Service<engine::TemplateLibrary>();
  std::vector<uint32_t> subLevels{1001};  // the tutorial
  for (const TableMainLevelNodes& node : Table::DataCache::GetTable<TableMainLevelNodes>())
    subLevels.push_back(node.subLevelID);
  int points = 0;
  for (uint32_t subLevel : subLevels) {
    for (const std::string& path : SegmentTemplates(subLevel)) {
      SCOPED_TRACE(path);
      engine::GameObject* segment = library.Instantiate(path);
      ASSERT_NE(segment, nullptr);
      std::vector<UpdateEnemys*> found;
      segment->GetComponentsInChildren(found, true);
      for (const UpdateEnemys* point : found) {
        SCOPED_TRACE(point->gameObject().name());
        ++points;
        if (point->IsBoss) {
          EXPECT_EQ(point->UpdateThresholds(), 1);
          EXPECT_EQ(point->InitEnemyCount, 1);
        } else {
          EXPECT_GE(point->UpdateThresholds(), point->InitEnemyCount);
          EXPECT_GT(point->UpdateThresholds(), 0);
        }
      }
    }
  }
  EXPECT_GT(points, 0);
}

}  // namespace
