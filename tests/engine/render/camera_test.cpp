/*
 * Checks the camera's conversions between world and screen, which need no renderer. Screen points
 * are pixels from the bottom left, with the distance along the view in z, and an unrotated camera
 * looks along +Z. The second test sends points through both conversions to show that they undo
 * each other.
 */
#include <gtest/gtest.h>

#include "engine/render/camera.h"

namespace engine {
namespace {

// The centre is at (300, 480). Unequal sides make a mistaken aspect ratio visible.
constexpr IVec2 kScreen{600, 960};

TEST(Camera, LooksAlongZAndTurnsRightAboutUp) {
  Camera camera;
  EXPECT_NEAR(WorldToScreen(camera, kScreen, {0, 0, 10}).x, 300, 1e-3f);
  Vec3 right = WorldToScreen(camera, kScreen, {1, 0, 10});
  Vec3 up = WorldToScreen(camera, kScreen, {0, 1, 10});
  EXPECT_GT(right.x, 300);
  EXPECT_GT(up.y, 480) << "screen origin is at the bottom";
  EXPECT_NEAR(up.z, 10, 1e-3f);
  EXPECT_LT(WorldToScreen(camera, kScreen, {0, 0, -5}).z, 0) << "behind the camera";

  // A quarter turn about up faces the camera along +X, so a point 10 along X lies at the centre
  // with depth 10.
  camera.rotation = math::AngleAxis(90, math::Up());
  Vec3 ahead = WorldToScreen(camera, kScreen, {10, 0, 0});
  EXPECT_NEAR(ahead.x, 300, 1e-2f);
  EXPECT_NEAR(ahead.y, 480, 1e-2f);
  EXPECT_NEAR(ahead.z, 10, 1e-3f);
}

TEST(Camera, ScreenRaysAndWorldToScreenAgree) {
  // The viewport is in fractions of the screen but the point is in pixels of the whole screen: the
  // last case covers x 300 to 600 and y 0 to 480, so (400, 100) lies inside it, off its centre.
  struct Case {
    bool orthographic;
    ViewRect viewport;
    Vec2 screen;
  };
  const Case cases[] = {
      {false, {}, {300, 480}},
      {false, {}, {12, 900}},
      {true, {}, {500, 100}},
      {false, {0.5f, 0, 0.5f, 0.5f}, {400, 100}},
  };
  for (const Case& c : cases) {
    Camera camera;
    camera.position = {3, 5, -7};
    camera.rotation = math::Euler(30, -20, 0);
    camera.orthographic = c.orthographic;
    camera.viewport = c.viewport;
    Ray ray = ScreenPointToRay(camera, kScreen, c.screen);
    EXPECT_NEAR(glm::length(ray.direction), 1, 1e-4f);
    // Any point along the ray must project back to the pixel it came from.
    Vec3 back = WorldToScreen(camera, kScreen, ray.GetPoint(25));
    EXPECT_NEAR(back.x, c.screen.x, 0.05f);
    EXPECT_NEAR(back.y, c.screen.y, 0.05f);
  }
  Camera camera;
  Ray centre = ScreenPointToRay(camera, kScreen, {300, 480});
  EXPECT_NEAR(centre.direction.z, 1, 1e-5f);
  // Rays start on the near plane, not at the camera's position.
  EXPECT_NEAR(centre.origin.z, camera.nearPlane, 1e-4f);
}

}  // namespace
}  // namespace engine
