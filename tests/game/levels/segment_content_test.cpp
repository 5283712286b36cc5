// The campaign's segments: every spawn point a wave waits for counts its kills
// against a set number. A point without one measures its progress by the enemies
// spawned so far, so with the rest of its batch still queued the first kill reads
// as the point cleared, and a wave (or the gate) passes before its enemies have
// come. A boss point waits for its one boss: that gives it its bar and its
// slow-motion end.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/animation/animation_system.h"
#include "engine/graphics/graphics.h"
#include "engine/scene/templates.h"
#include "game/data/data_cache.h"
#include "game/data/tables/level_rows.h"
#include "game/enemies/update_enemys.h"
#include "game/levels/triggers/light_camera_triggers.h"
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

// The pump station's roof draws only on the roof layer, and the camera leaves
// that layer, and only that one, out while the vehicle is under it.
TEST_F(LevelsTest, ThePumpStationsRoofIsLeftOutUnderIt) {
  Start();
  app->Service<engine::AnimationSystem>();
  app->Service<engine::Graphics>();
  engine::GameObject* station =
      app->Service<engine::TemplateLibrary>().Instantiate("Moulds/Levels/Frozen/Stacks02.mould");
  ASSERT_NE(station, nullptr);
  const int roof = app->world().layers().IndexOf("Roof");
  ASSERT_GE(roof, 0);
  std::vector<engine::MeshRenderer*> renderers;
  station->GetComponentsInChildren(renderers, true);
  int roofPieces = 0;
  for (const engine::MeshRenderer* r : renderers) {
    bool underRoof = false;
    for (const engine::Transform* t = &r->transform(); t; t = t->parent())
      underRoof = underRoof || t->gameObject().name() == "Roof";
    if (!underRoof) continue;
    ++roofPieces;
    EXPECT_EQ(r->gameObject().layer(), roof) << r->gameObject().name();
  }
  EXPECT_GT(roofPieces, 0);
  std::vector<TriggerCameraFilter*> filters;
  station->GetComponentsInChildren(filters, true);
  ASSERT_EQ(filters.size(), 1u);
  const std::vector<std::string>& shown = filters[0]->ShowLayer;
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "Roof"), 0);
  for (const char* layer : {"Default", "Enemy", "Player", "Terrain", "TransparentFX"})
    EXPECT_EQ(std::count(shown.begin(), shown.end(), layer), 1) << layer;
}

}  // namespace
