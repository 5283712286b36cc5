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
  // One enemy of row `id`, from a point standing at `at` that sees 40 m.
  EnemyController* One(int id, engine::Vec3 at, float spread, UpdateEnemys*& point) {
    point = Point(id, 1, 1, spread);
    point->transform().SetPosition(at);
    point->EnemyLevelHpRate = 1;
    point->ViewDistance = 40;
    Frames(5);
    return Enemy(point, 0);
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
  UpdateEnemys* point = nullptr;
  EnemyController* walker = One(1, {17, 0, -8}, 1, point);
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

// The shipped gun sled rides between its rail's two ends without leaving the
// line between them, and swings to the facing of the quarter the vehicle is in.
TEST_F(EnemyChaseTest, TheGunSledRidesItsRailAndFacesTheVehiclesQuarter) {
  for (auto [name, x] : {std::pair{"SledRailWest", -5.0f}, std::pair{"SledRailEast", 5.0f}})
    app->world().CreateObject(name)->transform().SetPosition({x, 0, -8});
  UpdateEnemys* point = nullptr;
  EnemyController* sled = One(5200001, {0, 0, -8}, 0.5f, point);
  ASSERT_TRUE(sled);
  float west = 0, east = 0;
  for (int i = 0; i < 16 * 4; ++i) {
    Seconds(0.25f);
    const engine::Vec3 at = sled->GetObjectPosition();
    EXPECT_NEAR(at.z, -8, 0.05f) << "it keeps to the rail";
    west = std::min(west, at.x);
    east = std::max(east, at.x);
  }
  EXPECT_LT(west, -4.9f);
  EXPECT_GT(east, 4.9f);
  // The vehicle straight up the road: the sled faces up it, along +z.
  const engine::Vec3 ahead = sled->transform().rotation() * engine::Vec3(0, 0, 1);
  EXPECT_GT(ahead.z, 0.99f);
  // Off to the east: the sled turns to face east.
  car->transform().SetPosition({20, 0, -7});
  Seconds(3);
  const engine::Vec3 east_facing = sled->transform().rotation() * engine::Vec3(0, 0, 1);
  EXPECT_GT(east_facing.x, 0.99f);
}

}  // namespace
}  // namespace enemies_test
