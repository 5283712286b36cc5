// The accessory chest: what it offers (its fixed item, or a draw from the level's
// low or high list), that it opens once, and the nearest pick-up's highlight.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/physics/physics.h"
#include "game/core/mould_factory.h"
#include "game/levels/pick_ups.h"
#include "game/levels/rewards/weapon_accessories_generator.h"
#include "tests/game/skills/passive/passive_fixture.h"

namespace passive_test {
namespace {

using enum BattleRewardItemType;

// Opens chests against a one-row reward pool and checks the kind, ID and number of the items
// offered. A chest's fixed list is tried first, and the pool's low or high list decides when that
// gives nothing. Most tests call CreateWeaponAccessories directly, the last chest test goes
// through TriggerEnter. The selection tests further down build on this fixture and watch an
// animator flag on drops as they move nearer or farther.
class AccessoryChestTest : public PassiveTest {
 protected:
  std::string SkillRows() const override { return R"({"ID": 9001, "type": 8, "TriggerType": [1], "maxnum": 5})"; }
  std::string PoolRows() const override {
    // The low list holds accessories and the high list a single passive skill, so the type of the
    // first item tells which list was drawn from.
    return R"({"ID": 77, "LowAccessoriesAndSkillPool": "1,10,1;1,10,2", "highAccessoriesAndSkillPool": "2,10,9001"})";
  }

  // Left at its defaults the chest has no fixed list and no health rate, so the pool decides.
  WeaponAccessoriesGenerator& Chest(const std::string& defaults = {}, int count = 0, float health = 0) {
    engine::GameObject* object = app->world().CreateObject("Chest" + std::to_string(++chests));
    auto* chest = object->AddComponent<WeaponAccessoriesGenerator>();
    chest->DefaultItems = defaults;
    chest->ItemCount = count;
    chest->HealthRate = health;
    return *chest;
  }
  // Something of `layer` touching the chest's volume.
  engine::Collider& Toucher(std::string_view layer) {
    engine::GameObject* object = app->world().CreateObject("Toucher" + std::to_string(++chests));
    object->SetLayer(app->world().layers().IndexOf(layer));
    return *object->AddComponent<engine::SphereCollider>();
  }
  // Counts chests and touchers in one series, so names do not repeat: Chest1, then Toucher2.
  int chests = 0;
};

// A count of 3 reaches the second entry and a count of 2 only the first, so the search stops one
// short of the count. The first readable entry before that point becomes the whole offer.
TEST_F(AccessoryChestTest, AFixedListOffersItsFirstGoodEntryAmongAllButTheLast) {
  struct Case {
    std::string defaults;
    int count;
    BattleRewardItemType type;
    uint32_t id;
    int logs;
  };
  const Case cases[] = {
      {"1,401;2,9001", 3, WeaponAccessorie, 401, 0},
      {"bad;2,9001", 3, PassiveSkill, 9001, 1},
      {"7,9001", 0, PassiveSkill, 9001, 0},  // 0 counts as 3; any kind but 1 is a skill
  };
  // The log is not cleared between cases, so the expected total runs on: 0, then 1, then still 1.
  int logs = 0;
  for (const Case& c : cases) {
    WeaponAccessoriesGenerator& chest = Chest(c.defaults, c.count);
    chest.CreateWeaponAccessories();
    ASSERT_EQ(chest.Items.size(), 1u) << c.defaults;
    EXPECT_EQ(chest.Items[0]->type, c.type) << c.defaults;
    EXPECT_EQ(chest.Items[0]->ItemID, c.id) << c.defaults;
    logs += c.logs;
    EXPECT_EQ(Logged("DefaultItems 数据出错 objcetname:"), logs);
  }
  // Only the last of two entries is good: past the count, so the pool decides.
  WeaponAccessoriesGenerator& late = Chest("bad;2,9001", 2);
  late.CreateWeaponAccessories();
  // Three items mark a pool offer, against the single item of a fixed list.
  EXPECT_EQ(late.Items.size(), 3u);
}

TEST_F(AccessoryChestTest, AHealthChestIgnoresItsListAndDrawsLow) {
  WeaponAccessoriesGenerator& chest = Chest("1,401;2,9001", 3, 0.3f);
  // On its own this rate would force the high list, so getting accessories shows that the health
  // rate overrides it.
  chest.HighLevelAccessoriesRate = 100;
  chest.CreateWeaponAccessories();
  // Making the offer overwrites the 3 passed in.
  EXPECT_EQ(chest.ItemCount, 1);
  ASSERT_EQ(chest.Items.size(), 3u) << "the pool's offer has three, of which the window shows the first";
  for (const auto& item : chest.Items) EXPECT_EQ(item->type, WeaponAccessorie);
}

TEST_F(AccessoryChestTest, TheHighLevelRateIsAPercentChance) {
  for (int rate : {0, 100}) {
    for (int i = 0; i < 20; ++i) {
      WeaponAccessoriesGenerator& chest = Chest();
      chest.HighLevelAccessoriesRate = rate;
      chest.CreateWeaponAccessories();
      // The low list has two entries, so a pair can be broken by a different third item; the high
      // list could only repeat its one skill.
      ASSERT_EQ(chest.Items.size(), rate == 100 ? 2u : 3u) << "the high list holds one item: no third";
      EXPECT_EQ(chest.Items[0]->type == PassiveSkill, rate == 100);
    }
  }
  int high = 0;
  // At 30 percent, 300 chests give about 90 high draws. The standard deviation is about 8 (the
  // root of 300 x 0.3 x 0.7), so the bounds of 60 and 120 lie almost four of them away and seldom
  // fail by chance.
  for (int i = 0; i < 300; ++i) {
    WeaponAccessoriesGenerator& chest = Chest();
    chest.HighLevelAccessoriesRate = 30;
    chest.CreateWeaponAccessories();
    high += chest.Items[0]->type == PassiveSkill ? 1 : 0;
  }
  EXPECT_GT(high, 60);
  EXPECT_LT(high, 120);
}

TEST_F(AccessoryChestTest, OnlyThePlayerOpensAChestAndOnlyOnce) {
  WeaponAccessoriesGenerator& chest = Chest();
  // The trigger is called by hand, so the collider's layer is what differs between this call and
  // the next.
  chest.TriggerEnter(0, Toucher("Enemy"));
  EXPECT_FALSE(chest.bOpen);
  chest.TriggerEnter(0, Toucher("Player"));
  EXPECT_TRUE(chest.bOpen);
  ASSERT_EQ(chest.Items.size(), 3u);
  // If a second touch added another offer, the count would go from 3 to 6.
  chest.TriggerEnter(0, Toucher("Player"));
  EXPECT_EQ(chest.Items.size(), 3u);
}

}  // namespace
}  // namespace passive_test

