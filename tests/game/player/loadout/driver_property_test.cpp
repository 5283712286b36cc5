// The pilot's stats and skill steps, and the car's stat sums.
#include <gtest/gtest.h>

#include "game/core/event_manager.h"
#include "game/data/tables.h"
#include "game/menus/items/item_manager.h"
#include "game/player/loadout/car_property.h"
#include "game/player/loadout/driver_property.h"
#include "tests/game/player/loadout/loadout_fixture.h"

namespace loadout_test {
namespace {

using Property::CarProperty;
using Property::DirverProperty;

// Supplies small pilot, level and skill tables in which each pilot row sets up one case: pilot 1
// lists its skill thresholds out of order, pilot 2 in rising order, pilot 3 opens its skill late,
// and pilot 4 has two coefficients instead of three.
class PilotTest : public LoadoutTest {
 protected:
  std::map<std::string, std::string> Tables() const override {
    // Level rows hold the whole bonus for that level, not steps to be added up: health at level 3
    // uses 50 from row 3 alone. Levels 5 and 6 have no row, so a test can ask for a missing level
    // while 7 can still be set directly. The skills form the chain 11, 12, 13, which ends at
    // NextLevel 0. Changing a row changes the numbers expected in several tests below.
    return {
        {"TableCarDriver",
         R"({"ID": 1, "attack": 10, "hp": 100, "skillhurt": 4, "propertywavevalue": [1, 2, 0.5], "Skills": 11, "SkillLevelUpNeedLevel": [5, 3], "ActiveSkillLevel": 2},
            {"ID": 2, "attack": 10, "hp": 100, "skillhurt": 4, "propertywavevalue": [1, 1, 1], "Skills": 11, "SkillLevelUpNeedLevel": [5, 10], "ActiveSkillLevel": 1},
            {"ID": 3, "attack": 1, "hp": 1, "skillhurt": 1, "propertywavevalue": [1, 1, 1], "Skills": 11, "SkillLevelUpNeedLevel": [], "ActiveSkillLevel": 6},
            {"ID": 4, "attack": 1, "hp": 1, "skillhurt": 1, "propertywavevalue": [1, 1], "Skills": 11, "ActiveSkillLevel": 1})"},
        {"TableDriverLevel",
         R"({"Level": 1, "LevelUpAttack": 0, "LevelUpHp": 0, "LevelUpSkill": 0, "NeedItemIDs": [1001, 1003], "NeedItemCounts": [2, 3]},
            {"Level": 2, "LevelUpAttack": 2.9, "LevelUpHp": 10, "LevelUpSkill": 2, "NeedItemIDs": [1003], "NeedItemCounts": [1]},
            {"Level": 3, "LevelUpAttack": 1, "LevelUpHp": 50, "LevelUpSkill": 8},
            {"Level": 4, "LevelUpAttack": 5, "LevelUpHp": 60, "LevelUpSkill": 9},
            {"Level": 7, "LevelUpAttack": 9, "LevelUpHp": 90, "LevelUpSkill": 9})"},
        {"TablePlayerSkills",
         R"({"ID": 11, "NextLevel": 12}, {"ID": 12, "NextLevel": 13}, {"ID": 13, "NextLevel": 0})"},
    };
  }
};

TEST_F(PilotTest, ValuesAreTheLevelTotalsTimesTheCoefficients) {
  DirverProperty pilot;
  pilot.init(1);
  ASSERT_TRUE(pilot.SetDriverLevel(2));
  // Each value is (pilot base + level row) x its own coefficient: attack (10 + 2.9) x 1 = 12.9,
  // health (100 + 10) x 2 = 220, skill (4 + 2) x 0.5 = 3.
  EXPECT_FLOAT_EQ(pilot.AttackValue, 12.9f);
  EXPECT_FLOAT_EQ(pilot.HpValue, 220);
  EXPECT_FLOAT_EQ(pilot.SkillValue, 3);
  // The flush data holds the increase over the values before the level was set, as whole numbers.
  // They started at 0 here, so the increase equals the new value.
  EXPECT_EQ(pilot.FlushData().attackvalue, 12);  // 12.9 truncated
  EXPECT_EQ(pilot.FlushData().hpvalue, 220);

  // Attack drops from 12.9 to (10 + 1) x 1 = 11 while health grows from 220 to 300. One falling
  // value keeps the whole earlier record, so the health increase of 80 is not reported either.
  ASSERT_TRUE(pilot.SetDriverLevel(3));  // attack falls: the last increases stay
  EXPECT_FLOAT_EQ(pilot.HpValue, 300);
  EXPECT_EQ(pilot.FlushData().attackvalue, 12);
  EXPECT_EQ(pilot.FlushData().hpvalue, 220);

  EXPECT_FALSE(pilot.SetDriverLevel(5));  // no row: nothing changes
  EXPECT_EQ(pilot.CurrentLevel, 3);
  EXPECT_FLOAT_EQ(pilot.HpValue, 300);
  // The argument is the level being asked about, and it counts as past the end when it has no row
  // itself. Level 4 is therefore not the maximum, although row 5 is missing.
  EXPECT_TRUE(pilot.IsMaxLevel(5));
  EXPECT_FALSE(pilot.IsMaxLevel(4));
}

TEST_F(PilotTest, SkillStepsFollowTheReachedThresholds) {
  struct Case {
    uint32_t pilot;
    int level;
    uint32_t skill, next;
    int step, nextLevel;
  };
  // Each reached threshold moves the skill one link along the chain from 11, and the step is 1
  // plus the links moved. Pilot 1 at level 4 misses 5 but reaches 3, so it has skill 12 at step 2.
  // Once the last threshold in the list is reached, the next skill and its level are both 0, even
  // if an earlier one is still open.
  const Case cases[] = {
      {1, 4, 12, 0, 2, 0},    // thresholds (5, 3): only 3 is reached, and it is the last
      {1, 7, 13, 0, 3, 0},    // both reached
      {2, 7, 12, 13, 2, 10},  // thresholds (5, 10): the next step comes at 10
      {2, 1, 11, 12, 1, 5},
  };
  for (const Case& c : cases) {
    // A fresh pilot for each case keeps skill state from the previous one out of the result.
    DirverProperty pilot;
    pilot.init(c.pilot);
    ASSERT_TRUE(pilot.SetDriverLevel(c.level));
    EXPECT_EQ(pilot.CurrentSkill1ID, c.skill) << c.pilot << "@" << c.level;
    EXPECT_EQ(pilot.NextSkillID, c.next) << c.pilot << "@" << c.level;
    EXPECT_EQ(pilot.SkillLevel, c.step) << c.pilot << "@" << c.level;
    EXPECT_EQ(pilot.NextSkillLevelUpLevel, c.nextLevel) << c.pilot << "@" << c.level;
  }
}

TEST_F(PilotTest, APilotBelowItsSkillLevelHasNoSkillEvenAfterAnother) {
  DirverProperty pilot;
  pilot.init(1);
  pilot.SetDriverLevel(1);  // below ActiveSkillLevel 2
  EXPECT_EQ(pilot.CurrentSkill1ID, 0u);
  pilot.SetDriverLevel(4);
  EXPECT_EQ(pilot.CurrentSkill1ID, 12u);
  // Going from no skill to skill 12 counts as a skill level-up in the flush data.
  EXPECT_TRUE(pilot.FlushData().isSklllLevelUp);

  // Reusing the record is the point: it still holds skill 12 from pilot 1, so setting a level
  // below 6 has to clear the skill fields and not merely skip filling them.
  pilot.init(3);  // the same record, a pilot whose skill opens at level 6
  pilot.SetDriverLevel(4);
  EXPECT_EQ(pilot.CurrentSkill1ID, 0u);
  EXPECT_EQ(pilot.NextSkillID, 0u);
  EXPECT_EQ(pilot.SkillLevel, 0);
}

TEST_F(PilotTest, BadRowsAreLogged) {
  DirverProperty pilot;
  pilot.init(99);
  pilot.init(4);
  // The result only tells whether the level has a row. Level 2 has one, so the call succeeds even
  // though no values could be computed for pilot 4.
  EXPECT_TRUE(pilot.SetDriverLevel(2));  // two coefficients: the values stay as they were
  EXPECT_FLOAT_EQ(pilot.AttackValue, 0);
}

TEST_F(PilotTest, ALevelUpPaysTheCurrentLevelsItemsAndIsSaved) {
  auto& items = ItemManager::I();
  items.CreateItem(1001, 2, 1);
  // Row 1 asks for two of 1001 and three of 1003. The first cost is covered and the second is not,
  // so an unchanged count of 1001 shows that all costs are checked before anything is taken.
  items.CreateItem(1003, 2, 1);  // one short
  Player().SelectCarDriverByIndex(0, 0);
  DirverProperty& pilot = *Player().CurrentDriver;
  ASSERT_EQ(pilot.CurrentLevel, 1);
  EXPECT_FALSE(pilot.DriverLevelUp());
  EXPECT_EQ(items.GetItemCount(1001), 2);  // nothing consumed
  EXPECT_EQ(pilot.CurrentLevel, 1);

  items.CreateItem(1003, 1, 1);
  EXPECT_TRUE(pilot.DriverLevelUp());
  EXPECT_EQ(pilot.CurrentLevel, 2);
  EXPECT_EQ(items.GetItemCount(1001), 0);
  EXPECT_EQ(items.GetItemCount(1003), 0);
  ASSERT_NE(Stored(), nullptr);
  // The level-up itself writes the save; the test makes no save call of its own.
  EXPECT_EQ((*Stored()->RoleDriverList)[0]->Level, 2);
}

TEST_F(PilotTest, TheLastLevelRefusesWithoutATip) {
  DirverProperty pilot;
  pilot.init(1);
  // Row 7 is the highest, so there is no level to move up to, and the row names no cost either.
  pilot.SetDriverLevel(7);
  EXPECT_FALSE(pilot.DriverLevelUp());
  EXPECT_EQ(pilot.CurrentLevel, 7);
}

TEST_F(PilotTest, DataChangeRaisesBothEvents) {
  std::vector<std::string> heard;
  BrindleUI::EventManager::AddListenr(BrindleUI::GameEventType::PlayerDataChanged,
                                      BrindleUI::DelegateCallBack<>([&] { heard.push_back("player"); }));
  BrindleUI::EventManager::AddListenr(
      BrindleUI::GameEventType::DriverDataChange,
      BrindleUI::DelegateCallBack<Property::DriverFlushData>(
          [&](Property::DriverFlushData d) { heard.push_back("pilot +" + std::to_string(d.hpvalue)); }));
  DirverProperty pilot;
  pilot.init(1);
  pilot.SetDriverLevel(2);
  pilot.DispatchDataChange();
  // The order matters: the general player event comes first, then the pilot's own event with the
  // flush data. The 220 is the health increase from 0 to level 2.
  EXPECT_EQ(heard, (std::vector<std::string>{"player", "pilot +220"}));
}

// Gives every term of the car's sums a different source, so that a missing term shows up in the
// total. Cars 2 and 3 differ from car 1 mainly in the length of their size lists.
class CarStatsTest : public LoadoutTest {
 protected:
  std::map<std::string, std::string> Tables() const override {
    return {
        {"TableCar",
         R"({"ID": 1, "MaxHp": 500, "LevelHpValue": 50, "SkillAttack": 20, "LevelSkillHurtValue": 5, "SprintArmor": 30,
                 "WeaponMountPointCount": 2, "WeaponMountPointIndex": [0, 1], "CarSize": [2, 1, 3], "CarHurtNumID": 1},
                {"ID": 2, "MaxHp": 100, "CarSize": [2, 1], "CarHurtNumID": 999},
                {"ID": 3, "MaxHp": 100, "CarSize": [2, 1, 3, 4]})"},
        {"TableCarDriver",
         R"({"ID": 1, "attack": 0, "hp": 40, "skillhurt": 3, "propertywavevalue": [1, 1, 1], "Skills": 0, "ActiveSkillLevel": 99})"},
        {"TableDriverLevel", R"({"Level": 1, "LevelUpHp": 10, "LevelUpSkill": 1})"},
        {"TableCarGrowthLevel", R"({"level": 2, "HpGrowthData": 7, "SkillGrowthData": 2, "WeaponGrowthData": 1})"}};
  }
};

TEST_F(CarStatsTest, HealthAndSkillAttackSumCarLevelGrowthAndPilot) {
  Player().SelectCarDriverByIndex(0, 0);
  auto& role = *Profile().SelectRole(0);
  // The role's levels are set before the car is built because init reads them while it adds up the
  // stats.
  role.CarLevel = 2;
  role.InitRoleGrowthData();
  (*role.RoleGrowthAllDatas)[eCarGrowthType::Hp].GrowthLevel = 2;
  (*role.RoleGrowthAllDatas)[eCarGrowthType::SkillAttack].GrowthLevel = 2;
  CarProperty car;
  car.GoldCionCount = 9;
  car.init(1);
  // Car base 500, car level 2 x 50, growth row 2 with 7, and the pilot's 40 + 10 make 657.
  EXPECT_FLOAT_EQ(car.MaxHP(), 500 + 50 * 2 + 7 + 50);
  EXPECT_FLOAT_EQ(car.CurHP(), car.MaxHP());
  EXPECT_FLOAT_EQ(car.InitialMaxHP, car.MaxHP());
  // The same four sources give 20 + 10 + 2 + (3 + 1) = 36.
  EXPECT_FLOAT_EQ(car.SkillAttack, 20 + 5 * 2 + 2 + 4);
  EXPECT_FLOAT_EQ(car.CurSprintArmor, 30);
  EXPECT_EQ(car.CarSize, engine::Vec3(2, 1, 3));
  EXPECT_TRUE(car.IsAlive);
  EXPECT_EQ(car.GoldCionCount, 9);  // the battle's coins survive a rebuild
  ASSERT_NE(car.hurtNumInfo, nullptr);

  car.SetCurHP(10);
  car.ResetHp();  // a full heal
  EXPECT_FLOAT_EQ(car.CurHP(), car.MaxHP());
}

TEST_F(CarStatsTest, ASizeOfAnotherLengthLeavesTheSize) {
  Player().SelectCarDriverByIndex(0, 0);
  CarProperty car;
  car.init(1);
  // The same record is built again, so car 1's size is still in it. Two numbers here and four for
  // car 3 are both refused; only a list of three replaces the size.
  car.init(2);
  EXPECT_EQ(car.CarSize, engine::Vec3(2, 1, 3));
  car.init(3);
  EXPECT_EQ(car.CarSize, engine::Vec3(2, 1, 3));
}

TEST_F(CarStatsTest, TrapsAreListedOnceEach) {
  CarProperty car;
  car.AddCarStateTrap("Trap/Fire", 1.5f);
  car.AddCarStateTrap("", 2);
  // The model name alone decides what is a duplicate: the first duration, 1.5, stays and 3 is
  // dropped. An empty name adds nothing. The two lists are parallel, so an entry must go into both
  // or neither.
  car.AddCarStateTrap("Trap/Fire", 3);
  car.AddCarStateTrap("Trap/Ice", 0.5f);
  EXPECT_EQ(car.CarStateTrapModels, (std::vector<std::string>{"Trap/Fire", "Trap/Ice"}));
  EXPECT_EQ(car.CarStateTrapDuration, (std::vector<float>{1.5f, 0.5f}));
  car.ClearCarStateTrap();
  EXPECT_TRUE(car.CarStateTrapModels.empty());
  EXPECT_TRUE(car.CarStateTrapDuration.empty());
}

}  // namespace
}  // namespace loadout_test
