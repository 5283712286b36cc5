// The buff pad's timing and its stand and death rules, the animator triggers,
// the teleport and the remote.
#include <vector>

#include "engine/animation/animator.h"
#include "engine/base/ref.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/combat/base_controller.h"
#include "game/combat/buffs/buff_controller.h"
#include "game/enemies/enemy_controller.h"
#include "game/levels/triggers/pad_triggers.h"
#include "tests/game/levels/levels_fixture.h"

namespace {

// Gives a player body a minimal combat unit, whose death merely clears IsAlive, and moves it on
// and off pads, animator triggers, teleports and remotes. Contacts come from real physics: bodies
// start out of reach, a test sets a position, and the following frames deliver the entry or exit.
// Some rules are driven by direct calls instead, such as the change to fort mode, an enemy's death
// event and the teleport itself. The pad keeps its own targets and clock, which the tests read to
// see what survives a leave.
class PadUnit : public BaseController {
 public:
  void Death() override { IsAlive = false; }
};

class PadTriggersTest : public levels_test::LevelsTest {
 protected:
  void SetUp() override {
    LevelsTest::SetUp();
    Start();
    player = Body("Player", "Player");
    unit = player->AddComponent<PadUnit>();
    unit->buffCtr = player->AddComponent<BuffController>();
    unit->SetMaxHP(100);
    unit->SetCurHP(100);
    // Registered as the main player once its buff controller and health are set, so whoever looks
    // it up gets a complete unit.
    CombatSeamsOf().MainPlayerUnit = unit;
  }
  // Placed out of reach before the collider is added, so a new body does not count as entering a
  // trigger at the origin.
  engine::GameObject* Body(const std::string& name, std::string_view layer) {
    engine::GameObject* object = world().CreateObject(name);
    object->SetLayer(world().layers().IndexOf(layer));
    object->transform().SetPosition(kAway);
    object->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
    return object;
  }
  template <class T>
  T* MakeTrigger(engine::Vec3 at = engine::Vec3(0)) {
    engine::GameObject* object = world().CreateObject("Trigger");
    object->transform().SetPosition(at);
    auto* box = object->AddComponent<engine::BoxCollider>();
    box->SetSize({2, 2, 2});
    box->SetTrigger(true);
    return object->AddComponent<T>();
  }
  void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

