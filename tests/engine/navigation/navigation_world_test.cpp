#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "engine/navigation/navigation_world.h"

namespace engine {
namespace {

constexpr float kStep = 1.0f / 60.0f;  // s

Mat4 At(Vec3 position, Vec3 scale = {1, 1, 1}) { return math::TRS(position, math::Identity(), scale); }

// Flat ground whose top is at y = 0.
NavSourceId AddFloor(NavigationWorld& world, Vec3 centre, float sizeX, float sizeZ) {
  return world.AddBox(At(centre + Vec3(0, -0.5f, 0)), {sizeX, 1, sizeZ}, true);
}

// A wall 1 m thick and 2 m high along z, from z0 to z1 at x.
NavSourceId AddWall(NavigationWorld& world, float x, float z0, float z1) {
  return world.AddBox(At({x, 1, (z0 + z1) * 0.5f}), {1, 2, z1 - z0}, false);
}

Mat4 WallAt(float x, float z0, float z1) { return At({x, 1, (z0 + z1) * 0.5f}); }

float FlatDistance(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

void Step(NavigationWorld& world, int frames) {
  for (int i = 0; i < frames; ++i) world.Update(kStep);
}

// Runs until the agent is within `reach` of `goal`, at most `seconds`; true when it got there.
bool RunUntilNear(NavigationWorld& world, NavAgentId agent, Vec3 goal, float reach, float seconds) {
  for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
    world.Update(kStep);
    if (FlatDistance(world.Position(agent), goal) <= reach) return true;
  }
  return false;
}

// A 40 x 20 floor split by a wall that leaves a 3 m gap at each end.
struct NavWalledFloor : ::testing::Test {
  NavigationWorld world;
  NavSourceId floor, wall;
  void SetUp() override {
    floor = AddFloor(world, {0, 0, 0}, 40, 20);
    wall = AddWall(world, 0, -7, 7);
    world.SetBuildBox({0, 0, 0}, {1000, 10, 1000});
    ASSERT_TRUE(world.BuildNow());
  }
};

// A 40 x 40 floor with nothing on it.
struct NavOpenFloor : ::testing::Test {
  NavigationWorld world;
  void SetUp() override {
    AddFloor(world, {0, 0, 0}, 40, 40);
    world.SetBuildBox({0, 0, 0}, {100, 10, 100});
    ASSERT_TRUE(world.BuildNow());
  }
};

TEST_F(NavWalledFloor, MeshCoversOnlyTheMarkedGroundAndKeepsOffTheWall) {
  const NavMeshStats stats = world.MeshStats();
  EXPECT_GT(stats.polygons, 0);
  // 40 x 20 m of ground in a 1000 m box touches 4 x 2 tiles of 32 m, not the whole box.
  EXPECT_LE(stats.tiles, 4);

  struct Probe {
    Vec3 at;
    float reach;
    bool found;
  } probes[] = {
      {{5, 0.3f, 5}, 1, true},       // on the floor
      {{500, 0, 500}, 10, false},    // far away
      {{5, 0, 45}, 50, true},        // 35 m off the side of the floor, in a wide search
      {{5, 5, 5}, 1, false},         // high above the floor
      {{0, 2, 0}, 0.3f, false},      // on top of the wall, which is not walkable
      {{0, 0, 0}, 0.4f, false},      // inside the wall: the mesh keeps a radius away
      {{0, 0, 0}, 2, true},          // ...and is found beside it
      {{5, 0, 5}, 0, false},         // no reach at all
      {{19.9f, 0, 0}, 0.2f, false},  // the floor's edge is eroded too
      {{std::nanf(""), 0, 0}, 5, false},
      {{1e30f, 0, 0}, 5, false},
      {{5, 0, 5}, std::numeric_limits<float>::infinity(), false},
  };
  for (const Probe& p : probes) {
    const std::optional<Vec3> hit = world.FindNearestPoint(p.at, p.reach);
    EXPECT_EQ(hit.has_value(), p.found) << p.at.x << ", " << p.at.y << ", " << p.at.z;
    if (hit) {
      EXPECT_LE(math::Distance(*hit, p.at), p.reach);
    }
  }
  const std::optional<Vec3> beside = world.FindNearestPoint({0, 0, 0}, 2);
  ASSERT_TRUE(beside);
  EXPECT_GE(std::abs(beside->x), 0.5f + 0.5f - 0.1f);  // half the wall plus the agent radius
  EXPECT_NEAR(beside->y, 0, 0.25f);
}

TEST(NavigationBuild, ShapesOutsideTheBoxOrNotWalkableMakeNoMesh) {
  NavigationWorld world;
  world.SetBuildBox({0, 0, 0}, {50, 10, 50});
  AddFloor(world, {200, 0, 0}, 20, 20);                 // outside the box
  world.AddBox(At({0, -0.5f, 0}), {20, 1, 20}, false);  // not walkable
  AddFloor(world, {0, 30, 0}, 20, 20);                  // above the box
  world.BuildNow();
  EXPECT_EQ(world.MeshStats().tiles, 0);
  EXPECT_FALSE(world.FindNearestPoint({0, 0, 0}, 5));

  // The box cuts the ground it overlaps, keeping a radius inside its side.
  AddFloor(world, {30, 0, 0}, 20, 20);  // x from 20 to 40; the box ends at 25
  world.BuildNow();
  EXPECT_TRUE(world.FindNearestPoint({23, 0, 0}, 0.3f));
  EXPECT_FALSE(world.FindNearestPoint({26, 0, 0}, 0.9f));

  // A box that is no box builds nothing and breaks nothing.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (Vec3 size : {Vec3(0), Vec3(nan), Vec3(-5, 10, 50), Vec3(std::numeric_limits<float>::infinity())}) {
    world.SetBuildBox({0, 0, 0}, size);
    world.BuildNow();
    EXPECT_EQ(world.MeshStats().tiles, 0);
  }
  world.SetBuildBox({nan, 0, 0}, {50, 10, 50});
  world.BuildNow();
  EXPECT_EQ(world.MeshStats().tiles, 0);

