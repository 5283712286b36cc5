// The strongbox hulk, as shipped: it sheds its chest of weapon parts at half health.
#include <gtest/gtest.h>

#include <vector>

#include "enemy_fixture.h"
#include "engine/base/math.h"
#include "game/levels/rewards/weapon_accessories_generator.h"

namespace enemies_test {
namespace {

class StrongboxHulkTest : public EnemyTest {
 protected:
  bool Shipped() const override { return true; }

  std::vector<WeaponAccessoriesGenerator*> Chests() {
    return app->world().FindObjectsOfType<WeaponAccessoriesGenerator>();
  }
  // Hits of `damage` until the enemy's health is at most `fraction` of its maximum.
  void HurtTo(EnemyController* enemy, float fraction, float damage) {
    for (int i = 0; i < 200 && enemy->CurHP() > fraction * enemy->MaxHP(); ++i) {
      enemy->OnHit(damage, eStrikeAttackType::eStrikeAttackType_Npc, 0, false, nullptr);
      Frames(1);
    }
  }
};

TEST_F(StrongboxHulkTest, TheStrongboxHulkShedsOneChestAtHalfHealth) {
  EnemyController* hulk = OneOf(5800001);
  ASSERT_TRUE(hulk);
  Frames(5);
  EXPECT_TRUE(Chests().empty()) << "nothing while it is whole";

  // Its plate goes first; then the wounds, down to just above half.
  HurtTo(hulk, 0.6f, 10);
  ASSERT_TRUE(hulk->IsAlive);
  EXPECT_TRUE(Chests().empty()) << "still carried at 60 %";
  HurtTo(hulk, 0.5f, 10);
  const std::vector<WeaponAccessoriesGenerator*> chests = Chests();
  ASSERT_EQ(chests.size(), 1u) << "shed at half health";
  EXPECT_EQ(chests[0]->ItemCount, 3);
  EXPECT_EQ(chests[0]->ModelPath, "Loot/AccessoryChest");
  EXPECT_FALSE(chests[0]->bOpen);
  EXPECT_LT(engine::math::Distance(chests[0]->transform().position(), hulk->transform().position()), 0.01f)
      << "where the hulk stands";

  Kill(hulk);
  Frames(2);
  EXPECT_EQ(Chests().size(), 1u) << "one chest a life: none more at its death";
}

}  // namespace
}  // namespace enemies_test
