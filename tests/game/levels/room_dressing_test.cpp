// The frozen rooms' corner dressing: each tank and pipe rack stands flush against
// the walls beside it, or else so far off them that the vehicle passes behind it
// with room to turn. A gap about the vehicle's width is a pocket it noses into
// and cannot turn round in.
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/animation/animation_system.h"
#include "engine/physics/physics.h"
#include "engine/scene/templates.h"
#include "engine/scene/transform.h"
#include "tests/game/levels/levels_fixture.h"

namespace {

using levels_test::LevelsTest;

struct Bounds {
  engine::Vec3 min{std::numeric_limits<float>::max()};
  engine::Vec3 max{std::numeric_limits<float>::lowest()};
};

// Seen from above, where a box collider reaches, active or not.
Bounds BoundsOf(const engine::BoxCollider& box) {
  const engine::Mat4 toWorld = box.transform().LocalToWorld();
  Bounds out;
  for (int i = 0; i < 8; ++i) {
    const engine::Vec3 half = box.size() * 0.5f;
    const engine::Vec3 corner(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
    const engine::Vec3 at(toWorld * engine::Vec4(box.center() + corner, 1));
    out.min = glm::min(out.min, at);
    out.max = glm::max(out.max, at);
  }
  return out;
}

std::vector<const engine::BoxCollider*> BoxesUnder(engine::GameObject& root) {
  std::vector<engine::BoxCollider*> found;
  root.GetComponentsInChildren(found, true);
  std::vector<const engine::BoxCollider*> out;
  for (const engine::BoxCollider* box : found)
    if (!box->isTrigger()) out.push_back(box);
  return out;
}

TEST_F(LevelsTest, CornerDressingLeavesNoGapTheVehicleCanWedgeIn) {
  Start();
  app->Service<engine::AnimationSystem>();  // the vehicle's and the doors' animators
  engine::TemplateLibrary& library = app->Service<engine::TemplateLibrary>();
  engine::GameObject* rover = library.Instantiate("Moulds/Vehicles/Rover.mould");
  ASSERT_NE(rover, nullptr);
  const float width = rover->GetComponent<engine::CharacterController>()->radius() * 2;
  constexpr float kFlush = 0.05f;         // m: touching, as far as the eye can tell
  constexpr float kRunOfWall = 3.0f;      // m: the shortest run of wall a side is made of
  constexpr float kWallThickness = 2.0f;  // m at most
  constexpr float kWallHeight = 2.0f;     // m at least
  const float roomy = width + 1.0f;       // m: the vehicle passes behind and turns
  const char* rooms[] = {"FrozenBorn", "FrozenFightA", "FrozenFightB", "FrozenExplore", "FrozenBoss"};
  const char* dressings[] = {"DressYardA", "DressYardB"};
  int measured = 0;
  for (const char* roomName : rooms) {
    for (const char* dressingName : dressings) {
      SCOPED_TRACE(std::string(roomName) + " dressed " + dressingName);
      engine::GameObject* room =
          library.Instantiate(std::string("Moulds/Levels/Frozen/Challenge/") + roomName + ".mould");
      ASSERT_NE(room, nullptr);
      const std::vector<const engine::BoxCollider*> walls = BoxesUnder(*room);
      engine::Transform* spot = room->transform().Find("Dressing");
      ASSERT_NE(spot, nullptr);
      engine::GameObject* dressing =
          library.Instantiate(std::string("Moulds/Levels/Frozen/Challenge/") + dressingName + ".mould");
      ASSERT_NE(dressing, nullptr);
      dressing->transform().SetParent(spot, false);
      // Every face a wall of the room turns inwards, whichever of its forms the
      // layout keeps. A run of wall is long, thin and tall, unlike the floor or
      // what stands against a wall (a banner's rack).
      float west = -1e9f, east = 1e9f, south = -1e9f, north = 1e9f;
      const engine::Vec3 centre = room->transform().position();
      for (const engine::BoxCollider* box : walls) {
        const Bounds b = BoundsOf(*box);
        const float alongX = b.max.x - b.min.x, alongZ = b.max.z - b.min.z;
        if (std::max(alongX, alongZ) < kRunOfWall || std::min(alongX, alongZ) > kWallThickness ||
            b.max.y - b.min.y < kWallHeight)
          continue;
        if (alongZ > alongX) {  // a side running north to south
          if (b.max.x < centre.x) west = std::max(west, b.max.x);
          if (b.min.x > centre.x) east = std::min(east, b.min.x);
        } else {
          if (b.max.z < centre.z) south = std::max(south, b.max.z);
          if (b.min.z > centre.z) north = std::min(north, b.min.z);
        }
      }
      for (const engine::BoxCollider* piece : BoxesUnder(*dressing)) {
        const Bounds b = BoundsOf(*piece);
        const float gaps[] = {b.min.x - west, east - b.max.x, b.min.z - south, north - b.max.z};
        for (const float gap : gaps) {
          if (gap > roomy * 2) continue;  // not beside this wall
          ++measured;
          EXPECT_TRUE(gap < kFlush || gap > roomy) << piece->gameObject().name() << " leaves a gap of " << gap << " m";
        }
      }
    }
  }
  EXPECT_GT(measured, 0);
}

}  // namespace
