#include <set>

#include "data_fixture.h"
#include "game/data/level_property.h"
#include "game/data/tables.h"

namespace data_test {
namespace {

using Table::DataCache;

class TablesTest : public GameDataTest {
 protected:
  // A copy of the shipped tables in which `table` holds `text`.
  std::filesystem::path AssetsWith(const std::string& table, const std::optional<std::string>& text) {
    const auto assets = folder / "assets";
    std::filesystem::create_directories(assets);
    std::filesystem::copy(ShippedAssets() / "table", assets / "table", std::filesystem::copy_options::recursive);
    const auto file = assets / "table" / (table + ".json");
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
  EXPECT_EQ(DataCache::GetItemIndex<TableBuff>([](const TableBuff& r) { return r.ID == 1001; }), 0);
  EXPECT_EQ(DataCache::GetItemIndex<TableBuff>([](const TableBuff&) { return false; }), -1);
  EXPECT_TRUE(DataCache::GetTableDataList<TableNpc>([](const TableNpc&) { return false; }).empty());
  EXPECT_EQ(DataCache::GetTableDataList<TableHitDetailConfig>([](const auto& r) { return r.HitID == 1; }).size(), 4u);
  ASSERT_NE(DataCache::tableHitObjects(), nullptr);
  EXPECT_EQ(DataCache::tableHitObjects()->size(), static_cast<size_t>(DataCache::GetTableCount<TableHitObject>()));
}

TEST_F(TablesTest, FirstRowInFileOrderWinsAndAbsentColumnsKeepDefaults) {
  Start(AssetsWith("TableBuff", R"([
    {"ID": 7, "buffName": "first", "SomeRetiredColumn": 3},
    {"ID": 7, "buffName": "second", "duration": -1},
    {"ID": 8}
  ])"));
  const TableBuff* byKey = DataCache::Get<TableBuff>(7u);
  const TableBuff* byPredicate = DataCache::GetTableData<TableBuff>([](const TableBuff& r) { return r.ID == 7; });
  ASSERT_NE(byKey, nullptr);
  EXPECT_EQ(byKey, byPredicate);
  EXPECT_EQ(byKey->buffName, "first");
  EXPECT_EQ(DataCache::GetTableDataList<TableBuff>([](const TableBuff& r) { return r.ID == 7; }).size(), 2u);
  const TableBuff* plain = DataCache::Get<TableBuff>(8u);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->duration, 0);
  EXPECT_TRUE(plain->TriggerStartAddBuffIDs.empty());
}

TEST_F(TablesTest, EmptyTextIsAnEmptyTable) {
  Start(AssetsWith("TableCarSkillTree", ""));
  EXPECT_EQ(DataCache::GetTableCount<TableCarSkillTree>(), 0);
  EXPECT_EQ(DataCache::Get<TableCarSkillTree>(1u), nullptr);
}

TEST_F(TablesTest, BrokenTablesStopTheLoadNamingTheTable) {
  struct Case {
    std::string table;
    std::optional<std::string> text;
    std::string expected;
  };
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
  EXPECT_EQ(level.subLevelIDs, (std::map<int, uint32_t>{{0, 101}, {1, 102}, {2, 103}}));
  EXPECT_EQ(level.levelPatternType, eLevelPatternType::eLevelPatternType_TreeChallenge);
  EXPECT_TRUE(level.IsNoviceGuide);
  Property::LevelProperty missing;
  missing.init(12345);
  EXPECT_TRUE(missing.subLevelIDs.empty());
}

// The shipped content holds together: what one table names, another has.
TEST_F(TablesTest, ShippedContentIsConsistent) {
  std::set<std::string> keys;
  for (const auto& row : DataCache::GetTable<TableLanguage>()) {
    EXPECT_TRUE(keys.insert(row.TextKey).second) << "text key twice: " << row.TextKey;
    EXPECT_FALSE(row.English.empty()) << row.TextKey;
    EXPECT_FALSE(row.ChineseSimplified.empty()) << row.TextKey;
  }
  auto text = [&](const std::string& key, const std::string& where) {
    if (!key.empty()) {
      EXPECT_TRUE(keys.count(key)) << where << " names the missing text key " << key;
    }
  };
  auto item = [](uint32_t id) { return DataCache::Get<TableItem>(id) != nullptr; };

  for (const auto& w : DataCache::GetTable<TableWeapon>()) {
    EXPECT_NE(DataCache::Get<Tablebullet>(w.weaponBulletID), nullptr) << w.ID;
    EXPECT_NE(DataCache::Get<TableRange>(static_cast<uint32_t>(w.rangeId)), nullptr) << w.ID;
    if (w.weaponOwner == 1) {
      EXPECT_NE(w.carHurtCorrectionValue, 0) << w.ID;
    }
    text(w.weaponName, "weapon");
  }
  for (const auto& i : DataCache::GetTable<TableItem>()) {
    text(i.ItemName, "item");
    text(i.ItemDest, "item");
    if (i.ItemType == 3) {
      EXPECT_NE(DataCache::Get<TableWeapon>(i.CorrelationID), nullptr) << i.ID;
    }
    if (i.ItemType == 2) {
      EXPECT_NE(DataCache::Get<TableEquip>(i.CorrelationID), nullptr) << i.ID;
    }
  }
  for (const auto& level : DataCache::GetTable<Tablelevels>()) {
    EXPECT_FALSE(level.subLevels.ends_with(";")) << level.ID;
    Property::LevelProperty property;
    property.init(level.ID);
    EXPECT_FALSE(property.subLevelIDs.empty()) << level.ID;
  }
  for (const auto& s : DataCache::GetTable<Tablesublevels>()) {
    const size_t segments = engine::Split(s.TerrainModel, ';').size();
    if (s.LevelType != 9 && s.LevelType != 8) {
      EXPECT_EQ(s.LevelDamageRate.size(), segments) << s.ID;
      EXPECT_EQ(s.LevelHpRate.size(), segments) << s.ID;
      EXPECT_EQ(s.PlayerExp.size(), segments) << s.ID;
      EXPECT_EQ(s.IsDropAccessories.size(), segments) << s.ID;
      EXPECT_EQ(engine::Split(s.CoinCount, ';').size(), segments) << s.ID;
      for (auto segment : engine::Split(s.TerrainModel, ';'))
        for (auto alternative : engine::Split(segment, ',')) {
          int64_t id = 0;
          EXPECT_TRUE(engine::ParseInt(alternative, id) && DataCache::Get<TableTerrain>(static_cast<uint32_t>(id)))
              << s.ID;
        }
    }
    EXPECT_TRUE(s.LevelType >= 6 && s.LevelType <= 9) << s.ID;
    text(s.LevelName, "sub-level");
  }
  for (const auto& node : DataCache::GetTable<TableMainLevelNodes>()) {
    EXPECT_NE(DataCache::Get<Tablesublevels>(node.subLevelID), nullptr) << node.ID;
    for (uint32_t bonus : node.BonusLevelIDs) EXPECT_NE(DataCache::Get<Tablesublevels>(bonus), nullptr) << node.ID;
  }
  for (const auto& trunk : DataCache::GetTable<Tabletreetrunk>())
    for (uint32_t branch : trunk.BranchID) EXPECT_NE(DataCache::Get<Tabletreebranch>(branch), nullptr) << trunk.ID;
  bool trialBranch = false;
  for (const auto& branch : DataCache::GetTable<Tabletreebranch>()) {
    if (branch.SubLevelID) {
      EXPECT_NE(DataCache::Get<Tablesublevels>(branch.SubLevelID), nullptr) << branch.ID;
    }
    if (branch.PointParam) {
      EXPECT_NE(DataCache::Get<TableChestPool>(branch.PointParam), nullptr) << branch.ID;
    }
    if (branch.LevelLimitRole.empty()) continue;
    trialBranch = true;
    // A trial car's items must be temporary, or each entry would add them to the inventory again.
    for (uint32_t id : branch.LevelLimitWeaponID) {
      ASSERT_TRUE(item(id)) << branch.ID;
      EXPECT_TRUE(DataCache::Get<TableItem>(id)->IsTempItem) << id;
    }
  }
  EXPECT_TRUE(trialBranch);
  for (const auto& car : DataCache::GetTable<TableCar>()) {
    for (uint32_t skin : car.AppearanceList) EXPECT_NE(DataCache::Get<TableCarAppearance>(skin), nullptr) << car.ID;
    EXPECT_EQ(car.DamageFilterTime.size(), 4u) << car.ID;
  }
  for (const auto& driver : DataCache::GetTable<TableCarDriver>()) {
    EXPECT_EQ(driver.propertywavevalue.size(), 3u) << driver.ID;
    EXPECT_NE(DataCache::Get<TablePlayerSkills>(driver.Skills), nullptr) << driver.ID;
  }
  for (const auto& level : DataCache::GetTable<TableDriverLevel>())
    EXPECT_EQ(level.NeedItemIDs.size(), level.NeedItemCounts.size()) << level.Level;
  for (const auto& sign : DataCache::GetTable<TableCumulativeSignAward>()) EXPECT_TRUE(item(sign.AwardItemID));
  for (const auto& box : DataCache::GetTable<TableMessageBox>()) {
    text(box.Title, "message box");
    text(box.Message, "message box");
  }

  const auto& levels = DataCache::GetTable<TablePlayerLevel>();
  for (size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(levels[i].PlayerLevel, static_cast<int>(i) + 1);
  for (uint32_t id = 100; id <= 106; ++id) EXPECT_NE(DataCache::Get<TableDayRefreshData>(id), nullptr) << id;
  EXPECT_EQ(engine::Split(DataCache::Get<TableDayRefreshData>(103u)->ExtendedData, ',').size(), 3u);
  EXPECT_NE(DataCache::GetTableData<TableChestPool>([](const auto& c) { return c.LimitDropMaxCount > 0; }), nullptr);
  EXPECT_NE(DataCache::GetTableData<TableNonLinearGuideUI>([](const auto& g) { return g.IsEndGuideStep; }), nullptr);
  EXPECT_EQ(DataCache::GetTableDataList<Tablelevels>([](const auto& l) { return l.LevelPatternType == 1; }).size(), 1u);
  for (uint32_t id : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 9u, 10u, 11u, 12u, 13u, 17u, 18u})
    EXPECT_NE(DataCache::Get<TableConfig>(id), nullptr) << id;
}

}  // namespace
}  // namespace data_test
