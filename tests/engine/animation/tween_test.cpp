/*
 * Checks value tweens and sequences on a bare world that is stepped by hand. A tween reads its
 * value through a getter and writes it through a setter, here captured locals, and advances when
 * the world runs a frame. Steps are a tenth of a second, so ten of them cover a one-second tween.
 * The tests cover easing, clocks, early endings, ownership and sequence timing.
 */
#include <gtest/gtest.h>

#include "engine/animation/tween.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

class TweenTest : public ::testing::Test {
 protected:
  // Declared before tweens, which is built from it and so is destroyed first.
  World world;
  Tweens tweens{world};
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Frame(0.1f);
  }
};

TEST_F(TweenTest, MovesAValueWithEaseOutByDefaultAndCallsBackOnce) {
  float value = 0;
  int completed = 0;
  tweens
      .To(
          nullptr, [&] { return value; }, [&](float v) { value = v; }, 10.0f, 1.0f)
      .OnComplete([&] { ++completed; });
  Step(5);
  // Five steps are half the duration; quadratic ease-out gives 0.75 there, so the value is about
  // 7.5.
  EXPECT_NEAR(value, 10 * Evaluate(Ease::OutQuad, 0.5f), 1e-4);
  EXPECT_GT(value, 5.0f);  // ease-out is past halfway at half time
  // One step more than the second needs, so rounding in the summed steps cannot leave the tween
  // short of its end.
  Step(6);
  EXPECT_FLOAT_EQ(value, 10.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, ScaledTimeStandsStillRealTimeRunsOn) {
  float scaled = 0, real = 0;
  tweens
      .To(
          nullptr, [&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 0.5f)
      .SetEase(Ease::Linear);
  tweens
      .To(
          nullptr, [&] { return real; }, [&](float v) { real = v; }, 1.0f, 0.5f)
      .SetEase(Ease::Linear)
      .SetRealTime();
  world.clock().timeScale = 0;
  Step(2);
  EXPECT_FLOAT_EQ(scaled, 0.0f);
  // Two steps of 0.1 over 0.5 s are 0.4 of the way, unaffected by the time scale of 0.
  EXPECT_NEAR(real, 0.4f, 1e-5);
}

TEST_F(TweenTest, KillCompleteReaimAndZeroDuration) {
  float a = 0, b = 0, c = 0;
  Tween ta = tweens.To(
      nullptr, [&] { return a; }, [&](float v) { a = v; }, 4.0f, 1.0f);
  Tween tb = tweens.To(
      nullptr, [&] { return b; }, [&](float v) { b = v; }, 4.0f, 1.0f);
  tweens.To(
      nullptr, [&] { return c; }, [&](float v) { c = v; }, 2.0f, 0.0f);
  Step();
  EXPECT_FLOAT_EQ(c, 2.0f);  // duration 0 lands on the next tick
  const float aBefore = a;
  ta.Kill();
  // Complete writes the end value at once, without waiting for a step, whereas Kill leaves the
  // value where it stood.
  tb.Complete();
  EXPECT_FLOAT_EQ(b, 4.0f);
  Step(3);
  EXPECT_FLOAT_EQ(a, aBefore);
  EXPECT_FALSE(ta.IsActive());
  // Re-aiming runs from the present value to the new end over the whole duration.
  float d = 0;
  Tween td = tweens
                 .To(
                     nullptr, [&] { return d; }, [&](float v) { d = v; }, 10.0f, 1.0f)
                 .SetEase(Ease::Linear);
  Step(5);
  // The value is near 5 here, and the ten steps that follow are the full second again.
  td.ChangeEndValue(0.0f);
  Step(10);
  EXPECT_FLOAT_EQ(d, 0.0f);
}

TEST_F(TweenTest, DiesWithItsOwner) {
  GameObject* o = world.CreateObject("owner");
  float v = 0;
  Tween t = tweens.To(
      o, [&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f);
  Step();
  world.Destroy(o);
  const float at = v;
  // Twice the tween's duration, so a survivor would have moved the value.
  Step(20);
  EXPECT_FLOAT_EQ(v, at);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, SequenceStepsReadTheirStartWhenTheyBegin) {
  float v = 0;
  std::vector<std::string> log;
  auto seq = tweens.MakeSequence(nullptr);
  seq.Append(tweens
                 .To(
                     nullptr, [&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.2f)
                 .SetEase(Ease::Linear))
      .AppendCallback([&] { log.push_back("middle:" + std::to_string(static_cast<int>(v * 10))); })
      .AppendInterval(0.2f)
      .Append(tweens
                  .To(
                      nullptr, [&] { return v; }, [&](float x) { v = x; }, 3.0f, 0.2f)
                  .SetEase(Ease::Linear));
  // Half of the first 0.2 s step from 0.5 to 1 gives 0.75; a start read at build time would give
  // 0.5. The whole sequence takes 0.6 s, and the callback sees the first step's end value of 1,
  // logged as 10.
  v = 0.5f;  // changed before the sequence begins: the first step starts here
  Step();
  EXPECT_NEAR(v, 0.75f, 1e-5);
  Step(10);
  EXPECT_FLOAT_EQ(v, 3.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"middle:10"}));
  EXPECT_FALSE(seq.tween().IsActive());
}

}  // namespace
}  // namespace engine