  // A box given a negative size is the same box.
  world.SetBuildBox({0, 0, 0}, {50, 10, 50});
  world.AddBox(At({0, -0.5f, 0}), {-10, -1, 10}, true);
  world.BuildNow();
  EXPECT_TRUE(world.FindNearestPoint({0, 0, 0}, 0.3f));
}

// The battle builds in a box only 1 m high round its ground: what stands on
// that ground and rises out of the box is still solid, not a step onto the mesh.
TEST(NavigationBuild, AShallowBoxKeepsOffWhatRisesOutOfIt) {
  NavigationWorld world;
  AddFloor(world, {0, 0, 0}, 16, 20);
  world.AddBox(At({0, 0.6f, 0}), {10, 1.2f, 1.2f}, false);  // a crate wall across the middle
  world.AddBox(At({5, 1.5f, 6}), {3, 0.2f, 3}, true);       // a ledge above the box
  world.SetBuildBox({0, 0, 0}, {16, 1, 20});
  ASSERT_TRUE(world.BuildNow());
  EXPECT_FALSE(world.FindNearestPoint({0, 0, 0}, 0.5f));
  EXPECT_FALSE(world.FindNearestPoint({5, 1.6f, 6}, 0.5f));
  const std::optional<Vec3> open = world.FindNearestPoint({-4, 0, 6}, 0.5f);
  ASSERT_TRUE(open);
  EXPECT_NEAR(open->y, 0, 0.25f);

  // A walker from one side to the other goes round an end of the wall.
  const NavAgentId agent = world.AddAgent({0, 0, -5}, {});
  ASSERT_TRUE(world.SetDestination(agent, {0, 0, 5}));
  float widest = 0;
  for (int i = 0; i < 600 && FlatDistance(world.Position(agent), {0, 0, 5}) > 0.5f; ++i) {
    world.Update(kStep);
    if (std::abs(world.Position(agent).z) < 0.6f) widest = std::max(widest, std::abs(world.Position(agent).x));
  }
  EXPECT_LE(FlatDistance(world.Position(agent), {0, 0, 5}), 0.5f);
  EXPECT_GE(widest, 5.0f);
}

TEST(NavigationBuild, StepsAndSlopesFollowTheBuildSettings) {
  // A platform beside the agent's floor, reached up a step or a ramp.
  struct Case {
    const char* what;
    float step;   // m, height of the platform's top
    float slope;  // degrees of a ramp up to it; 0 for none
    NavPathStatus reach;
  } cases[] = {
      {"low step", 0.3f, 0, NavPathStatus::Complete},
      {"high step", 0.9f, 0, NavPathStatus::Partial},
      {"gentle ramp", 2, 25, NavPathStatus::Complete},
      {"steep ramp", 2, 60, NavPathStatus::Partial},
  };
  for (const Case& c : cases) {
    NavigationWorld world;
    world.SetBuildBox({0, 0, 0}, {100, 10, 100});
    AddFloor(world, {-10, 0, 0}, 20, 10);                      // x from -20 to 0
    world.AddBox(At({10, c.step - 1, 0}), {20, 2, 10}, true);  // x from 0 to 20, top at the step
    if (c.slope > 0) {
      // A slab leaning from the floor at x = -length up to the platform's edge.
      const float length = c.step / std::tan(c.slope * math::kDeg2Rad);
      const Vec3 middle{-length * 0.5f, c.step * 0.5f, 0};
      const float along = std::sqrt(length * length + c.step * c.step);
      world.AddBox(math::TRS(middle, math::Euler(0, 0, c.slope), {1, 1, 1}), {along, 0.1f, 10}, true);
    }
    world.BuildNow();
    const NavAgentId agent = world.AddAgent({-15, 0, 0});
    world.SetDestination(agent, {15, c.step, 0});
    EXPECT_EQ(world.PathStatus(agent), c.reach) << c.what;
  }
}

TEST(NavigationBuild, MeshFollowsTheGroundHeight) {
  // Level ground at a whole number of cells is met exactly; agents stand on it, not above it.
  for (float top : {0.0f, 1.0f, -2.4f}) {
    NavigationWorld world;
    world.SetBuildBox({0, 0.37f, 0}, {100, 10, 100});
    AddFloor(world, {0, top, 0}, 20, 20);
    world.BuildNow();
    const std::optional<Vec3> hit = world.FindNearestPoint({1, top + 0.5f, 1}, 1);
    ASSERT_TRUE(hit) << top;
    EXPECT_NEAR(hit->y, top, 0.01f);
    const NavAgentId agent = world.AddAgent({1, top, 1});
    EXPECT_NEAR(world.Position(agent).y, top, 0.01f);
  }

  // Rolling ground as a triangle mesh: within a cell height or two everywhere, and not lifted on average.
  const auto height = [](float x, float z) { return 1.5f * std::sin(x * 0.25f) * std::cos(z * 0.2f); };
  auto terrain = std::make_shared<NavTriangles>();
  constexpr int kQuads = 60;
  constexpr float kQuadSize = 0.5f;  // m
  for (int j = 0; j <= kQuads; ++j) {
    for (int i = 0; i <= kQuads; ++i) {
      const float x = -15 + static_cast<float>(i) * kQuadSize, z = -15 + static_cast<float>(j) * kQuadSize;
      terrain->vertices.push_back({x, height(x, z), z});
    }
  }
  for (uint32_t j = 0; j < kQuads; ++j) {
    for (uint32_t i = 0; i < kQuads; ++i) {
      const uint32_t a = j * (kQuads + 1) + i, b = a + 1, c = a + kQuads + 1, d = c + 1;
      terrain->indices.insert(terrain->indices.end(), {a, c, d, a, d, b});
    }
  }
  NavigationWorld world;
  world.SetBuildBox({0, 0, 0}, {100, 10, 100});
  world.AddMesh(terrain, At({0, 0, 0}), true);
  world.BuildNow();
  float sum = 0, worst = 0;
  int count = 0;
  for (float x = -12; x <= 12; x += 0.61f) {
    for (float z = -12; z <= 12; z += 0.73f) {
      const std::optional<Vec3> hit = world.FindNearestPoint({x, height(x, z), z}, 1);
      ASSERT_TRUE(hit) << x << ", " << z;
      const float error = hit->y - height(hit->x, hit->z);
      sum += error;
      worst = std::max(worst, std::abs(error));
      ++count;
    }
  }
  EXPECT_LT(std::abs(sum / static_cast<float>(count)), 0.1f);
  EXPECT_LT(worst, 0.4f);
}

TEST(NavigationBuild, TriangleMeshesFaceTheSideTheyAreClockwiseFrom) {
  // A 10 x 10 quad at y = 0; seen from above, 0 -> 1 -> 2 runs clockwise.
  const std::vector<Vec3> corners = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
  auto facingUp = std::make_shared<NavTriangles>(NavTriangles{corners, {0, 1, 2, 0, 2, 3}});
  auto facingDown = std::make_shared<NavTriangles>(NavTriangles{corners, {0, 2, 1, 0, 3, 2}});
  struct Case {
    std::shared_ptr<NavTriangles> mesh;
    Vec3 scale;
    bool walkable;
    bool expectMesh;
  } cases[] = {
      {facingUp, {1, 1, 1}, true, true},     {facingDown, {1, 1, 1}, true, false},
      {facingUp, {-1, 1, 1}, true, true},  // a mirroring transform keeps the face up
      {facingDown, {-1, 1, 1}, true, false}, {facingUp, {1, 1, 1}, false, false},
  };
  for (const Case& c : cases) {
    NavigationWorld world;
    world.SetBuildBox({0, 0, 0}, {40, 10, 40});
    ASSERT_TRUE(world.IsAlive(world.AddMesh(c.mesh, At({0, 0, 0}, c.scale), c.walkable)));
    world.BuildNow();
    EXPECT_EQ(world.FindNearestPoint({0, 0.2f, 0}, 0.5f).has_value(), c.expectMesh)
        << "scale x " << c.scale.x << ", walkable " << c.walkable;
  }

  // A corner that is not a number loses its own triangles only.
  NavigationWorld world;
  world.SetBuildBox({0, 0, 0}, {40, 10, 40});
  std::vector<Vec3> spoilt = corners;
  spoilt.push_back({std::nanf(""), 0, 0});
  world.AddMesh(std::make_shared<NavTriangles>(NavTriangles{spoilt, {0, 1, 2, 0, 2, 3, 0, 1, 4}}), At({0, 0, 0}), true);
  world.BuildNow();
  EXPECT_TRUE(world.FindNearestPoint({0, 0.2f, 0}, 0.5f));

  auto broken = std::make_shared<NavTriangles>(NavTriangles{corners, {0, 1, 7}});
  EXPECT_FALSE(world.IsAlive(world.AddMesh(broken, At({0, 0, 0}), true)));
  EXPECT_FALSE(world.IsAlive(world.AddMesh(nullptr, At({0, 0, 0}), true)));
}

TEST_F(NavWalledFloor, PathGoesRoundTheWallAndTheAgentArrives) {
  const Vec3 start{-8, 0, 0}, goal{8, 0, 0};
  const NavAgentId agent = world.AddAgent(start);
  ASSERT_TRUE(world.IsOnMesh(agent));
  ASSERT_TRUE(world.SetDestination(agent, goal));
  // Known in the same tick.
  EXPECT_EQ(world.PathStatus(agent), NavPathStatus::Complete);
  EXPECT_TRUE(world.HasPath(agent));
  // Round a wall end at |z| >= 7.5: at least twice the hypotenuse of 8 and 7.5.
  EXPECT_GT(world.RemainingDistance(agent), 21.5f);

  bool crossedWall = false;
  for (int i = 0; i < 20 * 60 && world.HasPath(agent); ++i) {
    world.Update(kStep);
    const Vec3 p = world.Position(agent);
    if (std::abs(p.x) < 0.5f && std::abs(p.z) < 7) crossedWall = true;
  }
  EXPECT_FALSE(crossedWall);
  EXPECT_FALSE(world.HasPath(agent));
  EXPECT_LT(FlatDistance(world.Position(agent), goal), 0.1f);
  EXPECT_EQ(world.Destination(agent), goal);
  EXPECT_EQ(world.RemainingDistance(agent), 0);
  Step(world, 60);
  EXPECT_LT(glm::length(world.Velocity(agent)), 0.05f);
}

TEST_F(NavWalledFloor, AskedForWaysGoRoundTheWallOrSayWhyNot) {
  const NavPath way = world.FindPath({-8, 0, 0}, {8, 0, 0}, 1);
  ASSERT_EQ(way.status, NavPathStatus::Complete);
  ASSERT_GE(way.corners.size(), 3u);
  EXPECT_LT(FlatDistance(way.corners.front(), {-8, 0, 0}), 0.01f);
  EXPECT_LT(FlatDistance(way.corners.back(), {8, 0, 0}), 0.01f);
  // Every leg that crosses the wall's line does it beyond the wall's end.
  for (size_t i = 1; i < way.corners.size(); ++i) {
    const Vec3 a = way.corners[i - 1], b = way.corners[i];
    if ((a.x < 0) == (b.x < 0)) continue;
    const float z = a.z + (b.z - a.z) * (0 - a.x) / (b.x - a.x);
    EXPECT_GT(std::abs(z), 7.4f);
  }

  AddFloor(world, {60, 0, 0}, 10, 10);  // an island with no way to it
  world.BuildNow();
  const NavPath shortOf = world.FindPath({-8, 0, 0}, {60, 0, 0}, 1);
  EXPECT_EQ(shortOf.status, NavPathStatus::Partial);
  ASSERT_FALSE(shortOf.corners.empty());
  EXPECT_NEAR(shortOf.corners.back().x, 19.5f, 0.5f);  // the main floor's far edge

  // A goal farther from the mesh than asked, or a start off it, finds no way.
  EXPECT_EQ(world.FindPath({-8, 0, 0}, {8, 0, 14}, 1).status, NavPathStatus::Invalid);
  EXPECT_EQ(world.FindPath({-8, 0, 0}, {8, 0, 14}, 5).status, NavPathStatus::Complete);
  const NavPath offMesh = world.FindPath({300, 0, 300}, {8, 0, 0}, 1);
  EXPECT_EQ(offMesh.status, NavPathStatus::Invalid);
  EXPECT_TRUE(offMesh.corners.empty());
}

// A shove over the ground: open ground takes it whole, the wall and the floor's
// edge stop it, and a start with no mesh under it has no answer.
TEST_F(NavWalledFloor, AWalkOverTheSurfaceStopsAtTheMeshEdge) {
  const std::optional<Vec3> open = world.MoveAlongSurface({-8, 0, 3}, {-4, 0, 5});
  ASSERT_TRUE(open);
  EXPECT_LT(FlatDistance(*open, {-4, 0, 5}), 0.01f);
  EXPECT_NEAR(open->y, 0, 0.25f);

  const std::optional<Vec3> atWall = world.MoveAlongSurface({-3, 0, 0}, {3, 0, 0});
  ASSERT_TRUE(atWall);
  EXPECT_LT(atWall->x, -0.9f);  // short of the wall and its radius
  EXPECT_GT(atWall->x, -1.5f);

  const std::optional<Vec3> atEdge = world.MoveAlongSurface({10, 0, 8}, {10, 0, 30});
  ASSERT_TRUE(atEdge);
  EXPECT_GT(atEdge->z, 8.5f);
  EXPECT_LT(atEdge->z, 10.0f);  // the floor ends at 10, eroded by the radius
  EXPECT_NEAR(atEdge->x, 10, 0.01f);

  EXPECT_FALSE(world.MoveAlongSurface({300, 0, 300}, {301, 0, 300}));
  EXPECT_FALSE(world.MoveAlongSurface({-8, 0, 3}, {std::nanf(""), 0, 0}));
}

TEST(NavigationAgents, LongWindingPathIsWalkedToItsEnd) {
  // A 400 m strip crossed by walls that leave their gap at alternate ends: the
  // path is longer than an agent's corridor holds, so it is walked in parts.
  NavigationWorld world;
  world.SetBuildBox({0, 0, 0}, {1000, 10, 1000});
  AddFloor(world, {0, 0, 0}, 400, 20);
  for (int k = 0; k < 99; ++k) {
    const float x = -196.0f + 4.0f * static_cast<float>(k);
    if (k % 2 == 0) {
      AddWall(world, x, -10, 6);
    } else {
      AddWall(world, x, -6, 10);
    }
  }
  world.BuildNow();
  NavAgentParams fast;
  fast.speed = 12;
  fast.acceleration = 40;
  const Vec3 goal{199, 0, 0};
  const NavAgentId agent = world.AddAgent({-199, 0, 0}, fast);
  ASSERT_TRUE(world.SetDestination(agent, goal));
  EXPECT_EQ(world.PathStatus(agent), NavPathStatus::Complete);
  EXPECT_TRUE(RunUntilNear(world, agent, goal, 0.1f, 300));
}

TEST_F(NavWalledFloor, UnreachableAndOffMeshGoalsReportTheirStatusAtOnce) {
  AddFloor(world, {60, 0, 0}, 10, 10);  // an island with no way to it
  world.BuildNow();
  const NavAgentId agent = world.AddAgent({-8, 0, 0});
  EXPECT_TRUE(world.SetDestination(agent, {60, 0, 0}));
  EXPECT_EQ(world.PathStatus(agent), NavPathStatus::Partial);
  EXPECT_TRUE(world.HasPath(agent));

  EXPECT_FALSE(world.SetDestination(agent, {300, 0, 300}));
  EXPECT_EQ(world.PathStatus(agent), NavPathStatus::Invalid);
  EXPECT_FALSE(world.HasPath(agent));
  const Vec3 before = world.Position(agent);
  Step(world, 30);
  EXPECT_LT(FlatDistance(world.Position(agent), before), 0.5f);
}

TEST_F(NavOpenFloor, CrowdsReachTheirGoalsWithoutWalkingThroughEachOther) {
  // Two files of five walk head-on through each other.
  std::vector<NavAgentId> agents;
  std::vector<Vec3> goals;
  for (int i = 0; i < 5; ++i) {
    const float z = static_cast<float>(i - 2) * 1.5f;
    agents.push_back(world.AddAgent({-10, 0, z}));
    goals.push_back({10, 0, z});
    agents.push_back(world.AddAgent({10, 0, z + 0.3f}));
    goals.push_back({-10, 0, z + 0.3f});
  }
  for (size_t i = 0; i < agents.size(); ++i) ASSERT_TRUE(world.SetDestination(agents[i], goals[i]));

  float closest = 100;
  bool allThere = false;
  for (int frame = 0; frame < 30 * 60 && !allThere; ++frame) {
    world.Update(kStep);
    allThere = true;
    for (size_t i = 0; i < agents.size(); ++i) {
      if (FlatDistance(world.Position(agents[i]), goals[i]) > 0.3f) allThere = false;
      for (size_t j = i + 1; j < agents.size(); ++j) {
        closest = std::min(closest, FlatDistance(world.Position(agents[i]), world.Position(agents[j])));
      }
    }
  }
  EXPECT_TRUE(allThere);
  EXPECT_GT(closest, 0.7f);  // two radii make 1 m; the crowd lets them brush
}

TEST_F(NavWalledFloor, GoalIsKeptAcrossARebuildThatMovesTheWall) {
  // The wall first leaves its gap at +z; the agent starts toward it.
  world.SetSourceTransform(wall, WallAt(0, -10, 6));
  world.SetBoxSize(wall, {1, 2, 16});
  world.BuildNow();
  const Vec3 goal{8, 0, -8};
  const NavAgentId agent = world.AddAgent({-8, 0, -8});
  ASSERT_TRUE(world.SetDestination(agent, goal));
  Step(world, 60);
  EXPECT_GT(world.Position(agent).z, -6);  // heading up toward the gap

  // The gap moves to -z while it walks.
  world.SetSourceTransform(wall, WallAt(0, -6, 10));
  ASSERT_EQ(world.StartBuild(), NavBuildStart::Started);
  Step(world, NavigationWorld::kBuildLandingFrames);
  EXPECT_FALSE(world.IsBuilding());
  EXPECT_EQ(world.Destination(agent), goal);
  EXPECT_TRUE(world.HasPath(agent));
  EXPECT_EQ(world.PathStatus(agent), NavPathStatus::Complete);

  bool crossedWall = false;
  for (int i = 0; i < 20 * 60 && world.HasPath(agent); ++i) {
    world.Update(kStep);
    const Vec3 p = world.Position(agent);
    if (std::abs(p.x) < 0.5f && p.z > -6 && p.z < 10) crossedWall = true;
  }
  EXPECT_FALSE(crossedWall);
  EXPECT_LT(FlatDistance(world.Position(agent), goal), 0.1f);
}

TEST_F(NavWalledFloor, BackgroundBuildLandsOnAFixedFrameAndCanBeCancelled) {
  const NavMeshStats first = world.MeshStats();
  world.SetSourceTransform(wall, WallAt(2, -7, 7));
  ASSERT_EQ(world.StartBuild(), NavBuildStart::Started);
  EXPECT_TRUE(world.IsBuilding());
  EXPECT_EQ(world.StartBuild(), NavBuildStart::Busy);
  const uint64_t started = world.FrameNumber();
  while (world.MeshStats().version == first.version) {
    ASSERT_LT(world.FrameNumber(), started + 10);
    world.Update(kStep);
  }
  EXPECT_EQ(world.FrameNumber(), started + NavigationWorld::kBuildLandingFrames);
  EXPECT_FALSE(world.IsBuilding());
  EXPECT_FALSE(world.FindNearestPoint({2, 0, 0}, 0.4f));  // the wall stands in its new place
  EXPECT_TRUE(world.FindNearestPoint({0, 0, 0}, 0.4f));

  // A cancelled build never lands; the changed input is still there to build.
  const uint64_t version = world.MeshStats().version;
  world.SetSourceTransform(wall, WallAt(-3, -7, 7));
  ASSERT_EQ(world.StartBuild(), NavBuildStart::Started);
  EXPECT_TRUE(world.CancelBuild());
  EXPECT_FALSE(world.IsBuilding());
  EXPECT_FALSE(world.CancelBuild());
  Step(world, 5);
  EXPECT_EQ(world.MeshStats().version, version);
  EXPECT_TRUE(world.FindNearestPoint({-3, 0, 0}, 0.4f));
  EXPECT_EQ(world.StartBuild(), NavBuildStart::Started);

  // Building at once drops the build in progress.
  EXPECT_TRUE(world.BuildNow());
  EXPECT_FALSE(world.IsBuilding());
  EXPECT_FALSE(world.FindNearestPoint({-3, 0, 0}, 0.4f));
  Step(world, 5);
  EXPECT_EQ(world.MeshStats().version, version + 1);
}

TEST(NavigationBuild, WithoutWaitingABuildLandsNoEarlierThanItsFrame) {
  NavigationSettings settings;
  settings.waitForBuilds = false;
  NavigationWorld world(settings);
  world.SetBuildBox({0, 0, 0}, {100, 10, 100});
  AddFloor(world, {0, 0, 0}, 20, 20);
  ASSERT_EQ(world.StartBuild(), NavBuildStart::Started);
  const uint64_t started = world.FrameNumber();
  for (int i = 0; i < 5000 && world.IsBuilding(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    world.Update(kStep);
    if (world.FrameNumber() < started + NavigationWorld::kBuildLandingFrames) {
      ASSERT_EQ(world.MeshStats().version, 0u);
    }
  }
  EXPECT_FALSE(world.IsBuilding());
  EXPECT_TRUE(world.FindNearestPoint({0, 0, 0}, 0.5f));
}

TEST(NavigationBuild, NonsenseSettingsStillBuild) {
  NavigationSettings settings;
  settings.build.cellSize = 0;
  settings.build.cellHeight = -1;
  settings.build.agentRadius = std::nanf("");
  settings.build.tileSize = -5;
  NavigationWorld world(settings);
  world.SetBuildBox({0, 0, 0}, {10, 4, 10});
  AddFloor(world, {0, 0, 0}, 4, 4);
  world.BuildNow();
  EXPECT_TRUE(world.FindNearestPoint({0, 0, 0}, 0.5f));
}

TEST(NavigationBuild, UnchangedInputSkipsTheRebuildAndChangesRebuildOnlyTheirTiles) {
  NavigationWorld world;
  AddFloor(world, {0, 0, 0}, 120, 120);
  const NavSourceId crate = world.AddBox(At({16, 1, 16}), {2, 2, 2}, false);  // inside tile (0, 0)
  world.SetBuildBox({0, 0, 0}, {1000, 10, 1000});
  ASSERT_TRUE(world.BuildNow());
  const NavMeshStats built = world.MeshStats();
  EXPECT_EQ(built.tiles, 16);
  EXPECT_EQ(built.tilesRebuilt, 16);

  EXPECT_FALSE(world.BuildNow());
  EXPECT_EQ(world.StartBuild(), NavBuildStart::Unchanged);
  world.SetSourceTransform(crate, At({16, 1, 16}));  // written again, unchanged
  EXPECT_EQ(world.StartBuild(), NavBuildStart::Unchanged);
  EXPECT_EQ(world.MeshStats().version, built.version);

  world.SetSourceTransform(crate, At({17, 1, 15}));
  ASSERT_EQ(world.StartBuild(), NavBuildStart::Started);
  Step(world, NavigationWorld::kBuildLandingFrames);
  EXPECT_EQ(world.MeshStats().tilesRebuilt, 1);
  EXPECT_EQ(world.MeshStats().version, built.version + 1);
  EXPECT_EQ(world.StartBuild(), NavBuildStart::Unchanged);
  // Whatever else a plan is made from still brings a build after one that found nothing.
  world.SetWalkable(crate, true);
  EXPECT_TRUE(world.BuildNow());
  EXPECT_FALSE(world.BuildNow());
  world.SetWalkable(crate, false);
  EXPECT_TRUE(world.BuildNow());
  const NavSourceId second = world.AddBox(At({-16, 1, -16}), {2, 2, 2}, false);
  EXPECT_TRUE(world.BuildNow());
  EXPECT_FALSE(world.BuildNow());
  world.RemoveSource(second);
  EXPECT_TRUE(world.BuildNow());
  // The tile built alone joins its old neighbours.
  const NavAgentId agent = world.AddAgent({16, 0, 10});
  ASSERT_TRUE(world.SetDestination(agent, {-16, 0, -10}));
  EXPECT_EQ(world.PathStatus(agent), NavPathStatus::Complete);
  EXPECT_TRUE(RunUntilNear(world, agent, {-16, 0, -10}, 0.1f, 20));

  // Moving the box changes the tiles at its edges; dropping the mesh builds everything again.
  world.SetBuildBox({0, 0, 0}, {100, 10, 100});
  EXPECT_TRUE(world.BuildNow());
  EXPECT_FALSE(world.FindNearestPoint({55, 0, 0}, 2));
  world.ClearMesh();
  EXPECT_EQ(world.MeshStats().tiles, 0);
  EXPECT_TRUE(world.BuildNow());
  EXPECT_EQ(world.MeshStats().tilesRebuilt, world.MeshStats().tiles);
}

TEST(NavigationAgents, OffMeshAgentIsHarmlessAndAttachesWhenMeshAppears) {
  NavigationWorld world;
  world.SetBuildBox({0, 0, 0}, {100, 10, 100});
  const Vec3 start{5, 0, 5}, goal{-5, 0, -5};
  const NavAgentId agent = world.AddAgent(start);
  EXPECT_FALSE(world.IsOnMesh(agent));
  EXPECT_FALSE(world.SetDestination(agent, goal));
  EXPECT_EQ(world.PathStatus(agent), NavPathStatus::Invalid);
  world.SetStopped(agent, true);
  world.SetStopped(agent, false);
  Step(world, 30);
  EXPECT_EQ(world.Position(agent), start);
  EXPECT_EQ(world.Velocity(agent), Vec3(0));
  EXPECT_EQ(world.RemainingDistance(agent), 0);
  EXPECT_FALSE(world.HasPath(agent));

  // Ground appears under it: it attaches and walks to the goal it was given.
  AddFloor(world, {0, 0, 0}, 30, 30);
  world.BuildNow();
  EXPECT_TRUE(world.IsOnMesh(agent));
  EXPECT_TRUE(world.HasPath(agent));
  EXPECT_TRUE(RunUntilNear(world, agent, goal, 0.1f, 10));

  // The ground goes away again: the agent stays where it was.
  const Vec3 there = world.Position(agent);
  world.ClearMesh();
  EXPECT_FALSE(world.IsOnMesh(agent));
  Step(world, 10);
  EXPECT_EQ(world.Position(agent), there);
}

TEST_F(NavWalledFloor, WrittenPositionAndRotationAreAdopted) {
  const Vec3 goal{-15, 0, 8};
  const NavAgentId agent = world.AddAgent({-15, 0, -8});
  world.SetDestination(agent, goal);
  Step(world, 30);

  // Moved from outside (a knock-back): it goes on from the new place.
  const Vec3 pushed{-10, 0, -2};
  ASSERT_TRUE(world.SetPosition(agent, pushed));
  EXPECT_LT(FlatDistance(world.Position(agent), pushed), 0.01f);
  world.Update(kStep);
  EXPECT_LT(FlatDistance(world.Position(agent), pushed), 0.2f);
  EXPECT_TRUE(world.HasPath(agent));

  // Carried off the mesh and back: harmless while away, then it carries on.
  ASSERT_TRUE(world.SetPosition(agent, {std::nanf(""), 0, 0}));
  EXPECT_FALSE(world.IsOnMesh(agent));
  Step(world, 2);
  ASSERT_TRUE(world.SetPosition(agent, {-10, 6, -2}));
  EXPECT_FALSE(world.IsOnMesh(agent));
  Step(world, 10);
  EXPECT_EQ(world.Position(agent), Vec3(-10, 6, -2));
  ASSERT_TRUE(world.SetPosition(agent, {-10, 0.5f, -2}));
  EXPECT_TRUE(world.IsOnMesh(agent));
  EXPECT_NEAR(world.Position(agent).y, 0, 0.25f);
  EXPECT_TRUE(RunUntilNear(world, agent, goal, 0.1f, 10));

  // A written rotation stays while the agent stands still.
  Step(world, 120);
  const Quat written = math::Euler(0, 37, 0);
  world.SetRotation(agent, written);
  Step(world, 30);
  EXPECT_LT(math::Angle(world.Rotation(agent), written), 0.01f);
}

TEST_F(NavOpenFloor, CrowdGrowsUnderWalkingAgents) {
  // The first few walk while the rest join, so the crowd grows under walking agents.
  std::vector<NavAgentId> agents;
  for (int i = 0; i < 150; ++i) {
    // 2 m apart, each going 1 m: the last steps pass close to agents that already stand.
    const Vec3 start{-15 + static_cast<float>(i % 15) * 2, 0, -15 + static_cast<float>(i / 15) * 2};
    agents.push_back(world.AddAgent(start));
    ASSERT_TRUE(world.SetDestination(agents.back(), start + Vec3(1, 0, 0)));
    if (i == 10) Step(world, 10);
  }
  EXPECT_EQ(world.SimulatedAgentCount(), 150);
  Step(world, 5 * 60);
  for (NavAgentId id : agents) EXPECT_FALSE(world.HasPath(id));
}

TEST_F(NavOpenFloor, FacingTurnsTowardTheVelocityAtTheTurnSpeed) {
  NavAgentParams params;
  params.angularSpeed = 120;
  const NavAgentId turning = world.AddAgent({-10, 0, 0}, params);
  params.updateRotation = false;
  const NavAgentId fixed = world.AddAgent({-10, 0, 5}, params);
  world.SetDestination(turning, {10, 0, 0});  // along +x, a quarter turn from the +z facing
  world.SetDestination(fixed, {10, 0, 5});
  Step(world, 30);  // half a second: at most 60 degrees
  const float turned = math::Angle(world.Rotation(turning), math::Identity());
  EXPECT_LE(turned, 60.5f);
  EXPECT_GT(turned, 40);
  Step(world, 60);
  EXPECT_LT(math::Angle(world.Rotation(turning), math::LookRotation({1, 0, 0})), 3);
  EXPECT_LT(math::Angle(world.Rotation(fixed), math::Identity()), 0.01f);
}

TEST_F(NavOpenFloor, StoppedAgentBrakesKeepsItsPathAndResumes) {
  NavAgentParams params;
  params.speed = 2;
  const Vec3 goal{15, 0, 0};
  const NavAgentId agent = world.AddAgent({-15, 0, 0}, params);
  world.SetDestination(agent, goal);
  float fastest = 0;
  for (int i = 0; i < 120; ++i) {
    world.Update(kStep);
    fastest = std::max(fastest, glm::length(world.Velocity(agent)));
  }
  EXPECT_NEAR(fastest, 2, 0.05f);

  ASSERT_TRUE(world.SetStopped(agent, true));
  EXPECT_TRUE(world.IsStopped(agent));
  Step(world, 60);  // 8 m/s^2 brakes 2 m/s in a quarter second
  EXPECT_LT(glm::length(world.Velocity(agent)), 0.01f);
  EXPECT_TRUE(world.HasPath(agent));
  const Vec3 held = world.Position(agent);
  Step(world, 30);
  EXPECT_LT(FlatDistance(world.Position(agent), held), 0.01f);

  world.SetStopped(agent, false);
  NavAgentParams odd;
  odd.radius = -1;
  odd.speed = std::nanf("");
  odd.acceleration = -3;
  world.SetParams(agent, odd);
  EXPECT_GT(world.Params(agent).radius, 0);
  EXPECT_EQ(world.Params(agent).speed, 0);
  EXPECT_EQ(world.Params(agent).acceleration, 0);
  world.Update(kStep);
  EXPECT_TRUE(std::isfinite(world.Position(agent).x));
  params.speed = 5;
  world.SetParams(agent, params);
  EXPECT_EQ(world.Params(agent).speed, 5);
  EXPECT_TRUE(RunUntilNear(world, agent, goal, 0.1f, 10));
}

TEST_F(NavWalledFloor, WarpMovesOntoTheMeshAndForgetsTheDestination) {
  const NavAgentId agent = world.AddAgent({-8, 0, 0});
  world.SetDestination(agent, {8, 0, 0});
  EXPECT_FALSE(world.Warp(agent, {300, 0, 0}));  // no mesh there: nothing changes
  EXPECT_TRUE(world.HasPath(agent));
  ASSERT_TRUE(world.Warp(agent, {8, 0.3f, 5}));
  EXPECT_LT(FlatDistance(world.Position(agent), {8, 0, 5}), 0.01f);
  EXPECT_FALSE(world.HasPath(agent));
  EXPECT_EQ(world.PathStatus(agent), NavPathStatus::None);
  EXPECT_EQ(world.Destination(agent), world.Position(agent));
  Step(world, 30);
  EXPECT_LT(FlatDistance(world.Position(agent), {8, 0, 5}), 0.01f);
}

TEST_F(NavWalledFloor, ParkedAgentsStayPutAndStayOutOfTheCrowd) {
  const Vec3 parked{-9999, -9999, -9999};
  std::vector<NavAgentId> pool;
  for (int i = 0; i < 300; ++i) pool.push_back(world.AddAgent(parked));
  const NavAgentId walker = world.AddAgent({-8, 0, 0});
  world.SetDestination(walker, {8, 0, 0});
  EXPECT_EQ(world.SimulatedAgentCount(), 1);
  EXPECT_FALSE(world.SetDestination(pool[0], {0, 0, 0}));

  Step(world, 30);
  world.SetSourceTransform(wall, WallAt(1, -7, 7));
  world.StartBuild();
  Step(world, 30);
  EXPECT_EQ(world.SimulatedAgentCount(), 1);
  for (NavAgentId id : pool) {
    ASSERT_EQ(world.Position(id), parked);
    ASSERT_FALSE(world.IsOnMesh(id));
  }

  // Taken from the pool onto the ground, it joins the crowd.
  world.SetPosition(pool[7], {-8, 0, 4});
  EXPECT_TRUE(world.IsOnMesh(pool[7]));
  EXPECT_EQ(world.SimulatedAgentCount(), 2);
  world.SetPosition(pool[7], parked);
  EXPECT_EQ(world.SimulatedAgentCount(), 1);
}

TEST_F(NavWalledFloor, StaleHandlesAnswerFalseAndTouchNothing) {
  const NavAgentId agent = world.AddAgent({-8, 0, 0});
  ASSERT_TRUE(world.RemoveAgent(agent));
  EXPECT_FALSE(world.RemoveAgent(agent));
  EXPECT_FALSE(world.IsAlive(agent));
  EXPECT_FALSE(world.SetDestination(agent, {8, 0, 0}));
  EXPECT_FALSE(world.SetPosition(agent, {0, 0, 0}));
  EXPECT_FALSE(world.SetDestination(agent, {std::nanf(""), 0, 0}));
  EXPECT_FALSE(world.Warp(agent, {-8, 0, 0}));
  EXPECT_FALSE(world.SetStopped(agent, true));
  EXPECT_FALSE(world.SetEnabled(agent, false));
  EXPECT_FALSE(world.SetParams(agent, {}));
  EXPECT_FALSE(world.SetRotation(agent, math::Identity()));
  EXPECT_FALSE(world.IsOnMesh(agent));
  EXPECT_EQ(world.Position(agent), Vec3(0));
  EXPECT_EQ(world.SimulatedAgentCount(), 0);

  // The slot is reused; the old handle still names nothing.
  const NavAgentId next = world.AddAgent({-8, 0, 2});
  EXPECT_EQ(next.slot, agent.slot);
  EXPECT_FALSE(world.IsAlive(agent));
  EXPECT_FALSE(world.SetDestination(agent, {8, 0, 0}));
  EXPECT_FALSE(world.HasPath(next));

  ASSERT_TRUE(world.RemoveSource(wall));
  EXPECT_FALSE(world.RemoveSource(wall));
  EXPECT_FALSE(world.SetSourceTransform(wall, At({0, 0, 0})));
  EXPECT_FALSE(world.SetWalkable(wall, true));
  world.BuildNow();
  EXPECT_TRUE(world.FindNearestPoint({0, 0, 0}, 0.3f));  // the wall is gone from the mesh
}

TEST_F(NavWalledFloor, DisabledAgentLeavesTheMeshAndComesBackWithItsGoal) {
  const Vec3 goal{8, 0, 0};
  const NavAgentId agent = world.AddAgent({-8, 0, 0});
  world.SetDestination(agent, goal);
  Step(world, 30);
  ASSERT_TRUE(world.SetEnabled(agent, false));
  EXPECT_FALSE(world.IsOnMesh(agent));
  const Vec3 held = world.Position(agent);
  Step(world, 30);
  EXPECT_EQ(world.Position(agent), held);
  world.SetEnabled(agent, true);
  EXPECT_TRUE(world.HasPath(agent));
  EXPECT_TRUE(RunUntilNear(world, agent, goal, 0.1f, 20));
}

// A chase across a rebuild, run twice: the same calls give the same positions to the bit.
std::vector<Vec3> ChaseWithRebuilds() {
  NavigationWorld world;
  AddFloor(world, {0, 0, 0}, 60, 60);
  const NavSourceId door = world.AddBox(At({0, 1, 0}), {1, 2, 40}, false);
  world.SetBuildBox({0, 0, 0}, {200, 10, 200});
  world.BuildNow();
  std::vector<NavAgentId> agents;
  for (int i = 0; i < 40; ++i) {
    agents.push_back(world.AddAgent({-20 + static_cast<float>(i % 8), 0, -10 + static_cast<float>(i / 8) * 2}));
  }
  for (int frame = 0; frame < 300; ++frame) {
    const float t = static_cast<float>(frame) * kStep;
    const Vec3 target{15 * std::cos(t), 0, 15 * std::sin(t)};
    if (frame % 10 == 0) {
      for (NavAgentId a : agents) world.SetDestination(a, target);
    }
    if (frame % 20 == 0) {
      world.SetSourceTransform(door, At({0, 1, static_cast<float>(frame % 60) - 30}));
      world.StartBuild();
    }
    world.Update(kStep);
  }
  std::vector<Vec3> out;
  for (NavAgentId a : agents) out.push_back(world.Position(a));
  return out;
}

TEST(NavigationAgents, RunsRepeat) {
  const std::vector<Vec3> first = ChaseWithRebuilds();
  const std::vector<Vec3> second = ChaseWithRebuilds();
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(Vec3)), 0);
}

}  // namespace
}  // namespace engine
