// A laser that scorches the ground: the marker follows the beam's ground point, a
// still beam leaves one burn, a sweeping one a burn at least every few metres, and
// each burn hurts for the beam's owner.
#include <gtest/gtest.h>

#include "engine/scene/transform.h"
#include "game/combat/zones/ground_collider_damage.h"
#include "game/services/render_scripts.h"
#include "tests/game/player/vehicle_fixture.h"

namespace vehicle_test {
namespace {

class LaserHitTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    owner = app->world().CreateObject("Gunner");
    beam = app->world().CreateObject("Beam");
    beam->SetActive(false);
    beam->transform().SetPosition({0, 3, 0});
    beam->transform().SetEulerAngles({45, 0, 0});  // pitched down: meets the ground 3 m ahead
    engine::GameObject* marker = app->world().CreateObject("Marker", beam);
    marker->SetActive(false);
    beam->AddComponent<ColliderDamage>()->Owner = owner;
    laser = beam->AddComponent<LaserHitController>();
    laser->RayStart = &beam->transform();
    laser->LaserHitTerrain = &marker->transform();
    laser->EffectModelName = "Zones/LaserScorch";
    laser->EffectDuration = 5;
    beam->SetActive(true);
  }
  std::vector<GroundColliderDamage*> Burns() {
    std::vector<GroundColliderDamage*> burns;
    for (GroundColliderDamage* zone : app->world().FindObjectsOfType<GroundColliderDamage>())
      if (zone->gameObject().transform().position().y > -100) burns.push_back(zone);  // not parked
    return burns;
  }

  engine::GameObject* owner = nullptr;
  engine::GameObject* beam = nullptr;
  LaserHitController* laser = nullptr;
};

TEST_F(LaserHitTest, AStillBeamLeavesOneBurnAndASweepLeavesOneEveryFewMetres) {
  Step(3);
  EXPECT_TRUE(laser->LaserHitTerrain->gameObject().activeSelf());
  EXPECT_NEAR(laser->LaserHitTerrain->position().z, 3, 0.05);
  Step(20);
  ASSERT_EQ(Burns().size(), 1u);
  EXPECT_EQ(Burns()[0]->Owner.Get(), owner);

  for (int i = 0; i < 40; ++i) {  // sweep 8 m sideways
    beam->transform().SetPosition({0.2f * static_cast<float>(i + 1), 3, 0});
    Step();
  }
  EXPECT_EQ(Burns().size(), 3u);  // at 0, past 3 and past 6 m

  beam->SetActive(false);
  EXPECT_FALSE(laser->LaserHitTerrain->gameObject().activeSelf());
}

}  // namespace
}  // namespace vehicle_test
