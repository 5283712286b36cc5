#include <gtest/gtest.h>

#include <limits>

#include "engine/animation/curve.h"

namespace engine {
namespace {

TEST(CurveTest, HermiteUsesEachKeysSlopesAndClampsOutsideTheKeys) {
  // From 0 to 1 over 2 s, leaving with slope 1 and arriving flat.
  Curve c({{0, 0, 0, 1}, {2, 1, 0, 0}});
  // h10 * span * slope + h01 * value at t = 0.5: 0.125 * 2 * 1 + 0.5 * 1.
  EXPECT_NEAR(c.Evaluate(1), 0.75f, 1e-6);
  EXPECT_FLOAT_EQ(c.Evaluate(0), 0);
  EXPECT_FLOAT_EQ(c.Evaluate(2), 1);
  EXPECT_FLOAT_EQ(c.Evaluate(-5), 0);  // before the first key: its value, not the slope's line
  EXPECT_FLOAT_EQ(c.Evaluate(9), 1);
  EXPECT_FLOAT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_FLOAT_EQ(Curve().Evaluate(1), 0);
}

TEST(CurveTest, LinearSmoothAndStepTangents) {
  Curve linear = LinearCurve(0, 0, 1, 4);
  EXPECT_FLOAT_EQ(linear.Evaluate(0.25f), 1);

  Curve smooth({{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}});
  smooth.SmoothTangents();
  EXPECT_FLOAT_EQ(smooth.keys()[1].inTangent, 0);  // a peak is flat
  EXPECT_FLOAT_EQ(smooth.Evaluate(1), 1);
  EXPECT_GT(smooth.Evaluate(0.5f), 0.4f);

  const float inf = std::numeric_limits<float>::infinity();
  Curve step({{0, 3, inf, inf}, {1, 7, inf, inf}});
  EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 3);
  EXPECT_FLOAT_EQ(step.Evaluate(1), 7);

  Curve added;
  added.AddKey({1, 2, 0, 0});
  added.AddKey({0, 1, 0, 0});
  added.AddKey({1, 5, 0, 0});  // same time: replaced
  ASSERT_EQ(added.keys().size(), 2u);
  EXPECT_FLOAT_EQ(added.Evaluate(1), 5);
}

}  // namespace
}  // namespace engine
