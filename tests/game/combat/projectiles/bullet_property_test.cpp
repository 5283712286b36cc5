// Projectile settings: the record a row builds, its chain of sub-projectile
// records, the setters accessories use, the shallow per-shot copy and the charge.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "../../data/data_fixture.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "game/combat/projectiles/bullet_property.h"
#include "game/data/data_cache.h"

namespace {

using Property::BulletProperty;

// Builds projectile records from a small set of rows and checks what each row, setter and copy
// leaves in them. Every test gets a scratch folder holding the shipped tables with the projectile
// and range tables replaced, and an application whose layers turn names into masks. Build() then
// reads a row by id through the data cache, so the cache must be filled first. The charge and the
// attack counter need no tables and are tested without the fixture.
class BulletPropertyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    assets = data_test::FreshFolder("bullets");
    // Without options this copies the files of the folder but not its subfolders.
    std::filesystem::copy(data_test::ShippedAssets() / "table", assets / "table");
    std::filesystem::copy(data_test::ShippedAssets() / "physics", assets / "physics");
    // Written after the copy, because it replaces the shipped file. Row 1 uses nearly every
    // column, 2 and 3 serve as its sub-projectiles, 4 has stage lists of unequal length and 5
    // names itself.
    data_test::WriteFile(assets / "table" / "Tablebullet.json", R"([
      {"ID": 1, "bulletType": 2, "bulletDisappearTime": 3, "bulletMinDisappearTime": 0.5, "RangeID": 7,
       "HitReboundCount": 2, "TerrainLayerName": "Terrain,Default", "LayeName": "Enemy,CanAimed",
       "bulletSplitHitLayer": "Enemy", "bulletSplitCount": 3, "bulletSplitAngle": 40,
       "HitCreateBulletID": 2, "CriteriaAcrossBulletID": 3, "FlyCreateBulletID": 2,
       "FlySplitCount": [2, 3], "FlySplitAngle": [30, 60], "FlyCreateBulletTime": [0.2, 0.6],
       "FlyCreateTrapModel": "Effects/FirePatch", "FlyCreateTrapTime": [0.5], "BulletHitAcrossDisappearTime": 0.2},
      {"ID": 2, "bulletType": 1, "bulletDisappearTime": 1, "RangeID": 7},
      {"ID": 3, "bulletType": 2, "bulletDisappearTime": 2, "RangeID": 7},
      {"ID": 4, "bulletType": 2, "bulletDisappearTime": 1, "RangeID": 7, "FlyCreateBulletID": 2,
       "FlySplitCount": [2, 3], "FlySplitAngle": [30, 60], "FlyCreateBulletTime": [0.2]},
      {"ID": 5, "bulletType": 2, "bulletDisappearTime": 1, "RangeID": 7, "HitCreateBulletID": 5}
    ])");
    data_test::WriteFile(assets / "table" / "TableRange.json", R"([
      {"ID": 7, "rangeValue1": [1, 2, 3], "rangeValue2": [4, 5, 6], "dampValue": [0.9, 0.8]}
    ])");
    app = std::make_unique<engine::Application>(engine::Application::Options{assets});
    // The layer masks are checked against this application's layers, so physics is up before any
    // row is read.
    app->Service<engine::Physics>();
    Table::DataCache::Instance().Init(Table::DataCache::kTablePath);
  }
  void TearDown() override {
    // The application goes first, so nothing is using the folder when it is deleted.
    app.reset();
    std::filesystem::remove_all(assets);
  }
  static std::shared_ptr<BulletProperty> Build(uint32_t id) {
    auto record = std::make_shared<BulletProperty>();
    record->init(id);
    return record;
  }

  std::filesystem::path assets;
  std::unique_ptr<engine::Application> app;
};

