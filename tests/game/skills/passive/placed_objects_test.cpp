// The passive skills that put objects into the level or onto the car: the fire
// trail's traps, the stand-still laser turret, the jump attack's settings, the
// wider ram and the shadow car that the skill keeps for itself.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "game/combat/ram/hit_controller.h"
#include "game/core/common_function.h"
#include "game/core/game_pool.h"
#include "game/player/vehicle/robot_info.h"
#include "game/player/vehicle/vehicle_controller.h"
#include "game/skills/passive/attached_object_skills.h"
#include "game/skills/passive/trap_laser_skills.h"
#include "tests/game/skills/passive/passive_fixture.h"

namespace passive_test {
namespace {

using enum ePassiveSkillType;

// Lets the placing skills work on real moulds written to the test folder, then counts the objects
// by tag, looks at the turret, shadow and ram box, or asks the effect pool what has been handed
// back. A skill that keeps its object parks it at RemovePos between uses and returns it to the
// pool when the skill itself is removed. Steps moves the timers at about 60 frames a second, while
// speed and fort mode are faked through the helpers so that the car need not drive.
class PlacedObjectsTest : public PassiveTest {
 protected:
  // For the fire trail, data 0 drops by distance and a positive value is the seconds between
  // drops. The laser's TypeOfDate lists the deploy and retract names, the retract length, the
  // cooldown and the time it stays out. The jump attack lists its trigger, animation length, wait
  // and curve.
  std::string SkillRows() const override {
    return R"(
      {"ID": 150, "type": 16, "data": 0, "stringData": "TestTraps/Fire", "condition": 1, "TriggerType": [2]},
      {"ID": 151, "type": 16, "data": 0.5, "stringData": "TestTraps/Ember", "condition": 1, "TriggerType": [2]},
      {"ID": 160, "type": 28, "TypeOfDate": "Deploy,Retract,0.5,3,0", "conditionData": 1, "stringData": "TestTraps/Turret"},
      {"ID": 161, "type": 28, "TypeOfDate": "Deploy,Retract,0.5,3,2", "conditionData": 1, "stringData": "TestTraps/Turret"},
      {"ID": 162, "type": 28, "TypeOfDate": "Deploy,Retract,0.5,3,2", "conditionData": 1, "stringData": "TestTraps/Bare"},
      {"ID": 170, "type": 26, "TypeOfDate": "JumpAttack,0.8,0.3,3", "conditionData": 0.5,
       "stringData": "TestTraps/Landing", "condition": 1, "TriggerType": [2]},
      {"ID": 171, "type": 26, "TypeOfDate": "JumpAttack", "stringData": "TestTraps/Landing"},
      {"ID": 180, "type": 24, "TypeOfDate": "2,1,3", "stringData": "TestTraps/Glow", "condition": 1, "TriggerType": [2]},
      {"ID": 190, "type": 27, "TypeOfDate": "Active", "stringData": "TestTraps/Shadow", "condition": 1, "TriggerType": [2]}
    )";
  }
  void SetUp() override {
    // The moulds are on disk before the base setup starts the game. Each object is tagged with its
    // own name, which Placed counts by; Bare has no Animator, Turret does.
    for (const char* name : {"Fire", "Ember", "Landing", "Glow", "Shadow", "Bare"})
      data_test::WriteFile(folder.path() / "assets" / "Moulds" / "TestTraps" / (std::string(name) + ".mould"),
                           std::string("object ") + name + "\n  tag " + name + "\n");
    data_test::WriteFile(folder.path() / "assets" / "Moulds" / "TestTraps" / "Turret.mould",
                         "object Turret\n  tag Turret\n  component Animator\n    controller animation/aura.animator\n");
    PassiveTest::SetUp();
    GameEffectPool::I().EnableRecyle();
  }
  size_t Placed(std::string_view tag) { return app->world().FindAllWithTag(tag).size(); }
  VehicleController& Vehicle() { return *Actor().vp; }
  void Drive(engine::Vec3 by) { Vehicle().transform().SetPosition(Vehicle().transform().position() + by); }
  // Exact comparison works because putting an object away sets this very position.
  static bool Parked(const engine::GameObject* object) {
    return object->transform().position() == Common::CommonFunction::RemovePos;
  }
  // The laser's speed threshold: above the car's speed it stands still, below it moves.
  void Still(PassiveSkillBase& laser, bool still) { laser.property->PassiveSkillConditionData = still ? 1 : -1; }
  // The laser needs fort mode as well as a standing car, so the tower is created and its status
  // set directly.
  void Fort(bool stand) {
    RobotInfo* robot = Vehicle().robotInfo.Get();
    robot->ManagedAndSetTower(true);
    robot->TowerStatus = stand;
  }
};

TEST_F(PlacedObjectsTest, TheFireTrailDropsByDistanceAndByTimeAndOnceMoreAtEachSwitch) {
  Player().PickUpPassiveSkill(150);
  Player().PickUpPassiveSkill(151);
  EXPECT_EQ(Player().CarProperty()->CarStateTrapModels,
            (std::vector<std::string>{"TestTraps/Fire", "TestTraps/Ember"}));
  Transform(true);
  EXPECT_EQ(Placed("Fire"), 1u) << "switching on drops one of each";
  EXPECT_EQ(Placed("Ember"), 1u);
  Steps(10);
  EXPECT_EQ(Placed("Fire"), 1u) << "standing still drops no distance trap";
  // 10 + 22 frames are about 0.53 s, just past the first 0.5 s interval.
  Steps(22);
  EXPECT_EQ(Placed("Ember"), 2u) << "one every 0.5 s of frame time";
  Drive(engine::Vec3(0, 0, 3));
  Steps(1);
  EXPECT_EQ(Placed("Fire"), 2u);
  Transform(false);
  EXPECT_EQ(Placed("Fire"), 3u) << "switching off drops one more";
  Steps(60);
  // The third Ember is the drop at the switch-off. Had the timer gone on, these 60 frames would
  // have brought more.
  EXPECT_EQ(Placed("Ember"), 3u) << "and then nothing";
  Player().ClearPassiveSkill();
  EXPECT_TRUE(Player().CarProperty()->CarStateTrapModels.empty());
}

TEST_F(PlacedObjectsTest, ALaserWithoutDurationIsPutAwayOnTheNextStep) {
  Player().PickUpPassiveSkill(160);
  auto& laser = static_cast<SkillStopWalkLaserGun&>(*Held()[0]);
  const engine::GameObject* turret = laser.mould.Object();
  ASSERT_TRUE(turret);
  EXPECT_TRUE(Parked(turret)) << "kept from the start, waiting";
  EXPECT_FALSE(laser.mould.Shown());
  // The car already stands still here, so fort mode is the one condition missing.
  Steps(3);
  EXPECT_FALSE(laser.bActive) << "not in fort mode";
  Fort(true);
  Steps(1);
  EXPECT_TRUE(laser.bActive);
  EXPECT_TRUE(laser.mould.Shown());
  Steps(1);
  EXPECT_FALSE(laser.bActive);
  EXPECT_FALSE(laser.mould.Shown());
  // 300 frames are about 5 s, well over the 3 s cooldown, so it is not the cooldown that keeps the
  // laser down.
  Steps(300);
  EXPECT_FALSE(laser.bActive) << "spent until the car moves";
  EXPECT_EQ(GameEffectPool::I().ParkedCount("TestTraps/Turret"), 0u) << "never handed back to the pool's lists";
}

TEST_F(PlacedObjectsTest, MovingOffRetractsTheTurretAndTheCooldownRunsFromTheDeployment) {
  Player().PickUpPassiveSkill(161);
  auto& laser = static_cast<SkillStopWalkLaserGun&>(*Held()[0]);
  const engine::GameObject* turret = laser.mould.Object();
  Fort(true);
  Steps(1);
  ASSERT_TRUE(laser.bActive);
  // Half a second is inside the 2 s the turret may stay out, so its withdrawal below comes from
  // the movement alone.
  Steps(30);
  Still(laser, false);
  Steps(1);
  EXPECT_FALSE(laser.bActive);
  EXPECT_TRUE(laser.mould.Shown()) << "the retract animation plays";
  Steps(31);
  EXPECT_FALSE(laser.mould.Shown()) << "0.5 s later";
  EXPECT_TRUE(Parked(turret));
  Still(laser, true);
  // This ends about 2 s after the deployment, and the next 120 frames about 4 s after it. The
  // second deployment starts near 3 s and lasts 2 s, so it is still out when checked.
  Steps(60);
  EXPECT_FALSE(laser.bActive) << "3 s from the deployment have not passed";
  Steps(120);
  EXPECT_TRUE(laser.bActive);
  EXPECT_TRUE(laser.mould.Shown());
  // The removal comes while the turret is out; a count of 1 shows it handed back then and not a
  // second time.
  Player().ClearPassiveSkill();
  EXPECT_EQ(GameEffectPool::I().ParkedCount("TestTraps/Turret"), 1u) << "returned once, at the removal";
}

TEST_F(PlacedObjectsTest, ATurretThatCannotAnimateIsPutAwayAtOnce) {
  Player().PickUpPassiveSkill(162);
  auto& laser = static_cast<SkillStopWalkLaserGun&>(*Held()[0]);
  Fort(true);
  Steps(1);
  ASSERT_TRUE(laser.bActive);
  Still(laser, false);
  // A single frame is enough here, where the turret with an Animator stayed shown for the 0.5 s of
  // its retraction.
  Steps(1);
  EXPECT_FALSE(laser.mould.Shown());
}

TEST_F(PlacedObjectsTest, TheJumpAttackReadsItsSettingsAndLandsAfterTheTransform) {
  Player().PickUpPassiveSkill(170);
  // The settings reach the controller at the pick, before any transform.
  EXPECT_TRUE(Actor().ActiveTransJumpATK);
  EXPECT_EQ(Actor().TransJumpTrigger, "JumpAttack");
  EXPECT_FLOAT_EQ(Actor().TransJumpAniLen, 0.8f);
  EXPECT_FLOAT_EQ(Actor().TransJumpWait, 0.3f);
  EXPECT_EQ(Actor().TransJumpCurveData, 3) << "a curve of the shipped set";
  Transform(true);
  Transform(false);
  // 20 frames are about 0.33 s and 40 about 0.67 s, on either side of the row's 0.5 s.
  Steps(20);
  EXPECT_EQ(Placed("Landing"), 0u);
  Steps(20);
  EXPECT_EQ(Placed("Landing"), 1u) << "0.5 s after the end";
  Player().ClearPassiveSkill();
  EXPECT_FALSE(Actor().ActiveTransJumpATK);

  // Row 171 gives just the trigger name, so the missing fields must read as 0 and not keep the
  // 0.8, 0.3 and 3 of row 170.
  Player().PickUpPassiveSkill(171);
  EXPECT_FLOAT_EQ(Actor().TransJumpAniLen, 0);
  EXPECT_FLOAT_EQ(Actor().TransJumpWait, 0) << "no wait";
  EXPECT_EQ(Actor().TransJumpCurveData, 0) << "no curve";
}

TEST_F(PlacedObjectsTest, TheWideRamDoublesItsHalfExtentsIntoEveryRamBox) {
  Player().PickUpPassiveSkill(180);
  ASSERT_FALSE(Vehicle().HitColliders.empty());
  const engine::BoxCollider* box = Vehicle().HitColliders[0]->curCollider.Get();
  ASSERT_TRUE(box);
  const engine::Vec3 normal = box->size();
  Transform(true);
  // The row's 2,1,3 are half extents, while a box's size is its full length: 2 x 2, 2 x 1 and 2 x
  // 3.
  EXPECT_EQ(box->size(), engine::Vec3(4, 2, 6));
  Transform(false);
  EXPECT_EQ(box->size(), normal);
}

TEST_F(PlacedObjectsTest, TheShadowCarIsOneObjectTheSkillKeepsForItsWholeLife) {
  Player().PickUpPassiveSkill(190);
  auto& shadow = static_cast<SkillDashShadowCar&>(*Held()[0]);
  const engine::GameObject* kept = shadow.mould.Object();
  for (int i = 0; i < 3; ++i) {
    Transform(true);
    EXPECT_EQ(shadow.mould.Object(), kept);
    Transform(false);
    EXPECT_EQ(GameEffectPool::I().ParkedCount("TestTraps/Shadow"), 0u) << "nobody else can be handed it";
  }
  // While the skill holds its car, the pool has none parked and must supply a different object.
  // That one is never returned here, so the single parked object at the end is the skill's own.
  engine::GameObject* other =
      GameEffectPool::I().GetEffectObject("TestTraps/Shadow", GameEffectType::GameEffectType_Normal);
  EXPECT_NE(other, kept);
  Player().ClearPassiveSkill();
  EXPECT_EQ(GameEffectPool::I().ParkedCount("TestTraps/Shadow"), 1u);
}

}  // namespace
}  // namespace passive_test
