#include <gtest/gtest.h>

#include "animation_fixture.h"
#include "engine/animation/baked_animation.h"
#include "engine/animation/look_at.h"

namespace engine::testing_animation {
namespace {

TEST_F(AnimationTest, LookAtRunsAfterAnimationAndBlendsByWeight) {
  // The animator turns the head to face +X (90 about up) every frame.
  auto c = Controller(R"(
clip turn
  loop
  length 1
  track Head rotation
    key 0 0 90 0
)",
                      "layer Base\n  state Turn\n    clip turn\n");
  MakeAnimated(c, {"Head"});
  GameObject* target = world().CreateObject("target");
  target->transform().SetPosition({0, 0, 10});  // straight ahead on +Z
  auto* look = Child("Head").gameObject().AddComponent<LookAtConstraint>();
  look->target = &target->transform();
  Frames(1);
  EXPECT_NEAR(math::Angle(Child("Head").forward(), Vec3(0, 0, 1)), 0, 1e-3);
  look->weight = 0.5f;
  Frames(3);  // half way between the animated +X and the target's +Z, every frame anew
  EXPECT_NEAR(math::Angle(Child("Head").forward(), Vec3(1, 0, 1)), 0, 1e-2);
  look->weight = 0;
  Frames(1);
  EXPECT_NEAR(math::Angle(Child("Head").forward(), Vec3(1, 0, 0)), 0, 1e-3);
}

TEST_F(AnimationTest, LookAtWithoutAnAnimatorDoesNotCreepAndHonoursItsAxes) {
  GameObject* turret = world().CreateObject("Turret");
  GameObject* target = world().CreateObject("target");
  target->transform().SetPosition({10, 0, 0});
  auto* look = turret->AddComponent<LookAtConstraint>();
  look->target = &target->transform();
  look->weight = 0.5f;
  Frames(5);
  // 45 degrees from the rest pose, however many frames ran.
  EXPECT_NEAR(math::Angle(turret->transform().forward(), Vec3(1, 0, 1)), 0, 1e-2);
  // Aim along local up instead: +Y points at the target.
  look->weight = 1;
  look->aimAxis = {0, 1, 0};
  look->upAxis = {0, 0, 1};
  Frames(1);
  EXPECT_NEAR(math::Angle(turret->transform().up(), Vec3(1, 0, 0)), 0, 1e-2);
}

std::vector<BakePart> Arm() {
  return {{"", -1, {0, 0, 0}, math::Identity(), Vec3(1)},
          {"shoulder", 0, {0, 1, 0}, math::Identity(), Vec3(1)},
          {"shoulder/hand", 1, {0, 1, 0}, math::Identity(), Vec3(1)}};
}

TEST(BakedAnimationTest, BakesClipsIntoFramesTheSameEveryTime) {
  Clip swing;
  swing.name = "swing";
  swing.length = 2;
  swing.loop = true;
  ClipTrack t{"shoulder", TrackProperty::Rotation, {}, {}, {}};
  t.channels = {Curve(), Curve(), LinearCurve(0, 0, 2, 90)};
  swing.tracks.push_back(t);
  Clip still;
  still.name = "still";
  const BakedAnimation a = BakeClips(Arm(), {&swing, &still});
  const BakedAnimation b = BakeClips(Arm(), {&swing, &still});
  EXPECT_EQ(a.Hash(), b.Hash());
  EXPECT_EQ(a.frames, b.frames);
  ASSERT_EQ(a.ranges.size(), 2u);
  EXPECT_EQ(a.ranges[0].startFrame, 0);
  EXPECT_EQ(a.ranges[0].endFrame, 60);  // 2 s at 30 frames a second, both ends
  EXPECT_FLOAT_EQ(a.ranges[0].Length(a.frameRate), 2);
  EXPECT_EQ(a.ranges[1].startFrame, 61);
  EXPECT_EQ(a.FrameCount(), 62);
  // Half way the shoulder is turned 45 degrees about Z; the hand rides on it.
  const Vec3 hand = Vec3(a.PartMatrix(30, 2) * Vec4(0, 0, 0, 1));
  const Vec3 expected = Vec3(0, 1, 0) + math::Euler(0, 0, 45) * Vec3(0, 1, 0);
  EXPECT_NEAR(glm::length(hand - expected), 0, 1e-5);
  EXPECT_EQ(a.Texels().size(), a.frames.size() * 12);
  // A different clip bakes to different numbers.
  swing.tracks[0].channels[2] = LinearCurve(0, 0, 2, 80);
  EXPECT_NE(BakeClips(Arm(), {&swing, &still}).Hash(), a.Hash());
}

TEST(BakedAnimationTest, TheShaderFrameLoopsOrHolds) {
  BakedRange loop{"walk", 10, 40, true};
  BakedRange once{"die", 10, 40, false};
  EXPECT_FLOAT_EQ(BakedFrameAt(loop, 5, 5.5f, 30), 25);
  EXPECT_FLOAT_EQ(BakedFrameAt(loop, 5, 6.5f, 30), 25);  // 45 frames in: wrapped
  EXPECT_FLOAT_EQ(BakedFrameAt(once, 5, 9, 30), 40);
  EXPECT_FLOAT_EQ(BakedFrameAt(once, 5, 4, 30), 10);  // before its start
  EXPECT_FLOAT_EQ(BakedFrameAt(loop, 5, 9, 0), 10);   // speed 0 stands still
}

TEST_F(AnimationTest, TheBakedPlayerPicksTheRangeOfEachStateEntered) {
  auto c = Controller(R"(
clip walk
  loop
  length 1
  track shoulder rotation
    key 0 0 0 0
    key 1 0 0 40
clip hit
  length 0.5
  track shoulder rotation
    key 0 0 0 20
)",
                      R"(
parameter Hit trigger
layer Base
  state Walk
    clip walk
    to Hit when Hit
  state Hit
    clip hit
    to Walk exit 1
  state Empty
)");
  Animator* a = MakeAnimated(c);
  auto* player = object->AddComponent<BakedAnimationPlayer>();
  player->baked = std::make_shared<BakedAnimation>(BakeController(Arm(), *c));
  Frames(1);
  ASSERT_NE(player->current(), nullptr);
  EXPECT_EQ(player->current()->name, "walk");
  EXPECT_FLOAT_EQ(player->playback().frameRate, 30);
  Frames(4);
  a->SetTrigger("Hit");
  Frames(1);
  EXPECT_EQ(player->current()->name, "hit");
  EXPECT_FLOAT_EQ(player->playback().startFrame, 31);
  EXPECT_FLOAT_EQ(player->playback().endFrame, 46);
  EXPECT_FALSE(player->playback().loop);
  EXPECT_NEAR(player->playback().startTime, world().clock().time, 1e-6);
  a->Play("Empty");  // a state without a clip keeps the range playing
  EXPECT_EQ(player->current()->name, "hit");
  player->UpdateSpeed(0.5f);
  EXPECT_FLOAT_EQ(player->playback().frameRate, 15);
}

}  // namespace
}  // namespace engine::testing_animation
