#include <gtest/gtest.h>

#include "animation_fixture.h"

namespace engine::testing_animation {
namespace {

// Writes every notice it hears into a journal.
class NoticeLog : public Component, public AnimatorListener {
 public:
  std::vector<std::string> journal;
  static void Describe(Fields<NoticeLog>& f) { f.Base<Component>(); }
  void OnAnimatorStateEnter(Animator&, const AnimatorStateInfo& s) override { journal.push_back("enter " + s.name); }
  void OnAnimatorStateExit(Animator&, const AnimatorStateInfo& s) override { journal.push_back("exit " + s.name); }
};
ENGINE_REGISTER_COMPONENT(NoticeLog, "NoticeLog");

// A state behaviour that sets a parameter when its state is entered.
class SetOnEnter : public StateBehaviour {
 public:
  std::string Parameter;
  float Value = 0;
  int exits = 0;
  static void Describe(Fields<SetOnEnter>& f) {
    f.Add("Parameter", &SetOnEnter::Parameter);
    f.Add("Value", &SetOnEnter::Value);
  }
  void OnStateEnter(Animator& a, const AnimatorStateInfo&) override { a.SetFloat(Parameter, Value); }
  void OnStateExit(Animator&, const AnimatorStateInfo&) override { ++exits; }
};
ENGINE_REGISTER_STATE_BEHAVIOUR(SetOnEnter, "SetOnEnter");

const char* kTwoStates = R"(
parameter Go trigger
parameter Run bool
parameter Speed float 0
parameter Mark float 0
layer Base
  state Idle
    clip hold
    to Move when Go
  state Move
    clip move
    behaviour SetOnEnter
      Parameter Mark
      Value 7
    to Idle exit 1
)";

TEST_F(AnimationTest, TriggersLatchUntilATransitionUsesThemOrTheyAreReset) {
  Animator* a = MakeAnimated(Controller(kMoveClip, kTwoStates), {"A"});
  a->Update(0);
  EXPECT_EQ(a->GetCurrentStateInfo().name, "Idle");
  // Set and reset before any update: nothing happens.
  a->SetTrigger("Go");
  a->ResetTrigger("Go");
  a->Update(0.1f);
  EXPECT_EQ(a->GetCurrentStateInfo().name, "Idle");
  // Set: latched across updates until used, then cleared.
  a->SetTrigger(Animator::ParameterId("Go"));
  EXPECT_TRUE(a->GetBool("Go"));
  a->Update(0);
  EXPECT_EQ(a->GetCurrentStateInfo().name, "Move");
  EXPECT_FALSE(a->GetBool("Go"));
  EXPECT_FLOAT_EQ(a->GetFloat("Mark"), 7);  // the state's behaviour ran on entry

  // Behaviour trees reach the same parameters through their interface.
  AnimatorParameters* fromTrees = object->GetComponent<AnimatorParameters>();
  ASSERT_EQ(fromTrees, a);
  fromTrees->SetTrigger("Go");
  EXPECT_TRUE(a->GetBool("Go"));
  fromTrees->ResetTrigger("Go");

  // Types convert on setting; ints truncate.
  a->SetFloat("Run", 0.5f);
  EXPECT_TRUE(a->GetBool("Run"));
  a->SetInteger("Speed", 3);
  EXPECT_EQ(a->GetInteger("Speed"), 3);
}

TEST_F(AnimationTest, EmptyAndUnknownNamesAreHarmlessAndWarnedAboutOnce) {
  Animator* a = MakeAnimated(Controller(kMoveClip, kTwoStates), {"A"});
  a->SetTrigger("");
  a->SetBool("", true);
  a->Play("");
  EXPECT_TRUE(warnings.empty());
  for (int i = 0; i < 3; ++i) {
    a->SetTrigger("Nope");
    a->SetFloat("Nope", 1);
    a->Play("Nowhere");
    a->Play("Idle", 9);
    EXPECT_FLOAT_EQ(a->GetFloat("Nope"), 0);
  }
  EXPECT_EQ(warnings.size(), 3u);  // the parameter, the state, the layer
  EXPECT_FLOAT_EQ(a->ClipLength("nothing"), 0);
  EXPECT_FLOAT_EQ(a->ClipLength("move"), 1);
  EXPECT_EQ(Animator::ParameterId(""), 0);
  // An animator without a controller takes every call.
  Animator* bare = world().CreateObject("Bare")->AddComponent<Animator>();
  bare->SetTrigger("Go");
  bare->Play("Idle");
  bare->Update(0.5f);
  EXPECT_EQ(bare->GetCurrentStateInfo().name, "");
}

TEST_F(AnimationTest, ExitTimeAndTransitionBlend) {
  auto c = Controller(kMoveClip, R"(
parameter Go trigger
layer Base
  state Move
    clip move
    to Hold exit 1 blend 0.5
  state Hold
    clip hold
    to Move exit 0.5 when Go
)");
  Animator* a = MakeAnimated(c, {"A"});
  a->Update(0);
  a->Update(0.9f);
  EXPECT_EQ(a->GetCurrentStateInfo().name, "Move");
  EXPECT_NEAR(Child("A").localPosition().x, 9, 1e-4);
  a->Update(0.1f);  // reaches the exit time: the blend starts
  EXPECT_TRUE(a->IsInTransition());
  EXPECT_EQ(a->GetNextStateInfo().name, "Hold");
  a->Update(0.25f);  // half way: move holds 10 (clamped), hold gives 5
  EXPECT_NEAR(Child("A").localPosition().x, 7.5f, 1e-4);
  EXPECT_NEAR(Child("A").localPosition().y, 2.5f, 1e-4);
  a->Update(0.25f);
  EXPECT_FALSE(a->IsInTransition());
  EXPECT_NEAR(Child("A").localPosition().x, 5, 1e-4);
  // An exit time below 1 on a looping state is that point of every loop, or later in it.
  a->Update(0.6f);  // Hold at 1.1 of its loops
  a->SetTrigger("Go");
  a->Update(0.1f);
  EXPECT_EQ(a->GetCurrentStateInfo().name, "Hold");
  a->Update(0.35f);  // past 1.5
  EXPECT_EQ(a->GetCurrentStateInfo().name, "Move");
}

TEST_F(AnimationTest, PlayAtOnceAtANormalisedTimeAndAdvanceByZero) {
  Animator* a = MakeAnimated(Controller(kMoveClip, kTwoStates), {"A"});
  NoticeLog* log = object->AddComponent<NoticeLog>();
  a->Play("Move", 0, 0.25f);
  a->Update(0);
  EXPECT_EQ(a->GetCurrentStateInfo().name, "Move");
  EXPECT_NEAR(Child("A").localPosition().x, 2.5f, 1e-4);
  // Re-entering the state playing starts it again, exit notice first.
  a->Update(0.5f);
  a->Play("Move");
  a->Update(0);
  EXPECT_NEAR(Child("A").localPosition().x, 0, 1e-4);
  const std::vector<std::string> expected = {"enter Move", "exit Move", "enter Move"};
  EXPECT_EQ(log->journal, expected);
  // A trigger then an update by zero: the transition happens and the pose is written.
  a->Play("Idle");
  a->SetTrigger("Go");
  a->Update(0);
  EXPECT_EQ(a->GetCurrentStateInfo().name, "Move");
  EXPECT_EQ(log->journal.back(), "enter Move");
  EXPECT_EQ(log->journal[log->journal.size() - 2], "exit Idle");
}

TEST_F(AnimationTest, SpeedZeroHoldsAndSpeedCanComeFromAParameter) {
  auto c = Controller(kMoveClip, R"(
parameter Rate float 1
layer Base
  state Move
    clip move
    speed 2
    speed_from Rate
)");
  Animator* a = MakeAnimated(c, {"A"});
  a->Update(0.1f);
  EXPECT_NEAR(Child("A").localPosition().x, 2, 1e-4);  // 2x speed, from the first update on
  a->SetFloat("Rate", 0);
  a->Update(0.3f);
  EXPECT_NEAR(Child("A").localPosition().x, 2, 1e-4);
  a->SetFloat("Rate", 0.5f);
  a->speed = 0;
  a->Update(0.3f);
  EXPECT_NEAR(Child("A").localPosition().x, 2, 1e-4);
  a->speed = 2;
  a->Update(0.1f);  // 0.1 s x 2 (animator) x 2 x 0.5 (state)
  EXPECT_NEAR(Child("A").localPosition().x, 4, 1e-4);
  EXPECT_FLOAT_EQ(a->GetCurrentStateInfo().speed, 1);
}

TEST_F(AnimationTest, ExitThenEnterNoticesGoToBehavioursThenListeners) {
  Animator* a = MakeAnimated(Controller(kMoveClip, kTwoStates), {"A"});
  NoticeLog* log = object->AddComponent<NoticeLog>();
  Frames(1);
  a->SetTrigger("Go");
  Frames(1);
  Frames(11);  // Move runs out (1 s) and goes back to Idle
  const std::vector<std::string> expected = {"enter Idle", "exit Idle", "enter Move", "exit Move", "enter Idle"};
  EXPECT_EQ(log->journal, expected);
  auto behaviours = a->GetBehaviours<SetOnEnter>();
  ASSERT_EQ(behaviours.size(), 1u);
  EXPECT_EQ(behaviours[0]->exits, 1);
}

TEST_F(AnimationTest, ScaledTimeStandsStillAtTimeScaleZeroRealTimeGoesOn) {
  auto c = Controller(kMoveClip, "layer Base\n  state Move\n    clip move\n");
  Animator* scaled = MakeAnimated(c, {"A"});
  GameObject* first = object;
  Animator* real = MakeAnimated(c, {"A"});
  real->updateMode = AnimatorUpdateMode::Real;
  world().clock().timeScale = 0;
  Frames(3);
  EXPECT_NEAR(first->transform().Find("A")->localPosition().x, 0, 1e-4);
  EXPECT_NEAR(Child("A").localPosition().x, 3, 1e-3);
  (void)scaled;
}

TEST_F(AnimationTest, KeepsItsStateWhileDisabledOnlyWhenAsked) {
  auto c = Controller(kMoveClip, kTwoStates);
  Animator* a = MakeAnimated(c, {"A"});
  a->SetTrigger("Go");
  Frames(2);
  ASSERT_EQ(a->GetCurrentStateInfo().name, "Move");
  a->SetEnabled(false);
  Frames(2);
  a->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(a->GetCurrentStateInfo().name, "Idle");  // started over

  a->keepStateOnDisable = true;
  a->SetTrigger("Go");
  Frames(3);
  const float before = a->GetCurrentStateInfo().normalizedTime;
  a->SetEnabled(false);
  a->SetFloat("Speed", 4);  // parameters may be set while disabled
  Frames(2);
  a->SetEnabled(true);
  EXPECT_EQ(a->GetCurrentStateInfo().name, "Move");
  EXPECT_FLOAT_EQ(a->GetCurrentStateInfo().normalizedTime, before);
  EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 4);
}

