#include <gtest/gtest.h>

#include "tests/engine/effects/effects_fixture.h"

namespace engine {
namespace {

TEST_F(EffectsTest, ATrailFollowsAgesOutAndClears) {
  GameObject* bullet = world().CreateObject("bullet");
  auto* trail = bullet->AddComponent<TrailRenderer>();
  trail->time = 0.25f;
  trail->pointSpacing = 0.1f;
  Step();
  EXPECT_EQ(trail->pointCount(), 1u);
  Step(5);  // standing still lays nothing new
  EXPECT_EQ(trail->pointCount(), 1u);
  for (int i = 1; i <= 10; ++i) {
    bullet->transform().SetPosition(Vec3(0, 0, float(i)));
    Step();
  }
  // A quarter of a second is 15 frames: the first points have aged out.
  EXPECT_EQ(trail->pointCount(), 10u);
  EXPECT_EQ(trail->points().back().position, Vec3(0, 0, 10));

  // Taken from the pool somewhere else: cleared, it starts from there.
  bullet->transform().SetPosition(Vec3(-9999));
  Step();
  trail->Clear();
  EXPECT_EQ(trail->pointCount(), 0u);
  bullet->transform().SetPosition(Vec3(5, 0, 0));
  Step();
  ASSERT_EQ(trail->pointCount(), 1u);
  EXPECT_EQ(trail->points()[0].position, Vec3(5, 0, 0));

  // At time scale 0 nothing ages.
  world().clock().timeScale = 0;
  Step(60);
  EXPECT_EQ(trail->pointCount(), 1u);
}

TEST_F(EffectsTest, ALineTakesPointsInItsObjectsSpace) {
  GameObject* beam = world().CreateObject("beam");
  beam->transform().SetPosition(Vec3(1, 0, 0));
  auto* line = beam->AddComponent<LineRenderer>();
  line->SetPoints({Vec3(0), Vec3(0, 0, 2)});
  EXPECT_EQ(line->WorldPoints()[1], Vec3(0, 0, 2));
  line->worldSpace = false;
  EXPECT_EQ(line->WorldPoints()[1], Vec3(1, 0, 2));
  line->SetPointCount(0);
  EXPECT_TRUE(line->WorldPoints().empty());
}

}  // namespace
}  // namespace engine
