// The enemy's AI switch: trees held back by the spawn point, released by groups,
// and what stuns, freezes and slow-downs do to trees, agent and animator.
#include <gtest/gtest.h>

#include "enemy_fixture.h"
#include "engine/animation/animator.h"
#include "engine/behaviour/behaviour_tree.h"
#include "engine/navigation/nav_components.h"
#include "game/skills/scripted/skill_base.h"

namespace enemies_test {
namespace {

// The shipped scrap-walker carries a tree, an agent and an animator.
class EnemyAiTest : public EnemyTest {
 protected:
  // Makes SetUp leave the copied tables and templates as shipped, so row 1 used below is the
  // shipped walker.
  bool Shipped() const override { return true; }
  // Fields one enemy and returns it, or null if its entry holds no living enemy. The hold flag has
  // to be set before the frames run, because the first batch comes out during them.
  EnemyController* Walker(bool holdAi = false) {
    UpdateEnemys* point = Point(1, 1, 3);
    point->EnemyLevelHpRate = 1;
    point->IsPaushEnemyAI = holdAi;
    Frames(2);
    return Enemy(point, 0);
  }
  // Looks at the first tree only; `at` throws if the enemy carries none.
  static engine::BehaviourTree* Tree(EnemyController* e) { return e->behaviors.at(0).Get(); }
};

TEST_F(EnemyAiTest, AHeldEnemyWaitsForItsPointsRelease) {
  EnemyController* walker = Walker(true);
  ASSERT_TRUE(walker);
  EXPECT_TRUE(walker->IsPaushAIByEnemyPoint);
  EXPECT_FALSE(Tree(walker)->IsRunning());
  walker->EnableBehaviors(true);
  EXPECT_FALSE(walker->IsEnableBehavior) << "the plain switch does nothing while held";
  // Naming groups is what lifts the hold: the same call without a list left the tree stopped,
  // while this one clears the flag and starts the tree of group 0.
  std::vector<int32_t> groups{0};
  walker->EnableBehaviors(true, &groups);
  EXPECT_FALSE(walker->IsPaushAIByEnemyPoint);
  EXPECT_TRUE(walker->IsEnableBehavior);
  EXPECT_TRUE(Tree(walker)->IsRunning());
  std::vector<int32_t> other{3};
  // Switched off first, so that a running tree afterwards could only come from the call naming
  // group 3.
  walker->EnableBehaviors(false);
  walker->EnableBehaviors(true, &other);
  EXPECT_FALSE(Tree(walker)->IsRunning()) << "only the listed groups start";
}

TEST_F(EnemyAiTest, StunsAndFreezesStopTreesAndPaceAndGiveThemBack) {
  EnemyController* walker = Walker();
  ASSERT_TRUE(walker);
  ASSERT_TRUE(Tree(walker)->IsRunning());
  engine::Animator* animator = walker->animator.Get();

  // The first argument is true to end a stun and false to begin one; the second says whether the
  // animator stops too.
  walker->StunAction(false, true);
  EXPECT_TRUE(walker->IsDizzy);
  EXPECT_FALSE(Tree(walker)->IsRunning());
  EXPECT_EQ(animator->speed, 0);
  walker->StunAction(true, true);
  EXPECT_FALSE(walker->IsDizzy);
  EXPECT_TRUE(Tree(walker)->IsRunning());
  EXPECT_EQ(animator->speed, walker->aniSpeed);

  walker->StunAction(false, false);
  EXPECT_EQ(animator->speed, walker->aniSpeed) << "a stun without StopAnimator keeps it animating";
  walker->StunAction(true, false);

  // At rate 0.5 the animator drops to half of aniSpeed, not to a fixed 0.5.
  walker->SlowDownAction(0.5f, false, false);  // a freeze: animator and pace
  EXPECT_FLOAT_EQ(animator->speed, walker->aniSpeed * 0.5f);
  EXPECT_FLOAT_EQ(walker->GetSlowSpeed(), 0.5f);
  // Rate 1 with a true last argument ends the freeze. It must be over before the slow begins, or
  // the animator would still be at half speed in the next check.
  walker->SlowDownAction(1, false, true);
  walker->SlowDownAction(0.5f, true, false);  // a slow: pace only
  EXPECT_FLOAT_EQ(animator->speed, walker->aniSpeed);
  walker->SlowDownAction(1, true, true);
  EXPECT_FLOAT_EQ(walker->GetSlowSpeed(), 1);

  // A negative rate is held at 0, while the angular rate of 2 passes unchanged.
  walker->SetMoveSpeedRate(-1, 2);
  EXPECT_EQ(walker->m_SpeedRate, 0);
  EXPECT_EQ(walker->m_AngularSpeedRate, 2);

  // Here true begins and false ends, the reverse of StunAction's first argument.
  walker->FreezeAction(true);
  EXPECT_TRUE(walker->IsDizzy);
  EXPECT_FALSE(Tree(walker)->IsRunning());
  walker->FreezeAction(false);
  EXPECT_FALSE(walker->IsDizzy);
  EXPECT_TRUE(Tree(walker)->IsRunning());
}

TEST_F(EnemyAiTest, ARefusedSkillLeavesTheCurrentSkillAlone) {
  EnemyController* walker = Walker();
  EXPECT_FALSE(walker->UseSkill(999, nullptr));
  EXPECT_FALSE(walker->CurrentSkill);
  EXPECT_FALSE(walker->IsSkillRelease(999));
}

// A throw and a knock-down end the running skill at once; only the trees' own
// break lets it play out its break time.
TEST_F(EnemyAiTest, AThrowOrAKnockDownEndsTheRunningSkillAtOnce) {
  for (bool thrown : {true, false}) {
    SCOPED_TRACE(thrown ? "thrown" : "knocked down");
    EnemyController* walker = Walker();
    ASSERT_TRUE(walker);
    ASSERT_TRUE(walker->UseSkill(2, nullptr));
    // Kept aside because the interruption clears CurrentSkill, and the flags below must be read
    // from that same skill.
    const engine::Ref<Skill::SkillBase> skill = walker->CurrentSkill;
    ASSERT_TRUE(skill && skill->m_bEnable);
    // The throw does 0 damage, so it is the throw itself and not a death that ends the skill.
    if (thrown)
      walker->OnHitCollision(0, 4, 1, 0, walker->GetObjectPosition() - engine::Vec3(0, 0, 1),
                             eStrikeAttackType::eStrikeAttackType_None);
    else
      walker->HitDown();
    EXPECT_FALSE(walker->CurrentSkill);
    EXPECT_FALSE(skill->m_bEnable);
    EXPECT_FALSE(skill->m_bInBreakSkill) << "no break time: the skill is over";
    Kill(walker);
  }
}

}  // namespace
}  // namespace enemies_test
