// The ram box: its settings from the tables, its pulse at low sprint speed, the hit
// stop's counting windows and the time scale it holds, and what it does to objects.
#include <gtest/gtest.h>

#include "game/combat/objects/hit_object_controller.h"
#include "game/combat/ram/hit_controller.h"
#include "tests/game/player/vehicle_fixture.h"

namespace vehicle_test {
namespace {

using engine::Vec3;

// Gives each test a new vehicle and the first of its ram boxes. Both pointers are borrowed, so a
// test that destroys the vehicle must not touch either of them afterwards.
class RamTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    vehicle = MakeVehicle();
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests use the box
    // without checking it again.
    ASSERT_TRUE(vehicle && !vehicle->HitColliders.empty());
    box = vehicle->HitColliders[0].Get();
  }
  float TimeScale() { return app->world().clock().timeScale; }

  VehicleController* vehicle = nullptr;
  HitController* box = nullptr;
};

TEST_F(RamTest, TheShippedBoxReadsItsSprintRowsAndBandsInTableOrder) {
  EXPECT_EQ(box->SprintConfig.size(), 5u);
  ASSERT_EQ(box->ConfigStructs.size(), 2u);
  EXPECT_EQ(box->ConfigStructs[0].MaxSpeed, 20);
  EXPECT_EQ(box->ConfigStructs[1].MinSpeed, 20);
  EXPECT_EQ(box->SprintConfig.at(MonsterWeightType::Small).HitType, HitCollisionType::HitCollisionType_FlySmall);
  EXPECT_EQ(box->SprintConfig.at(MonsterWeightType::Big).HitType, HitCollisionType::HitCollisionType_HitDown);
  EXPECT_EQ(box->hitLayer, Mask("Enemy") | Mask("InteractiveObject"));
  ASSERT_TRUE(box->curCollider);
  // HitBoxSize holds half extents, while the collider takes full ones. ChangeSize follows the same
  // rule: 3 gives a collider of 6.
  EXPECT_EQ(box->curCollider->size(), 2.0f * box->HitBoxSize);
  EXPECT_EQ(box->curCollider->gameObject().layer(), Layer("HitEnemy"));
  box->ChangeSize(Vec3(3));
  EXPECT_EQ(box->curCollider->size(), Vec3(6));
  box->ResetSize();
  EXPECT_EQ(box->curCollider->size(), 2.0f * box->HitBoxSize);
}

TEST_F(RamTest, ASlowSprintHitsInPulsesAndAFastOneHoldsTheBoxOpen) {
  Step();
  EXPECT_FALSE(box->curCollider->enabled()) << "shut while walking";
  vehicle->ChangeCarMode(false, 0);
  vehicle->CarSpeed = 10;
  std::vector<bool> states;
  // 90 frames are 1.5 s. A change about every half second gives some three flips, and the bounds
  // leave one either way for where the pulse begins.
  for (int i = 0; i < 90; ++i) {
    Step();
    states.push_back(box->curCollider->enabled());
  }
  int flips = 0;
  for (size_t i = 1; i < states.size(); ++i) flips += states[i] != states[i - 1];
  EXPECT_GE(flips, 2) << "about every half second";
  EXPECT_LE(flips, 4);
  vehicle->CarSpeed = 40;
  Step(2);
  EXPECT_TRUE(box->curCollider->enabled());
}

TEST_F(RamTest, AStopNeedsItsHitsWithinOneWindow) {
  FreezeFrameSetting s;
  s.Duration = 2;
  s.HitCount = 3;
  s.ColdTime = 1;
  s.AddCount(3);
  // IsAllow spends what it grants: it sets the count back to 0 and starts the cooldown at
  // ColdTime.
  EXPECT_TRUE(s.IsAllow());
  EXPECT_EQ(s.TempCount, 0);
  EXPECT_FLOAT_EQ(s.ColdTimer, 1);
  // IsCold takes the passed time off the timer: 1 - 0.5 leaves 0.5, still cold, and 0.5 - 0.6
  // falls below zero.
  EXPECT_TRUE(s.IsCold(0.5f));
  EXPECT_FALSE(s.IsCold(0.6f)) << "the drop below zero ends the cooldown";

  FreezeFrameSetting split;
  split.Duration = 2;
  split.HitCount = 3;
  split.AddCount(2);
  // 2 s in steps of 0.05 take about 40 rounds; the bound of 200 only keeps a timer that stands
  // still from hanging the test.
  for (int i = 0; i < 200 && split.CountTimer < 2; ++i) split.UpdateDurationCount(0.05f);
  split.UpdateDurationCount(0.05f);  // the window restarts
  split.AddCount(1);
  // The two hits of the old window are gone, so the new one counts 1 of 3.
  EXPECT_FALSE(split.IsAllow());
}