TEST_F(BulletPropertyTest, ARowBuildsItsFieldsAndItsChainOfSubProjectiles) {
  const auto shot = Build(1);
  EXPECT_EQ(shot->BulletType, eBulletType::eBulletType_Fly);
  EXPECT_EQ(shot->LayerNames, (std::vector<std::string>{"Enemy", "CanAimed"}));
  EXPECT_EQ(shot->HitReboundMaxCount, 2);
  const int terrain = app->world().layers().IndexOf("Terrain");
  // One bit per layer: the terrain bit together with bit 0.
  EXPECT_EQ(shot->HitReboundLayer, (1 << terrain) | 1);  // "Default" is layer 0
  ASSERT_TRUE(shot->HitSplitBullet);
  EXPECT_EQ(shot->HitSplitBullet->BulletType, eBulletType::eBulletType_Parabola);
  ASSERT_TRUE(shot->HitAcrossBullet);
  EXPECT_EQ(shot->HitAcrossBullet->bulletID, 3u);
  EXPECT_FLOAT_EQ(shot->bulletDisappearTime, 3);  // the first pass-through record adds no lifetime
  ASSERT_TRUE(shot->FlySplitBullet);
  EXPECT_EQ(shot->BulletFlyCreateTime, (std::vector<float>{0.2f, 0.6f}));
  EXPECT_EQ(shot->FlyCreateTrapModel, "Effects/FirePatch");
  EXPECT_FALSE(shot->HitReboundBullet);
  EXPECT_FALSE(shot->IsMissileFollowOwner);

  const auto plain = Build(2);
  // Columns absent from the row leave these records null, so users have to test them before use.
  EXPECT_FALSE(plain->HitSplitBullet || plain->HitAcrossBullet || plain->FlySplitBullet);

  // Stage lists of different lengths make no fly-split.
  EXPECT_FALSE(Build(4)->FlySplitBullet);

  // A row that names itself stops after a few levels instead of building for ever.
  const auto loop = Build(5);
  int depth = 0;
  // The walk ends only at a null record. The bounds demand that nesting works at all but stops
  // early; a chain that looped back on itself would hang here.
  for (auto r = loop; r; r = r->HitSplitBullet) ++depth;
  EXPECT_GT(depth, 1);
  EXPECT_LT(depth, 20);
}

TEST_F(BulletPropertyTest, RangeBandsTakeWhatEachListHas) {
  const auto shot = Build(2);
  // The two value lists set the number of bands. The damping list is one short, so the third band
  // gets 0 and the second pairs 2 to 5 with 0.8.
  ASSERT_EQ(shot->HitRange.Ranges.size(), 3u);
  EXPECT_FLOAT_EQ(shot->HitRange.Ranges[1].MaxValue, 5);
  EXPECT_FLOAT_EQ(shot->HitRange.Ranges[1].DampValue, 0.8f);
  EXPECT_FLOAT_EQ(shot->HitRange.Ranges[2].DampValue, 0);
}

TEST_F(BulletPropertyTest, LifetimeNeverFallsBelowTheRowMinimum) {
  const auto shot = Build(1);
  shot->SetBulletDisappearTime(0.1f);
  EXPECT_FLOAT_EQ(shot->bulletDisappearTime, 0.5f);
  // 0.5 - 5 is negative and is still raised to the row's minimum of 0.5.
  shot->SetBulletDisappearTime(shot->bulletDisappearTime - 5);
  EXPECT_FLOAT_EQ(shot->bulletDisappearTime, 0.5f);

  // With a pass-through record already there, a later change only lengthens the life.
  const std::shared_ptr<BulletProperty> across = shot->HitAcrossBullet;
  // The id 2 is ignored because a record exists, and the same object must remain. Only the time
  // counts: 0.5 + 2 = 2.5.
  shot->SetCriteriaAcrossBulletID(2, 2);
  EXPECT_EQ(shot->HitAcrossBullet, across);
  EXPECT_FLOAT_EQ(shot->bulletDisappearTime, 2.5f);

  const auto plain = Build(2);
  // Here there was no record, so id 3 builds one and the 2 s are not added: the lifetime stays at
  // 1.
  plain->SetCriteriaAcrossBulletID(3, 2);
  ASSERT_TRUE(plain->HitAcrossBullet);
  EXPECT_FLOAT_EQ(plain->bulletDisappearTime, 1);
  // Id 0 does not remove the record.
  plain->SetCriteriaAcrossBulletID(0, 0);
  EXPECT_TRUE(plain->HitAcrossBullet);
}

