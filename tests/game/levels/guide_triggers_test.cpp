// The HUD hint trigger: shown inside its volume, hidden on leaving, left to the
// guide when it follows the guide, and kept for next time after an animated hide.
#include "game/levels/triggers/guide_triggers.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/base/ref.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/scene_mgr.h"
#include "tests/game/levels/challenge_fixture.h"

namespace {

// Moves a player body in and out of a trigger volume and watches a hint object below the battle
// HUD. Enter and Leave each change the position and then run two frames, so the trigger hears of
// the contact through physics and not through a direct call. A trigger finds its hint by name,
// which is why UIName is set before the first frame runs.
class GuideTriggersTest : public levels_test::ChallengeTest {
 protected:
  void SetUp() override {
    ChallengeTest::SetUp();
    WriteChallenge();
    Start();
    app->Service<engine::AnimationSystem>();  // the HUD's animators
    Play();
    engine::Component* hud = SceneMgr::I().BattleUIComponent();
    ASSERT_NE(hud, nullptr);
    hint = world().CreateObject("Hint", &hud->gameObject());
    // The hint starts hidden, so seeing it active later is the trigger's doing.
    hint->SetActive(false);
    player = world().CreateObject("Probe");
    player->SetLayer(world().layers().IndexOf("Player"));
    player->transform().SetPosition(kAway);
    player->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
  }
  ShowUITrigger* MakeTrigger() {
    engine::GameObject* object = world().CreateObject("HintZone");
    object->transform().SetPosition({0, 0, 200});
    auto* box = object->AddComponent<engine::BoxCollider>();
    box->SetSize({2, 2, 2});
    box->SetTrigger(true);
    auto* trigger = object->AddComponent<ShowUITrigger>();
    trigger->UIName = "Hint";
    return trigger;
  }
  void Enter() {
    player->transform().SetPosition({0, 0, 200});
    Frames(2);
  }
  void Leave() {
    player->transform().SetPosition(kAway);
    Frames(2);
  }

  // Eight units to the side of the volume's centre. The box reaches 1 unit and the body 0.3, so
  // contact ends at about 1.3.
  static constexpr engine::Vec3 kAway{8, 0, 200};
  engine::GameObject* hint = nullptr;
  engine::GameObject* player = nullptr;
};

TEST_F(GuideTriggersTest, TheHintShowsInsideTheVolumeAndComesBackIfSwitchedOff) {
  ShowUITrigger* trigger = MakeTrigger();
  Frames(1);
  Enter();
  EXPECT_TRUE(hint->activeSelf());
  // Something else hides the hint while the player is still inside; one frame later the trigger
  // has put it back, so showing it is not a one-time act on entry.
  hint->SetActive(false);
  Frames(1);
  EXPECT_TRUE(hint->activeSelf());
  Leave();
  EXPECT_FALSE(hint->activeSelf());
  EXPECT_FALSE(trigger->IsEnterTrigger);
}

TEST_F(GuideTriggersTest, AGuideHintIgnoresTheVolumeButStillHidesOnExit) {
  ShowUITrigger* trigger = MakeTrigger();
  trigger->IsNewGuid = true;
  Frames(1);
  Enter();
  EXPECT_FALSE(hint->activeSelf());
  // With IsNewGuid set, entering shows nothing and this call does it instead. Leaving hides the
  // hint in either case.
  trigger->OnSprintChanged(false);  // the guide asks for it
  EXPECT_TRUE(hint->activeSelf());
  Leave();
  EXPECT_FALSE(hint->activeSelf());
}

TEST_F(GuideTriggersTest, AnAnimatedHideKeepsTheTriggerEvenWhenItShouldGoAfterHiding) {
  hint->AddComponent<engine::Animator>();
  ShowUITrigger* trigger = MakeTrigger();
  trigger->AnimatorTriggerName = "Show";
  trigger->AnimatorHideTriggerName = "Hide";
  trigger->IsDestroyTriggerAfterHideUI = true;
  // The Ref turns empty once the object is destroyed, so it can be asked after the trigger may
  // have gone.
  engine::Ref<engine::GameObject> zone(&trigger->gameObject());
  Frames(1);
  Enter();
  Leave();
  EXPECT_TRUE(zone);
  EXPECT_TRUE(hint->activeSelf());  // the hide animation takes it away

  ShowUITrigger* plain = MakeTrigger();
  plain->IsDestroyTriggerAfterHideUI = true;
  engine::Ref<engine::GameObject> plainZone(&plain->gameObject());
  // Both volumes stand at the same place. The first is switched off so that it does not answer the
  // next entry as well.
  trigger->gameObject().SetActive(false);
  Frames(1);
  Enter();
  Leave();
  // Without a hide animation name the hint is switched off directly, and the trigger's object is
  // then destroyed as asked.
  EXPECT_FALSE(plainZone);
}

TEST_F(GuideTriggersTest, AMissingHintIsLogged) {
  ShowUITrigger* trigger = MakeTrigger();
  trigger->UIName = "NoSuchHint";
  // Two frames but one log line: the failed lookup is not reported again on each frame.
  Frames(2);
  EXPECT_EQ(Logged("ShowUITrigger UI对象没有找到 name:NoSuchHint"), 1);
}

}  // namespace
