// What an enemy leaves: drops while it loses health, the rest at its death, an
// accessory chest filled with its offers, and its queued death drops as pick-ups.
#include <gtest/gtest.h>

#include <string>

#include "enemy_fixture.h"
#include "game/enemies/enemy_death_parts.h"
#include "game/levels/pick_ups.h"
#include "game/levels/rewards/weapon_accessories_generator.h"

namespace enemies_test {
namespace {

class EnemyDropsTest : public EnemyTest {
 protected:
  template <class T>
  std::vector<T*> Found() {
    return app->world().FindObjectsOfType<T>();
  }
  // Pick-ups made from the template `name`.
  std::vector<PickUpControllerEx*> PickUps(const std::string& name) {
    std::vector<PickUpControllerEx*> found;
    for (PickUpControllerEx* pickUp : Found<PickUpControllerEx>())
      if (pickUp->gameObject().name().starts_with(name)) found.push_back(pickUp);
    return found;
  }
};

TEST_F(EnemyDropsTest, DropOutsFollowHealthAndTheRestComesAtDeath) {
  EnemyController* carrier = OneOf(9006);
  ASSERT_TRUE(carrier);
  // And an accessory chest of two offers at half health.
  DropOutController* chest = carrier->gameObject().AddComponent<DropOutController>();
  chest->DropItemName = "Loot/AccessoryChest";
  chest->type = DropOutController::kAccessoryChestType;
  chest->DropInfos = {{2, 2, 0.5f}};
  Frames(1);
  EXPECT_TRUE(Found<WeaponAccessoriesGenerator>().empty());

  // From full health to 20 % in one hit: both thresholds drop in the next frame.
  carrier->OnHit(80, eStrikeAttackType::eStrikeAttackType_Npc, 0, false, nullptr);
  Frames(1);
  EXPECT_EQ(PickUps("RepairKit").size(), 2u);
  const std::vector<WeaponAccessoriesGenerator*> chests = Found<WeaponAccessoriesGenerator>();
  ASSERT_EQ(chests.size(), 1u) << "the chest comes at half health";
  EXPECT_EQ(chests[0]->ItemCount, 2) << "filled with the drawn number of offers";
  EXPECT_EQ(chests[0]->ModelPath, "Loot/AccessoryChest");

  // A death drop queued by the point pays its whole count in one pick-up.
  carrier->AddDrop(UpdateEnemys::SmallCoinItemModel, 3, eDropType::eDropType_Coin, "");
  Kill(carrier);
  EXPECT_EQ(PickUps("RepairKit").size(), 5u) << "what the life had left drops at once";
  const std::vector<PickUpControllerEx*> coins = PickUps("GoldCoinDrop");
  ASSERT_EQ(coins.size(), 1u);
  EXPECT_EQ(coins[0]->value, 3);
  EXPECT_TRUE(carrier->DropList && carrier->DropList->empty());
}

}  // namespace
}  // namespace enemies_test
