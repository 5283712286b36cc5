// A weapon hit through the unit base gives a shipped enemy the weapon's attack
// buffs, whatever the enemy's own hit forms hide; the control buffs among them
// change and give back its pace and animation.
#include <gtest/gtest.h>

#include <algorithm>

#include "enemy_fixture.h"
#include "engine/animation/animator.h"
#include "game/combat/buffs/base_buff.h"
#include "game/combat/buffs/buff_controller.h"
#include "game/combat/zones/ground_collider_damage.h"
#include "game/player/accessories/weapon_accessories.h"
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

// The machine gun with the frost fitting: a round freezes a walker, which drops
// to a third of its pace and animation; when the freeze runs out it leaves a
// short immunity, and pace and animation come back.
TEST_F(WeaponBuffsTest, AFrostRoundFreezesAWalkerUntilTheFreezeRunsOut) {
  EnemyController* walker = OneOf(1);
  ASSERT_TRUE(walker);
  engine::Animator* animator = walker->animator.Get();
  ASSERT_TRUE(animator);

  auto gun = std::make_shared<Property::WeaponProperty>();
  gun->init(10001);
  gun->InitialItemID = 10001;
  ASSERT_TRUE(WeaponAccessories::AddAccessories(*gun, 439));
  ASSERT_TRUE(gun->HasAttackBuffByID(1005)) << "the frost fitting gives the gun its freeze";
  BaseController& unit = *walker;
  unit.OnHit(std::shared_ptr<const Property::WeaponProperty>(gun), 0.01f);
  Frames(1);
  ASSERT_TRUE(walker->buffCtr->GetBuffByID(1005)) << "the frost fitting's freeze";
  EXPECT_FLOAT_EQ(walker->GetSlowSpeed(), 0.3f);
  EXPECT_FLOAT_EQ(animator->speed, walker->aniSpeed * 0.3f);
  EXPECT_FALSE(walker->IsDizzy) << "a freeze slows; it does not stun";

  Frames(60);
  EXPECT_TRUE(walker->buffCtr->GetBuffByID(1005)) << "still frozen after a second";
  EXPECT_FLOAT_EQ(walker->GetSlowSpeed(), 0.3f);
  Frames(75);
  EXPECT_FALSE(walker->buffCtr->GetBuffByID(1005));
  EXPECT_TRUE(walker->buffCtr->GetBuffByID(1016)) << "then a short immunity";
  EXPECT_FLOAT_EQ(walker->GetSlowSpeed(), 1);
  EXPECT_FLOAT_EQ(animator->speed, walker->aniSpeed);
}

// The shipped Parting Mine: about a third of a weapon's kills leave a mine where
// the enemy fell, as strong as the weapon's own hit.
TEST_F(WeaponBuffsTest, ThePartingMineLeavesMinesWhereKillsFall) {
  UpdateEnemys* point = Point(1, 30, 30, 6);  // crawlers
  point->EnemyLevelHpRate = 1;
  Frames(2);
  auto gun = std::make_shared<Property::WeaponProperty>();
  gun->init(11101);
  gun->InitialItemID = 11101;  // the base item the part's group names
  ASSERT_TRUE(WeaponAccessories::AddAccessories(*gun, 5200001));
  ASSERT_EQ(WeaponAccessories::getKillRewardAccessories(*gun).size(), 1u);

  std::vector<engine::Vec3> falls;
  for (size_t i = 0; i < point->AllEnemys.size(); ++i) {
    EnemyController* enemy = Enemy(point, i);
    if (!enemy) continue;
    falls.push_back(enemy->GetObjectPosition());
    static_cast<BaseController&>(*enemy).OnHit(std::shared_ptr<const Property::WeaponProperty>(gun), 1000.0f);
    EXPECT_FALSE(enemy->IsAlive);
  }
  ASSERT_GE(falls.size(), 20u);
  std::vector<GroundColliderDamage*> mines;
  for (GroundColliderDamage* zone : app->world().FindObjectsOfType<GroundColliderDamage>())
    if (zone->MouldName == "Zones/Mine") mines.push_back(zone);
  EXPECT_GT(mines.size(), 0u);
  EXPECT_LT(mines.size(), falls.size());
  for (GroundColliderDamage* mine : mines) {
    EXPECT_FLOAT_EQ(mine->BaseDamage, gun->BaseHurt);
    const engine::Vec3 at = mine->transform().position();
    EXPECT_TRUE(std::any_of(falls.begin(), falls.end(), [&](engine::Vec3 fall) {
      return glm::distance(glm::vec2(fall.x, fall.z), glm::vec2(at.x, at.z)) < 0.01f;
    })) << "a mine lies where an enemy fell";
  }
}

}  // namespace
}  // namespace enemies_test
