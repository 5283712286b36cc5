// A weapon hit through the unit base gives a shipped enemy the weapon's attack
// buffs, whatever the enemy's own hit forms hide.
#include <gtest/gtest.h>

#include "enemy_fixture.h"
#include "game/combat/buffs/base_buff.h"
#include "game/combat/buffs/buff_controller.h"
#include "game/player/weapons/weapon_property.h"

namespace enemies_test {
namespace {

class WeaponBuffsTest : public EnemyTest {
 protected:
  bool Shipped() const override { return true; }
};

TEST_F(WeaponBuffsTest, AWeaponHitGivesTheEnemyItsAttackBuff) {
  UpdateEnemys* point = Point(2, 1, 1);  // the scrap hulk: a body with buffs
  point->EnemyLevelHpRate = 1;
  Frames(2);
  EnemyController* enemy = Enemy(point, 0);
  ASSERT_TRUE(enemy);
  ASSERT_TRUE(enemy->buffCtr);
  ASSERT_FALSE(enemy->buffCtr->GetBuffByID(1009));

  auto mortar = std::make_shared<Property::WeaponProperty>();
  mortar->init(11101);
  ASSERT_FALSE(mortar->GetAttackBuffs().empty());
  BaseController& unit = *enemy;
  unit.OnHit(std::shared_ptr<const Property::WeaponProperty>(mortar), 1.0f);

  EXPECT_TRUE(enemy->buffCtr->GetBuffByID(1009)) << "the mortar's blast buff";
  EXPECT_LT(enemy->CurHP() + enemy->CurArmor(), enemy->MaxHP() + enemy->MaxArmor()) << "and the hit hurt";
}

}  // namespace
}  // namespace enemies_test
