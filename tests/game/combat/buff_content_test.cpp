// The shipped buff rows: every kind is there, the rows can be made and triggered,
// and the revive shield the vehicle names by ID exists.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "../data/data_fixture.h"
#include "game/combat/combat_types.h"
#include "game/data/data_cache.h"
#include "game/data/tables/weapon_rows.h"

namespace combat_test {
namespace {

// Guards the shipped table itself, so a data edit that breaks a trigger chain fails here and not
// in a battle.
TEST(BuffContentTest, ShippedRowsCoverEveryKindAndTriggerSoundly) {
  // Must stand before the first table access, because the rows are read from the assets folder it
  // is given.
  engine::Application app(engine::Application::Options{data_test::ShippedAssets()});
  const std::vector<TableBuff>& rows = Table::DataCache::GetTable<TableBuff>();
  std::set<int> kinds;
  for (const TableBuff& row : rows) {
    SCOPED_TRACE(row.ID);
    kinds.insert(row.buffType);
    EXPECT_FALSE(row.TargetType.empty()) << "a row without targets can never be made";
    // All four trigger lists are followed. An ID must lead to an existing row whose rate is above
    // 0, or the triggered buff could never come about.
    for (const auto* list : {&row.TriggerStartAddBuffIDs, &row.TriggerHurtAddBuffIDs, &row.TriggerCritAddBuffIDs,
                             &row.TriggerEndAddBuffIDs}) {
      for (int32_t id : *list) {
        const TableBuff* triggered = Table::DataCache::Get<TableBuff>(static_cast<uint32_t>(id));
        ASSERT_TRUE(triggered) << id;
        EXPECT_GT(triggered->rate, 0) << id;
      }
    }
  }
  // The set holds each kind once and in order, so its size counts distinct kinds and its first
  // element is the lowest.
  EXPECT_EQ(kinds.size(), static_cast<size_t>(kBuffTypeCount));
  EXPECT_EQ(*kinds.begin(), 1);

  // Start triggers never come back to where they began.
  std::function<bool(uint32_t, std::set<uint32_t>&)> cycles = [&](uint32_t id, std::set<uint32_t>& path) {
    // insert reports false when the ID is already on the current path, which means the chain has
    // returned to it: 1 to 2 to 1 is caught at the second 1.
    if (!path.insert(id).second) return true;
    const TableBuff* row = Table::DataCache::Get<TableBuff>(id);
    // An ID without a row ends the chain like an empty list.
    for (int32_t next : row ? row->TriggerStartAddBuffIDs : std::vector<int32_t>{}) {
      if (cycles(static_cast<uint32_t>(next), path)) return true;
    }
    // Taken off again on the way back, so two branches that meet in the same buff are not mistaken
    // for a cycle.
    path.erase(id);
    return false;
  };
  for (const TableBuff& row : rows) {
    std::set<uint32_t> path;
    EXPECT_FALSE(cycles(row.ID, path)) << row.ID;
  }

  const TableBuff* shield = Table::DataCache::Get<TableBuff>(50003u);
  ASSERT_TRUE(shield);
  EXPECT_EQ(static_cast<BuffType>(shield->buffType), BuffType::Invincible);
  EXPECT_GE(shield->duration, 0);
}

}  // namespace
}  // namespace combat_test
