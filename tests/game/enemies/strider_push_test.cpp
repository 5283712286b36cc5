// The Strider, as shipped: its standing robot slides small enemies away from its
// legs, and rests its push area while it drives as a car.
#include <gtest/gtest.h>

#include "enemy_fixture.h"
#include "engine/base/math.h"
#include "game/core/game_pool.h"
#include "game/levels/rooms/inviolable_area.h"
#include "game/player/vehicle/vehicle_controller.h"

namespace enemies_test {
namespace {

class StriderPushTest : public EnemyTest {
 protected:
  bool Shipped() const override { return true; }
};

TEST_F(StriderPushTest, TheStandingStriderSlidesSmallEnemiesAwayButNotMiddleOnesNorAsACar) {
  engine::GameObject* object = GamePool::I().GetObject("Vehicles/Strider");
  ASSERT_TRUE(object);
  auto* vehicle = object->GetComponent<VehicleController>();
  auto* area = object->GetComponent<InviolableArea>();
  ASSERT_TRUE(vehicle && area);
  Frames(1);
  EXPECT_EQ(vehicle->m_InviolableArea.Get(), area) << "the vehicle switches its own area";

  // A crawler and a runner, each a step from the robot's legs.
  const auto next = [&](int npc, engine::Vec3 at) {
    UpdateEnemys* point = Point(npc, 1, 1);
    point->transform().SetPosition(at);
    point->EnemyLevelHpRate = 1;
    Frames(2);
    return Enemy(point, 0);
  };
  const auto from = [&](EnemyController* enemy) {
    engine::Vec3 d = enemy->transform().position() - object->transform().position();
    d.y = 0;
    return engine::math::Length(d);
  };
  EnemyController* crawler = next(1, {1, 0, 0});
  EnemyController* runner = next(600002, {0, 0, -1});
  ASSERT_TRUE(crawler && runner);
  Frames(10);
  EXPECT_GT(from(crawler), area->radius - 0.2f) << "slid out to the sphere's edge";
  EXPECT_LT(from(runner), 1.3f) << "a middle enemy stands its ground";

  // As a car (which drives on) the area rests: a crawler that comes close is left
  // where it is.
  vehicle->ChangeCarMode(false, 0);
  EXPECT_FALSE(area->enabled());
  const engine::Vec3 placed = object->transform().position() + engine::Vec3(1.2f, 0, 0);
  crawler->transform().SetPosition(placed);
  Frames(10);
  EXPECT_LT(engine::math::Distance(crawler->transform().position(), placed), 0.3f);
  // Standing again, the robot slides it off once more.
  vehicle->EndCarMode();
  EXPECT_TRUE(area->enabled());
  crawler->transform().SetPosition(object->transform().position() + engine::Vec3(0.8f, 0, 0));
  Frames(10);
  EXPECT_GT(from(crawler), area->radius - 0.2f);
}

}  // namespace
}  // namespace enemies_test
