// The sprint on the shipped Rover: its row (5 s, two charges, 6 s to refill one, an end
// shield of 30 % of the armour for 2 s), the armour drain, the pad's extension, the super
// sprint's take-over, and the ends that must leave nothing behind.
#include "engine/animation/animator.h"
#include "engine/scene/application.h"
#include "engine/scene/world.h"
#include "tests/game/skills/active/active_skill_fixture.h"

namespace active_skill_test {
namespace {

float TimeScale(engine::Application& app) { return app.world().clock().timeScale; }

TEST_F(ActiveSkillTest, ASprintDrivesTheCarDrainsItsArmourAndTurnsBackBehindAShield) {
  SprintSkill& sprint = Sprint();
  int ends = 0;
  // The event reports both starts and ends, and only a false status is counted, so ends stays 0
  // while the sprint begins.
  car->SprintStatusChanged.Add(this, [&ends](bool status) { ends += status ? 0 : 1; });
  Skills().ExcuteDC(false);
  EXPECT_EQ(Skills().Current, Skills().skillDC);
  EXPECT_EQ(sprint.state, SkillState::exec);
  EXPECT_TRUE(vehicle->IsSprint());
  EXPECT_EQ(sprint.CurCount, 1);
  const float armour = sprint.GetSprintArmor();
  EXPECT_GT(armour, 0);
  EXPECT_FLOAT_EQ(car->MaxSprintArmor(), armour);
  EXPECT_FLOAT_EQ(sprint.TimeLeft, 5);
  EXPECT_TRUE(car->buffCtr->CheckBuffExist(BuffType::Invincible)) << "invincible while it runs";
  ASSERT_TRUE(car->HpBarAnimator);
  EXPECT_TRUE(car->HpBarAnimator->GetBool("ToCar")) << "the head bar follows the form";
  ASSERT_TRUE(sprint.dicEffects[EffectType::Stay]) << "the vehicle's effect children";
  EXPECT_TRUE(sprint.dicEffects[EffectType::Stay]->gameObject().activeSelf());

  StepSeconds(2.5f);
  // The drain follows the sprint's time: 2.5 s of 5 s leaves half of the armour it started with.
  EXPECT_NEAR(car->CurSprintArmor() / armour, 0.5f, 0.03f) << "half the armour in half the time";
  EXPECT_NEAR(sprint.TimeLeft, 2.5f, 0.1f);

  ASSERT_TRUE(StepUntil([&] { return !vehicle->IsSprint(); }, 3.5f));
  EXPECT_EQ(sprint.state, SkillState::end);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(sprint.dicEffects[EffectType::Stay]->gameObject().activeSelf());
  EXPECT_FALSE(sprint.dicEffects[EffectType::Start]->gameObject().activeSelf());
  EXPECT_FALSE(car->buffCtr->GetBuffByID(7101)) << "the invincibility ends with the sprint";
  EXPECT_FLOAT_EQ(sprint.ProcessValue, 0) << "a sprint used to its end refunds nothing";
  EXPECT_TRUE(car->EnableVisualSprintEnd);
  // The shield is measured from the maximum armour, not from what the drain left over, which is
  // about nothing by now.
  EXPECT_NEAR(car->CurSprintArmor(), car->MaxSprintArmor() * 0.3f, 1e-3f);
  // Just past the shield's 2 s. When it ends, both its visual and its armour must be gone.
  StepSeconds(2.1f);
  EXPECT_FALSE(car->EnableVisualSprintEnd) << "the shield lasts its 2 s";
  EXPECT_FLOAT_EQ(car->CurSprintArmor(), 0);
}

TEST_F(ActiveSkillTest, ThePadExtendsARunningSprintWithoutAChargeAndRefillsItsArmour) {
  SprintSkill& sprint = Sprint();
  Skills().ExcuteDC(false);
  StepSeconds(2);
  Skills().ExcuteDC(true);
  EXPECT_EQ(sprint.CurCount, 1) << "an extension takes no charge";
  // 3 s of the first 5 s remain, and the pad adds the row's full 5 s on top, which makes 8 s.
  EXPECT_NEAR(sprint.TimeLeft, 8, 0.05f);
  // 1.6 is the extended 8 s divided by the row's 5 s.
  EXPECT_NEAR(sprint.AdditionRate, 1.6f, 0.01f);
  EXPECT_FLOAT_EQ(car->CurSprintArmor(), car->MaxSprintArmor());
  // The vehicle keeps its own timer for car mode. It must be extended along with the sprint's, or
  // the car would turn back while the skill still had time left.
  EXPECT_NEAR(vehicle->changeModeData.LeftTime, 8, 0.05f);
  EXPECT_TRUE(sprint.IsDisCurve) << "the speed stays where the curve left it";
}

TEST_F(ActiveSkillTest, ReleasingTheStickSlowsTheSprintOnlyAfterItsInputDelay) {
  Skills().ExcuteDC(false);
  // These few frames are still inside the first half second, where letting go of the stick is
  // ignored. The later 0.5 s carries the sprint past that limit.
  Step(6);
  Skills().InputReleased(0.4f);
  EXPECT_FLOAT_EQ(TimeScale(*app), 1) << "not in the first half second";
  StepSeconds(0.5f);
  Skills().InputReleased(0.4f);
  EXPECT_FLOAT_EQ(TimeScale(*app), 0.4f);
  // Holding the stick again gives the full time scale back at once.
  Skills().InputHeld();
  EXPECT_FLOAT_EQ(TimeScale(*app), 1);
  car->LockOperate = true;
  Skills().InputReleased(0.4f);
  EXPECT_FLOAT_EQ(TimeScale(*app), 1) << "locked control keeps full speed";
}

TEST_F(ActiveSkillTest, ChargesRefillOneAfterAnotherAndTheButtonCountsNoChargeItLacks) {
  SprintSkill& sprint = Sprint();
  // Each round starts a sprint and stops it at once, so both charges are spent while hardly any
  // refill time passes.
  for (int use = 0; use < 2; ++use) {
    Skills().ExcuteDC(false);
    Skills().AbortDC(0);
  }
  EXPECT_EQ(sprint.CurCount, 0);
  Skills().ExcuteDC(false);
  // Current may still point at the last sprint, so its state is checked and not whether it is
  // null.
  EXPECT_NE(Skills().Current->state, SkillState::exec) << "no charge, no sprint";
  StepSeconds(1.5f);  // the early stop's shield has its time; recharge runs beside it
  ASSERT_TRUE(StepUntil([&] { return sprint.CurCount == 1; }, 6));
  Step();
  EXPECT_EQ(sprint.CurCount, 2) << "the second charge follows on the next frame";
}

// The second call finds the sprint already ended and must not raise the status event again, since
// listeners would handle the same end twice.
TEST_F(ActiveSkillTest, EndingCarModeTwiceInOneStepEndsTheSprintOnce) {
  int ends = 0;
  car->SprintStatusChanged.Add(this, [&ends](bool status) { ends += status ? 0 : 1; });
  Skills().ExcuteDC(false);
  vehicle->EndCarMode();
  vehicle->EndCarMode();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(Sprint().state, SkillState::end);
}

TEST_F(ActiveSkillTest, OnlyASprintRunToItsEndGivesUpItsRefillProgress) {
  SprintSkill& sprint = Sprint();
  Skills().ExcuteDC(false);
  // Some refill progress is put in by hand, because keeping it and dropping it look the same at 0.
  sprint.ProcessValue = 0.1f;
  vehicle->HitExecute(0, 0, true);
  ASSERT_EQ(sprint.state, SkillState::end);
  EXPECT_FLOAT_EQ(sprint.ProcessValue, 0.1f) << "a ram hit that stops the sprint is an early stop";
  Skills().ExcuteDC(false);
  ASSERT_EQ(sprint.state, SkillState::exec);
  sprint.ProcessValue = 0.1f;
  // Cuts the car mode's timer to a millisecond, so the next step ends the sprint by its own time
  // and not by an abort.
  vehicle->UpdateCarModeTimer(0.001f);
  Step();
  ASSERT_EQ(sprint.state, SkillState::end);
  // Progress is dropped to 0 when the time runs out. The small bound, instead of an exact 0,
  // leaves room for refill gained in the same step.
  EXPECT_LT(sprint.ProcessValue, 0.01f) << "its timer ran out";
}

TEST_F(ActiveSkillTest, TheSuperSprintTakesOverWithoutATransformAndItsArmourGoesWithIt) {
  Skills().ExcuteDC(false);
  Skills().ExcuteSuper();
  ASSERT_EQ(Skills().Current, Skills().SuperSkill);
  EXPECT_EQ(Sprint().state, SkillState::end);
  EXPECT_TRUE(vehicle->IsSprint()) << "the car drives on";
  EXPECT_TRUE(vehicle->IsSuperSprint);
  EXPECT_FALSE(car->EnableVisualSprintEnd) << "the hand-over raises no shield";
  // ExcuteSuper works as a switch: called while the super sprint runs, it ends it.
  Skills().ExcuteSuper();
  EXPECT_FALSE(vehicle->IsSuperSprint);
  EXPECT_EQ(Skills().SuperSkill->state, SkillState::end);
  EXPECT_FLOAT_EQ(car->CurSprintArmor(), 0) << "a sprint without an end shield leaves no armour behind";
  EXPECT_FLOAT_EQ(car->MaxSprintArmor(), 0);
}

TEST_F(ActiveSkillTest, ASuperSprintThatRunsOutTakesItsPushWithIt) {
  Skills().ExcuteSuper();
  // Here the super sprint is not switched off by a second call but ends by its own time, which has
  // to happen within 7 s.
  ASSERT_TRUE(StepUntil([&] { return Skills().SuperSkill->state == SkillState::end; }, 7));
  EXPECT_FALSE(vehicle->IsSuperSprint);
  EXPECT_FLOAT_EQ(car->CurSprintArmor(), 0);
}

TEST_F(ActiveSkillTest, TheGuideDriveLastsUntilAbortedAndDrainsNothing) {
  // The armour is set by hand to a value no sprint gave it, so any drain or reset during the 10 s
  // would show.
  car->SetCurSprintArmor(40);
  Skills().ExcuteGuide(true);
  ASSERT_EQ(Skills().Current->ID(), PlayerSkillMgr::kGuideSkillID);
  StepSeconds(10);
  EXPECT_TRUE(vehicle->IsSprint());
  EXPECT_FLOAT_EQ(car->CurSprintArmor(), 40) << "an untimed drive leaves the armour alone";
  // The result tells whether a guide drive was running, so the second call below returns false.
  EXPECT_TRUE(Skills().AbortGuide());
  EXPECT_FALSE(vehicle->IsSprint());
  EXPECT_FALSE(Skills().AbortGuide()) << "nothing left to abort";
}

// With a jump attack the end of a sprint is spread over the landing: EndPending and ContinueOnStay
// stay set and control is locked until it is done. A skill that enters meanwhile has to finish
// that end at once, or the old sprint's leftovers would run on under the new one.
TEST_F(ActiveSkillTest, AJumpAttackStillLandingFinishesWhenAnotherSkillEnters) {
  car->ActiveTransJumpATK = true;
  car->TransJumpTrigger = "ToRobot";
  car->TransJumpAniLen = 1;
  car->TransJumpCurveData = 3;  // the shipped curve that dips and returns
  Skills().ExcuteDC(false);
  Skills().AbortDC(0);
  ASSERT_TRUE(Sprint().EndPending);
  EXPECT_TRUE(Sprint().ContinueOnStay);
  EXPECT_TRUE(car->LockOperate);
  Skills().ExcuteSuper();
  EXPECT_FALSE(Sprint().EndPending);
  EXPECT_FALSE(Sprint().ContinueOnStay);
  // The buff alone proves nothing, because it may belong to the super sprint by now. The check
  // fails only if the buff is there while something else is current.
  EXPECT_FALSE(car->buffCtr->GetBuffByID(7101) && Skills().Current != Skills().SuperSkill)
      << "the old sprint's invincibility went with it";
  EXPECT_EQ(Skills().Current, Skills().SuperSkill);
}

TEST_F(ActiveSkillTest, TheLandingRunsInSlowMotionAndHandsControlBack) {
  car->ActiveTransJumpATK = true;
  car->TransJumpTrigger = "ToRobot";
  car->TransJumpAniLen = 1;
  car->TransJumpCurveData = 1;
  Skills().ExcuteDC(false);
  Skills().AbortDC(0);
  // Part of the way into the landing, while its curve still controls the time scale.
  Step(30);
  EXPECT_LT(TimeScale(*app), 1) << "the curve holds the time scale down";
  // The time scale and the control lock must both be given back when the pending end completes, or
  // the player would be left slow or unable to steer.
  ASSERT_TRUE(StepUntil([&] { return !Sprint().EndPending; }, 2));
  EXPECT_FLOAT_EQ(TimeScale(*app), 1);
  EXPECT_FALSE(car->LockOperate);
}

// Leaving the battle clears Current, but the manager keeps its super skill object, so its state
// can still be read.
TEST_F(ActiveSkillTest, LeavingTheBattleEndsWhateverRunsAndForgetsIt) {
  Skills().ExcuteSuper();
  Skills().LeaveBattle();
  EXPECT_EQ(Skills().Current, nullptr);
  EXPECT_EQ(Skills().SuperSkill->state, SkillState::end);
  EXPECT_FALSE(vehicle->IsSuperSprint);
  EXPECT_FALSE(vehicle->IsSprint());
}

// --- Rows read from the table ------------------------------------------------------------------

std::shared_ptr<PlayerSkillProperty> Record(const TablePlayerSkills& row) {
  // The record holds the address of the caller's row, not a copy. The row must outlive the record
  // and any skill built from it, so never pass a temporary.
  auto record = std::make_shared<PlayerSkillProperty>();
  record->cfg = &row;
  record->ID = row.ID;
  record->initProperty();
  return record;
}

TEST_F(ActiveSkillTest, ASprintRowNamesItsCurveOnlyWithEightEntries) {
  struct Case {
    std::vector<float> args;
    bool curve;
    float steer;
  };
  // The eighth entry is needed to name a curve, so seven entries give none. The third row has
  // eight, but its seventh is 9 and no curve is found there, so CurveData stays null. The fifth
  // entry is the steering speed: 0 falls back to 100, and 30 is used as it is.
  const Case cases[] = {
      {{60, 1, 1, 1, 0, 0, 2}, false, 100},
      {{60, 1, 1, 1, 0, 0, 2, 0}, true, 100},
      {{60, 0, 0, 0, 30, 0, 9, 0}, false, 30},  // no curve under 9
  };
  for (const Case& c : cases) {
    TablePlayerSkills row;
    row.ID = 90;
    row.Args = c.args;
    row.Args1 = {1, 1, 1};
    SprintSkill sprint(Record(row));
    EXPECT_EQ(sprint.CurveData != nullptr, c.curve) << c.args.size();
    EXPECT_FLOAT_EQ(sprint.SteerSpeed, c.steer);
    EXPECT_FLOAT_EQ(sprint.EndArmorFactor, 1);
    EXPECT_FLOAT_EQ(sprint.EndArmorDuration, 0) << "three entries give no shield";
  }
}

TEST_F(ActiveSkillTest, AMissingRowStillGivesAnEmptySprint) {
  // Built from an id the table does not hold: the record keeps the id and leaves cfg null. A
  // sprint still comes out of it, with a restore time of 0.
  auto record = std::make_shared<PlayerSkillProperty>(4242u);
  EXPECT_EQ(record->cfg, nullptr);
  EXPECT_EQ(record->ID, 4242u);
  auto skill = PlayerSkillMgr::GetSkillByType(record);
  ASSERT_TRUE(skill);
  EXPECT_EQ(skill->_SkillType, SkillType::Sprint);
  EXPECT_FLOAT_EQ(skill->RestoreTime, 0);
  TablePlayerSkills bad;
  bad.SkillType = 7;
  // An unknown skill type in an existing row gives no skill at all, so callers of GetSkillByType
  // must expect null.
  EXPECT_EQ(PlayerSkillMgr::GetSkillByType(Record(bad)), nullptr);
}

TEST_F(ActiveSkillTest, AShieldCountsDownForASprintOutsideTheSprintSlot) {
  TablePlayerSkills row;
  row.ID = 93;
  row.SkillDuration = 3;
  row.Args = {60, 0, 0, 1, 0};
  // The fourth and fifth entries describe the end shield: half of the armour for 1.5 s. With only
  // three entries there would be none.
  row.Args1 = {1, 1, 1, 0.5f, 1.5f};
  auto pad = PlayerSkillMgr::GetSkillByType(Record(row));
  Skills().ExcuteSkill(pad, {true});
  Step(10);
  pad->OnAbort({});
  EXPECT_TRUE(car->EnableVisualSprintEnd);
  StepSeconds(1.6f);
  EXPECT_FALSE(car->EnableVisualSprintEnd) << "its own 1.5 s, though it is not the DC sprint";
  EXPECT_FLOAT_EQ(car->CurSprintArmor(), 0);
  // A new sprint ends a shield still showing before it sets its own armour.
  Skills().ExcuteSkill(pad, {});
  pad->OnAbort({});
  // The pad sprint's shield is still up here. It has to end before the new sprint sets its armour,
  // because a late end would wipe that armour out.
  Skills().ExcuteDC(false);
  EXPECT_FALSE(car->EnableVisualSprintEnd);
  EXPECT_FLOAT_EQ(car->CurSprintArmor(), car->MaxSprintArmor());
  Skills().AbortDC(0);
  StepSeconds(2.1f);
  EXPECT_FALSE(car->EnableVisualSprintEnd) << "the DC sprint's own shield runs its 2 s";
}

// The skill stays in its start state while bullet time runs. An abort there must put the world's
// time scale back to 1 and the timer to 0, or the game would stay slow and the next use would
// begin in the middle of the ramp.
TEST_F(ActiveSkillTest, AbortedInBulletTimeTheSkillLeavesNoSlowMotionBehind) {
  TablePlayerSkills row;
  row.ID = 91;
  row.SkillType = 0;
  row.SkillDuration = 3;
  row.Args = {60, 0, 1, 1, 0};
  row.EnableBulletTime = true;
  row.TimeScale = 0.2f;
  row.EnterBulletTime = 0.5f;
  row.continueTime = 1;
  row.ExitBulletTime = 0.5f;
  row.AutoExitBullet = true;
  auto skill = PlayerSkillMgr::GetSkillByType(Record(row));
  Skills().ExcuteSkill(skill, {});
  // Still inside the 0.5 s entry ramp, where the scale is on its way from 1 down to 0.2.
  Step(15);
  EXPECT_EQ(skill->state, SkillState::start);
  EXPECT_LT(TimeScale(*app), 0.8f);
  skill->OnAbort({});
  EXPECT_EQ(skill->state, SkillState::end);
  EXPECT_FLOAT_EQ(TimeScale(*app), 1);
  EXPECT_FLOAT_EQ(skill->bulletTimer, 0);
  Skills().ExcuteSkill(skill, {});
  Step();
  EXPECT_EQ(skill->_BulletStatus, BulletState::enter) << "the next use starts its ramp afresh";
  EXPECT_LT(skill->bulletTimer, 0.05f);
}

// The row sets no ramp times, no hold time and no automatic exit, so bullet time lasts until
// something ends it. Both ways out, OnAbort and AbortBullet, have to release the animator bool.
TEST_F(ActiveSkillTest, AHoldWithoutRampsStillLetsGoOfItsAnimatorBoolAndItsAbort) {
  TablePlayerSkills row;
  row.ID = 92;
  row.SkillDuration = 3;
  row.Args = {60, 0, 1, 1, 0};
  row.EnableBulletTime = true;
  row.BulletAniParam = "HasEnemy";  // a bool of the robot animator that nothing else sets here
  row.TimeScale = 0.2f;
  auto skill = PlayerSkillMgr::GetSkillByType(Record(row));
  engine::Animator* robot = vehicle->RobotAnimator();
  ASSERT_TRUE(robot);
  // No ramps and no automatic exit: the hold lasts, phase and timer unmoved.
  Skills().ExcuteSkill(skill, {});
  Step(5);
  EXPECT_EQ(skill->state, SkillState::start);
  EXPECT_TRUE(robot->GetBool("HasEnemy"));
  skill->OnAbort({});
  EXPECT_FALSE(robot->GetBool("HasEnemy")) << "leaving in the hold lets go of the bool";
  // Asked to end early, it finishes at once and forgets the request.
  Skills().ExcuteSkill(skill, {});
  Step();
  // AbortBullet ends only the slow motion, and the skill itself goes on to its exec state. OnAbort
  // ends the whole skill.
  skill->AbortBullet();
  Step();
  EXPECT_EQ(skill->state, SkillState::exec);
  // A request left set would cut short the bullet time of the next use, which the last check rules
  // out.
  EXPECT_FALSE(skill->IsAbort);
  EXPECT_FALSE(robot->GetBool("HasEnemy"));
  skill->OnAbort({});
  Skills().ExcuteSkill(skill, {});
  Step(3);
  EXPECT_EQ(skill->state, SkillState::start) << "the next use holds again";
}

}  // namespace
}  // namespace active_skill_test
