// Steps that show the skill or hide the caster, and the trap step.
#include "game/skills/scripted/presentation_steps.h"
#include "engine/scene/transform.h"
#include "game/combat/zones/ground_collider_damage.h"
#include "game/core/game_pool.h"
#include "game/skills/scripted/combat_steps.h"
#include "skill_fixture.h"

namespace skill_test {
namespace {

using Lines = std::vector<std::string>;

// Checks the steps that hide the caster, play an effect or lay traps, mostly by what is put back
// afterwards. Skills are cast from a small script and ticked by hand, 0.1 seconds at a time. The
// caster only records its hitbox, bar and render switches in order, so hiding is read from that
// list, while effects and traps are followed through the step's own references and the count
// parked in the shared effect pool. Most tests run the skill past its duration, because its end is
// where the steps give back what they hold.
class PresentationStepsTest : public SkillTest {
 protected:
  std::map<std::string, std::string> Scripts() const override {
    return {{"Shows.txt",
             "skill(1)\nSkillDuration:2\n{\nDisappear(0,1,1,1,1)\n}\n"
             "skill(2)\nSkillDuration:2\n{\nDisappear(0,1,1,0,1,0)\n}\n"
             "skill(3)\nSkillDuration:1\n{\nPlayEffect(0,5,Effects/HitSpark,BuffNode,1)\n}\n"
             "skill(4)\nSkillDuration:1\n{\nSetTrap(0,Effects/GroundWarning,BuffNode,3,2,1,1,0)\n}\n"
             "skill(5)\nSkillDuration:1\n{\nSetTrap(0,Effects/GroundWarning,BuffNode,2,0,0,1,1)\n}\n"
             "skill(6)\nSkillDuration:1\n{\nDisappear(0,1,1,1)\nChangeMaterial(0,1)\nPlaySound(0)\n"
             "PlayAnimation(0,2,0)\nCameraShake(0,Shake)\nPlayEffect(0,1,X,Y)\n}\n"
             "skill(7)\nSkillDuration:1\n{\nSetTrap(0,Zones/SporePuddle,BuffNode,2,0,1,1,0)\n"
             "SetTrap(0,Zones/SporePuddle,BuffNode,1,0,1,0,0)\n}\n"}};
  }
  // Recycling is switched on before anything is cast, since the tests count objects parked in the
  // pool.
  void SetUp() override {
    SkillTest::SetUp();
    Skills().Init();
    GameEffectPool::I().EnableRecyle();
    caster = SpawnCaster();
  }
  Skill::SkillBase* Cast(uint32_t id, engine::GameObject* target = nullptr) {
    EXPECT_TRUE(caster->UseSkill(id, target));
    return caster->current.Get();
  }
  TestCaster* caster = nullptr;
};

TEST_F(PresentationStepsTest, DisappearHidesForItsTimeAndFiveArgumentsAlsoIgnoreHits) {
  Skill::SkillBase* skill = Cast(1);
  Steps(skill, 1);
  EXPECT_EQ(caster->shows, (Lines{"hitbox off", "bar off", "render off"}));
  EXPECT_TRUE(caster->IsBirthing);
  // Ten more ticks complete the one second of hiding while the 2 second skill is still running, so
  // it is the step that restores here and not the skill's end.
  Steps(skill, 10);
  EXPECT_EQ(caster->shows, (Lines{"hitbox off", "bar off", "render off", "hitbox on", "bar on", "render on"}));
  EXPECT_FALSE(caster->IsBirthing);
  Steps(skill, 10);  // the skill's end restores again: nothing changes
  EXPECT_FALSE(caster->IsBirthing);

  // Only what it is told to hide; a sixth argument of 0 keeps hits.
  caster->shows.clear();
  skill = Cast(2);
  Steps(skill, 1);
  // The three flags after the time stand for hitbox, bar and render in that order; this script has
  // 1,0,1, so no bar entry appears.
  EXPECT_EQ(caster->shows, (Lines{"hitbox off", "render off"}));
  EXPECT_FALSE(caster->IsBirthing);
}

TEST_F(PresentationStepsTest, ADeadCasterStaysHiddenAndADeadOneNeverVanishes) {
  Skill::SkillBase* skill = Cast(1);
  Steps(skill, 1);
  caster->IsAlive = false;
  // Passes both the step's 1 second and the skill's 2 seconds, so neither of the two places that
  // restore may show a dead caster again.
  Steps(skill, 30);
  EXPECT_EQ(caster->shows, (Lines{"hitbox off", "bar off", "render off"}));

  caster->shows.clear();
  // UseSkill itself does not ask whether the caster is alive, so the cast succeeds and it is the
  // step that declines to start.
  skill = Cast(1);
  Steps(skill, 3);
  EXPECT_TRUE(caster->shows.empty());
  EXPECT_FALSE(skill->Behaviors()[0]->IsExecuted());  // offered again on each step
}

TEST_F(PresentationStepsTest, AnEffectLongerThanTheSkillGoesBackWhenTheSkillEnds) {
  Skill::SkillBase* skill = Cast(3);
  Steps(skill, 1);
  auto& step = static_cast<Skill::PlayEffectBehavior&>(*skill->Behaviors()[0]);
  ASSERT_TRUE(step.m_EffectObject);
  EXPECT_EQ(step.m_EffectObject->transform().parent(), caster->buffCtr->GetNodeByName("BuffNode"));
  // The step drops its own reference when the skill ends, so a second one is needed to see what
  // became of the object.
  const engine::Ref<engine::GameObject> effect = step.m_EffectObject;
  // Eleven ticks in all, past the 1 second skill but well short of the effect's 5 seconds.
  Steps(skill, 10);
  EXPECT_FALSE(skill->m_bEnable);
  EXPECT_FALSE(step.m_EffectObject);
  EXPECT_EQ(GameEffectPool::I().ParkedCount("Effects/HitSpark"), 1u);
  EXPECT_TRUE(effect);  // parked, not destroyed
}

TEST_F(PresentationStepsTest, TrapsThatDieWithTheSkillAreReturnedOnce) {
  Skill::SkillBase* skill = Cast(4);
  Steps(skill, 1);
  auto& step = static_cast<Skill::SetTrapBehavior&>(*skill->Behaviors()[0]);
  ASSERT_EQ(step.TrapObjects.size(), 3u);
  for (const auto& trap : step.TrapObjects) {
    // The script asks for 3 traps within a range of 2; the extra 0.001 is for rounding.
    const float distance = engine::math::Distance(trap->transform().position(), caster->transform().position());
    EXPECT_LE(distance, 2.001f);
  }
  Steps(skill, 10);
  EXPECT_EQ(GameEffectPool::I().ParkedCount("Effects/GroundWarning"), 3u);
  EXPECT_TRUE(step.TrapObjects.empty());

  // On the target, but without one nothing is laid, and the old traps are not returned again.
  skill = Cast(5);
  // The same caster has now run two trap skills to their end. A step that returned traps it never
  // laid would push the count above 3.
  Steps(skill, 12);
  EXPECT_EQ(GameEffectPool::I().ParkedCount("Effects/GroundWarning"), 3u);
}

TEST_F(PresentationStepsTest, ATrapThatDiesWithTheSkillLeavesItsReturnToTheStep) {
  // A puddle whose own life ran out before the skill ended would otherwise go back twice.
  Skill::SkillBase* skill = Cast(7);
  Steps(skill, 1);
  // The two steps differ in the count and in the seventh argument: 1 binds the traps to the skill
  // and the step keeps references to them, 0 leaves them to their own lifetime and the step keeps
  // none.
  auto& kept = static_cast<Skill::SetTrapBehavior&>(*skill->Behaviors()[0]);
  ASSERT_EQ(kept.TrapObjects.size(), 2u);
  // The puddle returns itself under its MouldName, so while the step owns the return that name is
  // blank.
  for (const auto& trap : kept.TrapObjects)
    EXPECT_EQ(trap->GetComponent<GroundColliderDamage>()->MouldName, "") << "only the step returns it";
  auto& left = static_cast<Skill::SetTrapBehavior&>(*skill->Behaviors()[1]);
  EXPECT_TRUE(left.TrapObjects.empty());
  // A copy, because the step empties its list when it returns the traps.
  const std::vector<engine::Ref<engine::GameObject>> laid = kept.TrapObjects;
  Steps(skill, 10);
  // Only the two bound puddles are back; the third is not the step's to return. The name must be
  // restored as well, or a puddle reused later without a binding could not return itself.
  EXPECT_EQ(GameEffectPool::I().ParkedCount("Zones/SporePuddle"), 2u);
  for (const auto& trap : laid)
    EXPECT_EQ(trap->GetComponent<GroundColliderDamage>()->MouldName, "Zones/SporePuddle") << "the template's again";
}

TEST_F(PresentationStepsTest, RejectedCountsAreReportedAndInert) {
  Skill::SkillBase* skill = Cast(6);
  for (const char* message : {"ChangeMaterialBehavior init args Length error!", "PlaySoundBehavior args length error!",
                              "PlayAnimationBehavior args length error!", "CameraShakeBehavior init args Length error!",
                              "PlayEffectBehavior args length error!"})
    EXPECT_TRUE(Logged(message)) << message;
  // Twice the skill's duration, so both the running and the ending of the inert steps are covered.
  Steps(skill, 20);
  EXPECT_TRUE(caster->shows.empty());  // Disappear with four arguments: inert, silently
}

}  // namespace
}  // namespace skill_test
