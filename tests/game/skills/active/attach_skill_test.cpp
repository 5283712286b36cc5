// The pilot's attach skills on the shipped Rover and the two skill buttons: a timed swap
// of the guns, a barrier filled by kills, ranges that turn with their guns.
#include "engine/canvas/canvas.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/game_pool.h"
#include "game/skills/active/skill_buttons.h"
#include "tests/game/skills/active/active_skill_fixture.h"

namespace active_skill_test {
namespace {

constexpr uint32_t kSwapGuns = 1;    // time restore, 0.4 s to the swap of (0,1) and (2,3)
constexpr uint32_t kBarrier = 2;     // energies: 20 points, 8 s to use it, half the bar lost
constexpr uint32_t kTurnRanges = 3;  // energies

RobotInfo* Robot(VehicleController* vehicle) { return vehicle->robotInfo.Get(); }

// Traced with 20 points to a bar: 10 points give 0.5, and 10 more give one charge and start the 8
// s timer. When it runs out the charge is gone and half the full bar is taken, which leaves 0.5.
TEST_F(ActiveSkillTest, KillsFillTheEnergyBarAndAnUnusedChargeLapsesWithHalfTheBar) {
  Skills().BindAttachSkill(kBarrier, nullptr);
  EXPECT_EQ(Skills().CurSkillACCount, 0) << "an energy skill starts empty";
  Skills().AddUltPoints(10);
  EXPECT_FLOAT_EQ(Skills().ProcessAC, 0.5f);
  Skills().AddUltPoints(10);
  EXPECT_EQ(Skills().CurSkillACCount, 1);
  EXPECT_FLOAT_EQ(Skills().DropTimer, 8);
  StepSeconds(8.1f);
  EXPECT_EQ(Skills().CurSkillACCount, 0);
  EXPECT_FLOAT_EQ(Skills().ProcessAC, 0.5f);
  // Longer than another whole 8 s, so a timer still running would have lapsed a second time and
  // emptied the bar.
  StepSeconds(9);
  EXPECT_FLOAT_EQ(Skills().ProcessAC, 0.5f) << "the timer stopped with the charge; the bar is not drained again";
}

TEST_F(ActiveSkillTest, ASpentEnergyChargeLeavesNoTimerToEatTheNextBar) {
  Skills().BindAttachSkill(kBarrier, nullptr);
  Skills().AddUltPoints(20);
  // Using the charge must also clear DropTimer. A timer left running would lapse during the 10 s
  // wait below and take half a bar from the new 0.5, leaving nothing.
  ASSERT_TRUE(Skills().ExcuteAC(false, {}));
  EXPECT_EQ(Skills().CurSkillACCount, 0);
  EXPECT_FLOAT_EQ(Skills().DropTimer, 0);
  auto& barrier = static_cast<ShowMouldSkill&>(*Skills().skillAC);
  EXPECT_TRUE(barrier.Obj) << "the wall shows";
  ASSERT_TRUE(StepUntil([&] { return barrier.HasEnded(); }, 5));
  EXPECT_FALSE(barrier.Obj);
  Skills().AddUltPoints(10);
  StepSeconds(10);
  EXPECT_FLOAT_EQ(Skills().ProcessAC, 0.5f);
  // A lapse never takes the bar below empty.
  Skills().skillAC->TimoutDropRate = 5;
  Skills().AddUltPoints(10);
  StepSeconds(8.5f);
  EXPECT_FLOAT_EQ(Skills().ProcessAC, 0);
}

TEST_F(ActiveSkillTest, TheSwapComesAfterItsDelayAndMovesTheGunsAlong) {
  Skills().BindAttachSkill(kSwapGuns, nullptr);
  RobotInfo* robot = Robot(vehicle);
  // The swap exchanges the parents of the two weapon points, so both parents are noted beforehand
  // and compared by identity.
  engine::Transform* first = robot->WeaponPoints[0].Get();
  engine::Transform* leftShoulder = robot->WeaponPoints[1]->parent();
  engine::Transform* rightShoulder = first->parent();
  ASSERT_TRUE(Skills().ExcuteAC(false, {}));
  auto& swap = static_cast<ChangeWeaponSkill&>(*Skills().skillAC);
  Step();
  EXPECT_EQ(first->parent(), rightShoulder) << "not before its delay";
  ASSERT_TRUE(StepUntil([&] { return swap.HasEnded(); }, 3)) << "bullet time, then 0.4 s";
  EXPECT_EQ(first->parent(), leftShoulder);
  EXPECT_EQ(robot->WeaponPoints[1]->parent(), rightShoulder);
  EXPECT_TRUE(swap.IsOriginal) << "a pair valid in both lists flips twice";
  Skills().AbortAC();
  EXPECT_EQ(first->parent(), leftShoulder) << "IsOriginal holds: the battle's end swaps nothing back";
  // This skill restores by time and starts with a charge, unlike the energy skills. The one use
  // above spent it.
  EXPECT_EQ(Skills().CurSkillACCount, 0);
}

TEST_F(ActiveSkillTest, ASwapDisplacedBeforeItsTimeIsDroppedAndTheSkillEnds) {
  Skills().BindAttachSkill(kSwapGuns, nullptr);
  ASSERT_TRUE(Skills().ExcuteAC(false, {}));
  auto& swap = static_cast<ChangeWeaponSkill&>(*Skills().skillAC);
  // The guide skill takes over while the swap still waits for its delay. The waiting swap must be
  // cancelled together with its skill, or the guns would change places later under another skill.
  Skills().ExcuteGuide(false);
  EXPECT_EQ(swap.state, SkillState::end);
  EXPECT_FALSE(swap.IsDelayExcute);
  Skills().AbortGuide();
  StepSeconds(13);
  EXPECT_EQ(Skills().CurSkillACCount, 1) << "the attach slot refills again";
}

TEST_F(ActiveSkillTest, RangesTurnWithTheirGunsAndComeBackAfterwards) {
  Skills().BindAttachSkill(kTurnRanges, nullptr);
  Skills().AddUltPoints(20);
  RobotInfo* robot = Robot(vehicle);
  engine::Transform* range = robot->WeaponRangePoints[0].Get();
  // Copied before the skill starts, because the range's own rotation is overwritten while it
  // follows its gun.
  const engine::Quat saved = range->rotation();
  // The gun is turned before the skill runs, so gun and range point different ways and the match
  // after one step must come from the skill.
  robot->WeaponPoints[0]->SetRotation(engine::math::Euler(engine::Vec3(0, 40, 0)));
  ASSERT_TRUE(Skills().ExcuteAC(false, {}));
  Step();
  EXPECT_NEAR(range->eulerAngles().y, robot->WeaponPoints[0]->eulerAngles().y, 0.5f);
  Skills().Abort({});
  EXPECT_EQ(Skills().skillAC->state, SkillState::end);
  EXPECT_NEAR(engine::math::Distance(range->eulerAngles(), engine::math::EulerAngles(saved)), 0, 0.5f);
}

// IsActiveSkill is the button's guard against repeated clicks, and a refill clears it. It may
// therefore be set only when a sprint started or when a refill is still to come; otherwise the
// button would stay dead.
TEST_F(ActiveSkillTest, TheSprintButtonStaysUsableWhenRefusedWithAChargeInHand) {
  auto* button = vehicle->gameObject().AddComponent<SprintButton>();
  Skills().LockSkill = true;
  button->ExcuteSkill();
  EXPECT_FALSE(button->IsActiveSkill) << "locked, with charges: no refill would clear the guard";
  Skills().LockSkill = false;
  button->ExcuteSkill();
  EXPECT_TRUE(button->IsActiveSkill);
  EXPECT_EQ(Skills().Current, Skills().skillDC);
  button->ExcuteSkill();
  EXPECT_EQ(Sprint().CurCount, 1) << "a second click while guarded does nothing";
  // The charges are emptied by hand and the guard is lowered below, because a raised guard would
  // swallow the click before the missing charge mattered.
  Sprint().CurCount = 0;
  Skills().AbortDC(0);
  button->IsActiveSkill = false;
  button->ExcuteSkill();
  EXPECT_TRUE(button->IsActiveSkill) << "no charge: the guard waits for the refill";
}

// Unlike the sprint button, this one leaves its guard down when there is no charge. It goes up
// only with a skill that really started, and ReadySkill lowers it.
TEST_F(ActiveSkillTest, TheAttachButtonGuardsOnlyWhatStartedAndClearsOnReady) {
  Skills().BindAttachSkill(kBarrier, nullptr);
  auto* button = vehicle->gameObject().AddComponent<AttachSkillButton>();
  button->ExcuteSkill();
  EXPECT_FALSE(button->IsActiveSkill) << "no charge: still clickable";
  Skills().AddUltPoints(20);
  button->ExcuteSkill();
  EXPECT_TRUE(button->IsActiveSkill);
  button->ReadySkill(0);
  EXPECT_FALSE(button->IsActiveSkill);
  EXPECT_FLOAT_EQ(button->ProcessValue(), 0) << "no fill image reads 0";
  SceneMgr::I().IsGameOver = true;
  Skills().Abort({});
  // The bar is filled again after the abort, so the refused click is due to the end of the battle
  // and not to a missing charge.
  Skills().AddUltPoints(20);
  button->ExcuteSkill();
  EXPECT_FALSE(button->IsActiveSkill) << "after the battle, clicks do nothing";
}

TEST_F(ActiveSkillTest, ChangeWeaponRowsSplitTheirArgumentsIntoPairsAndADelay) {
  struct Case {
    std::vector<float> args;
    std::vector<int> pairs;
    float delay;
  };
  // Arguments are read in twos, and an odd one left over after at least one pair is the delay: {0,
  // 1, 2.5} gives the pair (0,1) and 2.5 s. Four entries give two pairs and no delay. A lone 3 is
  // neither pair nor delay.
  const Case cases[] = {{{0, 1, 2.5f}, {0, 1}, 2.5f}, {{0, 1, 2, 3}, {0, 1, 2, 3}, 0}, {{3}, {}, 0}};
  for (const Case& c : cases) {
    TablePlayerSkills row;
    row.ID = 92;
    row.SkillType = 1;
    row.Args = c.args;
    auto record = std::make_shared<PlayerSkillProperty>();
    // The record keeps the address of the row, so the row is declared first and outlives both
    // record and skill. It must be set before initProperty, which works from it.
    record->cfg = &row;
    record->initProperty();
    ChangeWeaponSkill skill(record);
    EXPECT_EQ(skill.WeaponIndexes, c.pairs);
    EXPECT_FLOAT_EQ(skill.ChangeDelayTime, c.delay);
  }
}

}  // namespace
}  // namespace active_skill_test