TEST_F(BulletPropertyTest, EachAddedFlySplitStageFiresAfterThePrevious) {
  const auto shot = Build(2);
  // Id 0 with no record yet adds nothing, not even a stage, which is why only two times are
  // expected below.
  shot->LevelUpFlySplitBullet(0, 2, 30, 0.3f);
  EXPECT_FALSE(shot->FlySplitBullet);
  shot->LevelUpFlySplitBullet(3, 2, 30, 0.3f);
  // The time is a gap after the previous stage, so the second fires at 0.3 + 0.2 = 0.5. Count and
  // angle are still taken although the id is not.
  shot->LevelUpFlySplitBullet(2, 4, 90, 0.2f);
  ASSERT_TRUE(shot->FlySplitBullet);
  EXPECT_EQ(shot->FlySplitBullet->bulletID, 3u);  // later ids are ignored
  ASSERT_EQ(shot->BulletFlyCreateTime.size(), 2u);
  EXPECT_FLOAT_EQ(shot->BulletFlyCreateTime[0], 0.3f);
  EXPECT_FLOAT_EQ(shot->BulletFlyCreateTime[1], 0.5f);
  EXPECT_EQ(shot->BulletFlySplitCount, (std::vector<int32_t>{2, 4}));
}

TEST_F(BulletPropertyTest, AShotCopyOwnsItsNumbersAndSharesItsRecords) {
  const auto weapon = Build(1);
  // Set before the copy, so that both records point to the same charge.
  weapon->BulletAccumulateInfo = std::make_shared<Property::AccumulateInfo>();
  weapon->HitReboundCount = 2;
  const auto shot = weapon->Clone();
  shot->HitReboundCount = 0;
  shot->IsHitDisappear = true;
  // Written through the copy and seen by the weapon: a change to a sub-record reaches every
  // holder, while the plain numbers above stay separate.
  shot->HitSplitBullet->BulletSplitCount = 9;
  shot->BulletAccumulateInfo->AccumulateDamage = 0.5f;
  EXPECT_EQ(weapon->HitReboundCount, 2);
  EXPECT_FALSE(weapon->IsHitDisappear);
  EXPECT_EQ(weapon->HitSplitBullet->BulletSplitCount, 9);
  EXPECT_FLOAT_EQ(weapon->BulletAccumulateInfo->AccumulateDamage, 0.5f);
}

TEST(AccumulateInfo, ChargeCountsAfterItsDelayUpToItsLimit) {
  Property::AccumulateInfo charge;
  charge.EnterAccumulateTime = 0.5f;
  charge.AttackValue = 0.4f;
  charge.MaxAccumulateTime = 2;
  charge.Step(0.25f);
  EXPECT_FLOAT_EQ(charge.AccumulateDamage, 0);
  // 1.5 s in total, less the delay of 0.5 s, is 1 s of charge at 0.4 per second.
  charge.Step(1.25f);
  EXPECT_NEAR(1 + charge.AccumulateDamage, 1.4f, 1e-5f);
  // Now 2 s of charge give 0.8. The limit of 2 s applies to charging time without the delay, so
  // the last step adds nothing.
  charge.Step(1.0f);
  EXPECT_NEAR(1 + charge.AccumulateDamage, 1.8f, 1e-5f);
  charge.Step(3.0f);
  EXPECT_NEAR(1 + charge.AccumulateDamage, 1.8f, 1e-5f);
}

TEST(AttackCountEffect, ComesDueOnEveryNthAttack) {
  Property::AttackCountEffect effect;
  effect.MaxCount = 3;
  // Starts full, yet the first attack must not be due; the count begins again with it and comes
  // due on the third.
  effect.CurCount = 3;
  std::vector<int> due;
  for (int attack = 1; attack <= 9; ++attack) {
    effect.CountAttack();
    if (effect.Due()) due.push_back(attack);
  }
  EXPECT_EQ(due, (std::vector<int>{3, 6, 9}));
}

}  // namespace
