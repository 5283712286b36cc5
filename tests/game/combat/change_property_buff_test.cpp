// The property-change buff on the vehicle's records and an enemy's, with what the
// end takes back.
#include <gtest/gtest.h>

#include "combat_fixture.h"
#include "game/combat/buffs/change_property_buff.h"

namespace combat_test {
namespace {

struct Weapon : BuffWeaponStats {
  Weapon(float hurt, float fireRate = 6) : hurt(hurt), initialHurt(hurt), fireRate(fireRate) {}
  float hurt, initialHurt, crit = 0, fireRate, minFireRate = 3;
  float& Field(PropertyType type) {
    return type == PropertyType::Atk ? hurt : type == PropertyType::Crit ? crit : fireRate;
  }
  float Get(PropertyType type) const override { return const_cast<Weapon*>(this)->Field(type); }
  void Set(PropertyType type, float value) override { Field(type) = value; }
  float Initial(PropertyType type) const override { return type == PropertyType::Atk ? initialHurt : Get(type); }
  float MinFireRate() const override { return minFireRate; }
};

// The vehicle, whose car record is its own hit points here.
class Vehicle : public TestPlayer, public PropertyChangeCarrier {
 public:
  std::vector<std::shared_ptr<BuffWeaponStats>> weapons;
  float Get(PropertyType type) const override { return type == PropertyType::Hp ? CurHP() : MaxHP(); }
  void Set(PropertyType type, float value) override {
    if (type == PropertyType::Hp)
      SetCurHP(value);
    else
      SetMaxHP(value);
  }
  float Initial(PropertyType) const override { return 100; }
  std::vector<std::shared_ptr<BuffWeaponStats>> MountedWeapons() override { return weapons; }
};

class Grunt : public TestUnit, public PropertyChangeCarrier {
 public:
  float damageValue = 10;
  int resets = 0;
  eControllerType GetControllerType() const override { return eControllerType::eControllerType_GroupEnemy; }
  float Get(PropertyType type) const override {
    return type == PropertyType::Atk ? damageValue : type == PropertyType::Hp ? CurHP() : MaxHP();
  }
  void Set(PropertyType type, float value) override {
    if (type == PropertyType::Atk) damageValue = value;
    if (type == PropertyType::Hp) SetCurHP(value);
    if (type == PropertyType::MaxHp) SetMaxHP(value);
  }
  float Initial(PropertyType type) const override { return type == PropertyType::Atk ? 10 : 100; }
  void ResetDamage() override { ++resets; }
};

class ChangePropertyTest : public CombatTest {
 protected:
  std::string BuffRows() const override {
    return R"(
{"ID": 9201, "buffType": 22, "triggerTime": 1, "duration": 3.5, "rate": 1, "TargetType": [-1], "tweenParam1": 0, "tweenParam2": [50, 0, 0, 0]},
{"ID": 9202, "buffType": 22, "triggerTime": 1, "duration": 3.5, "rate": 1, "TargetType": [-1], "tweenParam1": 0, "tweenParam2": [50, 1, 0, 0]},
{"ID": 9203, "buffType": 22, "duration": 1, "rate": 1, "TargetType": [-1], "tweenParam1": 2, "tweenParam2": [0.1, 1, 1, 0]},
{"ID": 9204, "buffType": 22, "duration": 1, "rate": 1, "TargetType": [-1], "tweenParam1": 4, "tweenParam2": [-5, 1, 0, 0]},
{"ID": 9205, "buffType": 22, "duration": 1, "rate": 1, "TargetType": [-1], "tweenParam1": 3, "tweenParam2": [5, 1, 0, 0]},
{"ID": 9206, "buffType": 22, "duration": 1, "rate": 1, "TargetType": [-1], "tweenParam1": 0, "tweenParam2": [-20, 1, 0, 0]},
{"ID": 9207, "buffType": 22, "duration": 1, "rate": 1, "TargetType": [-1], "tweenParam1": 0, "tweenParam2": [50]},
{"ID": 9208, "buffType": 22, "duration": 1, "rate": 1, "TargetType": [-1], "tweenParam1": 2, "tweenParam2": [5, 1, 0, 0]})";
  }
  static constexpr float kStep = 0.25f;
  Vehicle* Car(float hp) {
    // Not on layer "Player": each test vehicle is its own carrier.
    Vehicle* car = Spawn<Vehicle>(engine::Vec3(0), 1000, "Default");
    car->SetCurHP(hp);
    return car;
  }
};

TEST_F(ChangePropertyTest, HealsRepeatAndAreTakenBackOnlyWhenTheRowSaysSo) {
  Vehicle* kept = Car(10);
  Vehicle* taken = Car(10);
  Give(kept, 9201);
  Give(taken, 9202);
  Frames(14, kStep);  // 3.5 s: heals at 0, 1, 2 and 3 s
  EXPECT_FLOAT_EQ(kept->CurHP(), 210);
  EXPECT_FLOAT_EQ(taken->CurHP(), 210);
  taken->OnHit(150, eStrikeAttackType::eStrikeAttackType_Npc, 0, false, nullptr);
  Frames(1, kStep);
  EXPECT_FLOAT_EQ(kept->CurHP(), 210);
  EXPECT_FLOAT_EQ(taken->CurHP(), 1) << "taken back, but never below 1";
}

TEST_F(ChangePropertyTest, WeaponChangesComeBackFromTheRecordsTheyWentTo) {
  Vehicle* car = Car(100);
  auto first = std::make_shared<Weapon>(100);
  auto second = std::make_shared<Weapon>(40);
  car->weapons = {first, second};
  Give(car, 9203);
  Frames(1, kStep);
  EXPECT_FLOAT_EQ(first->hurt, 110);
  EXPECT_FLOAT_EQ(second->hurt, 44);
  // A temporary weapon takes the first mount meanwhile.
  auto picked = std::make_shared<Weapon>(50);
  car->weapons = {picked, second};
  Frames(5, kStep);
  EXPECT_FLOAT_EQ(picked->hurt, 50) << "it never got the bonus";
  EXPECT_FLOAT_EQ(second->hurt, 40);
  EXPECT_FLOAT_EQ(first->hurt, 100);

  auto slow = std::make_shared<Weapon>(10, 6);
  car->weapons = {slow};
  Give(car, 9204);
  Frames(1, kStep);
  EXPECT_FLOAT_EQ(slow->fireRate, 3) << "no faster than the row allows";
  Frames(5, kStep);
  EXPECT_FLOAT_EQ(slow->fireRate, 6);
}

TEST_F(ChangePropertyTest, TakingBackANegativeChangeStopsAtTheMaximum) {
  Vehicle* car = Car(1000);
  Give(car, 9206);
  Frames(6, kStep);
  EXPECT_FLOAT_EQ(car->CurHP(), 1000);
  Vehicle* hurt = Car(500);
  Give(hurt, 9206);
  Frames(6, kStep);
  EXPECT_FLOAT_EQ(hurt->CurHP(), 520) << "as written below the maximum";
}

TEST_F(ChangePropertyTest, EnemiesChangeTheirOwnStatsAndNothingElse) {
  auto* grunt = Spawn<Grunt>();
  Give(grunt, 9208);
  Frames(1, kStep);
  EXPECT_FLOAT_EQ(grunt->damageValue, 15);
  EXPECT_EQ(grunt->resets, 1);
  Frames(5, kStep);
  EXPECT_FLOAT_EQ(grunt->damageValue, 10);
  EXPECT_EQ(grunt->resets, 2);

  auto* other = Spawn<Grunt>();
  other->SetCurHP(50);
  Give(other, 9205);  // Crit: not an enemy stat
  Give(other, 9207);  // too short a row
  Frames(6, kStep);
  EXPECT_FLOAT_EQ(other->CurHP(), 50);
  EXPECT_FLOAT_EQ(other->damageValue, 10);
}

}  // namespace
}  // namespace combat_test
