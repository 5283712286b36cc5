// The robot's stance: braking near enemies plants the fort, moving again leaves it
// only after the delay, relayed animator states hold the rigs, and the body turns to
// the nearest enemy while walking.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/animation/look_at.h"
#include "game/levels/challenge/challenge_terrain_logic.h"
#include "game/levels/terrain_logic.h"
#include "tests/game/player/vehicle_fixture.h"

namespace vehicle_test {
namespace {

using engine::Vec3;

// Gives each test a Rover with its robot model and fort mode switched on. Most of the tests call
// RototModeCtrl directly, with true for braking and false for moving, and then read the status
// flags, the animator's bools and the rig weight. A test that needs a braked robot to stay on its
// feet switches fort mode off itself.
class RobotRigTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    vehicle = MakeVehicle();
    ASSERT_TRUE(vehicle && vehicle->robotInfo);
    robot = vehicle->robotInfo.Get();
    robot->IsEnableTowerMode = true;
  }
  bool AnimatorBool(const std::string& name) { return robot->animator->GetBool(name); }
  // The first stand rig speaks for the stance: 1 when planted, 0 when walking or while an animator
  // state holds the rigs.
  float StandWeight() { return robot->StandRigs.at(0)->weight; }

  VehicleController* vehicle = nullptr;
  RobotInfo* robot = nullptr;
};

TEST_F(RobotRigTest, BrakingNearEnemiesPlantsTheFortAndMovingLeavesItAfterTheDelay) {
  Enemy(Vec3(3, 0.5f, 3));
  Step(2);  // the scan finds it
  ASSERT_EQ(robot->HasEnemyCount, 1);

  robot->RototModeCtrl(true);
  EXPECT_TRUE(robot->TowerStatus);
  EXPECT_TRUE(AnimatorBool("CheckTowerCondition"));
  EXPECT_TRUE(AnimatorBool("HasEnemy"));
  EXPECT_EQ(StandWeight(), 1.0f);

  robot->RototModeCtrl(false);
  EXPECT_FALSE(robot->TowerStatus);
  // TowerStatus drops at once, but EndTowerStatus stays false until the delay is over, and the
  // vehicle does not walk until then.
  EXPECT_FALSE(robot->EndTowerStatus) << "the robot may not walk yet";
  EXPECT_EQ(StandWeight(), 0.0f);
  Step(10);  // a sixth of a second
  // Braking and leaving again inside the delay does not restart it.
  robot->RototModeCtrl(true);
  EXPECT_TRUE(robot->TowerStatus);
  robot->RototModeCtrl(false);
  EXPECT_FALSE(robot->EndTowerStatus);
  // 20 frames, 0.33 s, have now passed since the first leave but only 0.17 s since the second. A
  // delay that started anew would still be running here.
  Step(10);
  EXPECT_TRUE(robot->EndTowerStatus) << "0.3 s after the first leave";
}

TEST_F(RobotRigTest, WithoutEnemiesOrFortModeTheRobotStaysWalking) {
  robot->RototModeCtrl(true);
  EXPECT_FALSE(robot->TowerStatus) << "no enemy near";
  // A distance of 0 switches the enemy scan off, and braking alone then plants the fort.
  robot->CheckDistance = 0;
  robot->RototModeCtrl(true);
  EXPECT_TRUE(robot->TowerStatus) << "with the scan off the fort needs no enemy";
  robot->RototModeCtrl(false);

  robot->CheckDistance = 14;
  robot->IsEnableTowerMode = false;
  Enemy(Vec3(2, 0.5f, 0));
  // The scan needs these frames to find the enemy; without them HasEnemy would still be down.
  Step(2);
  robot->RototModeCtrl(true);
  EXPECT_FALSE(robot->TowerStatus);
  EXPECT_TRUE(AnimatorBool("HasEnemy")) << "the enemy flag is kept up all the same";
}

