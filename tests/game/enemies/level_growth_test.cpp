// What level growth reads of the battle being played: the player's strength and
// the car's own health, which the random challenge turns into its enemies' damage.
#include <gtest/gtest.h>

#include "game/enemies/enemy_property.h"
#include "game/player/loadout/car_property.h"
#include "tests/game/skills/passive/passive_fixture.h"

namespace {

class LevelGrowthTest : public passive_test::PassiveTest {
 protected:
  std::string SkillRows() const override { return R"({"ID": 101, "type": 13, "data": 0.2, "TriggerType": [1]})"; }
};

TEST_F(LevelGrowthTest, ABattleHandsOverThePlayersStrengthAndCarHealth) {
  const Property::CarProperty* car = Player().CarProperty();
  ASSERT_NE(car, nullptr);
  const LevelGrowth growth = LevelGrowth::Current();
  EXPECT_GE(growth.sceneType, 0);
  EXPECT_GT(growth.carInitialMaxHp, 0) << "without it a challenge's enemies hit for nothing";
  EXPECT_EQ(growth.carInitialMaxHp, car->GetInitialMaxHP());
  EXPECT_EQ(growth.weaponAtkIntensity, Player().GetWeaponAtkIntensity());
  EXPECT_EQ(growth.playerAccAndSkillCount, Player().GetPlayerAccAndSkillCount());
}

}  // namespace
