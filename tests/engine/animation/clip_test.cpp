/*
 * Plays parsed clips on live objects and checks what they write: transforms, active flags,
 * component switches, declared fields and renderer properties. Clip events are checked too,
 * through a Door component that records the calls it gets. Tests build a controller, attach it
 * with MakeAnimated or by hand, then step the animator directly with Update, so the clip time is
 * the sum of the steps so far. The last test needs no world and checks clips generated from poses.
 */
#include <gtest/gtest.h>

#include "animation_fixture.h"
#include "engine/graphics/graphics.h"

namespace engine::testing_animation {
namespace {

// A door: a collider-like switch, a float and an int the clips drive, and a
// method the clip events call.
class Door : public Component {
 public:
  float Opening = 0;
  int Notch = 0;
  bool Lit = false;
  Vec3 Offset{0};
  // Calls in the order they arrived, so a test can check event order as well as arguments.
  std::vector<std::string> heard;
  // Counted in the hooks, which tells a real switch through the component's enable path from a
  // flag that was merely overwritten.
  int enables = 0, disables = 0;
  static void Describe(Fields<Door>& f) {
    f.Base<Component>();
    f.Add("Opening", &Door::Opening);
    f.Add("Notch", &Door::Notch);
    f.Add("Lit", &Door::Lit);
    f.Add("Offset", &Door::Offset);
    f.Method("Knock", &Door::Knock);
    f.Method("Creak", &Door::Creak);
  }
  void Knock(const Value& v) { heard.push_back("Knock " + v.AsString()); }
  void Creak() { heard.push_back("Creak"); }
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
};
ENGINE_REGISTER_COMPONENT(Door, "Door");

// Tracks marked linear are read between their keys, while Lit, enabled and active hold a key's
// value until the next key. At 0.5 that gives Notch 2, Offset.z 3 and Lit already true, with the
// Door still enabled because its switch falls at 0.75.
const char* kDoorClips = R"(
clip open
  length 1
  track Panel rotation linear
    key 0 0 0 0
    key 1 0 90 0
  track Panel field Door.Opening linear
    key 0 0
    key 1 1
  track Panel field Door.Notch linear
    key 0 0
    key 1 4
  track Panel field Door.Lit
    key 0 0
    key 0.5 1
  track Panel field Door.Offset linear
    key 0 0 0 0
    key 1 2 4 6
  track Panel enabled Door
    key 0 1
    key 0.75 0
  track Panel/Light active
    key 0 0
    key 0.25 1
  event 0.5 Knock 3
  event 0.5 Knock twice
  event 1 Creak
clip loop
  loop
  length 0.5
  event 0 Creak
)";

TEST_F(AnimationTest, ClipsDriveTransformsActiveFlagsSwitchesAndDeclaredFields) {
  auto c = Controller(kDoorClips, "layer Base\n  state Open\n    clip open\n");
  Animator* a = MakeAnimated(c, {"Panel"});
  world().CreateObject("Light", &Child("Panel").gameObject());
  Door* door = Child("Panel").gameObject().AddComponent<Door>();
  Door* bell = object->AddComponent<Door>();  // events go to the animator's own object
  // Light and both Doors were added after MakeAnimated, so the tracks are bound again before the
  // first update.
  a->Rebind();
  // A step of zero still applies the pose at time 0, which switches Light off.
  a->Update(0);
  EXPECT_FALSE(Child("Panel/Light").gameObject().activeSelf());
  a->Update(0.5f);
  EXPECT_NEAR(Child("Panel").localEulerAngles().y, 45, 1e-3);
  EXPECT_FLOAT_EQ(door->Opening, 0.5f);
  EXPECT_EQ(door->Notch, 2);
  EXPECT_TRUE(door->Lit);
  EXPECT_NEAR(door->Offset.z, 3, 1e-5);
  EXPECT_TRUE(Child("Panel/Light").gameObject().activeSelf());
  EXPECT_TRUE(door->enabled());
  // This step starts at 0.5, where two events have already fired, and ends on the one at 1. The
  // list below holds each once, so a time on the border of two steps is not counted twice.
  a->Update(0.5f);
  EXPECT_FALSE(door->enabled());  // through SetEnabled: the hook ran
  EXPECT_EQ(door->disables, 1);
  EXPECT_EQ(door->Notch, 4);
  // Events with their arguments, in time order, after the pose.
  const std::vector<std::string> expected = {"Knock 3", "Knock twice", "Creak"};
  EXPECT_EQ(bell->heard, expected);
  EXPECT_TRUE(door->heard.empty());
  // The clip has ended: nothing fires again.
  a->Update(0.5f);
  EXPECT_EQ(bell->heard.size(), 3u);
}

TEST_F(AnimationTest, ClipsDriveARenderersPropertiesOverItsOtherValues) {
  auto c = Controller(R"(
clip fade
  track Body property Dissolve linear
    key 0 0
    key 1 1
  track Body property Tint
    key 0 1 0 0 1
)",
                      "layer Base\n  state Fade\n    clip fade\n");
  Animator* a = MakeAnimated(c, {"Body"});
  auto* renderer = Child("Body").gameObject().AddComponent<MeshRenderer>();
  PropertyBlock block;
  block.SetFloat("RimIntensity", 2);
  renderer->SetPropertyBlock(block);
  a->Rebind();
  // The clip has no length line; a quarter second into keys that run from 0 to 1 gives 0.25. Tint
  // has a single key, which holds throughout.
  a->Update(0.25f);
  EXPECT_FLOAT_EQ(renderer->propertyBlock().GetFloat("Dissolve"), 0.25f);
  EXPECT_EQ(renderer->propertyBlock().GetColor("Tint"), Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(renderer->propertyBlock().GetFloat("RimIntensity"), 2);  // left alone
}

TEST_F(AnimationTest, LoopingEventsFireOnceAPassIncludingTheStart) {
  auto c = Controller(kDoorClips, "layer Base\n  state Loop\n    clip loop\n");
  Animator* a = MakeAnimated(c);
  Door* door = object->AddComponent<Door>();
  // With a 0.5 s loop the passes start at 0, 0.5, 1 and 1.5. The steps below reach 0.4, 0.6 and
  // 1.6, so they add no call, one call and two calls; the closing zero step stays at 1.6 and adds
  // none.
  a->Update(0);  // the event at 0 fires as the state starts
  EXPECT_EQ(door->heard.size(), 1u);
  a->Update(0.4f);
  EXPECT_EQ(door->heard.size(), 1u);
  a->Update(0.2f);  // across the loop
  EXPECT_EQ(door->heard.size(), 2u);
  a->Update(1.0f);  // two more passes in one step
  EXPECT_EQ(door->heard.size(), 4u);
  a->Update(0);
  EXPECT_EQ(door->heard.size(), 4u);
}

TEST_F(AnimationTest, PathsMayNameTheOnlyDescendantThatEndsSo) {
  auto c = Controller(R"(
clip lift
  track shin position
    key 0 0 1 0
  track missing/part position
    key 0 0 1 0
)",
                      "layer Base\n  state Lift\n    clip lift\n");
  GameObject* rig = world().CreateObject("Rig");
  GameObject* thigh = world().CreateObject("thigh", rig);
  // The shin sits under the thigh, so the track's bare path "shin" is no direct child of the rig
  // and is found by its ending.
  world().CreateObject("shin", thigh);
  Animator* a = rig->AddComponent<Animator>();
  a->SetController(c);
  a->Update(0);
  EXPECT_FLOAT_EQ(rig->transform().Find("thigh/shin")->localPosition().y, 1);
  EXPECT_TRUE(warnings.empty());  // a part that is not there is skipped
}

