// Which colliders a level trigger counts, and when it removes itself.
#include <string>

#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/levels/triggers/logic_trigger_base.h"
#include "tests/game/levels/levels_fixture.h"

namespace {

// Neither override calls the base version, so the two counters show which colliders got past the
// base class's type check.
class CountingTrigger : public LogicTriggerBase {
 public:
  int enters = 0, exits = 0;
  void OnEnter(engine::Collider&) override { ++enters; }
  void OnExit(engine::Collider&) override { ++exits; }
};

class TriggerBaseTest : public levels_test::LevelsTest {
 protected:
  void SetUp() override {
    LevelsTest::SetUp();
    Start();
  }
  // The object is never moved and Visit goes to the origin, so the tests rely on a new object
  // standing there. The box is 2 wide and reaches 1 from its centre.
  CountingTrigger* MakeTrigger(eActiveTriggerType type, eDestroyTriggerType destroy) {
    engine::GameObject* object = world().CreateObject("Trigger");
    auto* box = object->AddComponent<engine::BoxCollider>();
    box->SetSize({2, 2, 2});
    box->SetTrigger(true);
    auto* trigger = object->AddComponent<CountingTrigger>();
    trigger->type = type;
    trigger->DestroyTriggerType = destroy;
    return trigger;
  }
  engine::GameObject* Mover(const char* name, const char* layer) {
    engine::GameObject* object = world().CreateObject(name);
    object->SetLayer(world().layers().IndexOf(layer));
    // Placed away before it gets its collider, so it never overlaps a trigger at the moment it is
    // created.
    object->transform().SetPosition(kAway);
    object->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
    return object;
  }
  // In and out again, a few frames each.
  void Visit(engine::GameObject* mover) {
    mover->transform().SetPosition({0, 0, 0});
    Frames(3);
    mover->transform().SetPosition(kAway);
    Frames(3);
  }
  // Clear of the trigger: box and sphere touch only within 1 + 0.3 = 1.3 along x, and this is 8.
  static constexpr engine::Vec3 kAway{8, 0, 0};
};

TEST_F(TriggerBaseTest, EachTypeCountsOnlyItsColliders) {
  struct Case {
    eActiveTriggerType type;
    int playerVisits, enemyVisits, assignedVisits;
  };
  // Each mover makes one visit, so a row holds 1 where the type counts that mover and 0 where it
  // doesn't. The chosen object is on the Default layer, so it can't pass as a player or an enemy.
  const Case cases[] = {
      {eActiveTriggerType::ActiveTriggerType_Any, 1, 1, 1},
      {eActiveTriggerType::ActiveTriggerType_Player, 1, 0, 0},
      {eActiveTriggerType::ActiveTriggerType_Enemys, 0, 1, 0},
      {eActiveTriggerType::ActiveTriggerType_AssignObject, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    CountingTrigger* trigger = MakeTrigger(c.type, eDestroyTriggerType::None);
    engine::GameObject* player = Mover("Player", "Player");
    engine::GameObject* enemy = Mover("Enemy", "Enemy");
    engine::GameObject* chosen = Mover("Chosen", "Default");
    // Assigned for every type, so the Player and Enemys rows also show that the assignment is
    // ignored there.
    trigger->AssignObject = chosen;
    Frames(1);
    Visit(player);
    // The counter is not reset between visits, so the expected values add up: for Enemys they run
    // 0, 1, 1.
    EXPECT_EQ(trigger->enters, c.playerVisits);
    Visit(enemy);
    EXPECT_EQ(trigger->enters, c.playerVisits + c.enemyVisits);
    Visit(chosen);
    EXPECT_EQ(trigger->enters, c.playerVisits + c.enemyVisits + c.assignedVisits);
    EXPECT_EQ(trigger->exits, trigger->enters);
    for (engine::GameObject* object : {&trigger->gameObject(), player, enemy, chosen}) world().Destroy(object);
  }
}

TEST_F(TriggerBaseTest, ATriggerRemovesItselfAfterTheEntryOrTheExitItWasToldOf) {
  CountingTrigger* afterExit =
      MakeTrigger(eActiveTriggerType::ActiveTriggerType_Player, eDestroyTriggerType::AfterExit);
  engine::GameObject* player = Mover("Player", "Player");
  // The trigger destroys itself during the test. The Ref turns false then, while the raw pointer
  // would be left dangling.
  engine::Ref<CountingTrigger> kept(afterExit);
  Frames(1);
  player->transform().SetPosition({0, 0, 0});
  Frames(3);
  // The entry alone must not remove it; that waits for the exit.
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->enters, 1);
  player->transform().SetPosition(kAway);
  Frames(3);
  EXPECT_FALSE(kept);

  engine::Ref<CountingTrigger> afterEnter(
      MakeTrigger(eActiveTriggerType::ActiveTriggerType_Player, eDestroyTriggerType::AfterEnter));
  Frames(1);
  player->transform().SetPosition({0, 0, 0});
  Frames(3);
  EXPECT_FALSE(afterEnter);

  // A trigger that stays fires again on every counted entry.
  player->transform().SetPosition(kAway);
  // The player has to be outside before the next trigger is made, or its first overlap would add
  // an entry to the two visits.
  Frames(2);
  CountingTrigger* stays = MakeTrigger(eActiveTriggerType::ActiveTriggerType_Player, eDestroyTriggerType::None);
  Frames(1);
  Visit(player);
  Visit(player);
  EXPECT_EQ(stays->enters, 2);
}

}  // namespace
