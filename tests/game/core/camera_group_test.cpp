/*
 * Checks how the scene manager blends the weights of a camera target group: single tweens, a focus
 * that is later undone, and the move to a new scene. The fixture enters a battle scene, then
 * builds a group of three slots and hands it over with SetCameraTarget. Weights change over
 * frames, so each test asks for a change, lets the time pass and reads the slots.
 */
#include "engine/camera/target_group.h"
#include "engine/scene/transform.h"
#include "tests/game/core/scene_flow_fixture.h"

namespace scene_test {
namespace {

class CameraGroupTest : public SceneFlowTest {
 protected:
  void SetUp() override {
    SceneFlowTest::SetUp();
    app->world().LoadFirstScene("LoginScene");
    Scenes().InitLevels(400);
    Scenes().GotoScene(eSceneType::eSceneType_battleCommon);
    Frames(3);
    NewScene();
  }
  std::vector<float> Weights() const {
    std::vector<float> w;
    for (const auto& m : group->targets) w.push_back(m.weight);
    return w;
  }
  float Weight(int slot) const { return group->targets[static_cast<size_t>(slot)].weight; }
  // The battle scene's group and two targets, as a loaded scene has them.
  void NewScene() {
    group = app->world().CreateObject("TargetGroup")->AddComponent<engine::TargetGroup>();
    group->targets.resize(3);
    for (auto& member : group->targets) member.weight = 0;
    player = &app->world().CreateObject("Player")->transform();
    boss = &app->world().CreateObject("Boss")->transform();
    Scenes().SetCameraTarget();
  }
  // Two frames more than the time needs, so a tween of that length has surely ended: half a second
  // is 32 frames.
  void Seconds(float s) { Frames(static_cast<int>(s * 60) + 2); }

  engine::TargetGroup* group = nullptr;
  engine::Transform* player = nullptr;
  engine::Transform* boss = nullptr;
};

TEST_F(CameraGroupTest, TheSameWeightTwiceDoesNothingAndANewTweenReplacesTheLast) {
  ASSERT_EQ(Scenes().CM_targetGroup(), group);
  Scenes().SetCMCameraTargetGroupWeight(1, 1, 0);
  EXPECT_EQ(Weight(1), 1.0f);
  // Changed behind the manager's back. The repeated request is compared with the last one asked,
  // not with the slot, so 0.3 stays.
  group->targets[1].weight = 0.3f;
  Scenes().SetCMCameraTargetGroupWeight(1, 1, 0);
  EXPECT_EQ(Weight(1), 0.3f);

  Scenes().SetCMCameraTargetGroupWeight(1, 0.9f, 2);
  Seconds(0.5f);
  Scenes().SetCMCameraTargetGroupWeight(1, 0, 1);
  // Runs past the end of the first tween too. Had it survived, it would have pulled the weight
  // back towards 0.9.
  Seconds(2.5f);
  EXPECT_EQ(Weight(1), 0.0f);

  Scenes().SetTargetToCMCamera(boss, 3);  // logged, nothing set
  Scenes().SetTargetToCMCamera(boss, 2);
  EXPECT_TRUE(group->targets[2].target);
}

TEST_F(CameraGroupTest, AFocusRemembersTheWeightsItTookAway) {
  Scenes().SetTargetToCMCamera(player, 0);
  Scenes().SetTargetToCMCamera(boss, 1);
  Scenes().SetTargetToCMCamera(boss, 2);
  group->targets[0].weight = 0.5f;
  Scenes().SmoothCameraTargetGroupWeight(true, 0.5f);
  Seconds(1);
  EXPECT_EQ(Weights(), (std::vector<float>{0, 0, 1}));
  Scenes().SmoothCameraTargetGroupWeight(false, 0.5f);
  Seconds(1);
  // Slot 0 returns to the 0.5 it had before the focus, not to 0 or 1.
  EXPECT_EQ(Weights(), (std::vector<float>{0.5f, 0, 0}));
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
  EXPECT_EQ(Weight(1), 1.0f);
}

}  // namespace
}  // namespace scene_test
