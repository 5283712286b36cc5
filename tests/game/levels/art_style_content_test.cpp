// The challenge rooms' dressing: a style number names one look wherever a room
// is dressed in it, and every style a challenge row draws is one that each of
// its dressed rooms can put up (a room without the drawn style stays bare). A
// room may carry a dressing for each family of looks it is shared by.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/animation_system.h"
#include "engine/scene/templates.h"
#include "game/core/mould_factory.h"
#include "game/data/data_cache.h"
#include "game/data/tables/level_rows.h"
#include "game/levels/challenge/challenge_terrain_logic.h"
#include "tests/game/levels/levels_fixture.h"

namespace {

using levels_test::LevelsTest;

// Every room ID a challenge row can place.
std::vector<uint32_t> Rooms(const TableChallengeLevel& row) {
  std::vector<uint32_t> out;
  for (const auto* list : {&row.BornRoom, &row.ExploreRoom, &row.FightRoom, &row.SpecialFightRoom, &row.FinalRoom})
    out.insert(out.end(), list->begin(), list->end());
  return out;
}

TEST_F(LevelsTest, EveryDrawnArtStyleDressesItsRoomsAndEachNumberIsOneLook) {
  Start();
  app->Service<engine::AnimationSystem>();  // the doors' animators
  engine::TemplateLibrary& library = app->Service<engine::TemplateLibrary>();
  std::map<uint32_t, std::vector<std::string>> looks;  // style -> its sets, as first seen
  int dressedRooms = 0;
  for (const TableChallengeLevel& row : Table::DataCache::GetTable<TableChallengeLevel>()) {
    SCOPED_TRACE(row.ID);
    ASSERT_FALSE(row.ArtStyle.empty());
    for (uint32_t id : Rooms(row)) {
      const TableChallengeTerrain* room = Table::DataCache::Get<TableChallengeTerrain>(id);
      ASSERT_NE(room, nullptr) << id;
      SCOPED_TRACE(room->model);
      engine::GameObject* made = library.Instantiate("Moulds/Levels/" + room->model + ".mould");
      ASSERT_NE(made, nullptr);
      std::vector<SelectArtStyleController*> dressings;
      made->GetComponentsInChildren(dressings, true);
      if (dressings.empty()) continue;
      ++dressedRooms;
      std::set<uint32_t> offered;  // by any of the room's dressings
      for (const SelectArtStyleController* dressing : dressings) {
        for (const AllStyles& style : dressing->ArtStyleList) {
          offered.insert(style.StyleID);
          ASSERT_FALSE(style.ArtModels.empty()) << style.StyleID;
          for (const std::string& set : style.ArtModels) EXPECT_NE(MouldFactory::createMould(set), nullptr) << set;
          const auto [first, fresh] = looks.emplace(style.StyleID, style.ArtModels);
          EXPECT_EQ(first->second, style.ArtModels) << "style " << style.StyleID << " names two looks";
        }
      }
      for (uint32_t drawn : row.ArtStyle) EXPECT_TRUE(offered.count(drawn)) << "style " << drawn;
    }
  }
  EXPECT_GT(dressedRooms, 0);
}

}  // namespace
