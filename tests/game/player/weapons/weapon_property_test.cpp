// Weapon settings: what a row builds, the damage and critical formulas, damage per
// second, and the private copies that accessories may change.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "../../combat/combat_fixture.h"
#include "game/data/data_cache.h"
#include "game/data/data_services.h"
#include "game/player/weapons/weapon_property.h"

namespace {

using Property::WeaponProperty;

// Writes small weapon, buff and range tables into a scratch asset folder, starts an application on
// them and loads the data cache. Each test then builds a weapon record by ID and compares its
// fields and formulas with numbers worked out from its row. Rows 1 and 4 belong to weaponOwner 2
// and take no level growth, while rows 2 and 3 belong to weaponOwner 1 and feed the damage per
// second checks. The tables must be on disk before the cache is initialised, so a new row belongs
// in the setup, not in a test body.
class WeaponPropertyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    assets = combat_test::TestAssets(R"([
      {"ID": 101, "buffType": 1, "TargetType": [-1], "hurtValue": 5},
      {"ID": 102, "buffType": 7, "TargetType": [-1], "range": 3}
    ])");
    data_test::WriteFile(assets / "table" / "TableWeapon.json", R"([
      {"ID": 1, "weaponOwner": 2, "baseHurt": 7, "levelHurtValue": 100, "carHurtCorrectionValue": 100,
       "rangeId": 5, "capacity": 0, "ReloadTime": 1, "fireRate": 0.5, "attackBuff": [0, 101, 999, 101, 102],
       "weaponType": 2, "LayeObstacleNames": "Terrain,NoSuchLayer", "weaponBulletID": 0},
      {"ID": 2, "weaponOwner": 1, "baseHurt": 10, "levelHurtValue": 2, "carHurtCorrectionValue": 0,
       "rangeId": 5, "fireRate": 0.5, "critRate": 0, "critHurt": 1, "weaponBulletCount": 2,
       "ChallengeWeaponRate": 1},
      {"ID": 3, "weaponOwner": 1, "baseHurt": 10, "rangeId": 5, "fireRate": 0.5, "critRate": 100,
       "critHurt": 0.5, "weaponBulletCount": 1, "ChallengeWeaponRate": 2},
      {"ID": 4, "weaponOwner": 2, "baseHurt": 1, "rangeId": 404}
    ])");
    data_test::WriteFile(assets / "table" / "TableRange.json", R"([
      {"ID": 5, "offset": "0,1,0", "MaxhorizontalRange": 120, "rangeValue1": [0, 8], "rangeValue2": [8, 16],
       "dampValue": [1, 0.5]}
    ])");
    app = std::make_unique<engine::Application>(engine::Application::Options{assets});
    app->AddService<DataServices::StoreFolders>(DataServices::StoreFolders{assets / "shipped", assets / "user"});
    Table::DataCache::Instance().Init(Table::DataCache::kTablePath);
  }
  void TearDown() override {
    // The application goes first, so nothing of it is still running on the folder when that is
    // deleted.
    app.reset();
    std::filesystem::remove_all(assets);
  }
  // init returns no result here, so a missing row shows only through IsBuilt on the returned
  // record.
  static std::shared_ptr<WeaponProperty> Build(uint32_t id) {
    auto weapon = std::make_shared<WeaponProperty>();
    weapon->init(id);
    return weapon;
  }

  std::filesystem::path assets;
  std::unique_ptr<engine::Application> app;
};

TEST_F(WeaponPropertyTest, AnEnemyWeaponBuildsFromItsRowAlone) {
  const auto gun = Build(1);
  ASSERT_TRUE(gun->IsBuilt());
  // The row sets level and car values of 100, so any bonus that slipped in would move the damage
  // far from 7.
  EXPECT_FLOAT_EQ(gun->BaseHurt, 7);  // no level, car or pilot bonus
  gun->SetWeaponLevel(9);
  EXPECT_FLOAT_EQ(gun->BaseHurt, 7);
  EXPECT_EQ(gun->Capacity, 0);
  EXPECT_EQ(gun->CurBulletCount, 0);
  EXPECT_EQ(gun->Kind(), Property::WeaponType::Missile);
  EXPECT_FALSE(gun->m_BulletProperty);
  // Layer names are only split at the comma here; one that matches no layer is kept as text.
  EXPECT_EQ(gun->ObstacleLayerNames, (std::vector<std::string>{"Terrain", "NoSuchLayer"}));
  // 0 and rowless IDs are skipped, a repeated ID keeps its first copy, order is kept.
  ASSERT_EQ(gun->AttackBuffs.size(), 2u);
  EXPECT_EQ(gun->AttackBuffs[0].id, 101);
  EXPECT_EQ(gun->AttackBuffs[1].id, 102);
  EXPECT_TRUE(gun->HasAttackBuffByID(102));
  EXPECT_FALSE(gun->GetAttackBuffByID(999));
  EXPECT_FLOAT_EQ(gun->GetWeaponDPS(), 0);  // not counted for enemies
}