TEST_F(RamTest, AStopHoldsTheTimeScaleForItsRealTimeAndRefusesOthers) {
  box->StartRoutine(box->DoFreezeFrame(0.1f, 0.2f));
  // StartRoutine runs the routine up to its first wait, so the scale is held before any frame has
  // passed.
  EXPECT_TRUE(box->IsExcute);
  EXPECT_FLOAT_EQ(TimeScale(), 0.1f);
  EXPECT_FALSE(Scenes().SetTimeScale(0.5f)) << "slow motion is refused during a stop";
  Step(6);  // 0.1 s of real time
  EXPECT_FLOAT_EQ(TimeScale(), 0.1f);
  // 14 frames make 0.23 s of real time, past the 0.2 s asked for. Counted in slowed time they
  // would be only 0.023 s, and the stop would still hold.
  Step(8);
  EXPECT_FLOAT_EQ(TimeScale(), 1);
  EXPECT_FALSE(box->IsExcute);
  EXPECT_FALSE(Scenes().IsTake);
}

TEST_F(RamTest, AStopEndingInAPauseLeavesTheScaleToThePauseAndLaterStopsStillCome) {
  box->StartRoutine(box->DoFreezeFrame(0.1f, 0.2f));
  Scenes().IsTake = false;  // the pause takes the scale over
  Scenes().PaushGameTime(true);
  // 20 frames outlast the stop. It has to end although the clock stands at 0, and must not write 1
  // over the pause.
  Step(20);
  EXPECT_FALSE(box->IsExcute) << "the box may stop time again later";
  EXPECT_FALSE(Scenes().IsTake);
  EXPECT_EQ(TimeScale(), 0.0f);
  Scenes().PaushGameTime(false);
  box->StartRoutine(box->DoFreezeFrame(0.2f, 0.1f));
  EXPECT_FLOAT_EQ(TimeScale(), 0.2f);
}

TEST_F(RamTest, AVehicleGoneMidStopDoesNotLeaveTimeSlowed) {
  box->StartRoutine(box->DoFreezeFrame(0.1f, 0.5f));
  Step(2);
  app->world().Destroy(&vehicle->gameObject());
  // Only 3 of the stop's 30 frames have passed, so the scale returns because the vehicle went, not
  // because the time ran out.
  Step();
  EXPECT_FLOAT_EQ(TimeScale(), 1);
  EXPECT_FALSE(Scenes().IsTake);
}

TEST_F(RamTest, EnoughCountedHitsStartAStopOncePerCooldown) {
  // The shipped small-enemy setting: four hits within 1.2 s.
  for (int i = 0; i < 4; ++i) box->FreezeFrameCount(MonsterWeightType::Small);
  // Counting alone does not stop time; the box starts the stop in its frame update.
  Step();
  EXPECT_TRUE(box->IsExcute);
  EXPECT_LT(TimeScale(), 1);
  Step(30);
  EXPECT_FALSE(box->IsExcute);
  for (int i = 0; i < 4; ++i) box->FreezeFrameCount(MonsterWeightType::Small);
  Step();
  EXPECT_FALSE(box->IsExcute) << "cooling down";
}

TEST_F(RamTest, AnObjectRammedAfterTheSprintStillTakesItsDamage) {
  engine::GameObject* object = GamePool::I().GetObject("Objects/Crate");
  ASSERT_TRUE(object);
  object->transform().SetPosition(Vec3(0, 0, 1.5f));
  Step();
  auto* crate = object->GetComponent<HitObjectController>();
  vehicle->CarSpeed = 10;  // a slow bump: the 0-20 band, damage rate 0.5
  Step(2);
  // The direct call below relies on the band that the box picked from the speed in the two frames
  // before.
  ASSERT_TRUE(box->curConfig);
  box->ExcuteHit(*object->GetComponent<engine::BoxCollider>(), false);
  EXPECT_LT(crate->CurHP(), crate->MaxHP());
}

}  // namespace
}  // namespace vehicle_test
