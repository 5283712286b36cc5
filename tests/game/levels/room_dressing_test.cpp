// Dressing in the rooms and segments: each tank, pipe rack, crate or drum stack stands
// flush against the walls beside it, or else so far off them that the vehicle
// passes behind it with room to turn. A gap about the vehicle's width is a pocket
// it noses into and cannot turn round in.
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
  struct Style {
    std::string folder, spot;
    std::vector<std::string> rooms, dressings;
  };
  const Style styles[] = {
      {"Moulds/Levels/Frozen/Challenge/",
       "Dressing",
       {"FrozenBorn", "FrozenFightA", "FrozenFightB", "FrozenExplore", "FrozenBoss"},
       {"DressYardA", "DressYardB"}},
      {"Moulds/Levels/Challenge/",
       "ArtDressing",
       {"ChallengeBorn", "ChallengeFightA", "ChallengeFightB", "ChallengeExplore", "ChallengeBoss"},
       {"DressScrapA", "DressScrapB", "DressDepotA", "DressDepotB"}},
      {"Moulds/Levels/Reactor/Stronghold/",
       "Dressing",
       {"ReactorBorn", "ReactorFightA", "ReactorFightB", "ReactorExplore", "ReactorBoss"},
       {"DressingConduits", "DressingRoots"}},
  };
  int measured = 0;
  for (const Style& style : styles) {
    for (const std::string& roomName : style.rooms) {
      for (const std::string& dressingName : style.dressings) {
        SCOPED_TRACE(roomName + " dressed " + dressingName);
        engine::GameObject* room = library.Instantiate(style.folder + roomName + ".mould");
        ASSERT_NE(room, nullptr);
        const std::vector<const engine::BoxCollider*> walls = BoxesUnder(*room);
        engine::Transform* spot = room->transform().Find(style.spot);
        ASSERT_NE(spot, nullptr);
        engine::GameObject* dressing = library.Instantiate(style.folder + dressingName + ".mould");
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
            EXPECT_TRUE(gap < kFlush || gap > roomy)
                << piece->gameObject().name() << " leaves a gap of " << gap << " m";
          }
        }
      }
    }
  }
  EXPECT_GT(measured, 0);
}

}  // namespace

// The rust pass's outpost: its cover against the canyon's cliffs, the compound's
// walls and doors and the chest's crates, each pair of blocks that face each other
// across a gap.
TEST_F(LevelsTest, OutpostCoverLeavesNoGapTheVehicleCanWedgeIn) {
  Start();
  app->Service<engine::AnimationSystem>();
  engine::TemplateLibrary& library = app->Service<engine::TemplateLibrary>();
  engine::GameObject* rover = library.Instantiate("Moulds/Vehicles/Rover.mould");
  ASSERT_NE(rover, nullptr);
  const float width = rover->GetComponent<engine::CharacterController>()->radius() * 2;
  constexpr float kFlush = 0.05f;  // m: touching, as far as the eye can tell
  constexpr float kFacing = 0.5f;  // m: how far two blocks must face each other to hold the vehicle between them
  const float roomy = width + 1.0f;
  engine::GameObject* outpost = library.Instantiate("Moulds/Levels/Pass/Outpost01.mould");
  ASSERT_NE(outpost, nullptr);
  engine::Transform* cover = outpost->transform().Find("Cover");
  ASSERT_NE(cover, nullptr);
  std::vector<Bounds> blocks;
  for (const engine::BoxCollider* box : BoxesUnder(*outpost)) {
    const Bounds b = BoundsOf(*box);
    if (b.max.y > 0.5f) blocks.push_back(b);  // not the ground
  }
  int measured = 0;
  for (const engine::BoxCollider* piece : BoxesUnder(cover->gameObject())) {
    const Bounds p = BoundsOf(*piece);
    for (const Bounds& b : blocks) {
      const float overlapX = std::min(p.max.x, b.max.x) - std::max(p.min.x, b.min.x);
      const float overlapZ = std::min(p.max.z, b.max.z) - std::max(p.min.z, b.min.z);
      float gap;
      if (overlapX > kFacing && overlapZ < 0)
        gap = -overlapZ;
      else if (overlapZ > kFacing && overlapX < 0)
        gap = -overlapX;
      else
        continue;  // the same block, overlapping ones, or ones that only meet at a corner
      if (gap > roomy * 2) continue;
      ++measured;
      EXPECT_TRUE(gap < kFlush || gap > roomy) << piece->gameObject().name() << " leaves a gap of " << gap << " m";
    }
  }
  EXPECT_GT(measured, 0);
}
