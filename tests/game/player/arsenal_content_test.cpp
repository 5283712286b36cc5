// The shipped arsenal: every weapon family climbs four qualities by merging without
// leaving its family, every vehicle has two skins of its own, and every trunk of the
// tree challenge has two difficulties.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "../data/data_fixture.h"
#include "game/data/data_cache.h"
#include "game/data/tables/level_rows.h"
#include "game/data/tables/progression_rows.h"
#include "game/data/tables/weapon_rows.h"

namespace player_test {
namespace {

constexpr int kWeaponItem = 3;
constexpr int kQualities = 4;

// Starts from each permanent weapon item of the lowest quality and walks its NextQualityLevelID
// links, checking item and weapon rows side by side. Items point at their weapon through
// CorrelationID, so the two IDs must not be mixed up.
TEST(ArsenalContentTest, EveryWeaponFamilyMergesUpFourQualitiesInsideItsFamily) {
  // The application has to exist before the first DataCache read, since its options name the
  // assets the tables come from.
  engine::Application app(engine::Application::Options{data_test::ShippedAssets()});
  std::map<int32_t, uint32_t> families;  // weaponSubType -> the common weapon row
  for (const TableItem& first : Table::DataCache::GetTable<TableItem>()) {
    if (first.ItemType != kWeaponItem || first.IsTempItem || first.ItemQualityLevel != 1) continue;
    SCOPED_TRACE(first.ID);
    const TableWeapon* base = Table::DataCache::Get<TableWeapon>(first.CorrelationID);
    ASSERT_TRUE(base);
    // Families whose weapon has another owner are left out of the whole check, including the count
    // at the end.
    if (base->weaponOwner != 1) continue;
    // emplace reports false when the weaponSubType is already a key, which is how a second family
    // of the same kind is noticed.
    EXPECT_TRUE(families.emplace(base->weaponSubType, base->ID).second) << "two families share a kind";

    const TableItem* item = &first;
    // Starting from 0 also demands that the lowest quality does some damage. The comparison is
    // strict, so equal damage on two neighbouring qualities fails too.
    float hurt = 0;
    for (int quality = 1; quality <= kQualities; ++quality) {
      SCOPED_TRACE(item->ID);
      const TableWeapon* weapon = Table::DataCache::Get<TableWeapon>(item->CorrelationID);
      ASSERT_TRUE(weapon);
      EXPECT_EQ(item->ItemQualityLevel, quality);
      EXPECT_EQ(item->InitialItemID, first.ID) << "accessories and the two-kind limit follow the first item";
      EXPECT_EQ(weapon->InitialWeaponID, base->ID);
      EXPECT_EQ(weapon->weaponSubType, base->weaponSubType);
      EXPECT_GT(weapon->baseHurt, hurt) << "a merge never makes a weapon weaker";
      hurt = weapon->baseHurt;
      // Leaves before following the link, so four qualities take three links and item still points
      // at the last one for the check after the loop.
      if (quality == kQualities) break;
      item = Table::DataCache::Get<TableItem>(item->NextQualityLevelID);
      ASSERT_TRUE(item) << "the merge chain stops before the legendary";
    }
    EXPECT_EQ(item->NextQualityLevelID, 0u) << "the legendary cannot be merged further";
  }
  // Without this floor an empty or wrongly filtered table would pass, because the loop would have
  // nothing to check.
  EXPECT_GE(families.size(), 8u);
}

TEST(ArsenalContentTest, EveryVehicleHasTwoSkinsWithModelsOfItsOwn) {
  engine::Application app(engine::Application::Options{data_test::ShippedAssets()});
  const std::vector<TableCar>& cars = Table::DataCache::GetTable<TableCar>();
  EXPECT_GE(cars.size(), 3u);
  // Kept outside the loop over cars, so a robot model shared by skins of two different cars is
  // caught as well as one repeated within a car.
  std::set<std::string> robots;
  for (const TableCar& car : cars) {
    SCOPED_TRACE(car.ID);
    ASSERT_GE(car.AppearanceList.size(), 2u);
    for (uint32_t id : car.AppearanceList) {
      const TableCarAppearance* skin = Table::DataCache::Get<TableCarAppearance>(id);
      ASSERT_TRUE(skin) << id;
      EXPECT_EQ(skin->CarID, car.ID);
      EXPECT_TRUE(robots.insert(skin->RobotModel).second) << skin->RobotModel << " is worn by two skins";
    }
  }
}

TEST(ArsenalContentTest, EveryTreeTrunkHasTwoDifficulties) {
  engine::Application app(engine::Application::Options{data_test::ShippedAssets()});
  const Tablelevels* tree = Table::DataCache::Get<Tablelevels>(300u);
  ASSERT_TRUE(tree);
  int trunks = 0;
  size_t from = 0;
  // Splits a list such as "11;12". The first round reads 0 to 2, then from is 3 and end is clamped
  // to the length 5, then from is 6 and the loop ends. An empty list or a trailing semicolon would
  // hand stoul an empty string, which throws and fails the test.
  while (from <= tree->subLevels.size()) {
    const size_t end = std::min(tree->subLevels.find(';', from), tree->subLevels.size());
    const uint32_t id = static_cast<uint32_t>(std::stoul(tree->subLevels.substr(from, end - from)));
    from = end + 1;
    SCOPED_TRACE(id);
    const Tabletreetrunk* normal = Table::DataCache::Get<Tabletreetrunk>(id);
    ASSERT_TRUE(normal);
    // The harder version is its own row, reached from the normal one. A link of 0 or to a missing
    // row fails at the assert below.
    const Tabletreetrunk* hard = Table::DataCache::Get<Tabletreetrunk>(normal->NextDifficultyID);
    ASSERT_TRUE(hard);
    EXPECT_GT(hard->DifficultyLevel, normal->DifficultyLevel);
    // Both difficulties must offer equally many branches, though not necessarily the same ones.
    EXPECT_EQ(hard->BranchID.size(), normal->BranchID.size());
    ++trunks;
  }
  EXPECT_GE(trunks, 2);
}

}  // namespace
}  // namespace player_test