TEST(PoseClipTest, FoldsBetweenTwoPosesTheShortWayAndHoldsAPose) {
  std::vector<PosePart> robot = {{"hips", {0, 1, 0}, math::Euler(0, 0, 0), Vec3(1)},
                                 {"hips/leg", {0, -0.5f, 0}, math::Euler(170, 0, 0), Vec3(1)},
                                 {"hips/arm", {1, 0, 0}, math::Euler(0, 0, 0), Vec3(1)}};
  // Starting from a copy keeps every untouched part identical in both poses, which is what lets
  // the fold leave out the arm.
  std::vector<PosePart> car = robot;
  car[0].position = {0, 0.4f, 0};
  car[1].rotation = math::Euler(-170, 0, 0);
  Clip fold = PoseClip("fold", robot, car, 2);
  EXPECT_EQ(fold.tracks.size(), 2u);  // only what moves: the arm stays
  const ClipTrack* leg = fold.FindTrack("hips/leg", TrackProperty::Rotation);
  ASSERT_NE(leg, nullptr);
  // Rotation tracks are sampled as three Euler angles in degrees. The check compares them as
  // rotations, since different angle triples can describe the same turn.
  float mid[3];
  leg->Sample(1, mid);
  // 170 to -170 is 20 degrees through 180, not 340 back through 0.
  EXPECT_NEAR(math::Angle(math::Euler(Vec3(mid[0], mid[1], mid[2])), math::Euler(180, 0, 0)), 0, 1e-2);
  float end[3];
  fold.FindTrack("hips", TrackProperty::Position)->Sample(2, end);
  EXPECT_FLOAT_EQ(end[1], 0.4f);
  Clip hold = HoldPoseClip("car", car);
  // Three parts with a position, a rotation and a scale track each: a held pose writes everything,
  // even what never moves.
  EXPECT_EQ(hold.tracks.size(), 9u);
  EXPECT_FLOAT_EQ(hold.length, 0);
}

}  // namespace
}  // namespace engine::testing_animation
