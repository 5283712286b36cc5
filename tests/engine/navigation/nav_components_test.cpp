/*
 * Tests navigation through scene objects: NavSurface components supply the ground and walls,
 * BuildNow turns them into a mesh, and NavAgent components move their objects as the application's
 * frames run. The build box and surfaces come first, then the build, then agents and steps.
 */
#include <gtest/gtest.h>

#include "engine/navigation/nav_components.h"
#include "engine/scene/application.h"

namespace engine {
namespace {

class NavComponentsTest : public ::testing::Test {
 protected:
  Application app{{std::filesystem::temp_directory_path(), 3}};
  // Members are initialised in the order they are declared, so app must stay above this reference
  // to a service it owns.
  Navigation& nav = app.AddService<Navigation>(app);
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) app.Frame(1.0f / 60.0f);
  }
  GameObject* Surface(Vec3 at, Vec3 size, bool walkable) {
    GameObject* o = app.world().CreateObject("surface");
    o->transform().SetPosition(at);
    auto* s = o->AddComponent<NavSurface>();
    s->size = size;
    s->walkable = walkable;
    return o;
  }
};

TEST_F(NavComponentsTest, AnAgentWalksRoundAWallAndItsTransformFollows) {
  nav.SetBuildBox({0, 0, 0}, {100, 10, 100});
  // Centred at -0.1 and 0.2 thick, so the top of the ground lies at y = 0.
  Surface({0, -0.1f, 0}, {30, 0.2f, 30}, true);
  // It spans x from -8 to 8 on ground that reaches 15 each way, which leaves a way round at both
  // ends.
  Surface({0, 1, 0}, {16, 2, 1}, false);  // a wall across the middle
  // Surfaces enabled before the build are marked at once.
  ASSERT_TRUE(nav.BuildNow());
  GameObject* walker = app.world().CreateObject("walker");
  walker->transform().SetPosition({0, 0, -6});
  auto* agent = walker->AddComponent<NavAgent>();
  agent->speed = 6;
  agent->ApplyParams();
  Step(1);
  ASSERT_TRUE(agent->SetDestination({0, 0, 6}));
  EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete);  // answered in the same tick
  float widest = 0;
  // The way past a wall end is about 10 m out and 10 m back, under 4 s at speed 6; 600 frames
  // allow 10 s.
  for (int i = 0; i < 600 && glm::distance(walker->transform().position(), Vec3(0, 0, 6)) > 0.3f; ++i) {
    Step(1);
    widest = std::max(widest, std::fabs(walker->transform().position().x));
  }
  EXPECT_LT(glm::distance(walker->transform().position(), Vec3(0, 0, 6)), 0.3f);
  EXPECT_GT(widest, 7.5f);  // it went round the end of the wall

  // A position written to the transform is adopted, not snapped back.
  walker->transform().SetPosition({10, 0, 10});
  Step(2);
  EXPECT_NEAR(walker->transform().position().x, 10, 0.3f);
  EXPECT_NEAR(walker->transform().position().z, 10, 0.3f);
}

TEST_F(NavComponentsTest, ParkedAgentsStayPutAndOffTheMesh) {
  nav.SetBuildBox({0, 0, 0}, {100, 10, 100});
  Surface({0, -0.1f, 0}, {30, 0.2f, 30}, true);
  nav.BuildNow();
  std::vector<GameObject*> parked;
  for (int i = 0; i < 50; ++i) {
    GameObject* o = app.world().CreateObject("parked");
    o->transform().SetPosition({-9999, -9999, -9999});
    // Even with a goal on the mesh, a parked agent must neither join the simulation nor be pulled
    // toward it.
    o->AddComponent<NavAgent>()->SetDestination({0, 0, 0});
    parked.push_back(o);
  }
  Step(10);
  EXPECT_EQ(nav.world().SimulatedAgentCount(), 0);
  // Compared exactly: ten frames may not shift a parked object at all.
  for (GameObject* o : parked) EXPECT_EQ(o->transform().position(), Vec3(-9999, -9999, -9999));
}

}  // namespace
}  // namespace engine