TEST_F(WeaponPropertyTest, ChangesToCopiesNeverReachTheTables) {
  const auto gun = Build(1);
  gun->weaponRange->rangeValue1[1] += 4;
  gun->GetAttackBuffByID(101)->hurtValue = 50;
  // The copy now holds 12, while the shared row must still read 8.
  EXPECT_FLOAT_EQ(Table::DataCache::Get<TableRange>(5u)->rangeValue1[1], 8);
  EXPECT_FLOAT_EQ(Table::DataCache::Get<TableBuff>(101u)->hurtValue, 5);
  EXPECT_FLOAT_EQ(Build(1)->GetAttackBuffByID(101)->hurtValue, 5);
}

TEST_F(WeaponPropertyTest, MissingRowsAreLoggedAndLeaveTheRecordEmptyOrRangeless) {
  const auto none = Build(77);
  EXPECT_FALSE(none->IsBuilt());
  // The requested ID stays on the empty record.
  EXPECT_EQ(none->m_WeaponID, 77u);
  const auto rangeless = Build(4);
  EXPECT_TRUE(rangeless->IsBuilt());
  // A record can be built and still have a null range, so code that reads weaponRange has to test
  // it first.
  EXPECT_FALSE(rangeless->weaponRange);
  EXPECT_FLOAT_EQ(rangeless->BaseHurt, 1);
}

TEST_F(WeaponPropertyTest, CriticalChanceByDistance) {
  const auto gun = Build(1);
  gun->CritRate = 5;
  gun->RangeCriticalValue = 20;
  struct Case {
    int rule;
    float distance;
    float chance;
  };
  // A positive rule adds the 20 points at that distance or farther, a negative one at that
  // distance or nearer, and 0 never adds them. The limit itself counts: 5 + 20 = 25 at exactly 10,
  // but 5 at 9.99 or 10.01 on the wrong side.
  for (const Case c :
       {Case{0, 100, 5}, Case{10, 10, 25}, Case{10, 9.99f, 5}, Case{-10, 10, 25}, Case{-10, 10.01f, 5}}) {
    SCOPED_TRACE(testing::Message() << c.rule << " at " << c.distance);
    gun->RangeCriticalDis = c.rule;
    EXPECT_FLOAT_EQ(gun->GetCritRate(engine::Vec3(0), engine::Vec3(c.distance, 0, 0)), c.chance);
  }
}

TEST_F(WeaponPropertyTest, DamagePerSecondFromTheRow) {
  // No critical: h x bullets / fire rate, h at the record's level 1.
  EXPECT_FLOAT_EQ(Build(2)->GetWeaponDPS(), (10 + 2) * 2 / 0.5f);
  // Always critical: h x (1 + critHurt) x bullets / fire rate, scaled by the challenge rate.
  EXPECT_FLOAT_EQ(Build(3)->GetWeaponDPS(), 2 * 10 * 1.5f / 0.5f);
}

TEST_F(WeaponPropertyTest, PlayerDamageGrowsWithTheLevelAndResetsDiscardChanges) {
  const auto gun = Build(2);
  EXPECT_FLOAT_EQ(gun->BaseHurt, 12);
  gun->BaseHurt *= 3;  // a passive skill
  gun->SetWeaponLevel(4);
  // Setting the level starts again from the row, 10 + 2 x 4 = 18, so the tripled 36 is dropped
  // rather than carried on.
  EXPECT_FLOAT_EQ(gun->BaseHurt, 18);
  EXPECT_FLOAT_EQ(gun->InitialHurt, 18);
}

}  // namespace
