// The battle's passive skills on the test car: how a pick merges with the one held,
// what the transform switches, the aura, a spent revive, and what the weapon, car
// and sprint skills do to the numbers they rewrite.
#include <gtest/gtest.h>

#include "game/player/loadout/car_property.h"
#include "game/player/weapons/weapon_property.h"
#include "game/skills/active/player_skill_mgr.h"
#include "game/skills/passive/vehicle_skills.h"
#include "game/skills/passive/weapon_stat_skills.h"
#include "tests/game/skills/passive/passive_fixture.h"

namespace passive_test {
namespace {

using enum ePassiveSkillType;

// Picks rows by ID through the player on the fixture's live battle, then reads the results off the
// weapons, the car, the mode or the sprint. Triggers are raised directly on the controller's
// events, and time passes through Steps, where 60 frames make about one second. Held lists skills
// in pick order, so the tests address them by index. The numbers a skill rewrites belong to shared
// car, weapon and sprint data, so many tests end by removing or switching off the skill and
// checking that the old value is back.
class PassiveSkillsTest : public PassiveTest {
 protected:
  // In relation, 0 keeps separate instances, 1 adds, 2 keeps the larger value, 3 the smaller and 4
  // takes the new one. In TriggerType, 1 is Buy, 2 TriggerIn, 3 TriggerInTimeOut and 4
  // TriggerOutTimeOut. A condition of 1 listens to the transform and 3 to the reverse. Rows 131,
  // 132 and 140 have no trigger list, because they follow health, speed or a timer.
  std::string SkillRows() const override {
    return R"(
      {"ID": 101, "type": 13, "relation": 1, "data": 0.2, "TriggerType": [1], "maxnum": 3},
      {"ID": 102, "type": 8, "relation": 0, "TriggerType": [1], "maxnum": 2},
      {"ID": 103, "type": 7, "relation": 2, "data": 0.1, "TriggerType": [1]},
      {"ID": 104, "type": 7, "relation": 3, "data": 0.1, "TriggerType": [1]},
      {"ID": 105, "type": 7, "relation": 4, "data": 0.1, "TriggerType": [1]},
      {"ID": 106, "type": 14}, {"ID": 107, "type": 29}, {"ID": 108, "type": 0},
      {"ID": 110, "type": 12, "data": 0.5, "condition": 1, "TriggerType": [2, 3]},
      {"ID": 111, "type": 12, "data": 0.5, "condition": 1, "TriggerType": [2, 4]},
      {"ID": 112, "type": 12, "data": 0.5, "condition": 3, "TriggerType": [2]},
      {"ID": 120, "type": 20, "relation": 0, "data": 1, "conditionData": 0.5, "TriggerType": [1]},
      {"ID": 130, "type": 17, "data": 2, "conditionData": 0.1, "skillDuration": 99, "condition": 1,
       "TriggerType": [3], "effectType": 2},
      {"ID": 131, "type": 9, "data": 2, "conditionData": 0.5, "effectType": 1},
      {"ID": 132, "type": 19, "data": 0.5, "conditionData": 3, "effectType": 2},
      {"ID": 133, "type": 3, "data": 1, "conditionData": 1, "TriggerType": [1], "effectType": 3},
      {"ID": 140, "type": 10, "conditionData": 10, "skillDuration": 3},
      {"ID": 141, "type": 5, "data": 100, "skillDuration": 5, "condition": 1, "TriggerType": [4]},
      {"ID": 150, "type": 1, "relation": 1, "data": 2, "TriggerType": [1], "maxnum": 3},
      {"ID": 151, "type": 4, "data": 0.5, "TriggerType": [1]},
      {"ID": 152, "type": 6, "data": 0.3, "TriggerType": [1]},
      {"ID": 153, "type": 12, "data": 0.5, "condition": 1, "TriggerType": [2]}
    )";
  }
  std::map<std::string, std::string> Tables() const override {
    auto tables = PassiveTest::Tables();
    // The gun may not shoot faster than every 0.3 s, and reloads in 2 s.
    std::string& weapons = tables["TableWeapon"];
    // The search text is exactly 10 characters, spaces included, and must match the garage's row
    // literally. If it is not found, replace gets npos as its position and throws instead of
    // leaving the gun unchanged.
    weapons.replace(weapons.find(R"("ID": 11, )"), 10, R"("ID": 11, "minFireRate": 0.3, "ReloadTime": 2, )");
    return tables;
  }
};

TEST_F(PassiveSkillsTest, ASecondPickMergesByTheHeldSkillsRelation) {
  // Add: one entry counting two picks, twice the data, and the Buy skill's gain twice.
  const float hp = Actor().MaxHP();
  Player().PickUpPassiveSkill(101);
  Player().PickUpPassiveSkill(101);
  ASSERT_EQ(Held().size(), 1u);
  EXPECT_EQ(Held()[0]->SkillCount, 2);
  // The merged 0.4 is stored but not applied again: each pick gives 0.2 x 500 = 100, so 200 in
  // all. Applying the merged value at the second pick would give 100 + 200 = 300.
  EXPECT_FLOAT_EQ(Held()[0]->property->PassiveSkillData, 0.4f);
  EXPECT_FLOAT_EQ(Actor().MaxHP(), hp + 2 * 0.2f * 500) << "0.2 of the row's 500, at each pick";

  // None: a second instance of the same ID.
  Player().PickUpPassiveSkill(102);
  Player().PickUpPassiveSkill(102);
  EXPECT_EQ(Held().size(), 3u);
  // Index 0 is still the merged row 101, so the two instances of 102 sit at 1 and 2, each counting
  // one pick.
  EXPECT_EQ(Held()[2]->ID, 102u);
  EXPECT_EQ(Held()[2]->SkillCount, 1);
}

TEST_F(PassiveSkillsTest, UseMoreUseLessAndUseNewKeepOrReplaceTheHeldSkill) {
  struct Case {
    uint32_t id;
    float held;  // the held skill's value before the second pick of the row's 0.1
    bool replaced;
  };
  // Equal values keep the held skill under both UseMore and UseLess, so 0.1 against 0.1 replaces
  // nothing. UseMore gives way at 0.05 held and UseLess at 0.2 held, while UseNew replaces even an
  // equal one.
  const Case cases[] = {
      {103, 0.1f, false}, {103, 0.05f, true}, {104, 0.1f, false}, {104, 0.2f, true}, {105, 0.1f, true}};
  for (const Case& c : cases) {
    // Clearing comes before base is read, otherwise the gain left by the previous case would be
    // counted into it.
    Player().ClearPassiveSkill();
    const float base = Player().CarProperty()->ReduceDamageRatio;
    ASSERT_TRUE(Player().AddPassiveSkill(c.id));
    // Holding a shared_ptr keeps the first skill alive after a replacement, so a new skill cannot
    // reuse its address and make the comparison below look equal.
    const std::shared_ptr<PassiveSkillBase> first = Held()[0];
    // This changes what the merge compares, not the 0.1 already added to the car. A removal must
    // therefore give back the amount applied: with 0.05 held, subtracting the edited value would
    // end at base + 0.15.
    first->property->PassiveSkillData = c.held;
    EXPECT_EQ(Player().AddPassiveSkill(c.id), c.replaced) << c.id << " over " << c.held;
    ASSERT_EQ(Held().size(), 1u);
    EXPECT_EQ(Held()[0] != first, c.replaced) << c.id;
    EXPECT_NEAR(Player().CarProperty()->ReduceDamageRatio, base + 0.1f, 1e-6) << "the replaced one took its 0.1 back";
  }
}

TEST_F(PassiveSkillsTest, TypesWithoutAClassAndUnknownIDsAreRefused) {
  // These three have rows but their types produce no skill, so both the creation and the pick-up
  // report failure. ID 999 has no row at all and is reported by a different message.
  for (uint32_t id : {106u, 107u, 108u}) {
    Player().PickUpPassiveSkill(id);
    EXPECT_EQ(Logged("CreatePassPassiveSkill 失败!skillID:" + std::to_string(id)), 1);
    EXPECT_EQ(Logged("拾取被动技能失败！ID:" + std::to_string(id)), 1);
  }
  Player().PickUpPassiveSkill(999);
  EXPECT_EQ(Logged("被动技能数据没找到 ID:999"), 1);
  EXPECT_TRUE(Held().empty());
  EXPECT_FALSE(Player().CheckPassiveSkillCount(999));
}

TEST_F(PassiveSkillsTest, TheTransformSwitchesItsSkillsByTheirTriggerLists) {
  Player().PickUpPassiveSkill(110);  // TriggerIn, TriggerInTimeOut
  Player().PickUpPassiveSkill(111);  // TriggerIn, TriggerOutTimeOut
  Player().PickUpPassiveSkill(112);  // TriggerIn on the reverse
  PassiveSkillBase& inIn = *Held()[0];
  PassiveSkillBase& inOut = *Held()[1];
  PassiveSkillBase& reverse = *Held()[2];
  Transform(true);
  EXPECT_TRUE(inIn.bActive && inOut.bActive);
  EXPECT_FALSE(reverse.bActive);
  // Both active skills carry 0.5, yet the 2 s reload becomes 1 s and not 0.5 s, so equal reload
  // skills do not multiply.
  EXPECT_FLOAT_EQ(Weapon(0).CurReloadTime, 1);
  Transform(false);
  EXPECT_FALSE(inIn.bActive) << "only TriggerIn answers the end";
  EXPECT_TRUE(inOut.bActive) << "off by TriggerIn, then on again by TriggerOutTimeOut";
  // Row 111 is still on after the transform's end, so it has to be switched off by hand before the
  // reload length can return to 2 s.
  inOut.SetSkillActive(false);
  EXPECT_FLOAT_EQ(Weapon(0).CurReloadTime, 2) << "the next reload is back to its own length";
  Actor().ReverseStatusChanged.Raise(true);
  EXPECT_TRUE(reverse.bActive);
}

TEST_F(PassiveSkillsTest, TheAuraShowsTheKindsOfActiveSkillsButNeverOfABuySkill) {
  Player().PickUpPassiveSkill(133);  // Buy, crit kind
  Player().PickUpPassiveSkill(132);  // slow: fire-rate kind
  Player().PickUpPassiveSkill(130);  // fire-rate kind after the transform
  // The slow skill has no trigger and is found active once a frame has run, which is also when the
  // list of shown kinds is looked at.
  Steps(1);
  EXPECT_EQ(Player().ShowEffectTypes, (std::vector<int>{2})) << "standing still; the Buy skill is active but hidden";
  Transform(true);
  Steps(1);
  EXPECT_EQ(Player().ShowEffectTypes, (std::vector<int>{2})) << "one entry per kind";
}

TEST_F(PassiveSkillsTest, ASpentReviveUsesUpOnePickUpToTheFirstThatRunsOut) {
  Player().PickUpPassiveSkill(120);
  Player().PickUpPassiveSkill(120);
  // Relation 0 holds the two picks as separate entries, but the mode's count is 1 and not 2: the
  // row's data does not add up across them.
  EXPECT_EQ(Mode()->PlayerExtraRebrithCount, 1);
  EXPECT_FLOAT_EQ(Mode()->RebrithHp, 0.5f);
  const std::shared_ptr<PassiveSkillBase> first = Held()[0];
  // With counts 2 and 1 the spend goes 2 to 1 on the first, carries on, then 1 to 0 on the second,
  // which is removed and ends the walk. The next spend takes the first from 1 to 0.
  first->SkillCount = 2;
  Player().ReducePassiveSkillCount(ePassiveSkillType_AddRebirthCount);
  ASSERT_EQ(Held().size(), 1u) << "the second fell to 0 and left";
  EXPECT_EQ(Held()[0], first);
  EXPECT_EQ(first->SkillCount, 1) << "one less on the way";
  EXPECT_EQ(Mode()->PlayerExtraRebrithCount, 0) << "the removal empties the mode's count";
  Player().ReducePassiveSkillCount(ePassiveSkillType_AddRebirthCount);
  EXPECT_TRUE(Held().empty());

  // The battle's own spend: the mode revives once and the skill goes.
  Player().ClearPassiveSkill();
  Player().PickUpPassiveSkill(120);
  Mode()->DecideGameOver(false);
  EXPECT_TRUE(Held().empty());
}

TEST_F(PassiveSkillsTest, AFireRateBoostHonoursTheGunsFloorAndEndsAfterItsData) {
  Player().PickUpPassiveSkill(130);
  Transform(true);
  EXPECT_FLOAT_EQ(Weapon(0).FireRate, 0.3f) << "0.5 x 0.1 is below the gun's 0.3";
  EXPECT_FLOAT_EQ(Weapon(1).FireRate, 0.3f) << "the same weapon ID takes the first one's number";
  EXPECT_FLOAT_EQ(Weapon(2).FireRate, 0.05f) << "the missiles have no floor";
  // 110 frames are about 1.83 s and the 12 after them reach about 2.03 s, so the two checks stand
  // on either side of the 2 s in data.
  Steps(110);
  EXPECT_TRUE(Held()[0]->bActive) << "2 s of data, whatever skillDuration says";
  Steps(12);
  EXPECT_FALSE(Held()[0]->bActive);
  EXPECT_FLOAT_EQ(Weapon(0).FireRate, 0.5f);
  EXPECT_FLOAT_EQ(Weapon(2).FireRate, 0.5f);
  // A change of weapons while it runs ends it and gives the numbers back.
  Transform(false);
  Transform(true);
  ASSERT_TRUE(Held()[0]->bActive);
  Player().NotifyPassiveSkillEquipChange();
  EXPECT_FALSE(Held()[0]->bActive);
  EXPECT_FLOAT_EQ(Weapon(0).FireRate, 0.5f);
  EXPECT_FLOAT_EQ(Weapon(2).FireRate, 0.5f);
}

TEST_F(PassiveSkillsTest, ABoostTakesBackOnlyWhatItAddedWhateverChangedMeanwhile) {
  const float hurt = Weapon(0).BaseHurt;
  Player().CarProperty()->SetCurHP(Actor().MaxHP() * 0.2f);
  Player().PickUpPassiveSkill(131);
  Steps(1);
  ASSERT_TRUE(Held()[0]->bActive);
  EXPECT_FLOAT_EQ(Weapon(0).BaseHurt, hurt * 2);
  // Weapons change and accessories come while it is on: none of it compounds or is lost.
  Player().NotifyPassiveSkillEquipChange();
  Player().NotifyPassiveSkillEquipChange();
  EXPECT_FLOAT_EQ(Weapon(0).BaseHurt, hurt * 2);
  Player().AddWeaponAccessories(1);  // +10, the row's damage
  // The 10 is added after the doubling and is not doubled itself. For a base of 20 the values run
  // 40, 50, then 30 once the skill ends; halving the 50 instead would leave 25.
  EXPECT_FLOAT_EQ(Weapon(0).BaseHurt, hurt * 2 + 10);
  Player().CarProperty()->SetCurHP(Actor().MaxHP());
  Steps(1);
  EXPECT_FALSE(Held()[0]->bActive);
  EXPECT_FLOAT_EQ(Weapon(0).BaseHurt, hurt + 10) << "the accessory's 10 stays, the skill's gain goes";
  Player().ClearPassiveSkill();
  EXPECT_FLOAT_EQ(Weapon(0).BaseHurt, hurt + 10);
}

TEST_F(PassiveSkillsTest, LowSpeedAndLowHealthTestsIncludeTheirThresholds) {
  Player().PickUpPassiveSkill(131);
  Player().CarProperty()->SetCurHP(Actor().MaxHP() * 0.5f);
  Player().PickUpPassiveSkill(132);
  Steps(1);
  EXPECT_TRUE(Held()[0]->bActive) << "health exactly at half";
  EXPECT_TRUE(Held()[1]->bActive) << "standing still";
  // The missiles have no minFireRate, so 0.5 x 0.5 = 0.25 shows in full.
  EXPECT_FLOAT_EQ(Weapon(2).FireRate, 0.25f);
}

TEST_F(PassiveSkillsTest, InvulnerabilityCyclesAndIsClearedWhenTheSkillGoesWhileOn) {
  Player().PickUpPassiveSkill(140);
  // 590 frames are about 9.83 s and 610 about 10.17 s, which brackets the 10 s wait; 160 and 180
  // frames bracket the 3 s in the same way.
  Steps(590);
  EXPECT_FALSE(Actor().IsInvulnerable());
  Steps(20);
  EXPECT_TRUE(Actor().IsInvulnerable()) << "after 10 s";
  Steps(160);
  EXPECT_TRUE(Actor().IsInvulnerable());
  Steps(20);
  EXPECT_FALSE(Actor().IsInvulnerable()) << "3 s later";
  // The wait counts from the end of the last window. That window closes near frame 780, so the
  // next opens near 1380, and this stops at 1400. Counted from the window's start, it would
  // already be over.
  Steps(610);
  ASSERT_TRUE(Actor().IsInvulnerable());
  Player().ClearPassiveSkill();
  EXPECT_FALSE(Actor().IsInvulnerable());
}

TEST_F(PassiveSkillsTest, TheShieldTakesWholeHitsFromItsArmourUntilItIsSpent) {
  Player().PickUpPassiveSkill(141);
  Property::CarProperty& car = *Player().CarProperty();
  // The pick has already raised the maximum by the row's 100, so subtracting it gives the car's
  // own sprint armour, which must return at the end.
  const float sprintArmour = car.MaxSprintArmor - 100;
  // With ordinary armour at zero, the first hit's 30 comes straight off the health.
  Actor().SetCurArmor(0);
  const float hp = Actor().CurHP();
  Actor().OnHit(30, eStrikeAttackType::eStrikeAttackType_CarSprint, 0, false, nullptr);
  EXPECT_FLOAT_EQ(Actor().CurHP(), hp - 30) << "no shield before the transform ends";
  Transform(false);
  EXPECT_FLOAT_EQ(car.CurSprintArmor, sprintArmour + 100);
  Actor().OnHit(30, eStrikeAttackType::eStrikeAttackType_CarSprint, 0, false, nullptr);
  EXPECT_FLOAT_EQ(Actor().CurHP(), hp - 30) << "absorbed whole";
  EXPECT_FLOAT_EQ(car.CurSprintArmor, sprintArmour + 70);
  // Emptying the armour by hand makes the next frame end the shield long before its 5 s, about 300
  // frames, are up.
  car.CurSprintArmor = 0;
  Steps(1);
  EXPECT_FALSE(Held()[0]->bActive) << "spent before its 5 s";
  Player().ClearPassiveSkill();
  EXPECT_FLOAT_EQ(car.MaxSprintArmor, sprintArmour);
}

TEST_F(PassiveSkillsTest, AFullSkillLeavesThePoolCountAndTheBattleExitClearsAll) {
  Player().PickUpPassiveSkill(102);
  EXPECT_FALSE(Player().CheckPassiveSkillCount(102));
  Player().PickUpPassiveSkill(102);
  EXPECT_TRUE(Player().CheckPassiveSkillCount(102)) << "two held, maxnum 2";
  // A running boost gives the exit something to undo: the gun's interval is down to 0.3 when the
  // scene is left.
  Player().PickUpPassiveSkill(130);
  Transform(true);
  Mode()->LeaveScene();
  EXPECT_TRUE(Held().empty());
  EXPECT_FLOAT_EQ(Weapon(0).FireRate, 0.5f);
}

TEST_F(PassiveSkillsTest, SprintSkillsRewriteTheBoundSprintAndUndoItWhenTheyGo) {
  auto sprint = std::make_shared<PlaySkillBase>(nullptr);
  sprint->MaxCount = 3;
  sprint->DamageRate = 1;
  // The sprint skills write to whatever skillDC holds, so it is bound before the first pick.
  PlayerSkillMgr::I().skillDC = sprint;
  Player().PickUpPassiveSkill(150);
  EXPECT_EQ(sprint->CurCount, 5) << "the row's 2 over the 3";
  Player().PickUpPassiveSkill(150);
  EXPECT_EQ(sprint->CurCount, 5) << "a Buy re-pick gives the row's 2 again, not the 4 held";
  // Two picks hold 2 + 2 = 4, and the activation counts from the sprint's own 3, giving 7 and not
  // 5 + 4.
  Held()[0]->SetSkillActive(true);
  EXPECT_EQ(sprint->CurCount, 7) << "an activation gives all it holds";
  Player().PickUpPassiveSkill(151);
  Player().PickUpPassiveSkill(152);
  EXPECT_FLOAT_EQ(sprint->DamageRate, 1.5f);
  EXPECT_FLOAT_EQ(sprint->RestoreTimeRate, 0.7f);
  Player().ClearPassiveSkill();
  EXPECT_EQ(sprint->CurCount, 3);
  EXPECT_FLOAT_EQ(sprint->DamageRate, 1);
  EXPECT_FLOAT_EQ(sprint->RestoreTimeRate, 1);

  // Picked while the car is out, a transform skill starts as the transform would have started it.
  sprint->state = SkillState::exec;
  // Both the state and Current are set before the pick, since it is the pick that looks at them;
  // no transform event is raised here.
  PlayerSkillMgr::I().Current = sprint;
  Player().PickUpPassiveSkill(153);
  EXPECT_TRUE(Held()[0]->bActive);
  PlayerSkillMgr::I().Current = nullptr;
}

}  // namespace
}  // namespace passive_test
