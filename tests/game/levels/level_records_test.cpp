// The sub-level record: its segments, the alternatives a replay picks, the per-segment
// figures read from the row's cells, and the answers for indexes outside the list.
#include <memory>
#include <string>
#include <vector>

#include "game/core/scene_mgr.h"
#include "game/core/sub_level_property.h"
#include "game/data/server_data_manager.h"
#include "game/levels/terrain_property.h"
#include "tests/game/levels/levels_fixture.h"

namespace {

using levels_test::LevelsTest;

// Feeds small terrain and sub-level tables to the game and checks the records built from them.
// Build first reads a row with init and then lets InitTerrainModels choose one alternative per
// segment and copy that segment's figures. Choices saved in the server data steer the second step,
// so a test that wants a replay saves them before it calls Build.
class LevelRecordsTest : public LevelsTest {
 protected:
  void SetUp() override {
    LevelsTest::SetUp();
    // 101, 201, 202 and 301 exist; 999, used by a row below, is left out on purpose.
    WriteAsset("table/TableTerrain.json", R"([
      {"TerrainID": 101, "TerrainModel": "Test/A"},
      {"TerrainID": 201, "TerrainModel": "Test/B1"},
      {"TerrainID": 202, "TerrainModel": "Test/B2"},
      {"TerrainID": 301, "TerrainModel": "Test/C"}
    ])");
    // In TerrainModel a semicolon separates segments and a comma separates alternatives, so row 1
    // has three segments and the middle one has two choices. The raw string keeps both
    // backslashes, JSON reduces them to one, and the cell holds "\s202", which must still be read
    // as 202. Row 2 has two segments but a single damage rate. Row 3 names the unknown 999 in the
    // middle.
    WriteAsset("table/Tablesublevels.json", R"([
      {"ID": 1, "SceneName": "Battle01", "LevelName": "L1", "BGMusic": "BGM_Battle", "LevelType": 6,
       "TerrainModel": "101;201,\\s202;301", "LevelDamageRate": [1.0, 1.5, 2.0], "LevelHpRate": [1.0, 2.0, 3.0],
       "PlayerExp": [10, 20, 30], "IsDropAccessories": [0, 1, 0], "CoinCount": "5,5;5,3;7",
       "DropHpItemRate": "0.3,9;0;0.5,x"},
      {"ID": 2, "LevelType": 6, "TerrainModel": "101;201", "LevelDamageRate": [1.0], "LevelHpRate": [1.0, 1.0],
       "PlayerExp": [1, 1], "IsDropAccessories": [0, 0], "CoinCount": "1,2;1,2", "DropHpItemRate": "0;0"},
      {"ID": 3, "LevelType": 6, "TerrainModel": "101;999;301", "LevelDamageRate": [1, 1, 1],
       "LevelHpRate": [1, 1, 1], "PlayerExp": [1, 1, 1], "IsDropAccessories": [0, 0, 0], "CoinCount": ";;",
       "DropHpItemRate": ";;"}
    ])");
    Start();
  }

  std::shared_ptr<Property::SubLevelProperty> Build(uint32_t id, int levelindex) {
    auto record = std::make_shared<Property::SubLevelProperty>();
    // The order matters: the segments are built from the row that init loads, and without the
    // second call the record has none.
    record->init(id);
    record->InitTerrainModels(levelindex);
    return record;
  }

  // Saves `choices` as the segment choices of level 0 on planet 0.
  void SaveChoices(std::vector<int32_t> choices) {
    // Stored under planet 0, level 0. The level is matched against the index given to Build, so
    // Build(1, 0) finds these choices and Build(1, 1) does not. Start has to have run, since the
    // server data belongs to the running game.
    auto entry = std::make_shared<ServerDatas::ServerSubLevelData>();
    entry->randomTerrainIndex = std::move(choices);
    ServerDatas::LevelProgressMap progress;
    progress[0][0] = entry;
    ServerDataManager::I().LevelData().CurrentLevelProgress = progress;
    SceneMgr::I().CurPlanetIndex = 0;
  }

  std::vector<uint32_t> TerrainIDs(const Property::SubLevelProperty& record) {
    std::vector<uint32_t> ids;
    for (const auto& terrain : record.terrainDatas) ids.push_back(terrain->TerrainID);
    return ids;
  }
};