TEST_F(RobotRigTest, AFortThatFollowsTheTerrainPlantsInFightingSegmentsAndRooms) {
  // A robot authored to follow the terrain; the segments and rooms only report.
  engine::GameObject* object = app->world().CreateObject("TerrainRobot");
  object->SetActive(false);
  auto* follower = object->AddComponent<RobotInfo>();
  follower->UseTerriainOnTower = true;
  // The object is switched on only after the flag is set, so the component wakes with it already
  // in place.
  object->SetActive(true);
  follower->IsEnableTowerMode = true;
  engine::GameObject* levels = app->world().CreateObject("Levels");
  levels->SetActive(false);  // never started: they only report
  auto* segment = levels->AddComponent<TerrainLogic>();
  auto* room = levels->AddComponent<ChallengeTerrainLogic>();

  struct Case {
    MoveConditionType pass;
    ChallengeTerrainType room;
    bool segmentFights, roomFights;
  };
  // A segment fights under the Pass and KillEnemy conditions but not under the two that wait for
  // time; a room fights as Battle, Battle_Time or Boss but not as Explore. The third case sets the
  // two apart: its segment does not fight, its room does.
  for (const Case c :
       {Case{MoveConditionType::MoveConditionType_Pass, ChallengeTerrainType::Battle, true, true},
        Case{MoveConditionType::MoveConditionType_KillEnemy, ChallengeTerrainType::Battle_Time, true, true},
        Case{MoveConditionType::MoveConditionType_WaitTimeDisappearEnemy, ChallengeTerrainType::Boss, false, true},
        Case{MoveConditionType::MoveConditionType_MultipleKillEnemyOrWaitTime, ChallengeTerrainType::Explore, false,
             false}}) {
    SCOPED_TRACE(static_cast<int>(c.pass));
    segment->PassCondition = c.pass;
    room->TerrainType = c.room;
    ObserverTerrain::I().OnTerrainLogicChanged(segment, true);
    EXPECT_EQ(follower->TerriainBattleMode, c.segmentFights);
    // The segment takes its report back before the room makes one, so each source is judged alone.
    ObserverTerrain::I().OnTerrainLogicChanged(segment, false);
    EXPECT_FALSE(follower->TerriainBattleMode);
    ObserverTerrain::I().OnChallengeTerrainLogicChanged(room, true);
    EXPECT_EQ(follower->TerriainBattleMode, c.roomFights);
    // The test makes no enemy, so only the flag set by the room can plant this robot.
    follower->RototModeCtrl(true);
    EXPECT_EQ(follower->TowerStatus, c.roomFights) << "the room, not the enemy scan, decides";
    follower->RototModeCtrl(false);
    ObserverTerrain::I().OnChallengeTerrainLogicChanged(room, false);
    EXPECT_FALSE(follower->TerriainBattleMode);
  }
}

TEST_F(RobotRigTest, ARelayedStateHoldsTheRigsWhileTheStanceStillChanges) {
  // With the scan off, braking is enough to plant, and the only thing left to hold the rigs is the
  // playing state.
  robot->CheckDistance = 0;
  robot->animator->SetTrigger("ToCar");
  Step(2);  // the fold plays
  ASSERT_TRUE(robot->ModeRepeatPending);
  const float before = StandWeight();
  robot->RototModeCtrl(true);
  EXPECT_TRUE(robot->TowerStatus);
  EXPECT_TRUE(AnimatorBool("CheckTowerCondition"));
  // The same braking gives a weight of 1 when no state is playing; the status and the animator's
  // bool change regardless.
  EXPECT_EQ(StandWeight(), 0.0f) << "rigs are muted while the state plays";
  EXPECT_EQ(before, 0.0f);
  robot->animator->SetTrigger("ToRobot");
  Step(150);  // fold, car, unfold
  EXPECT_FALSE(robot->ModeRepeatPending);
}

TEST_F(RobotRigTest, TheWalkingRobotTurnsToTheNearerEnemy) {
  Enemy(Vec3(-6, 0.5f, 0));
  Enemy(Vec3(4, 0.5f, 0));
  robot->IsEnableTowerMode = false;  // standing, not planted
  vehicle->Brake = true;
  // The turn takes time, hence a full second. The enemies stand 6 units to the left and 4 to the
  // right.
  Step(60);
  EXPECT_TRUE(robot->AutoSteerPending);
  const Vec3 facing = robot->transform().forward();
  // Above 0.9 the robot faces within about 26 degrees of the right; a turn to the farther enemy
  // would make x negative.
  EXPECT_GT(facing.x, 0.9f) << "faces the enemy on the right, the nearer one";
}

TEST_F(RobotRigTest, InCarModeTheBodyStaysWithTheCar) {
  Enemy(Vec3(4, 0.5f, 0));
  robot->transform().SetLocalRotation(engine::math::Euler(0, 40, 0));
  vehicle->ChangeCarMode(false, 0);
  Step();
  // An exact match after one frame: the 40 degrees are dropped at once rather than blended away,
  // and the enemy nearby does not turn the body.
  EXPECT_EQ(robot->transform().localRotation(), engine::math::Identity());
}

TEST_F(RobotRigTest, AHiddenModelShowsItsWeaponPointsAtOnceAndGoesOn) {
  CarInfo* car = vehicle->carInfo.Get();
  ASSERT_TRUE(car && !car->WeaponPoints.empty());
  car->gameObject().SetActive(false);  // the car model sleeps in robot mode
  int calls = 0;
  car->ActiveWeaponPoints(true, [&calls] { ++calls; });
  // The callback has to run inside the call itself, since no frame passes before this check.
  EXPECT_EQ(calls, 1) << "nothing waits on a hidden model";
  EXPECT_TRUE(car->WeaponPoints.front()->gameObject().activeSelf());
  // Shown, it waits its delay as before.
  car->gameObject().SetActive(true);
  car->ActiveWeaponPoints(false, [&calls] { ++calls; });
  // Still 1, as the shown model waits first; the 60 frames below are enough for its delay.
  EXPECT_EQ(calls, 1);
  Step(60);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(car->WeaponPoints.front()->gameObject().activeSelf());
}

}  // namespace
}  // namespace vehicle_test