TEST_F(AnimationTest, LayersOverrideByWeightAndAnyStateTransitions) {
  auto c = Controller(kMoveClip, R"(
parameter Hit trigger
layer Base
  state Move
    clip move
layer Hits
  weight 0.5
  state Empty
  state Hold
    clip hold
    to Empty exit 1
  any
    to Hold when Hit noself
)");
  Animator* a = MakeAnimated(c, {"A"});
  a->Update(0.2f);
  EXPECT_NEAR(Child("A").localPosition().x, 2, 1e-4);  // the empty state adds nothing
  a->SetTrigger("Hit");
  a->Update(0);
  EXPECT_EQ(a->GetCurrentStateInfo(1).name, "Hold");
  EXPECT_NEAR(Child("A").localPosition().x, 3.5f, 1e-4);  // half way from 2 to 5
  a->SetTrigger("Hit");
  a->Update(0);  // noself: no re-entry, and the trigger stays latched
  EXPECT_TRUE(a->GetBool("Hit"));
  a->SetLayerWeight(1, 1);
  a->Update(0);
  EXPECT_NEAR(Child("A").localPosition().x, 5, 1e-4);
  EXPECT_EQ(a->GetLayerIndex("Hits"), 1);
  EXPECT_EQ(a->GetLayerIndex("Nope"), -1);
}