namespace passive_test {
namespace {

// Accessory drops on a layer of their own, each lighting up through its "Close" flag.
class AccessorySelectTest : public AccessoryChestTest {
 protected:
  // Both assets are on disk before the base set-up runs, and so before a test makes its first
  // drop. The template names the animator by its path and so depends on the other asset.
  void SetUp() override {
    data_test::WriteFile(folder.path() / "assets" / "animation" / "test_loot.animator",
                         "clips aura.clips\nparameter Close bool false\nlayer Base\n  state Idle\n    clip hidden\n");
    data_test::WriteFile(folder.path() / "assets" / "Moulds" / "TestDrops" / "Drop.mould",
                         "object Drop\n  layer InteractiveObject\n  component SphereCollider\n    radius 0.5\n"
                         "    isTrigger true\n  component Animator\n    controller animation/test_loot.animator\n"
                         "  component PickUpControllerEx\n    LootAnimator .\n");
    AccessoryChestTest::SetUp();
    select = app->world().CreateObject("Selector")->AddComponent<WeaponAccessoriesSelect>();
    // A bit mask rather than an index: layer 8, for instance, would give 256.
    select->AccessoriesLayer = 1u << app->world().layers().IndexOf("InteractiveObject");
  }
  PickUpControllerEx& Drop(engine::Vec3 at) {
    engine::GameObject* object = MouldFactory::createFromMould("TestDrops/Drop");
    object->transform().SetPosition(at);
    return *object->GetComponent<PickUpControllerEx>();
  }
  static bool Lit(const PickUpControllerEx& drop) { return drop.LootAnimator->GetBool("Close"); }
  WeaponAccessoriesSelect* select = nullptr;
};

TEST_F(AccessorySelectTest, TheNearestDropInReachLightsUpAndGoesDarkWhenLeft) {
  // The distances from the origin are 6 and 3, so both drops compete and the closer one wins.
  PickUpControllerEx& far = Drop(engine::Vec3(6, 0, 0));
  PickUpControllerEx& near = Drop(engine::Vec3(0, 0, 3));
  Steps(2);
  EXPECT_TRUE(Lit(near));
  EXPECT_FALSE(Lit(far));
  // The names keep to the starting places: at 9 units this drop now lies behind the other at 6, so
  // the light has to move across.
  near.transform().SetPosition(engine::Vec3(0, 0, 9));
  Steps(2);
  EXPECT_TRUE(Lit(far));
  EXPECT_FALSE(Lit(near));
  far.transform().SetPosition(engine::Vec3(40, 0, 0));
  near.transform().SetPosition(engine::Vec3(0, 0, 40));
  Steps(2);
  EXPECT_FALSE(Lit(far) || Lit(near));
  EXPECT_TRUE(select->bLeaveAccessories);
}

}  // namespace
}  // namespace passive_test
