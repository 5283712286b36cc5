#include "engine/base/curve.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(CurveTest, HoldsTheEndsAndFollowsTheTangentsBetweenKeys) {
  AnimationCurve flat;
  EXPECT_EQ(flat.Evaluate(3), 0);
  // A straight line from (0, 0) to (2, 4): slope 2 at both keys.
  AnimationCurve line{{{0, 0, 2, 2}, {2, 4, 2, 2}}};
  EXPECT_FLOAT_EQ(line.Evaluate(-1), 0);
  EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1);
  EXPECT_FLOAT_EQ(line.Evaluate(1), 2);
  EXPECT_FLOAT_EQ(line.Evaluate(9), 4);
  // Flat tangents ease in and out: the middle is halfway, the quarter below a quarter.
  AnimationCurve ease{{{0, 0, 0, 0}, {1, 1, 0, 0}}};
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
  EXPECT_LT(ease.Evaluate(0.25f), 0.25f);
}

}  // namespace
}  // namespace engine
