// The scene's surroundings: decoration made a few per frame, walls that turn
// see-through between the camera and the vehicle, objects level with the vehicle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animation_system.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/levels/environment/environment_objects.h"
#include "tests/game/levels/levels_fixture.h"

namespace {

class EnvironmentTest : public levels_test::LevelsTest {
 protected:
  void SetUp() override {
    WriteAsset("Moulds/Test/Rock.mould", "object Rock\n");
    LevelsTest::SetUp();
    Start();
  }
  int Rocks() const { return static_cast<int>(parent->transform().childCount()); }
  EvnObjectGroup Group(int objects, int perFrame) {
    EvnObjectGroup group;
    group.MouldName = "Test/Rock";
    group.ObjsForFrame = perFrame;
    group.UseConfig = false;
    for (int i = 0; i < objects; ++i) {
      EvnObjectInfo info;
      info.localpos = engine::Vec3(static_cast<float>(i), 0, 0);
      info.scale = engine::Vec3(2);
      group.EvnObjs.push_back(info);
    }
    return group;
  }
  EvnObjectDataChange* Decoration(std::vector<EvnObjectGroup> groups, int loadForFrame) {
    parent = world().CreateObject("Parent");
    parent->transform().SetPosition({100, 0, 0});
    auto* change = world().CreateObject("Decoration")->AddComponent<EvnObjectDataChange>();
    change->LoadForFrame = loadForFrame;
    change->ConvParents.emplace_back(&parent->transform());
    change->EvnInfoGroups = std::move(groups);
    return change;
  }
  engine::GameObject* parent = nullptr;
};

TEST_F(EnvironmentTest, DecorationIsMadeAtMostTheGroupsCountAFrame) {
  Decoration({Group(25, 10)}, 0);
  std::vector<int> made;
  for (int frame = 0; frame < 5; ++frame) {
    Frames(1);
    made.push_back(Rocks());
  }
  // Every batch waits a frame first, the first one included.
  EXPECT_EQ(made, (std::vector<int>{0, 10, 20, 25, 25}));
  engine::Transform* rock = parent->transform().GetChild(3);
  EXPECT_FLOAT_EQ(rock->localPosition().x, 3);
  EXPECT_FLOAT_EQ(rock->localScale().x, 2);
}

TEST_F(EnvironmentTest, GroupsWaitAFrameAtEachMultipleOfThePacing) {
  // Three groups of one object that never wait themselves: only the groups' waits count.
  Decoration({Group(1, 0), Group(1, 0), Group(1, 0)}, 2);
  std::vector<int> made;
  for (int frame = 0; frame < 4; ++frame) {
    Frames(1);
    made.push_back(Rocks());
  }
  EXPECT_EQ(made, (std::vector<int>{0, 2, 3, 3})) << "waits before groups 0 and 2";
}

class RayCullTest : public EnvironmentTest {
 protected:
  void SetUp() override {
    EnvironmentTest::SetUp();
    vehicle = world().CreateObject("Vehicle");
    vehicle->transform().SetPosition({0, 0, 20});
    camera = world().CreateObject("Camera");
    cull = world().CreateObject("Cull")->AddComponent<RayCullController>();
    cull->RayStart = &camera->transform();
    cull->CullLayer = {"Terrain"};
    cull->CheckTime = 0.5f;
    cull->SetPlayer(&vehicle->transform());
  }
  RayCullObject* Wall(float z) {
    engine::GameObject* wall = world().CreateObject("Wall");
    wall->SetLayer(world().layers().IndexOf("Terrain"));
    wall->transform().SetPosition({0, 0, z});
    wall->AddComponent<engine::BoxCollider>()->SetSize({4, 4, 0.5f});
    auto* renderer = wall->AddComponent<engine::MeshRenderer>();
    renderer->material = "materials/wall.material";
    auto* object = wall->AddComponent<RayCullObject>();
    CullObject entry;
    entry.render = renderer;
    entry.ChangeMat = "materials/glass.material";
    object->CullRenders.push_back(entry);
    return object;
  }
  void Check() { cull->Check(); }
  engine::GameObject* vehicle = nullptr;
  engine::GameObject* camera = nullptr;
  RayCullController* cull = nullptr;
};

TEST_F(RayCullTest, WallsOnTheRayTurnSeeThroughAndBackWhenTheyLeaveIt) {
  RayCullObject* before = Wall(10);
  RayCullObject* beyond = Wall(60);   // past the vehicle, within the ray's 100
  RayCullObject* tooFar = Wall(140);  // past the ray's end
  Frames(1);
  Check();
  EXPECT_TRUE(before->IsCull);
  EXPECT_TRUE(beyond->IsCull);
  EXPECT_FALSE(tooFar->IsCull);
  auto* renderer = before->gameObject().GetComponent<engine::MeshRenderer>();
  EXPECT_EQ(renderer->material, "materials/glass.material");

  vehicle->transform().SetPosition({20, 0, 0});  // the ray now misses every wall
  Check();
  EXPECT_FALSE(before->IsCull);
  EXPECT_EQ(renderer->material, "materials/wall.material");
  EXPECT_TRUE(cull->CullObjs.empty());
}

TEST_F(RayCullTest, OnlyTheTenNearestHitsCount) {
  std::vector<RayCullObject*> walls;
  for (int i = 0; i < 11; ++i) walls.push_back(Wall(2.0f + 2.0f * static_cast<float>(i)));
  Frames(1);
  Check();
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(walls[static_cast<size_t>(i)]->IsCull) << i;
  EXPECT_FALSE(walls[10]->IsCull);
}

TEST_F(RayCullTest, AMissingRendererIsReported) {
  engine::GameObject* wall = world().CreateObject("Broken");
  auto* object = wall->AddComponent<RayCullObject>();
  object->CullRenders.emplace_back();
  Frames(1);
  EXPECT_EQ(Logged("RayCullObject Render不能为空!ObjectName:Broken RenderIndex:0"), 1);
  object->OnCull();
  EXPECT_TRUE(object->IsCull);
}

// The shipped gate wall under the battle camera's check (its ray stops 12 m out,
// on the default layer): the rock half that the vehicle has just driven past
// fades, the other half and the rock ahead stay solid.
TEST_F(RayCullTest, TheShippedGateWallFadesTheRockBetweenTheCameraAndTheVehicle) {
  cull->CullLayer = {"Default"};
  cull->RayDistance = 12;
  engine::TemplateLibrary& library = app->Service<engine::TemplateLibrary>();
  engine::GameObject* wall = library.Instantiate("Moulds/Levels/Parts/GateWall.mould");
  ASSERT_NE(wall, nullptr);
  wall->transform().SetPosition({0, 0, 20});
  auto* west = wall->transform().Find("West")->gameObject().GetComponent<engine::MeshRenderer>();
  auto* east = wall->transform().Find("East")->gameObject().GetComponent<engine::MeshRenderer>();
  ASSERT_NE(west, nullptr);
  ASSERT_NE(east, nullptr);
  const std::string rock = west->material;
  Frames(1);

  // Just through the opening, west of it: the camera looks down across the west rock.
  vehicle->transform().SetPosition({-4, 0, 23});
  camera->transform().SetPosition({-4, 9, 14});
  Check();
  EXPECT_EQ(west->material, "materials/see_through.material");
  EXPECT_EQ(east->material, rock);

  // Far beyond it: the rock is behind the camera's ray again.
  vehicle->transform().SetPosition({-4, 0, 40});
  camera->transform().SetPosition({-4, 9, 31});
  Check();
  EXPECT_EQ(west->material, rock);

  // Still before the wall, which stands ahead of the vehicle: it stays solid.
  vehicle->transform().SetPosition({-4, 0, 15});
  camera->transform().SetPosition({-4, 9, 6});
  Check();
  EXPECT_EQ(west->material, rock);
}

// The shipped exit gate, shut behind a vehicle that stands just beyond it: its
// shutter fades under the same check.
TEST_F(RayCullTest, TheShippedGateFadesItsShutterBetweenTheCameraAndTheVehicle) {
  cull->CullLayer = {"Default"};
  cull->RayDistance = 12;
  app->Service<engine::AnimationSystem>();  // the gate's animators
  engine::TemplateLibrary& library = app->Service<engine::TemplateLibrary>();
  engine::GameObject* gate = library.Instantiate("Moulds/Levels/Parts/Gate.mould");
  ASSERT_NE(gate, nullptr);
  gate->transform().SetPosition({0, 0, 20});
  auto* shutter = gate->transform().Find("Door")->gameObject().GetComponent<engine::MeshRenderer>();
  ASSERT_NE(shutter, nullptr);
  const std::string steel = shutter->material;
  Frames(1);
  vehicle->transform().SetPosition({0, 0, 23});
  camera->transform().SetPosition({0, 9, 14});
  Check();
  EXPECT_EQ(shutter->material, "materials/see_through.material");
  vehicle->transform().SetPosition({0, 0, 40});
  camera->transform().SetPosition({0, 9, 31});
  Check();
  EXPECT_EQ(shutter->material, steel);
}

// The shipped exit gate, open, under the battle camera's check (both of the
// cameras' layers): its frame, lintel and all, fades from just before the
// vehicle drives under it until it is a few metres through, and is solid while
// the vehicle drives up to it and once it is well beyond. The camera stands as
// the battle scenes' follow offset puts it, 9 m up and 9 m back.
TEST_F(RayCullTest, TheShippedGateFadesItsFrameWhileTheVehicleDrivesUnderIt) {
  cull->CullLayer = {"Default", "TransparentFX"};
  cull->RayDistance = 12;
  app->Service<engine::AnimationSystem>();
  engine::TemplateLibrary& library = app->Service<engine::TemplateLibrary>();
  engine::GameObject* gate = library.Instantiate("Moulds/Levels/Parts/Gate.mould");
  ASSERT_NE(gate, nullptr);
  gate->transform().SetPosition({0, 0, 20});
  gate->transform().Find("Door")->gameObject().SetActive(false);  // sunk
  auto* frame = gate->transform().Find("Frame")->gameObject().GetComponent<engine::MeshRenderer>();
  ASSERT_NE(frame, nullptr);
  const std::string steel = frame->material;
  Frames(1);
  struct Case {
    float vehicleZ;
    bool faded;
  };
  const Case cases[] = {{14, false}, {19.5f, true}, {20.5f, true}, {23, true}, {24.5f, true}, {28, false}, {40, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vehicleZ);
    vehicle->transform().SetPosition({0, 0, c.vehicleZ});
    camera->transform().SetPosition({0, 9, c.vehicleZ - 9});
    Check();
    EXPECT_EQ(frame->material, c.faded ? "materials/see_through.material" : steel);
  }
}

TEST_F(EnvironmentTest, AFollowerOutsideABattleRemovesItself) {
  // Held by reference: the object's memory goes at the end of the frame that destroys it.
  const engine::Ref<engine::GameObject> follower(world().CreateObject("Follower"));
  follower->AddComponent<UpdatePositionWithPlayer>();
  Frames(1);
  EXPECT_FALSE(follower);
  EXPECT_EQ(Logged("UpdatePositionWithPlayer 只能在战斗关卡中使用!"), 1);
}

}  // namespace
