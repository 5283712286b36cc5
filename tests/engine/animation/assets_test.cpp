/*
 * Runs small clip and controller texts through the loader and checks both outcomes. Broken texts
 * must load as null and leave a message in the fixture's errors list; a well-formed pair must keep
 * its lengths, tangents and event arguments. Controller() turns a pair of texts into a loaded
 * controller, and its messages name them test.clips and test.animator. The errors list outlives a
 * single load, so the table test empties it before each one.
 */
#include <gtest/gtest.h>

#include "animation_fixture.h"

namespace engine::testing_animation {
namespace {

TEST_F(AnimationTest, BrokenFilesAreErrorsNamingFileLineAndField) {
  struct Case {
    const char* clips;
    const char* controller;
    const char* expected;  // in the error text
  };
  const Case cases[] = {
      {"clip a\n  track A position\n    key 0 1 2\n", "layer L\n  state S\n", "test.clips:3: key: needs 3 values"},
      {"clip a\n  track A spin\n    key 0 1\n", "layer L\n  state S\n", "test.clips:2: track: unknown property 'spin'"},
      {"clip a\n  track A position\n    key 1 0 0 0\n    key 0.5 0 0 0\n", "layer L\n  state S\n",
       "test.clips:4: key: times must grow"},
      {"clip a\n  track A field Door\n    key 0 1\n", "layer L\n  state S\n", "field needs Class.Field"},
      {"clip a\n  lenght 2\n", "layer L\n  state S\n", "test.clips:2: lenght: unknown key in a clip"},
      {"clip a\n  pose car\n", "layer L\n  state S\n", "test.clips:2: pose: needs a model line"},
      {"clip a\n  event x Knock\n", "layer L\n  state S\n", "test.clips:2: event: expected a number, got 'x'"},
      {"clip a\n", "layer L\n  state S\n    clip b\n", "test.animator:4: clip: no clip 'b'"},
      {"clip a\n", "layer L\n  state S\n    to T when Go\n", "test.animator:4: to: no state 'T'"},
      {"clip a\n", "layer L\n  state S\n    to S when Go\n", "test.animator:4: to: no parameter 'Go'"},
      {"clip a\n", "parameter Go float\nlayer L\n  state S\n    to S when Go\n", "'Go' is a number"},
      {"clip a\n", "parameter Go trigger\nlayer L\n  state S\n    to S when Go > 1\n", "compare numbers only"},
      {"clip a\n", "layer L\n  state S\n    to S\n", "needs a condition or an exit time"},
      {"clip a\n", "parameter Go maybe\nlayer L\n  state S\n", "test.animator:2: parameter: unknown type 'maybe'"},
      {"clip a\n", "layer L\n  state S\n    behaviour Nobody\n", "no state behaviour class 'Nobody'"},
      {"clip a\n", "layer L\n  state S\n  state S\n", "'S' is already in layer 'L'"},
      {"clip a\n", "layer L\n  weight 2\n  state S\n", "test.animator:3: weight: needs a number from 0 to 1"},
      {"clip a\n", "parameter X float\nlayer L\n  state S\n    blend X Y\n      motion a 0 0\n",
       "blend: 'Y' is not a float parameter"},
      {"clip a\n", "", "a controller needs at least one layer"},
  };
  for (const Case& c : cases) {
    // Without this, a message left by an earlier case could satisfy the search for a later one.
    errors.clear();
    EXPECT_EQ(Controller(c.clips, c.controller), nullptr) << c.expected;
    std::string all;
    for (const std::string& e : errors) all += e + "\n";
    EXPECT_NE(all.find(c.expected), std::string::npos) << "wanted '" << c.expected << "' in:\n" << all;
  }
  // A controller that names a missing clip file.
  errors.clear();
  // The controller names its clip file without a folder, yet the error below says
  // anim/nowhere.clips: the name is taken relative to the controller's own folder.
  Write("anim/lost.animator", "clips nowhere.clips\nlayer L\n  state S\n");
  EXPECT_EQ(app_->assets().Load<AnimatorController>("anim/lost.animator"), nullptr);
  std::string all;
  for (const std::string& e : errors) all += e + "\n";
  EXPECT_NE(all.find("lost.animator:1: clips: missing or broken clip file anim/nowhere.clips"), std::string::npos)
      << all;
}

TEST_F(AnimationTest, ReadsTangentsTimesAndEventArguments) {
  auto c = Controller(R"(
clip a
  length 3
  loop false
  track A position
    key 0 0 0 0 out 1 0 0
    key 2 1 0 0 in 0 0 0
  track A active
    key 0 1
    key 1 0
  event 2 Knock 4
  event 1 Knock 2.5
  event 1.5 Knock open
)",
                      "layer L\n  state S\n    clip a\n");
  ASSERT_NE(c, nullptr);
  const Clip& clip = *c->clips[0];
  // The explicit length wins over the last key, which is at 2.
  EXPECT_FLOAT_EQ(clip.length, 3);
  EXPECT_FALSE(clip.loop);
  const ClipTrack& position = clip.tracks[0];
  EXPECT_FLOAT_EQ(position.channels[0].keys()[0].outTangent, 1);
  EXPECT_FLOAT_EQ(position.channels[0].keys()[1].inTangent, 0);
  // Halfway between the keys: slope 1 leaving over a 2 s span gives 0.125 * 2 * 1, the end value
  // adds 0.5 * 1, and the flat arrival adds nothing.
  EXPECT_NEAR(position.channels[0].Evaluate(1), 0.75f, 1e-6);
  const ClipTrack& active = clip.tracks[1];
  EXPECT_FLOAT_EQ(active.channels[0].Evaluate(0.99f), 1);  // flags step
  ASSERT_EQ(clip.events.size(), 3u);
  // The text lists the events at 2, 1 and 1.5; the loaded clip holds them sorted by time, so the
  // arguments come out as 2.5, open, 4.
  EXPECT_EQ(clip.events[0].argument, Value(2.5));
  EXPECT_EQ(clip.events[1].argument, Value("open"));
  EXPECT_EQ(clip.events[2].argument, Value(4));
}

}  // namespace
}  // namespace engine::testing_animation
