/*
 * Pins when delayed callbacks run and what stops them. Tests queue callbacks on an Owner
 * component, then move time either with Frames, which goes through the world clock and its time
 * scale, or with UpdateTimer, which ticks the manager directly by a number of seconds. Owners are
 * visited in the order they were made, so some tests depend on which object is created first. The
 * last test covers components that switch a child object after a wait.
 */
#include <string>
#include <vector>

#include "core_fixture.h"
#include "game/core/delayed_components.h"
#include "game/core/game_pool.h"
#include "game/core/game_timer_manager.h"
#include "game/core/scriptling_extents.h"
#include "tools/support/allocation_counter.h"

namespace core_test {
namespace {

struct Owner : engine::Component {};

class TimersTest : public CoreTest {
 protected:
  Owner* MakeOwner(const std::string& name) { return world().CreateObject(name)->AddComponent<Owner>(); }
  GameTimerManager& timers() { return GameTimerManager::I(); }
};

TEST_F(TimersTest, TimersRunOnScaledTimeInTheOrderAdded) {
  Owner* owner = MakeOwner("Gun");
  std::vector<std::string> ran;
  ScriptlingExtents::ToInvokeDo(
      owner, [&] { ran.push_back("first"); }, 1.0f);
  ScriptlingExtents::ToInvokeDo(
      owner, [&] { ran.push_back("second"); }, 1.0f);
  world().clock().timeScale = 0;
  Frames(120);
  EXPECT_TRUE(ran.empty());  // paused: nothing advances
  world().clock().timeScale = 1;
  // Three frames of 0.3 s reach 0.9 s, short of the 1.0 s delay. The 0.2 s frame passes it for
  // both timers at once, so only the order of adding separates them.
  Frames(3, 0.3f);
  EXPECT_TRUE(ran.empty());
  Frames(1, 0.2f);  // 1.1 s of scaled time
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
  timers().RemoveAllTimer(MakeOwner("Idle"));  // an owner without timers: nothing
}

TEST_F(TimersTest, CallbacksAddingAndDroppingTimersDuringATick) {
  Owner* early = MakeOwner("Early");  // made first: visited first
  Owner* late = MakeOwner("Late");
  std::vector<std::string> ran;
  ScriptlingExtents::ToInvokeDo(
      late,
      [&] {
        ran.push_back("late");
        // Same owner: reached in this very pass. An owner already passed: next tick.
        ScriptlingExtents::ToInvokeDo(
            late, [&] { ran.push_back("late again"); }, 0);
        ScriptlingExtents::ToInvokeDo(
            early, [&] { ran.push_back("early next tick"); }, 0);
      },
      0);
  // The pass visits early, which has no timers yet, then late. The zero-delay timer that late adds
  // to itself is reached before its visit ends; the one for early has missed its turn.
  timers().UpdateTimer(0.1f);
  EXPECT_EQ(ran, (std::vector<std::string>{"late", "late again"}));
  timers().UpdateTimer(0.1f);
  EXPECT_EQ(ran.back(), "early next tick");

  // An owner dropping its own timers from a callback: its other due timer does not
  // run, and the records freed are not reused by timers added in the same callback.
  ran.clear();
  ScriptlingExtents::ToInvokeDo(
      early,
      [&] {
        ran.push_back("drop");
        timers().RemoveAllTimer(early);
        ScriptlingExtents::ToInvokeDo(
            early, [&] { ran.push_back("re-added"); }, 1.0f);
      },
      0);
  ScriptlingExtents::ToInvokeDo(
      early, [&] { ran.push_back("dropped"); }, 0);
  timers().UpdateTimer(0.1f);
  EXPECT_EQ(ran, (std::vector<std::string>{"drop"}));
  EXPECT_EQ(timers().PendingCount(early), 1u);
  // The tick above leaves "re-added" as the one pending timer; a full second covers its whole 1.0
  // s delay.
  timers().UpdateTimer(1.0f);
  EXPECT_EQ(ran.back(), "re-added");
}

TEST_F(TimersTest, ADestroyedOwnersTimersNeverRun) {
  Owner* owner = MakeOwner("Enemy");
  int ran = 0;
  for (int i = 0; i < 3; ++i)
    ScriptlingExtents::ToInvokeDo(
        owner, [&] { ++ran; }, 0.5f);
  world().Destroy(&owner->gameObject());
  // 60 default frames make 1 s, twice the 0.5 s delay, so a surviving timer would have run by now.
  Frames(60);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(timers().OwnerCount(), 0u);
  // The owner that kills another inside its callback stops the victim's timers too.
  Owner* killer = MakeOwner("Killer");
  // Made after the killer, so visited after it: both timers are due in the same pass, and the
  // victim's must be gone when the pass gets there.
  Owner* victim = MakeOwner("Victim");
  ScriptlingExtents::ToInvokeDo(
      killer, [&] { world().Destroy(&victim->gameObject()); }, 0);
  ScriptlingExtents::ToInvokeDo(
      victim, [&] { ++ran; }, 0);
  Frames(2);
  EXPECT_EQ(ran, 0);
}

TEST_F(TimersTest, WarmTimersAndPoolsAllocateNothing) {
  if (!allocation_counter::Counting()) GTEST_SKIP() << "allocations are counted in the plain build";
  Owner* owner = MakeOwner("Turret");
  int ran = 0;
  auto cycle = [&] {
    // Delays go from 0 to 0.07 s and the ten ticks below add up to 0.2 s, so no timer is left
    // pending when a cycle ends.
    for (int i = 0; i < 8; ++i)
      ScriptlingExtents::ToInvokeDo(
          owner, [&ran] { ++ran; }, 0.01f * i);
    for (int i = 0; i < 10; ++i) timers().UpdateTimer(0.02f);
  };
  GamePool& pool = GamePool::I();
  pool.EnableRecyle();
  std::vector<engine::GameObject*> taken;
  auto poolCycle = [&] {
    for (int i = 0; i < 4; ++i) taken.push_back(pool.GetObject("Worldling/Debris"));
    for (engine::GameObject* o : taken) pool.ReturnObjectToPool("Worldling/Debris", o);
    taken.clear();
  };
  // Room for the vector and one unmeasured run of both cycles come before the first count;
  // otherwise first-time growth would show up in the difference.
  taken.reserve(8);
  cycle();
  poolCycle();
  const long before = allocation_counter::Count();
  cycle();
  poolCycle();
  EXPECT_EQ(allocation_counter::Count() - before, 0);
  // Eight timers in each of two cycles: none was lost to reach the zero above.
  EXPECT_EQ(ran, 16);
}

TEST_F(TimersTest, DelayComponentsSwitchTheirObjects) {
  engine::GameObject* flash = GamePool::I().GetObject("Effect/MuzzleFlash");
  ASSERT_NE(flash, nullptr);
  engine::GameObject* light = flash->FindChild("Flash");
  Frames(1);
  EXPECT_FALSE(light->activeSelf());
  Frames(7);  // 0.13 s
  EXPECT_TRUE(light->activeSelf());

  engine::GameObject* trail = GamePool::I().GetObject("Effect/SmokeTrail");
  auto* disable = trail->GetComponent<WorldlingDelayDisable>();
  engine::GameObject* smoke = trail->FindChild("Smoke");
  Frames(60);  // 1 s
  disable->SetEnabled(false);
  disable->SetEnabled(true);  // restarts the wait
  // 1 s since the restart but 2 s since the start. The object goes off by 91 frames, about 1.52 s,
  // after the restart, so without a restart it would already be off here.
  Frames(60);
  EXPECT_TRUE(smoke->activeSelf());
  Frames(31);
  EXPECT_FALSE(smoke->activeSelf());
}

}  // namespace
}  // namespace core_test