TEST_F(AnimationTest, ACopyPlaysOnItsOwn) {
  Animator* a = MakeAnimated(Controller(kMoveClip, kTwoStates), {"A"});
  a->speed = 0.5f;
  a->SetTrigger("Go");
  Frames(3);
  GameObject* copy = world().Instantiate(*object);
  Animator* b = copy->GetComponent<Animator>();
  ASSERT_NE(b, nullptr);
  EXPECT_FLOAT_EQ(b->speed, 0.5f);
  EXPECT_EQ(b->GetController(), a->GetController());
  Frames(1);
  EXPECT_EQ(b->GetCurrentStateInfo().name, "Idle");  // from the start, not where the source was
  EXPECT_EQ(a->GetCurrentStateInfo().name, "Move");
  b->SetTrigger("Go");
  Frames(2);
  EXPECT_NEAR(copy->transform().Find("A")->localPosition().x, 0.5f, 1e-4);
}

TEST_F(AnimationTest, ParkedObjectsStandStillUntilMovedOut) {
  auto c = Controller(kMoveClip, "layer Base\n  state Move\n    clip move\n");
  MakeAnimated(c, {"A"});
  object->transform().SetPosition({-9999, -9999, -9999});
  Frames(3);
  EXPECT_FLOAT_EQ(Child("A").localPosition().x, 0);
  object->transform().SetPosition({0, 0, 0});
  Frames(2);
  EXPECT_NEAR(Child("A").localPosition().x, 2, 1e-4);  // from where it was left: the start
}

TEST_F(AnimationTest, TwoParameterBlend) {
  auto c = Controller(R"(
clip left
  loop
  length 1
  track A position
    key 0 -1 0 0
clip right
  loop
  length 2
  track A position
    key 0 1 0 0
clip still
  loop
  length 1
  track A position
    key 0 0 0 0
)",
                      R"(
parameter X float
parameter Y float
layer Base
  state Walk
    blend X Y
      motion still 0 0
      motion left -1 0
      motion right 1 0
)");
  Animator* a = MakeAnimated(c, {"A"});
  a->SetFloat("X", 1);
  a->Update(0);
  EXPECT_NEAR(Child("A").localPosition().x, 1, 1e-5);
  EXPECT_NEAR(a->GetCurrentStateInfo().length, 2, 1e-5);
  a->SetFloat("X", 0.5f);  // as near to still as to right: a half of each
  a->Update(0);
  EXPECT_NEAR(Child("A").localPosition().x, 0.5f, 1e-5);
  a->SetFloat("X", -0.5f);
  a->Update(0);
  EXPECT_NEAR(Child("A").localPosition().x, -0.5f, 1e-5);
}

}  // namespace
}  // namespace engine::testing_animation
