/*
 * Covers the two recycling pools, for plain objects and for effects, together with the components
 * that send their own objects back. Objects are parked under a path, or a number for enemies, and
 * handed out again before new ones are made. EnableRecyle comes first in each test: it creates the
 * root objects and turns parking on, and Reset turns it off again. The timed cases advance the
 * game by frames of a sixtieth of a second, so the frame counts are chosen to fall just before or
 * after a delay.
 */
#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/effects/particle_system.h"
#include "engine/scene/transform.h"
#include "game/core/common_function.h"
#include "game/core/delayed_components.h"
#include "game/core/game_pool.h"
#include "game/core/game_timer_manager.h"

namespace core_test {
namespace {

constexpr const char* kDebris = "Worldling/Debris";
constexpr const char* kSpark = "Effect/HitSpark";

// Counts the effect pool's restarts and stops of one effect part.
struct CountingPart : engine::Component, PooledEffectPart {
  int started = 0, stopped = 0;
  // Both branches are int members, so the conditional yields the member itself and the increment
  // lands on it.
  void OnEffectEnable(bool bEnable) override { ++(bEnable ? started : stopped); }
};

using PoolsTest = CoreTest;

TEST_F(PoolsTest, ObjectPoolHandsOutTheLastParkedFirstAndKeepsOneEntryPerObject) {
  GamePool& pool = GamePool::I();
  pool.EnableRecyle();
  engine::GameObject* a = pool.GetObject(kDebris);
  engine::GameObject* b = pool.GetObject(kDebris);
  ASSERT_TRUE(a && b && a != b);
  pool.ReturnObjectToPool(kDebris, a);
  pool.ReturnObjectToPool(kDebris, b);
  pool.ReturnObjectToPool(kDebris, b);  // twice: still one entry
  EXPECT_EQ(pool.ParkedCount(kDebris), 2u);
  // Parking hides an object by moving it to a far position under the pool's root. It stays active,
  // so its components are not switched off by being parked.
  EXPECT_EQ(a->transform().position(), Common::CommonFunction::RemovePos);
  EXPECT_EQ(&a->transform().parent()->gameObject(), pool.WorldlingPool());
  EXPECT_TRUE(a->activeSelf());
  // a was parked before b, so b comes out first.
  EXPECT_EQ(pool.GetObject(kDebris), b);
  EXPECT_EQ(pool.GetObject(kDebris), a);
  EXPECT_EQ(pool.GetObject("Worldling/NoSuchThing"), nullptr);

  // A parked object destroyed by someone else is skipped, never handed out.
  pool.ReturnObjectToPool(kDebris, a);
  world().Destroy(a);
  // The only parked entry is the destroyed one. The pool has to drop it and make a new object, not
  // return the dead pointer or null.
  engine::GameObject* fresh = pool.GetObject(kDebris);
  EXPECT_TRUE(fresh && fresh != a && fresh->IsAlive());
}

TEST_F(PoolsTest, ResetForgetsWhileRemoveAllDestroysAndNoReturnDestroys) {
  GamePool& pool = GamePool::I();
  pool.EnableRecyle();
  engine::GameObject* parked = pool.GetObject(kDebris);
  // Watches the object without keeping it alive. After a destroy the raw pointer may no longer be
  // followed, while the Ref can still be asked.
  engine::Ref<engine::GameObject> parkedRef(parked);
  pool.ReturnObjectToPool(kDebris, parked);
  pool.RemoveAllObjects();
  EXPECT_FALSE(parkedRef.IsAlive());
  EXPECT_EQ(pool.ParkedCount(kDebris), 0u);
  EXPECT_NE(pool.GetObject(kDebris), nullptr);  // a new copy

  engine::GameObject* kept = pool.GetObject(kDebris);
  engine::Ref<engine::GameObject> keptRef(kept);
  pool.Reset();
  kept->transform().SetPosition({1, 2, 3});
  // With recycling off the return does nothing at all: the position stays (1, 2, 3) and no entry
  // is added.
  pool.ReturnObjectToPool(kDebris, kept);  // recycling off: left where it is
  EXPECT_TRUE(keptRef.IsAlive());
  EXPECT_EQ(kept->transform().position(), engine::Vec3(1, 2, 3));
  EXPECT_EQ(pool.ParkedCount(kDebris), 0u);

  pool.bReturnToPool = false;  // whatever recycling says, a return destroys
  pool.ReturnObjectToPool(kDebris, kept);
  EXPECT_FALSE(keptRef.IsAlive());
  // Also sets bReturnToPool back to true, so a pool switched to destroying recovers with the next
  // enable.
  pool.EnableRecyle();
  EXPECT_TRUE(pool.bReturnToPool);

  // Enemies: no duplicate test, last in first out, nothing when none parked.
  engine::GameObject* walker = world().CreateObject("Walker");
  // Unlike GetObject, an empty enemy list does not lead to a new object; the caller gets null and
  // has to make the enemy itself.
  EXPECT_EQ(pool.CreateEnemy(7), nullptr);
  pool.EnemyToPool(7, walker);
  EXPECT_EQ(pool.ParkedEnemyCount(7), 1u);
  EXPECT_EQ(pool.CreateEnemy(7), walker);
}

TEST_F(PoolsTest, ScenesDestroyTheRootsAndTheNextEnableMakesThemAgain) {
  GamePool& pool = GamePool::I();
  pool.EnableRecyle();
  engine::Ref<engine::GameObject> root(pool.WorldlingPool());
  world().Destroy(pool.WorldlingPool());
  EXPECT_FALSE(root.IsAlive());
  // The pool outlives the scene objects it uses as roots. Enabling again must notice that the old
  // root is dead and create another, or parked objects would have no parent.
  pool.EnableRecyle();
  ASSERT_NE(pool.WorldlingPool(), nullptr);
  EXPECT_EQ(pool.WorldlingPool()->name(), "WorldlingPool");
  EXPECT_EQ(pool.EnemyObjectPool()->name(), "EnemyObjectPool");
}

TEST_F(PoolsTest, EffectPoolRestartsAndStopsItsEffectsAndDropsPendingReturnsOnReset) {
  GameEffectPool& effects = GameEffectPool::I();
  effects.EnableRecyle();
  engine::GameObject* spark = effects.GetEffectObject(kSpark, GameEffectType::GameEffectType_Normal);
  ASSERT_NE(spark, nullptr);
  auto* part = spark->AddComponent<CountingPart>();
  // The particle system sits on a child object, so stopping and restarting has to reach below the
  // effect's own object.
  auto* particles = world().CreateObject("Sparks", spark)->AddComponent<engine::ParticleSystem>();
  effects.ReturnEffectObjectToPool(kSpark, spark, GameEffectType::GameEffectType_Normal);
  EXPECT_EQ(part->stopped, 1);
  EXPECT_FALSE(particles->isPlaying());
  // The flag marks an effect as parked: set on return and cleared when it is handed out again.
  EXPECT_TRUE(spark->GetComponent<DelayedRecovery>()->bRecycled);
  EXPECT_EQ(&spark->transform().parent()->gameObject(), effects.EffectObjectPool());
  EXPECT_EQ(effects.GetEffectObject(kSpark, GameEffectType::GameEffectType_Normal), spark);
  // The part was added after the first hand-out, so only the second one is counted.
  EXPECT_EQ(part->started, 1);
  EXPECT_TRUE(particles->isPlaying());
  EXPECT_FALSE(spark->GetComponent<DelayedRecovery>()->bRecycled);

  spark->GetComponent<DelayedRecovery>()->RecoveryTime = 100;  // only the timers below return sparks here

  EXPECT_EQ(effects.GetEffectObjectDelayDestroy("", 1, false), nullptr);
  // A request that yields no effect must not leave a timer behind.
  EXPECT_EQ(GameTimerManager::I().PendingCount(&effects), 0u);
  // The last argument decides what happens when the delay ends: false parks the effect, true
  // destroys it. Both are new copies, as the only other spark is still in use.
  engine::GameObject* late = effects.GetEffectObjectDelayDestroy(kSpark, 0.2f, false);
  engine::GameObject* doomed = effects.GetEffectObjectDelayDestroy(kSpark, 0.2f, true);
  engine::Ref<engine::GameObject> doomedRef(doomed);
  // 15 frames are 0.25 s, just past the delay of 0.2 s.
  Frames(15);
  EXPECT_EQ(effects.ParkedCount(kSpark), 1u);  // `late` came back
  EXPECT_FALSE(doomedRef.IsAlive());
  EXPECT_EQ(effects.GetEffectObject(kSpark, GameEffectType::GameEffectType_Normal), late);

  late->GetComponent<DelayedRecovery>()->RecoveryTime = 100;
  engine::GameObject* pending = effects.GetEffectObjectDelayDestroy(kSpark, 0.2f, false);
  pending->GetComponent<DelayedRecovery>()->RecoveryTime = 100;
  effects.Reset();
  // Recycling is on again before the old delay runs out. A return that survived the reset would
  // therefore be parked and show in the count, and not be lost unnoticed.
  effects.EnableRecyle();
  Frames(30);
  EXPECT_EQ(effects.ParkedCount(kSpark), 0u);  // the pending return never happened
}

TEST_F(PoolsTest, DelayedRecoverySendsItsObjectBackOnceAndCountsAgainAfterReset) {
  GameEffectPool& effects = GameEffectPool::I();
  effects.EnableRecyle();
  GamePool::I().EnableRecyle();
  engine::GameObject* spark = effects.GetEffectObject(kSpark, GameEffectType::GameEffectType_Normal);
  auto* recovery = spark->GetComponent<DelayedRecovery>();
  Frames(30);  // 0.5 s of 0.6
  EXPECT_EQ(effects.ParkedCount(kSpark), 0u);
  // Now 40 frames, about 0.67 s, have passed the 0.6 s.
  Frames(10);
  EXPECT_EQ(effects.ParkedCount(kSpark), 1u);
  Frames(60);
  EXPECT_EQ(effects.ParkedCount(kSpark), 1u);  // once: the count stands still
  EXPECT_EQ(effects.GetEffectObject(kSpark, GameEffectType::GameEffectType_Normal), spark);
  // The hand-out sets the elapsed time back to zero. Without that, the reused effect would return
  // almost at once.
  EXPECT_FLOAT_EQ(recovery->updateTime, 0);

  // Time 0: back on its first frame. Force-destroy removes only the component.
  engine::GameObject* debris = GamePool::I().GetObject(kDebris);
  debris->GetComponent<DelayedRecovery>()->RecoveryTime = 0;
  Frames(1);
  EXPECT_EQ(GamePool::I().ParkedCount(kDebris), 1u);
  engine::GameObject* stuck = GamePool::I().GetObject(kDebris);
  stuck->GetComponent<DelayedRecovery>()->IsForceDestroy = true;
  stuck->GetComponent<DelayedRecovery>()->RecoveryTime = 0;
  Frames(1);
  // The component removes itself in place of parking its object, which stays alive where it is and
  // no longer has a countdown to send it back.
  EXPECT_EQ(stuck->GetComponent<DelayedRecovery>(), nullptr);
  EXPECT_EQ(GamePool::I().ParkedCount(kDebris), 0u);
  EXPECT_TRUE(stuck->IsAlive());
}

TEST_F(PoolsTest, EffectControllerFliesToItsTargetAndReturnsItself) {
  GamePool& pool = GamePool::I();
  pool.EnableRecyle();
  engine::GameObject* bolt = pool.GetObject("Effect/EjectorBolt");
  auto* controller = bolt->GetComponent<EffectController>();
  engine::GameObject* from = world().CreateObject("From");
  engine::GameObject* to = world().CreateObject("To");
  to->transform().SetPosition({0, 0, 10});
  Frames(1);  // its first frame sets its speed
  // The flight starts from the transforms of two separate objects, and the target lies 10 units
  // away along Z.
  controller->Shoot(from->transform(), to->transform());
  Frames(20);
  // 20 frames at 0.2 a frame make 4 of the 10 units.
  EXPECT_NEAR(bolt->transform().position().z, 4.0f, 1e-3f);  // 0.2 a frame
  // These bring the total to 50 frames, and 50 x 0.2 = 10 is the whole distance. On arrival the
  // controller parks the bolt itself, with no return call from the test.
  Frames(30);
  EXPECT_EQ(pool.ParkedCount("Effect/EjectorBolt"), 1u);
  EXPECT_LT(glm::distance(bolt->transform().position(), Common::CommonFunction::RemovePos), 1.0f);
}

}  // namespace
}  // namespace core_test
