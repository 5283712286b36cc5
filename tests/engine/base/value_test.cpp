/*
 * Feeds short literals through Value, the JSON and text tree readers, the string helpers and the
 * vector maths, at ordinary and boundary inputs. Tests share no state: each builds its own values
 * and compares them with results written out beside the call. Both readers are held to one
 * contract: true with the output filled, or false with a message in the error string.
 */
#include <gtest/gtest.h>

#include "engine/base/json.h"
#include "engine/base/math.h"
#include "engine/base/value.h"

namespace engine {
namespace {

TEST(Value, JsonKeepsMemberOrderAndNumberKinds) {
  Value v;
  ASSERT_TRUE(json::Parse(R"({"b": 1, "a": [2.5, "x", null], "10": true, "2": false})", v));
  ASSERT_EQ(v.members().size(), 4u);
  EXPECT_EQ(v.members()[0].first, "b");
  // Sorting by name or by number would not leave "10" in third place, so this pins the order of
  // the source text.
  EXPECT_EQ(v.members()[2].first, "10");
  EXPECT_EQ(v["b"].kind(), Value::Kind::Int);
  EXPECT_EQ(v["a"].items()[0].AsDouble(), 2.5);
  EXPECT_TRUE(v["a"].items()[2].IsNull());
  EXPECT_EQ(json::Write(v), R"({"b":1,"a":[2.5,"x",null],"10":true,"2":false})");
}

TEST(Value, MalformedJsonReportsAndLeavesOutputAlone) {
  Value v = Value("kept");
  std::string error;
  // The array is closed but the object is not, so the text runs out after a member has been read;
  // none of it may reach v.
  EXPECT_FALSE(json::Parse(R"({"a": [1, 2})", v, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(v.AsString(), "kept");
}

TEST(Value, LookupNeverInserts) {
  Value v = Value::MakeObject();
  EXPECT_TRUE(v["missing"].IsNull());
  EXPECT_EQ(v.Find("missing"), nullptr);
  // Counted after both lookups, so an entry added by either would show.
  EXPECT_EQ(v.size(), 0u);
}

TEST(Value, ConversionsIgnoreLocaleAndReportFailure) {
  struct Case {
    Value value;
    double number;
    bool ok;
  };
  const Case cases[] = {{Value("3.25"), 3.25, true}, {Value(" 7 "), 7, true}, {Value("1,5"), 0, false},
                        {Value(""), 0, true},        {Value(true), 1, true},  {Value("abc"), 0, false}};
  for (const Case& c : cases) {
    // Starts true, so the conversion itself has to write false for "1,5" and "abc".
    bool ok = true;
    EXPECT_EQ(c.value.AsDouble(&ok), c.number) << c.value.AsString();
    EXPECT_EQ(ok, c.ok) << c.value.AsString();
  }
  EXPECT_EQ(Value(1.5).AsString(), "1.5");
  EXPECT_EQ(FormatNumber(0.1f), "0.1");
}

TEST(Value, SplitKeepsEmptyFields) {
  EXPECT_EQ(Split("a;;b", ';').size(), 3u);
  EXPECT_EQ(Split("", ';').size(), 1u);
  EXPECT_EQ(Split("1,2,", ',').back(), "");
}

TEST(Math, RotationAboutUpTurnsForwardToRight) {
  const Vec3 v = math::Euler(0, 90, 0) * math::Forward();
  EXPECT_NEAR(v.x, 1, 1e-5);
  EXPECT_NEAR(v.z, 0, 1e-5);
  const Vec3 e = math::EulerAngles(math::Euler(10, 20, 30));
  EXPECT_NEAR(e.x, 10, 1e-3);
  EXPECT_NEAR(e.y, 20, 1e-3);
  EXPECT_NEAR(e.z, 30, 1e-3);
}

TEST(Math, EdgeCasesAreDefined) {
  EXPECT_EQ(math::Normalize(Vec3(0)), Vec3(0));
  EXPECT_EQ(math::ToInt(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(math::ToInt(1e20f), INT32_MAX);
  EXPECT_EQ(math::ToInt(-1e20f), INT32_MIN);
  // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  EXPECT_EQ(math::RoundToInt(2.5f), 2);
  EXPECT_EQ(math::RoundToInt(3.5f), 4);
  EXPECT_EQ(math::MoveTowards(Vec3(0), Vec3(1, 0, 0), 5), Vec3(1, 0, 0));
  const Quat keep = math::Euler(0, 45, 0);
  // A zero direction has no facing, so the fallback rotation must come back unchanged.
  EXPECT_EQ(math::LookRotation(Vec3(0), math::Up(), keep), keep);
  // Opposite vectors turn about up: halfway from +Z to -Z is +-X.
  const Vec3 half = math::Slerp(Vec3(0, 0, 1), Vec3(0, 0, -1), 0.5f);
  EXPECT_NEAR(std::fabs(half.x), 1, 1e-4);
  EXPECT_NEAR(half.y, 0, 1e-4);
  // The fraction is clamped to 1; unclamped, 2.0 would give 20.
  EXPECT_EQ(math::Lerp(0.0f, 10.0f, 2.0f), 10.0f);
}

}  // namespace
}  // namespace engine

#include "engine/base/text_tree.h"

namespace engine {
namespace {

TEST(TextTree, NodesBecomeMembersWithTokensAndChildren) {
  Value v;
  std::string error;
  ASSERT_TRUE(text_tree::Parse(R"(object Robot   # the player
  layer Player
  position 0 1.5 0
  child "Left Arm"
    mesh arm
  child Right
flag
)",
                               v, &error))
      << error;
  ASSERT_EQ(v.members().size(), 2u);
  const Value& robot = v["object"];
  EXPECT_EQ(text_tree::Tokens(robot).front(), "Robot");
  EXPECT_EQ(robot["layer"].AsString(), "Player");
  EXPECT_EQ(robot["position"].items().size(), 3u);
  EXPECT_EQ(robot["position"].line, 3);
  int children = 0;
  for (const auto& [key, child] : robot.members())
    if (key == "child") ++children;
  EXPECT_EQ(children, 2);
  // The key "child" occurs twice, and a lookup by key gives the first.
  EXPECT_EQ(text_tree::Tokens(robot["child"]).front(), "Left Arm");
  EXPECT_EQ(robot["child"]["mesh"].AsString(), "arm");
  EXPECT_EQ(v["flag"].AsString(), "");
}

TEST(TextTree, BadInputNamesTheLine) {
  // In turn: a step back to column 2, which matches neither open level (0 and 4), a quote that is
  // never closed, and a tab as indentation.
  const char* cases[] = {"a\n    b\n  c\n", "a \"open\n", "a\n\tb\n"};
  for (const char* text : cases) {
    Value v;
    std::string error;
    EXPECT_FALSE(text_tree::Parse(text, v, &error)) << text;
    EXPECT_NE(error.find("line"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace engine
