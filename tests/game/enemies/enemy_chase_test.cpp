// A wave on a real navigation mesh: the shipped scrap-walkers come out of their
// point held until the player is near, then find the vehicle and walk round a wall
// to it; killed and taken out of the pool again, they chase as well.
#include <gtest/gtest.h>

#include "enemy_fixture.h"
#include "engine/navigation/nav_components.h"
#include "game/core/scene_seams.h"

namespace enemies_test {
namespace {

class EnemyChaseTest : public EnemyTest {
 protected:
  bool Shipped() const override { return true; }
  void SetUp() override {
    EnemyTest::SetUp();
    engine::Navigation& nav = app->AddService<engine::Navigation>(*app);
    nav.SetBuildBox({0, 0, 0}, {100, 10, 100});
    Surface({0, -0.1f, 0}, {40, 0.2f, 40}, true);
    Surface({0, 1, 0}, {14, 2, 1}, false);  // a wall between the wave and the vehicle
    ASSERT_TRUE(nav.BuildNow());
    car = app->world().CreateObject("Car");
    car->transform().SetPosition({0, 0, 10});
    SceneSeams::Of().CarObject = [this] { return car.Get(); };
  }
  void Surface(engine::Vec3 at, engine::Vec3 size, bool walkable) {
    engine::GameObject* o = app->world().CreateObject("Surface");
    o->transform().SetPosition(at);
    auto* s = o->AddComponent<engine::NavSurface>();
    s->size = size;
    s->walkable = walkable;
  }
  float Nearest(const UpdateEnemys* point) const {
    float best = 1e9f;
    for (const SpawnedLife& entry : point->AllEnemys)
      if (EnemyController* e = entry.Live(); e && e->IsAlive)
        best = std::min(best, engine::math::Distance(e->GetObjectPosition(), car->transform().position()));
    return best;
  }
  engine::Ref<engine::GameObject> car;
};

TEST_F(EnemyChaseTest, AWaveWalksRoundAWallToTheVehicleLifeAfterLife) {
  engine::GameObject* spot = app->world().CreateObject("Spawn");
  spot->transform().SetPosition({0, 0, -8});
  UpdateEnemys* point = Point(1, 3, 6, 3);
  point->transform().SetPosition({0, 0, -8});
  point->EnemyLevelHpRate = 1;
  point->ViewDistance = 40;
  Frames(5);
  ASSERT_EQ(point->AllEnemys.size(), 3u);
  const float start = Nearest(point);
  EXPECT_GT(start, 15);
  Seconds(16);
  EXPECT_LT(Nearest(point), 3) << "they came round the wall";

  for (size_t i = 0; i < point->AllEnemys.size(); ++i)
    if (EnemyController* e = Enemy(point, i)) Kill(e);
  Seconds(4);  // the corpses lie, sink and leave
  EXPECT_EQ(GamePool::I().ParkedEnemyCount(1), 3u);
  point->ExcuteUpdateEnemy(3);
  Seconds(3);  // out one by one, then a birth window
  EXPECT_EQ(GamePool::I().ParkedEnemyCount(1), 0u);
  Seconds(16);
  EXPECT_LT(Nearest(point), 3) << "the second lives chase too";
}

// A shove towards the ground's edge stops at the edge: the walker stays on the
// mesh and still finds the vehicle afterwards, as it did not when a long push
// carried it off into ground its agent could never take back.
TEST_F(EnemyChaseTest, APushOverTheEdgeStopsAtItAndTheWalkerChasesOn) {
  UpdateEnemys* point = Point(1, 1, 1, 1);
  point->transform().SetPosition({17, 0, -8});
  point->EnemyLevelHpRate = 1;
  point->ViewDistance = 40;
  Frames(5);
  EnemyController* walker = Enemy(point, 0);
  ASSERT_TRUE(walker);
  Seconds(2);
  walker->OnHitAgainst(15, 1, engine::Vec3(1, 0, 0), 0.4f, 0, eDamagePowerType::eDamageType_Common,
                       eStrikeAttackType::eStrikeAttackType_Npc);
  Seconds(0.6f);
  ASSERT_TRUE(walker->IsAlive);
  EXPECT_LT(walker->GetObjectPosition().x, 20.0f) << "pushed no farther than the ground";
  EXPECT_TRUE(walker->GetNavMeshAgent()->isOnNavMesh());
  Seconds(16);
  EXPECT_LT(Nearest(point), 3) << "and it came for the vehicle again";
}

}  // namespace
}  // namespace enemies_test
