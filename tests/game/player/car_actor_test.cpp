// The player's combat actor on the shipped Rover: how hits reach it (filter windows,
// sprint armour, armour), death and rebirth, the control locks, driving under the
// stick, coins and the passive-skill aura.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "game/combat/buffs/buff_controller.h"
#include "game/core/scene_seams.h"
#include "game/core/sub_level_property.h"
#include "game/levels/pick_up_type.h"
#include "game/player/input/input_controller.h"
#include "game/player/input/joystick.h"
#include "game/player/loadout/car_property.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/vehicle/passive_skill_effect.h"
#include "tests/game/player/vehicle_fixture.h"

namespace vehicle_test {
namespace {

using enum eStrikeAttackType;
using engine::Vec3;

class CarActorTest : public VehicleTest {
 protected:
  // The actor builds its own vehicle from car row 1. The step lets a frame pass before the tests
  // look at it, and the asserts stop a test early if the vehicle or the car record is missing.
  void SetUp() override {
    VehicleTest::SetUp();
    actor = app->world().CreateObject("MainPlayer")->AddComponent<NewCarController>();
    actor->InitCarController(1, 0);
    Step();
    ASSERT_TRUE(actor->vp && actor->_CarProperty());
    vehicle = actor->vp.Get();
  }
  // Having a sub-level record on the current scene is what counts as being in a level. Death takes
  // a different path with and without it, so a test must call this before the fatal hit.
  void InALevel() { Scenes().CurrentScene()->subLevelProperty = std::make_shared<Property::SubLevelProperty>(); }

