/*
 * Tests the table cache and the data checker against the shipped tables and against copies with
 * one table replaced. AssetsWith builds such a copy in the test's folder and Start runs a new
 * application over it. The first lookup loads the tables together, so a broken table surfaces
 * whichever table is asked for. The loader stops with a ConfigError, while CheckDataFile returns a
 * list of errors and also follows links between tables and text keys.
 */
#include "data_fixture.h"
#include "game/data/data_check.h"
#include "game/data/level_property.h"
#include "game/data/tables.h"

namespace data_test {
namespace {

using Table::DataCache;

class TablesTest : public GameDataTest {
 protected:
  // A copy of the shipped tables in which `table` holds `text`.
  std::filesystem::path AssetsWith(const std::string& table, const std::optional<std::string>& text) {
    // The copy below does not overwrite, so existing table files would make it throw. Tests that
    // call this in a loop remove the assets folder first.
    const auto assets = folder / "assets";
    std::filesystem::create_directories(assets);
    std::filesystem::copy(ShippedAssets() / "table", assets / "table", std::filesystem::copy_options::recursive);
    const auto file = assets / "table" / (table + ".json");
    // No value means the file is absent; an empty string means it exists without content. The
    // loader treats the two differently.
    if (text)
      WriteFile(file, *text);
    else
      std::filesystem::remove(file);
    return assets;
  }
};

TEST_F(TablesTest, ShippedTablesLoadOnFirstLookupAndAnswerByKey) {
  EXPECT_FALSE(app->Service<DataCache>().IsLoaded());
  EXPECT_EQ(DataCache::tableHitObjects(), nullptr);  // reading it loads nothing
  const TableWeapon* gun = DataCache::Get<TableWeapon>(10001u);
  ASSERT_NE(gun, nullptr);
  EXPECT_TRUE(app->Service<DataCache>().IsLoaded());
  EXPECT_EQ(gun->weaponName, "Weapon_MachineGun");
  EXPECT_EQ(DataCache::Get<TableWeapon>(999999u), nullptr);
  EXPECT_NE(DataCache::Get<TableTerrain>(2u), nullptr);                // keyed by TerrainID
  EXPECT_NE(DataCache::Get<TableAssetLoad>("Bullet/Round"), nullptr);  // keyed by name
  EXPECT_NE(DataCache::Get<TableLanguage>("DisplayName"), nullptr);
  // An index counts rows in file order from 0, and -1 means that no row matched.
  EXPECT_EQ(DataCache::GetItemIndex<TableBuff>([](const TableBuff& r) { return r.ID == 1001; }), 0);
  EXPECT_EQ(DataCache::GetItemIndex<TableBuff>([](const TableBuff&) { return false; }), -1);
  EXPECT_TRUE(DataCache::GetTableDataList<TableNpc>([](const TableNpc&) { return false; }).empty());
  EXPECT_EQ(DataCache::GetTableDataList<TableHitDetailConfig>([](const auto& r) { return r.HitID == 1; }).size(), 4u);
  ASSERT_NE(DataCache::tableHitObjects(), nullptr);
  // The hit objects are also kept in a container of their own; equal sizes show that no row was
  // lost on the way into it.
  EXPECT_EQ(DataCache::tableHitObjects()->size(), static_cast<size_t>(DataCache::GetTableCount<TableHitObject>()));
}

TEST_F(TablesTest, FirstRowInFileOrderWinsAndAbsentColumnsKeepDefaults) {
  Start(AssetsWith("TableBuff", R"([
    {"ID": 7, "buffName": "first", "SomeRetiredColumn": 3},
    {"ID": 7, "buffName": "second", "duration": -1},
    {"ID": 8}
  ])"));
  // ID 7 is there twice. The key lookup and the predicate search must return the very same row,
  // the first one, while the list search still finds both.
  const TableBuff* byKey = DataCache::Get<TableBuff>(7u);
  const TableBuff* byPredicate = DataCache::GetTableData<TableBuff>([](const TableBuff& r) { return r.ID == 7; });
  ASSERT_NE(byKey, nullptr);
  EXPECT_EQ(byKey, byPredicate);
  EXPECT_EQ(byKey->buffName, "first");
  EXPECT_EQ(DataCache::GetTableDataList<TableBuff>([](const TableBuff& r) { return r.ID == 7; }).size(), 2u);
  const TableBuff* plain = DataCache::Get<TableBuff>(8u);
  ASSERT_NE(plain, nullptr);
  // Row 8 has only an ID, so the missing columns keep the defaults of the struct. The unknown
  // column in the first row was ignored.
  EXPECT_EQ(plain->duration, 0);
  EXPECT_TRUE(plain->TriggerStartAddBuffIDs.empty());
}

TEST_F(TablesTest, EmptyTextIsAnEmptyTable) {
  Start(AssetsWith("TableCarSkillTree", ""));
  // No text counts as zero rows, not as invalid JSON, so the load goes through and lookups answer
  // null.
  EXPECT_EQ(DataCache::GetTableCount<TableCarSkillTree>(), 0);
  EXPECT_EQ(DataCache::Get<TableCarSkillTree>(1u), nullptr);
}

TEST_F(TablesTest, BrokenTablesStopTheLoadNamingTheTable) {
  struct Case {
    std::string table;
    std::optional<std::string> text;
    std::string expected;
  };
  // One case for each way a load can fail: no file, cut-off JSON, an object instead of an array,
  // text in a number cell, and a repeated hit object ID. TableBuff accepts a repeated ID at load,
  // as tested above.
  const Case cases[] = {
      {"TableMechworks", std::nullopt, "table/TableMechworks.json is missing"},
      {"Tablelevels", "[{\"ID\": 1,", "table/Tablelevels.json is not valid JSON"},
      {"TableConfig", "{\"ID\": 1}", "table/TableConfig.json is not a JSON array"},
      {"TableNpc", "[{\"ID\": \"boss\"}]", "table/TableNpc.json has bad cells"},
      {"TableHitObject", "[{\"ID\": 3}, {\"ID\": 3}]", "TableHitObject.json holds ID 3 twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    std::filesystem::remove_all(folder / "assets");
    Start(AssetsWith(c.table, c.text));
    try {
      // Asks for a weapon although no case breaks that table: any lookup triggers the full load.
      DataCache::Get<TableWeapon>(10001u);
      ADD_FAILURE() << "loaded";
    } catch (const Table::ConfigError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

TEST_F(TablesTest, LevelPropertyMapsPositionsToParts) {
  Start(AssetsWith("Tablelevels",
                   R"([{"ID": 9, "LevelPatternType": 3, "subLevels": "101;\\s102; 103", "IsNoviceGuide": 2}])"));
  Property::LevelProperty level;
  level.init(9);
  // JSON turns the doubled backslash into the text "\s". That mark and the plain space are both
  // dropped, so the cell reads 101;102;103 and the positions 0, 1 and 2 become the keys.
  EXPECT_EQ(level.subLevelIDs, (std::map<int, uint32_t>{{0, 101}, {1, 102}, {2, 103}}));
  EXPECT_EQ(level.levelPatternType, eLevelPatternType::eLevelPatternType_TreeChallenge);
  EXPECT_TRUE(level.IsNoviceGuide);
  Property::LevelProperty missing;
  // An unknown level ID is no error: the property just stays without parts.
  missing.init(12345);
  EXPECT_TRUE(missing.subLevelIDs.empty());
}

// The shipped content holds together: what one table names, another has.
TEST_F(TablesTest, ShippedDataFilesPassTheAssetCheck) {
  std::vector<std::string> files = app->assets().List("table", ".json");
  for (const std::string& pack : app->assets().List("Vellum/Language")) files.push_back(pack);
  // 55 tables and 2 language packs. The count keeps the loop from passing over an empty or
  // shortened list, and has to change when a file is added or removed.
  EXPECT_EQ(files.size(), 55u + 2u);
  for (const std::string& file : files)
    for (const engine::FieldError& e : Table::CheckDataFile(*app, file)) ADD_FAILURE() << e.ToString();
}

TEST_F(TablesTest, AssetCheckFindsBrokenLinks) {
  struct Case {
    std::string table;
    std::string text;
    std::string expected;
  };
  // Each row breaks one rule on purpose. In the first, "1;2" makes two segments but there is a
  // single damage rate; in the player level case, 1 and 3 leave out 2; in the last, only
  // LevelIndex 0 has rewards, so area 1 is reported.
  const Case cases[] = {
      {"Tablesublevels", R"([{"ID": 1, "TerrainModel": "1;2", "LevelDamageRate": [1], "LevelType": 6}])",
       "LevelDamageRate has 1 entries for 2 segments"},
      {"Tablesublevels", R"([{"ID": 1, "TerrainModel": "1", "LevelType": 3}])", "LevelType 3 is not a battle mode"},
      {"Tablelevels", R"([{"ID": 1, "LevelPatternType": 4, "subLevels": "1001;"}])", "subLevels must be numbers"},
      {"TableWeapon", R"([{"ID": 1, "weaponBulletID": 20001, "rangeId": 1, "weaponOwner": 1, "weaponName": "Nope"}])",
       "needs a carHurtCorrectionValue"},
      {"TableWeapon", R"([{"ID": 1, "weaponBulletID": 20001, "rangeId": 1, "weaponName": "Nope"}])", "text key 'Nope'"},
      {"Tabletreebranch", R"([{"ID": 1, "LevelLimitRole": "2,0", "LevelLimitWeaponID": [3001]}])",
       "trial weapon 3001 must be a temporary item"},
      {"TablePlayerLevel", R"([{"PlayerLevel": 1}, {"PlayerLevel": 3}])", "without gaps"},
      {"TableBuff", R"([{"ID": 7, "buffName": "first"}, {"ID": 7, "buffName": "second"}])", "the key 7 is there twice"},
      {"TableAssetLoad", R"([{"MouldName": "Bullet/Round"}, {"MouldName": "Bullet/Round"}])",
       "the key Bullet/Round is there twice"},
      {"TableAFKAward",
       R"([{"LevelIndex": 0, "DropItemID": [100], "DropItemCount": "1,5,100", "DropItemInterval": [60],
            "MaxDropItemCount": [500]}])",
       "area 1 has no idle rewards row"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::filesystem::remove_all(folder / "assets");
    Start(AssetsWith(c.table, c.text));
    const auto errors = Table::CheckDataFile(*app, "table/" + c.table + ".json");
    bool found = false;
    // One matching error is enough. A table cut down to a row or two may break other links as
    // well, and those are not what the case is about.
    for (const auto& e : errors) found |= e.ToString().find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << (errors.empty() ? std::string("no errors") : errors.front().ToString());
  }
}

// The game takes the text "\s" out of these cells before splitting them, so the
// check must read them the same way.
TEST_F(TablesTest, AssetCheckReadsSpaceMarksAsTheGameDoes) {
  struct Case {
    std::string table;
    std::string text;
    std::string column;
  };
  // Without its marks the first cell is 1001;1001. The second is 1;2,3, which has two segments and
  // fits the two entries in each rate column.
  const Case cases[] = {
      {"Tablelevels", R"([{"ID": 1, "LevelPatternType": 4, "subLevels": "1001;\\s1001"}])", "subLevels"},
      {"Tablesublevels",
       R"([{"ID": 1, "TerrainModel": "1;\\s2,\\s3", "LevelDamageRate": [1, 1], "LevelHpRate": [1, 1],
            "PlayerExp": [0, 0], "IsDropAccessories": [0, 0], "CoinCount": "1,2;1,2", "DropHpItemRate": "0,0;0,0",
            "LevelType": 6}])",
       "TerrainModel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    std::filesystem::remove_all(folder / "assets");
    Start(AssetsWith(c.table, c.text));
    // Only errors that name the column count as failures; others may come from the shortened
    // table.
    for (const auto& e : Table::CheckDataFile(*app, "table/" + c.table + ".json"))
      EXPECT_EQ(e.ToString().find(c.column), std::string::npos) << e.ToString();
  }
}

// A key that a table names, or that a window shows, and that a language lacks
// would reach the screen raw.
TEST_F(TablesTest, AssetCheckFindsTextKeysWithoutText) {
  Start(AssetsWith("TableItem", R"([{"ID": 100, "ItemType": 1, "ItemName": "Item_Nope", "ItemDest": ""}])"));
  const auto errors = Table::CheckDataFile(*app, "table/TableLanguage.json");
  // The missing item name is reported once, under the language table and not under the item table
  // that uses it. The empty ItemDest adds no error.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors.front().ToString().find("'Item_Nope'"), std::string::npos) << errors.front().ToString();

  const auto assets = folder / "assets";
  // AssetsWith copies the tables only, so the language packs are brought in here before they are
  // edited.
  std::filesystem::copy(ShippedAssets() / "Vellum", assets / "Vellum", std::filesystem::copy_options::recursive);
  const auto pack = assets / "Vellum/Language/ChineseSimplified.xml";
  std::string text = ReadFile(pack);
  const std::string dropped = R"(<string name="04_Battle.Pause.Continue">)";
  const size_t at = text.find(dropped);
  ASSERT_NE(at, std::string::npos);
  // The searched text ends in a quote and a bracket. Stepping back two characters puts "Gone"
  // inside the quotes, so the key becomes 04_Battle.Pause.ContinueGone and the real one is
  // missing.
  text.insert(at + dropped.size() - 2, "Gone");
  const std::string emptied = R"(<string name="04_Battle.Pause.Leave">)";
  const size_t leave = text.find(emptied);
  ASSERT_NE(leave, std::string::npos);
  // Removes just what lies between the opening and closing tags. The key stays but has no text,
  // which is a different error from a missing key.
  text.erase(leave + emptied.size(), text.find("</string>", leave) - leave - emptied.size());
  WriteFile(pack, text);
  std::string found;
  for (const auto& e : Table::CheckDataFile(*app, "Vellum/Language/ChineseSimplified.xml"))
    found += e.ToString() + "\n";
  EXPECT_NE(found.find("no string '04_Battle.Pause.Continue'"), std::string::npos) << found;
  EXPECT_NE(found.find("string '04_Battle.Pause.Leave' is empty"), std::string::npos) << found;
  // The English pack was left as shipped and must stay free of errors, so a fault in one language
  // is not reported under another.
  EXPECT_TRUE(Table::CheckDataFile(*app, "Vellum/Language/English.xml").empty());
}

}  // namespace
}  // namespace data_test
