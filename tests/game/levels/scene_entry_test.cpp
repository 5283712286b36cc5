// The drive into a level: the camera point takes the input away at the load end,
// the volumes give it back and end the drive; and the coin stream of a reward
// trigger.
#include <vector>

#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/scene_mgr.h"
#include "game/levels/entry/scene_entry.h"
#include "game/levels/pick_ups.h"
#include "tests/game/levels/battle_flow_fixture.h"

namespace {

// Stands in for the player's input component.
class TestInput : public engine::Component {};

// Each test places trigger volumes in a running level and moves a player body into them by hand.
// The drive tests follow one flag, the enabled state of the input component held by the scene
// manager.
class SceneEntryTest : public levels_test::BattleFlowTest {
 protected:
  void SetUp() override {
    BattleFlowTest::SetUp();
    StartWithKillSegments();
    Play(902);
    player = world().CreateObject("Player");
    player->SetLayer(world().layers().IndexOf("Player"));
    // The body waits at x 50, clear of the 2-unit boxes the tests place at x 0, 10, 20 and 100, so
    // nothing is entered before DriveTo.
    player->transform().SetPosition(kAway);
    player->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
    input = world().CreateObject("Input")->AddComponent<TestInput>();
    SceneMgr::I()._InputController = input;
  }
  template <class T>
  T* Volume(engine::Vec3 at) {
    engine::GameObject* object = world().CreateObject("Volume");
    object->transform().SetPosition(at);
    auto* box = object->AddComponent<engine::BoxCollider>();
    box->SetSize({2, 2, 2});
    box->SetTrigger(true);
    return object->AddComponent<T>();
  }
  // Jumps rather than travels, so volumes between the two places are not touched; the two frames
  // give physics time to report the leave and the entry.
  void DriveTo(engine::Vec3 at) {
    player->transform().SetPosition(at);
    Frames(2);
  }

  static constexpr engine::Vec3 kAway{50, 0, 0};
  engine::GameObject* player = nullptr;
  TestInput* input = nullptr;
};

TEST_F(SceneEntryTest, TheInputIsOffFromTheLoadEndUntilTheVehicleReachesTheTimeVolume) {
  // Held as Refs because a volume may destroy itself: a Ref then reads false, where a raw pointer
  // would dangle.
  engine::Ref<SceneEntryChangeTarget> camera = Volume<SceneEntryChangeTarget>({0, 0, 0});
  engine::Ref<SceneEntryTimeTrigger> handBack = Volume<SceneEntryTimeTrigger>({10, 0, 0});
  engine::Ref<SceneEntryEnd> end = Volume<SceneEntryEnd>({20, 0, 0});
  Frames(1);
  EXPECT_TRUE(input->enabled()) << "before the load end";
  SceneMgr::I().LoadEndEvent.Raise();
  EXPECT_FALSE(input->enabled());
  EXPECT_TRUE(camera->IsLoadEnd);
  Frames(1);
  EXPECT_FALSE(camera->IsLoadEnd) << "the drive starts in the late part of the frame";

  DriveTo({0, 0, 0});
  EXPECT_FALSE(camera) << "the camera point goes once passed";
  EXPECT_FALSE(input->enabled());
  DriveTo({10, 0, 0});
  EXPECT_TRUE(input->enabled());
  DriveTo(kAway);
  EXPECT_FALSE(handBack) << "gone on leaving";
  DriveTo({20, 0, 0});
  EXPECT_TRUE(end) << "no guide drive was running: the end volume waits";
}

TEST_F(SceneEntryTest, ALevelWithoutTheCameraPointKeepsTheInput) {
  SceneMgr::I().LoadEndEvent.Raise();
  Frames(1);
  EXPECT_TRUE(input->enabled());
}

TEST_F(SceneEntryTest, TheRewardStreamSendsItsCoinsOneByOneAndOnlyOnce) {
  auto* reward = Volume<ReceiveRewardTrigger>({0, 0, 0});
  engine::GameObject* target = world().CreateObject("Chest");
  target->transform().SetPosition({0, 0, 30});
  reward->Target = target;
  reward->ItemCount = 5;
  reward->CreateItemTime = 0.2f;
  reward->CoinFlyItemName = "Loot/FlyCoin";
  reward->SetPlayerObject(player);
  auto* zero = Volume<ReceiveRewardTrigger>({100, 0, 0});
  Frames(1);
  EXPECT_FLOAT_EQ(zero->CreateItemTime, 0.5f) << "a zero interval becomes half a second";
  EXPECT_EQ(reward->DropCount, 5);

  DriveTo({0, 0, 0});
  EXPECT_TRUE(reward->bStart);
  EXPECT_EQ(reward->DropCount, 4) << "the first coin at once";
  // 0.85 s is 51 frames. The first coin left on entry, so the other four need 4 x 0.2 = 0.8 s, and
  // the rest is margin.
  Frames(static_cast<int>(0.85f * 60));
  EXPECT_EQ(reward->DropCount, 0) << "five coins over 0.8 s";
  int toChest = 0;
  for (PickItemAutoFlyController* coin : world().FindObjectsOfType<PickItemAutoFlyController>(true))
    if (coin->Target == target && coin->TargetType == 1) ++toChest;
  EXPECT_EQ(toChest, 5) << "each coin flies to the chest, paying nothing";
  // Leaving first makes the next DriveTo a real second entry; staying inside would prove nothing
  // about the trigger firing once.
  DriveTo(kAway);
  DriveTo({0, 0, 0});
  EXPECT_EQ(reward->DropCount, 0) << "a second entry sends nothing";
  // The reset refills DropCount from ItemCount and clears bStart, the two values the first entry
  // had used up.
  reward->ResetTrigger();
  EXPECT_EQ(reward->DropCount, 5);
  EXPECT_FALSE(reward->bStart);
}

}  // namespace