  NewCarController* actor = nullptr;
  VehicleController* vehicle = nullptr;
};

TEST_F(CarActorTest, TheCarRowBuildsTheActorAndItsVehicle) {
  EXPECT_EQ(actor->CarID, 1u);
  EXPECT_FLOAT_EQ(actor->MaxHP(), 550) << "the row's 500 and its level's 50";
  EXPECT_FLOAT_EQ(actor->CurHP(), 550);
  EXPECT_EQ(actor->CurCamp, Camp::Player);
  EXPECT_EQ(CombatSeamsOf().MainPlayerUnit.Get(), actor);
  EXPECT_FLOAT_EQ(vehicle->RobotSpeed, 36);
  EXPECT_TRUE(vehicle->robotInfo && vehicle->carInfo) << "the skin's two models";
  EXPECT_EQ(actor->GetATkPoint("BuffNodeGround"), vehicle->transform().Find("BuffNodeGround"));
  EXPECT_EQ(actor->DamageFilterDefaultTimes.size(), 4u);
}

// Tracks one health value through the filter: 550, 540, a refused hit, 530 from another type, then
// two sprint hits in a row down to 510, and 500 at the end. Each window belongs to one attack
// type.
TEST_F(CarActorTest, AHitOfAFilteredTypeStartsItsWindowEvenWhenRejected) {
  // With no armour left, all damage reaches the health and the numbers can be read directly.
  actor->SetCurArmor(0);
  actor->OnHit(10, eStrikeAttackType_CarWeapon, 0, true, nullptr);
  EXPECT_FLOAT_EQ(actor->CurHP(), 540);
  actor->OnHit(10, eStrikeAttackType_CarWeapon, 0, false, nullptr);
  EXPECT_FLOAT_EQ(actor->CurHP(), 540) << "inside the 0.1 s window";
  actor->OnHit(10, eStrikeAttackType_Npc, 0, false, nullptr);
  EXPECT_FLOAT_EQ(actor->CurHP(), 530) << "another type is not affected";
  actor->OnHit(10, eStrikeAttackType_CarSprint, 0, false, nullptr);
  actor->OnHit(10, eStrikeAttackType_CarSprint, 0, false, nullptr);
  EXPECT_FLOAT_EQ(actor->CurHP(), 510) << "never filtered";
  // Eight steps of a sixtieth are about 0.13 s, enough for the 0.1 s window to run out.
  Step(8);                                                       // the windows run on physics steps
  // A hit of 0 does no damage but still starts the window of its type, so the real ground hit
  // right after it is lost. The car weapon hit below shows that the actor itself still takes
  // damage.
  actor->OnHit(0, eStrikeAttackType_Ground, 0, false, nullptr);  // refused by the pipeline
  actor->OnHit(10, eStrikeAttackType_Ground, 0, false, nullptr);
  EXPECT_FLOAT_EQ(actor->CurHP(), 510) << "the rejected hit opened the ground window";
  actor->OnHit(10, eStrikeAttackType_CarWeapon, 0, false, nullptr);
  EXPECT_FLOAT_EQ(actor->CurHP(), 500);
}

TEST_F(CarActorTest, SprintArmourSwallowsWholeHitsAndArmourPassesOnlyTheRest) {
  actor->SetCurSprintArmor(10);
  // Sprint armour of 10 takes a hit of 500 completely: it is used up, but nothing passes through
  // to the health.
  actor->OnHit(500, eStrikeAttackType_Npc, 0, false, nullptr);
  EXPECT_FLOAT_EQ(actor->CurHP(), 550);
  EXPECT_FLOAT_EQ(actor->CurSprintArmor(), 0);

  struct Case {
    float armour, damage, hpAfter, armourAfter;
  };
  // Plain armour lets the excess through: 100 against 150 leaves -50, and those 50 come off the
  // health, 500 to 450. An exact match leaves 0 and costs no health.
  const Case cases[] = {{100, 150, 450, -50}, {100, 100, 500, 0}, {100, 40, 500, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    actor->SetCurHP(500);
    actor->SetCurArmor(c.armour);
    // Every case uses the same attack type with no step in between, so without clearing the
    // windows the second and third hits would be filtered out.
    actor->DamageFilterTimes.clear();
    actor->OnHit(c.damage, eStrikeAttackType_Npc, 0, false, nullptr);
    EXPECT_FLOAT_EQ(actor->CurHP(), c.hpAfter);
    EXPECT_FLOAT_EQ(actor->_CarProperty()->CurArmor, c.armourAfter) << "the record keeps the remainder";
  }
}

TEST_F(CarActorTest, DeathInALevelPausesTheActorAndRebirthBringsItBackShielded) {
  InALevel();
  // 600 is more than the full 550, so a single hit kills.
  actor->OnHit(600, eStrikeAttackType_Npc, 0, false, nullptr);
  EXPECT_FALSE(actor->IsAlive);
  EXPECT_TRUE(actor->IsPaush);
  EXPECT_TRUE(actor->IsInvulnerable());
  EXPECT_TRUE(vehicle->Brake);
  const Vec3 at = vehicle->transform().position();
  // Steering given to a dead actor's vehicle must not move it, even over several steps.
  vehicle->ExcuteSteer(Vec3(1, 0, 0));
  Step(5);
  EXPECT_EQ(vehicle->transform().position(), at);

  // The test sets the health before the rebirth, and the actor keeps that half instead of being
  // refilled.
  actor->SetCurHP(actor->MaxHP() * 0.5f);
  actor->Rebrith(true);
  // The invulnerability ends at once but IsAlive returns only after the delay. In between, a hit
  // is refused because the actor is not alive, not because it is protected.
  EXPECT_FALSE(actor->IsInvulnerable());
  actor->OnHit(10, eStrikeAttackType_Npc, 0, false, nullptr);
  EXPECT_FLOAT_EQ(actor->CurHP(), actor->MaxHP() * 0.5f) << "not alive until the delay has run";
  // 95 steps are about 1.58 s, just past the delay.
  Step(95);  // the configured 1.5 s
  EXPECT_TRUE(actor->IsAlive);
  EXPECT_FALSE(actor->IsPaush);
  ASSERT_TRUE(actor->buffCtr);
  EXPECT_TRUE(actor->buffCtr->CheckBuffExist(BuffType::Invincible)) << "the revive's shield";
}

// The same fatal hit without a sub-level record: only IsAlive changes, so neither the pause nor
// the protection of the test above may be expected here.
TEST_F(CarActorTest, DeathOutsideALevelOnlyLeavesTheActorDead) {
  actor->OnHit(600, eStrikeAttackType_Npc, 0, false, nullptr);
  EXPECT_FALSE(actor->IsAlive);
  EXPECT_FALSE(actor->IsPaush);
  EXPECT_FALSE(actor->IsInvulnerable());
}

TEST_F(CarActorTest, TheStickDrivesTheRobotInTheSameFrameAndTheLocksHoldIt) {
  const Vec3 start = vehicle->transform().position();
  // Driving takes two calls: CarDriver releases the brake and CarSteerToDir gives the direction.
  // The movement must already show after a single step.
  actor->CarDriver(false);
  actor->CarSteerToDir(Vec3(0, 0, 1));
  Step();
  EXPECT_GT(vehicle->transform().position().z - start.z, 0.1f);
  EXPECT_FLOAT_EQ(vehicle->RobotAnimator()->GetFloat("Speed"), 1);

  actor->CarStop(false);
  EXPECT_TRUE(vehicle->Brake);
  EXPECT_EQ(vehicle->AccelValue, 0);
  // A second stop in a row must leave the brake on.
  actor->CarStop(false);  // only the stance control
  EXPECT_TRUE(vehicle->Brake);

  // The lock also switches the character component off, and unlocking switches it on again.
  // Unlocking alone does not release the brake; it takes another CarDriver call.
  actor->SetLockOpreate(true, true);
  actor->CarDriver(false);
  EXPECT_TRUE(vehicle->Brake) << "a locked actor does not drive";
  EXPECT_FALSE(vehicle->character->enabled());
  actor->SetLockOpreate(false, false);
  EXPECT_TRUE(vehicle->character->enabled());
  actor->CarDriver(false);
  EXPECT_FALSE(vehicle->Brake);

  // ChangeCarMode puts the vehicle into sprint, and CarStop(true) is the form of stop that also
  // ends it.
  vehicle->ChangeCarMode(false, 0);
  actor->CarStop(true);
  EXPECT_FALSE(vehicle->IsSprint()) << "a stop that ends the sprint";
}

TEST_F(CarActorTest, AHeldStickMovesTheRobotInTheFrameAndReleasingStopsIt) {
  // The input controller finds what it drives through this seam, so it has to be set before the
  // stick is spawned and stepped.
  SceneSeams::Of().CarObject = [this] { return actor->CarInfo.Get(); };
  engine::GameObject* hud = app->world().CreateObject("MainUI");
  hud->AddComponent<engine::canvas::Canvas>();
  hud->AddComponent<engine::canvas::RectTransform>();
  engine::GameObject* stick = GamePool::I().GetObject("Vehicles/BattleStick");
  ASSERT_TRUE(stick);
  // The stick needs a canvas above it, so the HUD object is built first and the pooled stick is
  // hung under it.
  stick->transform().SetParent(&hud->transform(), false);
  Step();
  auto* input = stick->GetComponentInChildren<InputController>();
  ASSERT_TRUE(input && input->_Joystick);
  EXPECT_EQ(InputController::Current(), input);
  Joystick* joystick = input->_Joystick.Get();

  // Writes the held state straight into the joystick, without pointer events, so this covers only
  // the way from the stick to the vehicle.
  joystick->joystickHeld = true;
  joystick->Axis = engine::Vec2(1, 0);
  const Vec3 start = vehicle->transform().position();
  Step();
  // The camera looks along +Z, so the stick's right is the world's +X.
  EXPECT_GT(vehicle->transform().position().x - start.x, 0.1f) << "moved in the frame the stick was held";
  EXPECT_FALSE(vehicle->Brake);

  joystick->ResetStick();
  Step();
  EXPECT_TRUE(vehicle->Brake);
  // The position is taken after the stopping frame, so the three further steps must add nothing at
  // all.
  const Vec3 stopped = vehicle->transform().position();
  Step(3);
  EXPECT_EQ(vehicle->transform().position(), stopped);

  vehicle->ChangeCarMode(false, 0);
  // 36 km/h is 10 units a second, so three steps cover about half a unit, clearly above the 0.3
  // asked for, although the stick is released.
  vehicle->CarSpeed = 36;
  Step(3);
  EXPECT_GT(engine::math::Distance(vehicle->transform().position(), stopped), 0.3f)
      << "a released stick does not stop the car";
}

TEST_F(CarActorTest, CoinsAreCountedWholeAndOnlyTheirKindsDoAnything) {
  // The fraction is cut off, not rounded: 2.9 counts as 2.
  actor->RecivePickUP(PickUpType::GoldCoin, 2.9f);
  EXPECT_EQ(actor->_CarProperty()->GoldCionCount, 2);
  actor->AddCoin(0);
  EXPECT_EQ(actor->_CarProperty()->GoldCionCount, 2);
  // A weapon accessory pick-up needs no handling here; the call only has to pass without harm.
  actor->RecivePickUP(PickUpType::WeaponAccessories, 0);
  actor->SetCurHP(100);
  actor->RecivePickUP(PickUpType::Health, 0.1f);
  EXPECT_FLOAT_EQ(actor->CurHP(), 100 + actor->MaxHP() * 0.1f) << "a tenth of full health";
}

TEST_F(CarActorTest, TheAuraLightsTheMasterWithAnyRingAndHidesOnlyWhatItShowed) {
  PassiveSkillEffect* aura = actor->passiveSkillEffect.Get();
  ASSERT_TRUE(aura);
  ASSERT_EQ(aura->datas.size(), 4u);
  auto on = [aura](size_t i) { return aura->datas[i].ani->GetBool("Active"); };
  // Ring 0 is the one for FireRate and ring 2 is the master, which lights along with any other. An
  // empty list turns both off again.
  actor->ShowPassiveSkillEffect({static_cast<int>(ePassiveSkillEffectType::FireRate)});
  EXPECT_TRUE(aura->IsShowEffect);
  EXPECT_TRUE(on(0));
  EXPECT_TRUE(on(2));
  EXPECT_FALSE(on(1));
  actor->ShowPassiveSkillEffect({});
  EXPECT_FALSE(on(0));
  EXPECT_FALSE(on(2));
  // Ring 1 is lit behind the aura's back. Hiding must leave it alone, since it only undoes what
  // the aura itself is showing.
  aura->datas[1].ani->SetBool("Active", true);
  actor->HidePassiveSkillEffect();
  EXPECT_TRUE(on(1)) << "nothing was shown, so nothing is hidden";
}

TEST_F(CarActorTest, AStunHoldsTheVehicleAndItsEndFreesIt) {
  // The first argument tells the end of the stun from its start: false holds the vehicle at factor
  // 0 and true restores 1.
  actor->StunAction(false, false);
  EXPECT_EQ(vehicle->RobotSpeedFactor, 0);
  actor->StunAction(true, false);
  EXPECT_EQ(vehicle->RobotSpeedFactor, 1);
  // One slow-down reaches both the car's speed factor and the robot's walk animation, so the two
  // stay in step.
  actor->SlowDownAction(0.5f, true, false);
  EXPECT_EQ(vehicle->CarSpeedFactor, 0.5f);
  EXPECT_FLOAT_EQ(vehicle->RobotAnimator()->GetFloat("WalkSpeed"), 0.5f);
}

}  // namespace
}  // namespace vehicle_test
