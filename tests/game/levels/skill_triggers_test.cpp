// The pads and volumes that act on the player's active skills.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/data/server_data_manager.h"
#include "game/data/server_main_player_data.h"
#include "game/levels/triggers/skill_triggers.h"
#include "tests/game/skills/active/active_skill_fixture.h"

namespace {

// Tests call OnTriggerEnter themselves instead of moving a body. The pads stand at (40, 40) and
// the player's body at (-40, -40), so physics adds no entry of its own and each touch comes
// exactly when the test makes it.
class SkillTriggersTest : public active_skill_test::ActiveSkillTest {
 protected:
  template <class T>
  T* Volume() {
    engine::GameObject* object = app->world().CreateObject("Pad");
    object->transform().SetPosition({40, 0, 40});  // away from the car: the test drives it over
    object->AddComponent<engine::BoxCollider>()->SetTrigger(true);
    return object->AddComponent<T>();
  }
  // A collider on the layer "Player", as the vehicle's are.
  engine::Collider& PlayerCollider() {
    // Made on first use and then shared, so repeated touches within a test come from the same
    // body.
    if (!player) {
      engine::GameObject* object = app->world().CreateObject("PlayerBody");
      object->transform().SetPosition({-40, 0, -40});
      object->SetLayer(Layer("Player"));
      player = object->AddComponent<engine::SphereCollider>();
    }
    return *player;
  }
  engine::Collider* player = nullptr;
  TriggerMaintainSkill* Pad() {
    auto* pad = Volume<TriggerMaintainSkill>();
    // Set before the first step, so the pad starts with the 8 s that the timings below count from.
    pad->ColdTime = 8;
    Step();
    return pad;
  }
  // The skill pointer can be null before the first use, and a finished skill may still be held, so
  // both are checked.
  bool Running(const std::shared_ptr<PlaySkillBase>& skill) const { return skill && !skill->HasEnded(); }
};

TEST_F(SkillTriggersTest, TheSprintPadStartsAFreeSprintAndCoolsDown) {
  TriggerMaintainSkill* pad = Pad();
  pad->OnTriggerEnter(PlayerCollider());
  EXPECT_FALSE(Running(Skills().skillDC)) << "the pad acts a tenth of a second later";
  StepSeconds(0.15f);
  EXPECT_TRUE(Running(Skills().skillDC));
  EXPECT_NEAR(pad->timer, 8, 0.1f);
  StepSeconds(2);
  EXPECT_NEAR(pad->timer, 6, 0.1f);
  pad->OnTriggerEnter(PlayerCollider());
  StepSeconds(0.15f);
  // A touch that restarted the cool-down would put the timer back near 8; it has only run on by
  // 0.15 s.
  EXPECT_NEAR(pad->timer, 5.85f, 0.1f) << "a cooling pad does nothing";
  // 6.5 s is more than the roughly 5.8 s left: the timer stops at exactly 0 and does not go
  // negative.
  StepSeconds(6.5f);
  EXPECT_FLOAT_EQ(pad->timer, 0);
}

TEST_F(SkillTriggersTest, TheSprintPadDoesNothingDuringASuperSprint) {
  TriggerMaintainSkill* pad = Pad();
  Skills().ExcuteSuper();
  ASSERT_TRUE(Running(Skills().SuperSkill));
  pad->OnTriggerEnter(PlayerCollider());
  StepSeconds(0.2f);
  EXPECT_FLOAT_EQ(pad->timer, 0) << "no cool-down: the pad stays usable";
}

TEST_F(SkillTriggersTest, AStartedCoolDownHoldsUntilItIsLetGo) {
  TriggerMaintainSkill* pad = Pad();
  // Neither value starts a cool-down: a full share of 1 leaves nothing to wait for, and a negative
  // share is ignored.
  for (float ignored : {1.0f, -0.5f}) {
    pad->InitCtrlProcess(ignored);
    EXPECT_FLOAT_EQ(pad->timer, 0) << ignored;
  }
  // The argument is the share already served: 8 x (1 - 0.25) = 6 s left. The timer then stands
  // still until InitStart releases it.
  pad->InitCtrlProcess(0.25f);
  EXPECT_FLOAT_EQ(pad->timer, 6);
  StepSeconds(1);
  EXPECT_FLOAT_EQ(pad->timer, 6) << "held";
  pad->InitStart();
  StepSeconds(1);
  EXPECT_NEAR(pad->timer, 5, 0.05f);
}

TEST_F(SkillTriggersTest, TheSuperPadSwitchesTheSuperSprintAndMayStay) {
  auto* pad = Volume<TriggerSuperSprint>();
  pad->IsDestroy = false;
  Step();
  pad->OnTriggerEnter(PlayerCollider());
  // Unlike the sprint pad, this one acts inside the call, so no time has to pass before the check.
  EXPECT_TRUE(Running(Skills().SuperSkill));
  StepSeconds(0.2f);
  pad->OnTriggerEnter(PlayerCollider());
  EXPECT_FALSE(Running(Skills().SuperSkill)) << "a second pass turns it off";

  auto* once = Volume<TriggerSuperSprint>();
  Step();
  once->OnTriggerEnter(PlayerCollider());
  EXPECT_FALSE(once->IsAlive()) << "by default the pad is used up";
}

TEST_F(SkillTriggersTest, TheUnlockVolumeSavesTheSprintForGood) {
  // Turned off first, so that the flag can only be true at the end because the volume set it.
  ServerDataManager::I().MainPlayerData().EnableCarSkill = false;
  auto* unlock = Volume<ColliderEnableSkill>();
  Step();
  car->IsAlive = false;  // even a wrecked car unlocks it
  unlock->OnTriggerEnter(PlayerCollider());
  EXPECT_TRUE(ServerDataManager::I().MainPlayerData().EnableCarSkill);
}

}  // namespace
