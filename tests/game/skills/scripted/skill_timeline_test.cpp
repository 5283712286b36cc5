// The running skill: starts, updates, the duration, slow-down, breaks and reuse.
#include <algorithm>

#include "skill_fixture.h"

namespace skill_test {
namespace {

// The fixture feeds six small scripts whose Probe steps write their starts, updates and ends to
// the Journal, so a test reads the order of events as a list of lines. Steps drives one skill by
// hand in steps of 0.1 seconds, which the update lines show as 100.
class SkillTimelineTest : public SkillTest {
 protected:
  std::map<std::string, std::string> Scripts() const override {
    return {{"Timeline.txt",
             "skill(1)\nSkillDuration:0\n{\nProbe(0,a)\nProbe(0,b)\n}\n"
             "skill(2)\nSkillDuration:0.3\n{\nProbe(0,a,update)\nProbe(0.2,b)\nProbe(0.3,never)\n}\n"
             "skill(3)\nSkillDuration:2\n{\nProbe(0,a,update)\nProbe(0.1,b,break)\nProbe(0.1,c)\n}\n"
             "skill(4)\nSkillDuration:2\n{\nProbe(0,a,update)\nProbe(0.1,b,break)\nProbe(0.1,c)\n}\n"
             "skill(5)\nSkillDuration:2\n{\nProbe(0,a)\nProbe(0,b,end)\nProbe(0,c)\n}\n"
             "skill(6)\nSkillDuration:1\n{\nProbe(0,a)\nProbe(x)\n}\n"}};
  }
  // Skills 3 and 4 have the same script and differ only in these rows, so the break time alone
  // accounts for their different results.
  std::string SkillRows() const override {
    return R"({"ID":3,"SkillBreakAni":"Stagger","SkillBreakTime":0},)"
           R"({"ID":4,"SkillBreakAni":"Stagger","SkillBreakTime":1})";
  }
  void SetUp() override {
    SkillTest::SetUp();
    Skills().Init();
    Journal().clear();
    caster = SpawnCaster();
  }
  Skill::SkillBase* Cast(uint32_t id) {
    // A refused cast is recorded as a failure but does not stop the helper: the fatal ASSERT
    // macros need a void function, and this one returns a pointer.
    EXPECT_TRUE(caster->UseSkill(id, nullptr));
    return caster->current.Get();
  }
  TestCaster* caster = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(SkillTimelineTest, ADurationOfZeroStartsAndEndsItsFirstStepsInOneStep) {
  Skill::SkillBase* skill = Cast(1);
  Steps(skill, 1);
  EXPECT_EQ(Journal(), (Lines{"a start", "b start", "a end", "b end"}));
  EXPECT_FALSE(skill->m_bEnable);
  EXPECT_FALSE(caster->current);
  EXPECT_EQ(Skills().IdleCount(1), 1u);
}

TEST_F(SkillTimelineTest, StepsStartAtTheirTimeAndUpdateFromTheNextStep) {
  Skill::SkillBase* skill = Cast(2);
  // Time at the three steps is 0, 0.1 and 0.2. "a" starts in the first and updates in the other
  // two, "b" starts in the third, and that step then advances time to 0.3, the duration, which
  // ends both.
  Steps(skill, 3);
  // Starts test the time before it advances; a start at the duration never comes.
  EXPECT_EQ(Journal(), (Lines{"a start", "a update 100", "a update 100", "b start", "a end", "b end"}));
  EXPECT_EQ(Skills().IdleCount(2), 1u);

  // Used again it runs from the beginning, with the same objects.
  Journal().clear();
  EXPECT_EQ(Cast(2), skill);
  Steps(skill, 1);
  EXPECT_EQ(Journal(), (Lines{"a start"}));
}

TEST_F(SkillTimelineTest, SlowDownStretchesTheSkillAndItsSteps) {
  caster->slow = 0.5f;
  Skill::SkillBase* skill = Cast(2);
  // Half speed advances 0.05 a step, so 0.3 seconds take six steps instead of three: after five
  // the time is 0.25 and the skill still runs.
  Steps(skill, 5);
  EXPECT_TRUE(skill->m_bEnable);
  Steps(skill, 1);
  EXPECT_FALSE(skill->m_bEnable);
  EXPECT_EQ(Journal()[1], "a update 50");

  // At slow speed 0 the whole skill holds still.
  caster->slow = 0;
  Journal().clear();
  skill = Cast(2);
  // Time stays at 0, so "a" starts and is updated with 0, while "b", due at 0.2, stays out of
  // reach however many steps run.
  Steps(skill, 50);
  EXPECT_TRUE(skill->m_bEnable);
  EXPECT_EQ(Journal().front(), "a start");
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "b start"), 0);
  EXPECT_EQ(Journal().back(), "a update 0");
}

TEST_F(SkillTimelineTest, ABreakWithoutBreakTimeEndsEverythingInTheSameCall) {
  Skill::SkillBase* skill = Cast(3);
  Steps(skill, 2);
  // The break leaves the step loop: "c" must not start on a pooled skill.
  EXPECT_EQ(Journal(), (Lines{"a start", "a update 100", "b start", "a end", "b end"}));
  EXPECT_EQ(caster->triggers, (Lines{"reset Stagger", "play Stagger"}));
  EXPECT_FALSE(skill->m_bEnable);
  EXPECT_EQ(Skills().IdleCount(3), 1u);
}

TEST_F(SkillTimelineTest, ABreakWithBreakTimeHoldsTheSkillThenPoolsIt) {
  Skill::SkillBase* skill = Cast(4);
  Steps(skill, 2);
  EXPECT_EQ(Journal(), (Lines{"a start", "a update 100", "b start", "a end", "b end"}));
  EXPECT_TRUE(skill->m_bInBreakSkill);
  // The break falls in the second step, and a break time of 1 lasts ten steps of 0.1: after nine
  // the skill is still held, and the tenth ends it.
  Steps(skill, 9);
  EXPECT_TRUE(skill->m_bEnable);
  EXPECT_EQ(Journal().size(), 5u);  // nothing starts or updates while breaking
  Steps(skill, 1);
  EXPECT_FALSE(skill->m_bEnable);
  EXPECT_FALSE(caster->current);
  EXPECT_EQ(Journal().size(), 5u);  // the steps ended at the break, not again
  EXPECT_EQ(Skills().IdleCount(4), 1u);
}

TEST_F(SkillTimelineTest, ABrokenSkillThatItsCasterLetGoOfEndsItselfAlone) {
  Skill::SkillBase* broken = Cast(4);
  Steps(broken, 2);
  caster->current = nullptr;  // the AI's break forgets the skill at once
  Skill::SkillBase* next = Cast(2);
  // The broken skill runs out its break while the caster is already on another one. Its end must
  // leave caster->current alone, or the new skill would be lost.
  Steps(broken, 10);
  EXPECT_FALSE(broken->m_bEnable);
  EXPECT_TRUE(next->m_bEnable);
  EXPECT_EQ(caster->current.Get(), next);
}

TEST_F(SkillTimelineTest, AStepThatEndsTheSkillStopsTheLoop) {
  Skill::SkillBase* skill = Cast(5);
  Steps(skill, 1);
  EXPECT_EQ(Journal(), (Lines{"a start", "b start", "a end", "b end"}));
  EXPECT_EQ(Skills().IdleCount(5), 1u);
  // Ending an idle skill's caster again pools nothing twice.
  caster->OnSkillEnd();
  skill->OnBreakSkill();
  EXPECT_EQ(Skills().IdleCount(5), 1u);
}

TEST_F(SkillTimelineTest, AnInertStepIsMarkedStartedAndDoesNothing) {
  Skill::SkillBase* skill = Cast(6);
  EXPECT_TRUE(Logged("ProbeBehavior args length error!"));
  Steps(skill, 1);
  EXPECT_TRUE(skill->Behaviors()[1]->IsExecuted());
  Steps(skill, 10);
  EXPECT_EQ(Journal(), (Lines{"a start", "a end"}));
}

TEST_F(SkillTimelineTest, WithoutACasterNothingRuns) {
  Skill::SkillBase* skill = Skills().GetSkillByID(2);
  skill->OnSkillStart();
  Steps(skill, 5);
  EXPECT_TRUE(Journal().empty());
}

TEST_F(SkillTimelineTest, TheSkillRunsOnThePhysicsStep) {
  Skill::SkillBase* skill = Cast(2);
  // Thirty frames are half a second, more than the skill's 0.3, and the bound keeps a skill that
  // never ends from hanging the test. One frame is 16.7 milliseconds, logged as 17.
  for (int i = 0; i < 30 && skill->m_bEnable; ++i) app->Frame(1.0f / 60);
  EXPECT_FALSE(skill->m_bEnable);
  EXPECT_EQ(Journal().front(), "a start");
  EXPECT_EQ(Journal()[1], "a update 17");
}

}  // namespace
}  // namespace skill_test
