#include "core_fixture.h"
#include "engine/scene/world.h"
#include "game/core/game_pool.h"
#include "game/core/game_timer_manager.h"

namespace core_test {
namespace {

using SingletonTest = CoreTest;

TEST_F(SingletonTest, ComponentSingletonsAreMadeOnceAndSurviveScenes) {
  GameTimerManager& timers = GameTimerManager::I();
  EXPECT_EQ(&GameTimerManager::I(), &timers);
  EXPECT_EQ(timers.gameObject().name(), "GameTimerManager");
  EXPECT_TRUE(world().IsKeptAcrossScenes(&timers.gameObject()));
  // A second one (a scene holding one, loaded again) removes its own object.
  engine::GameObject* copy = world().CreateObject("Another");
  engine::Ref<engine::GameObject> copyRef(copy);
  copy->AddComponent<GameTimerManager>();
  EXPECT_FALSE(copyRef.IsAlive());
  EXPECT_EQ(&GameTimerManager::I(), &timers);
}

TEST_F(SingletonTest, PlainSingletonsRunInitBeforeTheyAreHandedOut) {
  app->Service<ObjectPoolSettings>().IsObjectReturnToPool = false;
  GamePool& pool = GamePool::I();
  EXPECT_FALSE(pool.bReturnToPool);  // Init replaced the declared true
  pool.bReturnToPool = true;
  EXPECT_TRUE(GamePool::I().bReturnToPool);  // the same object, Init not run again
}

}  // namespace
}  // namespace core_test