  // The trigger box reaches 1 unit from its centre and a body's sphere 0.3, so 8 is clear of a
  // trigger at the origin.
  static constexpr engine::Vec3 kAway{8, 0, 0};
  engine::GameObject* player = nullptr;
  PadUnit* unit = nullptr;
};

TEST_F(PadTriggersTest, APadBuffsEveryIntervalAndItsClockResumesAfterALeave) {
  auto* pad = MakeTrigger<TriggerAddBuff>();
  pad->buffID = 1002;
  Frames(1);
  player->transform().SetPosition({0, 0, 0});
  // Still short of the half-second interval: the pad is counting but has not buffed yet.
  Seconds(0.4f);
  EXPECT_TRUE(pad->bUpdate);
  EXPECT_EQ(unit->buffCtr->GetBuffByID(1002), nullptr);
  Seconds(0.2f);
  EXPECT_NE(unit->buffCtr->GetBuffByID(1002), nullptr);  // the first at 0.5 s
  Seconds(0.6f);                                         // the second at 1.0 s; 1.2 s on the pad
  // 1.2 seconds on the pad less two full intervals of 0.5 leave 0.2 on the clock; the tolerance
  // covers the frames physics needs to report the entry.
  EXPECT_NEAR(pad->updateTime, 0.2f, 0.03f);
  player->transform().SetPosition(kAway);
  Seconds(0.3f);
  EXPECT_FALSE(pad->bUpdate);
  EXPECT_NEAR(pad->updateTime, 0.2f, 0.03f);  // kept while nobody stands there
  // The earlier buffs are removed so that the next one found must come from the new stay.
  unit->buffCtr->ClearAllBuff();
  player->transform().SetPosition({0, 0, 0});
  // The kept 0.2 plus 0.25 makes 0.45, still under the interval. Another 0.1 brings it to 0.55 and
  // the buff falls due; a clock restarted at zero would stand at 0.35.
  Seconds(0.25f);
  EXPECT_EQ(unit->buffCtr->GetBuffByID(1002), nullptr);
  Seconds(0.1f);
  EXPECT_NE(unit->buffCtr->GetBuffByID(1002), nullptr);  // 0.3 s into the new stay
}

TEST_F(PadTriggersTest, AStandPadWaitsForFortModeAndAnInvalidBuffRemovesThePad) {
  auto* pad = MakeTrigger<TriggerAddBuff>();
  pad->buffID = 1002;
  pad->IsStandTrigger = true;
  pad->IsShowUI = false;
  Frames(1);
  player->transform().SetPosition({0, 0, 0});
  // Twice the interval passes without a buff: the pad notes that the player is there, but a stand
  // pad does not count until fort mode begins.
  Seconds(1);
  EXPECT_TRUE(pad->bPlayerEnter);
  EXPECT_EQ(unit->buffCtr->GetBuffByID(1002), nullptr);
  pad->OnPlayerChangeTower(true);
  Seconds(0.55f);
  EXPECT_NE(unit->buffCtr->GetBuffByID(1002), nullptr);
  // Leaving fort mode stops the clock although the player has not moved off the pad.
  pad->OnPlayerChangeTower(false);
  EXPECT_FALSE(pad->bUpdate);

  auto* broken = MakeTrigger<TriggerAddBuff>({0, 0, 20});
  // No buff has this ID. The pad logs it and destroys its whole object, which the Ref shows by
  // turning empty.
  broken->buffID = 999999;
  engine::Ref<engine::GameObject> brokenObject(&broken->gameObject());
  Frames(2);
  EXPECT_EQ(Logged("无效的BUFFID"), 1);
  EXPECT_FALSE(brokenObject);
}

TEST_F(PadTriggersTest, AnEnemyThatDiesOnThePadLeavesIt) {
  auto* pad = MakeTrigger<TriggerAddBuff>();
  pad->buffID = 1002;
  pad->type = eActiveTriggerType::ActiveTriggerType_Enemys;
  engine::GameObject* body = Body("Enemy", "Enemy");
  auto* enemy = body->AddComponent<EnemyController>();
  // Set by hand because the enemy is a bare component here, without the set-up a spawned one would
  // get.
  enemy->IsAlive = true;
  Frames(1);
  body->transform().SetPosition({0, 0, 0});
  Frames(2);
  ASSERT_EQ(pad->targets.size(), 1u);
  enemy->IsAlive = false;
  // The event alone must take the enemy off the pad: no frame runs before the checks, and the body
  // has not moved, so no exit could have done it.
  enemy->DeathHander().Raise(enemy);
  EXPECT_TRUE(pad->targets.empty());
  EXPECT_FALSE(pad->bUpdate);
  // Back from the pool elsewhere, it is not buffed.
  enemy->IsAlive = true;
  // Alive again and 40 units away; a second of frames shows that the pad does not pick it up by an
  // old reference.
  body->transform().SetPosition({0, 0, 40});
  Seconds(1);
  EXPECT_TRUE(pad->targets.empty());
}

TEST_F(PadTriggersTest, AnimatorsFireOnEntryAndOnExitOnlyWithBothNames) {
  auto* several = MakeTrigger<PlayAnimatorsTrigger>();
  several->Animators.emplace_back(world().CreateObject("Door")->AddComponent<engine::Animator>());
  // The entry name stays empty. With one name of the two missing, leaving must not set "Close"
  // either.
  several->ExitAniName = "Close";
  Frames(1);
  EXPECT_EQ(Logged("PlayAnimatorsTrigger"), 0);
  player->transform().SetPosition({0, 0, 0});
  Frames(2);
  player->transform().SetPosition(kAway);
  Frames(2);
  EXPECT_FALSE(several->Animators[0]->GetBool("Close"));

  // Created without an animator to play, it reports that once, and not on each of the two frames.
  MakeTrigger<PlayAnimatorTrigger>({0, 0, 20});
  Frames(2);
  EXPECT_EQ(Logged("PlayAnimatorTrigger 触发动画对象不能为空"), 1);
}

TEST_F(PadTriggersTest, TheTeleportMovesToTheNamedPointAndGivesTheBodyBackLater) {
  engine::GameObject* crate = Body("Crate", "Default");
  engine::GameObject* target = world().CreateObject("Exit");
  // The destination carries both the tag and the name that MoveToObjectName asks for.
  target->SetTag("TransferPoint");
  target->transform().SetPosition({30, 0, 5});
  auto* gate = MakeTrigger<TransferPointTrigger>();
  gate->TransferTragetType = eActiveTriggerType::ActiveTriggerType_AssignObject;
  gate->MoveToObjectName = "Exit";
  gate->AssignObject = crate;
  Frames(1);
  gate->OnTransmission();
  // The object is switched off for the move and already stands at the destination at this point;
  // it comes back within the 0.6 seconds that follow.
  EXPECT_FALSE(crate->activeSelf());
  EXPECT_EQ(crate->transform().position(), engine::Vec3(30, 0, 5));
  Seconds(0.6f);
  EXPECT_TRUE(crate->activeSelf());

  auto* lost = MakeTrigger<TransferPointTrigger>({0, 0, 20});
  // No object has this name, so the teleport logs the missing target with the name in the message.
  lost->MoveToObjectName = "Nowhere";
  Frames(1);
  lost->OnTransmission();
  EXPECT_EQ(Logged("传送门 目标点没有找到 name:Nowhere"), 1);
}

TEST_F(PadTriggersTest, TheRemoteShowsItsTargetWhileSomeoneIsInside) {
  auto* remote = MakeTrigger<TransformRemoteTrigger>();
  engine::GameObject* bridge = world().CreateObject("Bridge");
  // Hidden at first, so the entry has something to show; leaving hides it again.
  bridge->SetActive(false);
  remote->Target = &bridge->transform();
  remote->ShowTarget = true;
  Frames(1);
  player->transform().SetPosition({0, 0, 0});
  Frames(2);
  EXPECT_TRUE(bridge->activeSelf());
  player->transform().SetPosition(kAway);
  Frames(2);
  EXPECT_FALSE(bridge->activeSelf());
}

}  // namespace
