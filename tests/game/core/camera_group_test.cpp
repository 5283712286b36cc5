#include "engine/scene/transform.h"
#include "tests/game/core/scene_flow_fixture.h"

namespace scene_test {
namespace {

// A three-slot target group standing in for the engine's.
class StandInGroup : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Transform>> targets{3};
  std::vector<float> weights{0, 0, 0};
};

class CameraGroupTest : public SceneFlowTest {
 protected:
  void SetUp() override {
    SceneFlowTest::SetUp();
    auto& seams = SceneSeams::Of();
    seams.FindTargetGroup = [](engine::GameObject& o) -> engine::Component* { return o.GetComponent<StandInGroup>(); };
    seams.GroupSlotCount = [](engine::Component& g) { return static_cast<int>(Group(g).weights.size()); };
    seams.GroupSlotHasTarget = [](engine::Component& g, int i) {
      return static_cast<bool>(Group(g).targets[static_cast<size_t>(i)]);
    };
    seams.GroupWeight = [](engine::Component& g, int i) { return Group(g).weights[static_cast<size_t>(i)]; };
    seams.SetGroupWeight = [](engine::Component& g, int i, float w) { Group(g).weights[static_cast<size_t>(i)] = w; };
    seams.SetGroupTarget = [](engine::Component& g, int i, engine::Transform* t) {
      Group(g).targets[static_cast<size_t>(i)] = t;
    };
    app->world().LoadFirstScene("LoginScene");
    Scenes().InitLevels(400);
    Scenes().GotoScene(eSceneType::eSceneType_battleCommon);
    Frames(3);
    NewScene();
  }
  static StandInGroup& Group(engine::Component& g) { return static_cast<StandInGroup&>(g); }
  // The battle scene's group and two targets, as a loaded scene has them.
  void NewScene() {
    group = app->world().CreateObject("TargetGroup")->AddComponent<StandInGroup>();
    player = &app->world().CreateObject("Player")->transform();
    boss = &app->world().CreateObject("Boss")->transform();
    Scenes().SetCameraTarget();
  }
  void Seconds(float s) { Frames(static_cast<int>(s * 60) + 2); }

  StandInGroup* group = nullptr;
  engine::Transform* player = nullptr;
  engine::Transform* boss = nullptr;
};

TEST_F(CameraGroupTest, TheSameWeightTwiceDoesNothingAndANewTweenReplacesTheLast) {
  ASSERT_EQ(Scenes().CM_targetGroup(), group);
  Scenes().SetCMCameraTargetGroupWeight(1, 1, 0);
  EXPECT_EQ(group->weights[1], 1.0f);
  group->weights[1] = 0.3f;
  Scenes().SetCMCameraTargetGroupWeight(1, 1, 0);
  EXPECT_EQ(group->weights[1], 0.3f);

  Scenes().SetCMCameraTargetGroupWeight(1, 0.9f, 2);
  Seconds(0.5f);
  Scenes().SetCMCameraTargetGroupWeight(1, 0, 1);
  Seconds(2.5f);
  EXPECT_EQ(group->weights[1], 0.0f);

  Scenes().SetTargetToCMCamera(boss, 3);  // logged, nothing set
  Scenes().SetTargetToCMCamera(boss, 2);
  EXPECT_TRUE(group->targets[2]);
}

TEST_F(CameraGroupTest, AFocusRemembersTheWeightsItTookAway) {
  Scenes().SetTargetToCMCamera(player, 0);
  Scenes().SetTargetToCMCamera(boss, 1);
  Scenes().SetTargetToCMCamera(boss, 2);
  group->weights = {0.5f, 0, 0};
  Scenes().SmoothCameraTargetGroupWeight(true, 0.5f);
  Seconds(1);
  EXPECT_EQ(group->weights, (std::vector<float>{0, 0, 1}));
  Scenes().SmoothCameraTargetGroupWeight(false, 0.5f);
  Seconds(1);
  EXPECT_EQ(group->weights, (std::vector<float>{0.5f, 0, 0}));
}

// The last battle ended with slot 1 at 1; the next battle's group starts at 0,
// and asking it for 1 must move the camera.
TEST_F(CameraGroupTest, ANewSceneForgetsTheWeightsAskedInTheLast) {
  Scenes().SetCMCameraTargetGroupWeight(1, 1, 0);
  app->world().Destroy(&group->gameObject());
  Frames(1);
  NewScene();
  ASSERT_EQ(Scenes().CM_targetGroup(), group);
  Scenes().SetCMCameraTargetGroupWeight(1, 1, 0);
  EXPECT_EQ(group->weights[1], 1.0f);
}

}  // namespace
}  // namespace scene_test