TEST_F(LevelRecordsTest, FirstPlayTakesTheFirstAlternativeAndReadsEachSegmentsFigures) {
  auto record = Build(1, 0);
  EXPECT_EQ(record->levelname, "L1");
  EXPECT_EQ(record->sceneName, "Battle01");
  EXPECT_EQ(record->bgMusic, "BGM_Battle");
  EXPECT_EQ(record->subLevelSceneType, 6);
  ASSERT_EQ(TerrainIDs(*record), (std::vector<uint32_t>{101, 201, 301}));
  EXPECT_EQ(record->randomTerrainIndex, (std::vector<int32_t>{0, 0, 0}));

  const auto& second = *record->terrainDatas[1];
  // The table's "Test/B1" gains the folder prefix under which the level templates are kept.
  EXPECT_EQ(second.TerrainModel, "Moulds/Levels/Test/B1");
  EXPECT_EQ(second.TerrainIndex, 1);
  ASSERT_NE(second.m_table, nullptr);
  // Each column is read at the segment's own position: index 1 takes 1.5 from [1.0, 1.5, 2.0] and
  // 2.0 from [1.0, 2.0, 3.0].
  EXPECT_FLOAT_EQ(second.DamageRate, 1.5f);
  EXPECT_FLOAT_EQ(second.HpRate, 2.0f);
  EXPECT_EQ(second.PlayerExp, 20);
  EXPECT_EQ(second.DropAccessorieCount, 1);

  // Coins "5,5" give 5, "5,3" give 0 and a lone "7" gives 0; a health cell of one field or
  // with an unreadable item gives no drop.
  EXPECT_EQ(record->terrainDatas[0]->CoinCount, 5);
  EXPECT_EQ(record->terrainDatas[1]->CoinCount, 0);
  EXPECT_EQ(record->terrainDatas[2]->CoinCount, 0);
  EXPECT_FLOAT_EQ(record->terrainDatas[0]->DropHpItemRate, 0.3f);
  EXPECT_EQ(record->terrainDatas[0]->DropHpItemID, 9u);
  EXPECT_EQ(record->terrainDatas[1]->DropHpItemID, 0u);
  EXPECT_FLOAT_EQ(record->terrainDatas[1]->DropHpItemRate, 0.0f);
  EXPECT_EQ(record->terrainDatas[2]->DropHpItemID, 0u);
}

TEST_F(LevelRecordsTest, AReplayPicksAnotherAlternativeWhereThereIsOne) {
  // Choice 0 was used last time in each segment. The middle one has two alternatives, so leaving
  // out the last leaves just 202, while the others have to repeat their single one.
  SaveChoices({0, 0, 0});
  // Five equal results also show that Build does not save its own choice: if it did, the second
  // replay would swing back to 201.
  for (int replay = 0; replay < 5; ++replay) {
    auto record = Build(1, 0);
    EXPECT_EQ(TerrainIDs(*record), (std::vector<uint32_t>{101, 202, 301}));
    EXPECT_EQ(record->randomTerrainIndex, (std::vector<int32_t>{0, 1, 0}));
  }
  // The debug entry (-1), a choice list of another length (the table changed) and
  // another level index all start from the first alternatives.
  EXPECT_EQ(TerrainIDs(*Build(1, -1)), (std::vector<uint32_t>{101, 201, 301}));
  EXPECT_EQ(TerrainIDs(*Build(1, 1)), (std::vector<uint32_t>{101, 201, 301}));
  SaveChoices({0, 0});
  EXPECT_EQ(TerrainIDs(*Build(1, 0)), (std::vector<uint32_t>{101, 201, 301}));
}

TEST_F(LevelRecordsTest, MismatchedColumnsLeaveNoSegmentsAndAnUnknownSegmentEndsTheList) {
  // Two segments against one damage rate: the record is left empty as a whole, with no segment
  // built from the columns that do fit.
  auto mismatched = Build(2, 0);
  EXPECT_TRUE(mismatched->terrainDatas.empty());
  EXPECT_TRUE(mismatched->randomTerrainIndex.empty());
  EXPECT_EQ(Logged("初始化子关卡地形数据失败 terrainCount:2 DamageRateCount:1"), 1);

  auto unknown = Build(3, 0);
  // The list stops at the unknown 999. 101 before it is kept, and 301 after it is not added
  // although it exists.
  EXPECT_EQ(TerrainIDs(*unknown), (std::vector<uint32_t>{101}));
  EXPECT_EQ(Logged("地形没有找到，id:999"), 1);
}

TEST_F(LevelRecordsTest, FiguresOutsideTheSegmentListAreZero) {
  auto record = Build(1, 0);
  EXPECT_EQ(record->GetPlayerExp(2), 30);
  EXPECT_FLOAT_EQ(record->GetDamageRate(1), 1.5f);
  EXPECT_FLOAT_EQ(record->GetHpRate(2), 3.0f);
  // The two indexes next to the valid range 0 to 2, one on each side.
  for (int index : {-1, 3}) {
    EXPECT_EQ(record->GetPlayerExp(index), 0);
    EXPECT_FLOAT_EQ(record->GetDamageRate(index), 0.0f);
    EXPECT_FLOAT_EQ(record->GetHpRate(index), 0.0f);
  }
  Property::SubLevelProperty unbuilt;
  // The row is loaded but InitTerrainModels has not run, so even index 0 lies outside the list and
  // gives zero.
  unbuilt.init(1);
  EXPECT_FLOAT_EQ(unbuilt.GetDamageRate(0), 0.0f);
}

TEST_F(LevelRecordsTest, CoinsAreDrawnBetweenTheBoundsWithTheUpperLeftOut) {
  Property::TerrainProperty terrain;
  for (int i = 0; i < 50; ++i) {
    // The bounds 3 and 6 allow 3, 4 and 5. Repeating the draw gives a stray 6 a good chance to
    // appear.
    terrain.SetCoinCount(3, 6);
    EXPECT_GE(terrain.CoinCount, 3);
    EXPECT_LT(terrain.CoinCount, 6);
  }
  // Equal bounds give that number, although a half-open range from 4 to 4 would be empty. Reversed
  // bounds give 0, which is why the cell "5,3" above yields no coins.
  terrain.SetCoinCount(4, 4);
  EXPECT_EQ(terrain.CoinCount, 4);
  terrain.SetCoinCount(4, 2);
  EXPECT_EQ(terrain.CoinCount, 0);
}

}  // namespace
