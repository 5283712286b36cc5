// The vehicle on the ground: the robot answers the stick in the frame it is held, the
// car drives on and shoves, and the car mode's timer and the steering limit.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/scene/static_object.h"
#include "tests/game/player/vehicle_fixture.h"

namespace vehicle_test {
namespace {

using engine::Vec3;

// Checks the walk against numbers worked out by hand. The fixture's RobotSpeed of 36 is 10 units a
// second, so one frame covers 10 / 60, about 0.17 units, along the stick. The step is taken in the
// same frame as the turn, so nothing of it may go into z, the old heading.
TEST_F(VehicleTest, TheRobotWalksAlongTheStickInTheFrameItIsHeldAndStopsOnTheBrake) {
  VehicleController* vehicle = MakeVehicle();
  ASSERT_TRUE(vehicle && vehicle->robotInfo && vehicle->carInfo);
  ASSERT_TRUE(Scenes().CurrentScene() && Scenes().CurrentScene()->IsBattleScene());
  EXPECT_FALSE(vehicle->CarRender->activeSelf()) << "a battle starts as a robot";
  const Vec3 start = vehicle->transform().position();

  vehicle->Brake = false;
  vehicle->AccelValue = 1;
  vehicle->ExcuteSteer(Vec3(1, 0, 0));
  Step();
  const Vec3 moved = vehicle->transform().position() - start;
  // RobotSteer x dt is 2: the heading turns in one frame and the step is 10 units/s long.
  EXPECT_NEAR(moved.x, 10 * kFrame, 0.01f);
  EXPECT_NEAR(moved.z, 0, 0.01f);
  EXPECT_NEAR(vehicle->CarParent->forward().x, 1, 1e-4f);
  EXPECT_TRUE(vehicle->robotInfo->OperateStatus());
  EXPECT_NEAR(vehicle->CurSpeed(), 36, 1.0f);

  vehicle->Brake = true;
  const Vec3 braked = vehicle->transform().position();
  Step(5);
  // The position was read just before the five frames, so any coasting after the brake would show
  // here.
  EXPECT_NEAR(engine::math::Distance(vehicle->transform().position(), braked), 0, 1e-4f);
  EXPECT_FALSE(vehicle->robotInfo->OperateStatus());
}

TEST_F(VehicleTest, ARobotStillLeavingItsFortDoesNotWalkButReportsTheStick) {
  VehicleController* vehicle = MakeVehicle();
  ASSERT_TRUE(vehicle);
  vehicle->Brake = false;
  // Stands for a robot inside its leaving delay: the walk is held back, but OperateStatus must
  // still tell that the stick is in use.
  vehicle->robotInfo->EndTowerStatus = false;
  const Vec3 start = vehicle->transform().position();
  vehicle->ExcuteSteer(Vec3(0, 0, 1));
  Step(3);
  EXPECT_NEAR(engine::math::Distance(vehicle->transform().position(), start), 0, 1e-4f);
  EXPECT_TRUE(vehicle->robotInfo->OperateStatus());
}

TEST_F(VehicleTest, AStickStraightBackTurnsInPlaceWithoutStepping) {
  VehicleController* vehicle = MakeVehicle();
  ASSERT_TRUE(vehicle);
  vehicle->Brake = false;
  // The fixture's 120 gives t = 2, a full turn in one frame, which would never meet this case. At
  // 0.5 the blend of forward and straight back is 0.5 - 0.5 = 0, a vector without direction, so
  // the heading must stay as it was and the step must be zero.
  vehicle->RobotSteer = 30;  // t = 0.5 a frame
  vehicle->ExcuteSteer(Vec3(0, 0, -1));
  const Vec3 start = vehicle->transform().position();
  const Vec3 heading = vehicle->CarParent->forward();
  Step();
  EXPECT_NEAR(engine::math::Distance(vehicle->transform().position(), start), 0, 1e-3f);
  EXPECT_NEAR(engine::math::Distance(vehicle->CarParent->forward(), heading), 0, 1e-4f);
}

TEST_F(VehicleTest, TheSteeringLimitClampsOnlyPastItsEdgesAndOnlyWhenOn) {
  VehicleController* vehicle = MakeVehicle();
  ASSERT_TRUE(vehicle);
  ASSERT_EQ(vehicle->LimitAngle, 75);
  struct Case {
    const char* name;
    bool on;
    float limit;
    float degrees;  // the asked direction, from world forward about up
    float expect;
  };
  const Case cases[] = {
      {"off", false, 75, 120, 120},           {"on, inside", true, 75, 40, 40},
      {"on, at the edge", true, 75, 75, 75},  {"on, past right", true, 75, 120, 75},
      {"on, past left", true, 75, -150, -75}, {"limit 0 is none", true, 0, 150, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // ExcuteSteer applies the limit at once, so SteerDir can be read without a frame in between.
    vehicle->EnableAngleLimit = c.on;
    vehicle->LimitAngle = c.limit;
    const Vec3 dir = engine::math::AngleAxis(c.degrees, engine::math::Up()) * engine::math::Forward();
    vehicle->ExcuteSteer(dir);
    // The angle is signed, positive to the right, so a clamp keeps its side: 120 becomes 75 and
    // -150 becomes -75.
    const float got = engine::math::SignedAngle(engine::math::Forward(), vehicle->SteerDir, engine::math::Up());
    EXPECT_NEAR(got, c.expect, 0.05f);
  }
}

TEST_F(VehicleTest, CarModeEndsByItsTimerAtTheEndOfTheFrameOrNever) {
  VehicleController* vehicle = MakeVehicle();
  ASSERT_TRUE(vehicle);
  std::vector<bool> told;
  vehicle->SprintStatusChanged = [&told](bool on) { told.push_back(on); };

  // The first argument switches the timer on and the second is its length. With 0 the mode still
  // lasts through the current frame, so the listener hears both the start and the end.
  vehicle->ChangeCarMode(true, 0);
  EXPECT_TRUE(vehicle->IsSprint());
  Step();
  EXPECT_FALSE(vehicle->IsSprint());
  EXPECT_EQ(told, (std::vector<bool>{true, false}));

  vehicle->ChangeCarMode(false, 0.5f);
  // 2 s are well past the 0.5 given, which counts for nothing while the timer is off.
  Step(120);
  EXPECT_TRUE(vehicle->IsSprint()) << "without the timer car mode lasts until ended";
  vehicle->EndCarMode();

  // Drops the reports of the untimed run, so that only those of the timer call below are counted.
  told.clear();
  vehicle->UpdateCarModeTimer(0.5f);
  EXPECT_TRUE(vehicle->IsSprint());
  // This call puts the vehicle into car mode without a report to the listener; only the end,
  // within the 40 frames below, is told.
  EXPECT_TRUE(told.empty());
  Step(40);
  EXPECT_FALSE(vehicle->IsSprint());
  EXPECT_EQ(told, (std::vector<bool>{false}));
}

TEST_F(VehicleTest, AMovementLockFreezesTheVehicleAndItsTimer) {
  VehicleController* vehicle = MakeVehicle();
  ASSERT_TRUE(vehicle);
  vehicle->ChangeCarMode(true, 0.2f);
  vehicle->CarSpeed = 72;
  // The disabled character is the lock. The speed and the operate status are set so that the
  // vehicle would move if the lock were ignored.
  vehicle->character->SetEnabled(false);
  vehicle->robotInfo->SetOperateStatus(true);
  const Vec3 start = vehicle->transform().position();
  // 30 frames are 0.5 s, more than twice the 0.2 s on the timer, so a running timer would have
  // ended car mode by now.
  Step(30);
  EXPECT_EQ(vehicle->transform().position(), start);
  EXPECT_TRUE(vehicle->IsSprint()) << "the car-mode timer stands still";
  EXPECT_FLOAT_EQ(vehicle->changeModeData.LeftTime, 0.2f);
  vehicle->character->SetEnabled(true);
  // The whole 0.2 s is still left after the unlock, and 20 frames, 0.33 s, use it up.
  Step(20);
  EXPECT_FALSE(vehicle->IsSprint());
}

TEST_F(VehicleTest, TheSprintingCarDrivesOnAndFlingsWhatIsInItsBox) {
  VehicleController* vehicle = MakeVehicle();
  ASSERT_TRUE(vehicle);
  engine::Rigidbody* crate = Body(Vec3(0.5f, 1, 2.2f));
  engine::Rigidbody* wallBehind = Body(Vec3(0, 1, -4));
  vehicle->CarSpeed = 72;  // 20 units a second
  vehicle->CarSteer = 4;
  vehicle->ChangeCarMode(false, 0);
  vehicle->Brake = true;  // the car drives on with the stick released
  Step();
  // 20 units a second make 0.33 units in the frame; the bound of 0.2 leaves room for what the
  // contact takes.
  EXPECT_GT(vehicle->transform().position().z, 0.2f);
  const Vec3 v = crate->velocity();
  EXPECT_GT(engine::math::Length(v), 10.0f) << "pushed at the sprint power";
  EXPECT_GT(v.z, 0.0f);
  // The second body stands 4 units behind, outside the box, and must not be moved at all.
  EXPECT_EQ(engine::math::Length(wallBehind->velocity()), 0.0f);
  EXPECT_TRUE(vehicle->ignoredColliders.empty()) << "contacts come back after the step";
}

TEST_F(VehicleTest, TheSprintingCarSlipsThroughACrowdButNotThroughScenery) {
  VehicleController* vehicle = MakeVehicle();
  ASSERT_TRUE(vehicle);
  vehicle->CarSpeed = 72;  // a third of a unit a frame
  vehicle->CarSteer = 4;
  vehicle->ChangeCarMode(false, 0);
  // Each obstacle a tenth of a unit ahead of the bumper (the car's radius is 0.7).
  const auto ahead = [&] { return Vec3(0, 1, vehicle->transform().position().z + 0.7f + 0.5f + 0.1f); };

  engine::GameObject* wall = Enemy(ahead());
  // This component is the only difference between the two obstacles: both have the same layer and
  // the same sphere of radius 0.5.
  wall->AddComponent<engine::StaticObject>();
  float before = vehicle->transform().position().z;
  Step();
  // The gap is 0.1, so a car that is stopped moves about that far, while a free one covers 0.33 in
  // the frame. The bounds of 0.15 and 0.3 tell the two apart.
  EXPECT_LT(vehicle->transform().position().z - before, 0.15f) << "scenery stops the car";
  // Moved far off, or it would also block the car in the second half.
  wall->transform().SetPosition(Vec3(50, 1, 50));

  // The place is worked out anew from where the car stands now, so the gap is again 0.1.
  engine::GameObject* enemy = Enemy(ahead());  // no body, like every walker
  before = vehicle->transform().position().z;
  Step();
  EXPECT_GT(vehicle->transform().position().z - before, 0.3f) << "the crowd does not";
  // Contacts ignored for the pass last only for the step; one left in the list would stay ignored
  // afterwards.
  EXPECT_TRUE(vehicle->ignoredColliders.empty());
  (void)enemy;
}

TEST_F(VehicleTest, AKeptHitSpeedNeedsTheSprintSkillsLeave) {
  VehicleController* vehicle = MakeVehicle();
  ASSERT_TRUE(vehicle);
  vehicle->HitExecute(0.5f, 1, false);
  EXPECT_FALSE(vehicle->IsKeepHitSpeed) << "off by default";
  vehicle->SetDisableHitSpeed(false);
  vehicle->HitExecute(0.5f, 1, false);
  EXPECT_TRUE(vehicle->IsKeepHitSpeed);
  // The second argument of HitExecute is how long the speed is kept, and the timer starts at that
  // value.
  EXPECT_FLOAT_EQ(vehicle->HitDurationTimer, 1);
  vehicle->ChangeCarMode(false, 0);
  // The first argument is 0 and only the last one asks for the stop, so the end of car mode must
  // not depend on the damping.
  vehicle->HitExecute(0, 1, true);
  EXPECT_FALSE(vehicle->IsSprint()) << "a stopping hit ends car mode even with no damping";
  vehicle->Brake = true;
  Step();
  EXPECT_FALSE(vehicle->IsKeepHitSpeed) << "a braked vehicle keeps no speed";
}

TEST_F(VehicleTest, AnEmptyModelNameKeepsTheModel) {
  VehicleController* vehicle = MakeVehicle();
  ASSERT_TRUE(vehicle);
  engine::GameObject* robot = vehicle->RobotRenderer.Get();
  vehicle->SetRobotModel("");
  EXPECT_EQ(vehicle->RobotRenderer.Get(), robot);
  vehicle->SetRobotModel("Vehicles/RoverRobot");
  Step();
  // The name is the one the fixture already used, and yet a new object is made. The old pointer
  // serves only for the comparison and is not followed.
  EXPECT_NE(vehicle->RobotRenderer.Get(), robot);
  // The swap must also bind robotInfo to the new model and hang that model under RobotParent, as
  // the walk and the fort work through them.
  EXPECT_TRUE(vehicle->robotInfo);
  EXPECT_EQ(vehicle->RobotRenderer->transform().parent(), vehicle->RobotParent.Get());
}

}  // namespace
}  // namespace vehicle_test