namespace active_skill_test {
namespace {

TEST_F(ActiveSkillTest, TheButtonsLooksFollowTheirStates) {
  engine::GameObject* stick = GamePool::I().GetObject("Vehicles/BattleStick");
  ASSERT_TRUE(stick);
  Step();
  auto* attach = stick->FindChild("Attach")->GetComponent<AttachSkillButton>();
  auto* sprint = stick->FindChild("Sprint")->GetComponent<SprintButton>();
  ASSERT_TRUE(attach && sprint && attach->ActiveAnimator && sprint->ActiveAnimator);
  // The dark overlay shows the state: a fill of 0 means ready, and 1 means in use or cooling down.
  auto dim = [](engine::GameObject& button) {
    return button.FindChild("Dim")->GetComponent<engine::canvas::Image>()->fillAmount;
  };
  attach->ReadySkill(0);
  sprint->ReadySkill();
  // The looks are driven by animators, so they get some frames to reach their end values before
  // they are read.
  Step(20);
  EXPECT_FLOAT_EQ(dim(attach->gameObject()), 0);
  EXPECT_FLOAT_EQ(dim(sprint->gameObject()), 0);
  attach->ActiveSkill();
  sprint->CDSkill();
  Step(20);
  EXPECT_FLOAT_EQ(dim(attach->gameObject()), 1);
  EXPECT_FLOAT_EQ(dim(sprint->gameObject()), 1);
  auto* taps = attach->gameObject().GetComponent<engine::canvas::CanvasGroup>();
  ASSERT_TRUE(taps);
  EXPECT_FALSE(taps->blocksRaycasts) << "the attach button takes taps only while it looks ready";
  attach->ReadySkill(0);
  Step(20);
  EXPECT_TRUE(taps->blocksRaycasts);
  // This button comes from the shipped stick and has its fill image, so the value written can be
  // read back.
  attach->SetProcessValue(0.25f);
  EXPECT_FLOAT_EQ(attach->ProcessValue(), 0.25f);
}

}  // namespace
}  // namespace active_skill_test
