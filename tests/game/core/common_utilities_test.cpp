/*
 * Pins down the small helpers for table cells, masks, dates, text placeholders, random picks and
 * the object tree. The parsing, mask and text tests are plain functions of their input and need no
 * application. The last test uses CoreTest because it makes objects in a world. Random results are
 * sorted or checked against a range, since their order and values vary.
 */
#include <locale>
#include <map>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "game/core/common_function.h"
#include "game/core/scriptling_extents.h"

namespace core_test {
namespace {

using Common::CommonFunction;

// A decimal comma, as on many players' machines, for everything that reads
// numbers through the C++ locale while the test runs.
class CommaLocale {
 public:
  // The new locale owns the facet and deletes it, so there is no delete here. Setting the global
  // locale returns the old one, which the destructor puts back even when a test leaves early.
  CommaLocale() : previous_(std::locale::global(std::locale(std::locale::classic(), new Comma))) {}
  ~CommaLocale() { std::locale::global(previous_); }

 private:
  struct Comma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  std::locale previous_;
};

TEST(CommonUtilitiesTest, TableCellsParseTheSameWhateverTheLocale) {
  CommaLocale comma;
  struct Case {
    const char* text;
    engine::Vec3 expected;
  };
  // A wrong number of parts gives the zero vector, while one unreadable part becomes 0 by itself:
  // "1,x,3" gives 1, 0, 3.
  for (const Case& c : {Case{"1,2,3", {1, 2, 3}}, Case{"1.5, -2.25 ,3", {1.5f, -2.25f, 3}}, Case{"1,2", {0, 0, 0}},
                        Case{"1,2,3,4", {0, 0, 0}}, Case{"1,x,3", {1, 0, 3}}, Case{"", {0, 0, 0}}})
    EXPECT_EQ(ScriptlingExtents::StringToVector3(c.text), c.expected) << c.text;
  EXPECT_EQ(ScriptlingExtents::StringToVector2("0.5,4"), engine::Vec2(0.5f, 4));
  EXPECT_EQ(ScriptlingExtents::StringToRect("0,0,100,50"), (Rect{0, 0, 100, 50}));
  EXPECT_EQ(ScriptlingExtents::StringToRect("0,0,100"), Rect{});
  EXPECT_FLOAT_EQ(ScriptlingExtents::ParseFloat("2.5"), 2.5f);
  EXPECT_FLOAT_EQ(ScriptlingExtents::ParseFloat("2,5"), 0);
}

TEST(CommonUtilitiesTest, MasksFlagsAndUnixTime) {
  EXPECT_TRUE(ScriptlingExtents::InLayerMask(3, 1 << 3));
  // Layers wrap at 32, so 35 counts as 35 - 32 = 3 and matches the same bit.
  EXPECT_TRUE(ScriptlingExtents::InLayerMask(35, 1 << 3));
  EXPECT_FALSE(ScriptlingExtents::InLayerMask(4, 1 << 3));
  enum class Weight { Error = 0, Small = 1, Middle = 2 };
  // The set keeps one bit for each value, at the position of that value: bits 1 and 2 make 6.
  // Error is value 0, whose bit 1 << 0 is not in 6.
  const auto set = static_cast<Weight>((1 << 1) | (1 << 2));
  EXPECT_TRUE(ScriptlingExtents::InEnums(Weight::Middle, set));
  EXPECT_FALSE(ScriptlingExtents::InEnums(Weight::Error, set));
  EXPECT_EQ(ScriptlingExtents::ToUnixTime(DateTicks::FromCivil(1970, 1, 2)), 86400);
  EXPECT_EQ(ScriptlingExtents::ToUnixTime(ScriptlingExtents::UnixToDate(1798761600)), 1798761600);
  const engine::Vec3 turned = ScriptlingExtents::RotateAround({1, 0, 0}, {0, 1, 0}, 90, {0, 0, 0});
  // A quarter turn about the y axis carries +x to -z.
  EXPECT_NEAR(turned.z, -1, 1e-5f);
}

TEST(CommonUtilitiesTest, TextPlaceholders) {
  const std::map<std::string, std::string> none;
  const std::map<std::string, std::string> level{{"lv", "5"}};
  struct Case {
    const char* text;
    const std::map<std::string, std::string>* vars;
    const char* expected;
  };
  // A value from the map beats the default after the equals sign, and with neither the placeholder
  // vanishes. An escaped, empty or unclosed brace stays as text, less the backslash.
  for (const Case& c : {Case{"Lv {lv=1}", &none, "Lv 1"}, Case{"Lv {lv=1}", &level, "Lv 5"},
                        Case{"Lv {lv}!", &none, "Lv !"}, Case{"a \\{lv} b", &level, "a {lv} b"},
                        Case{"x {} y", &level, "x {} y"}, Case{"open {lv and more", &level, "open {lv and more"}})
    EXPECT_EQ(CommonFunction::ReplaceStringByTemplateVars(c.text, *c.vars), c.expected) << c.text;
  EXPECT_EQ(CommonFunction::ReplaceStringByParam("{0}/{1}", "3,5"), "3/5");
  EXPECT_EQ(CommonFunction::ReplaceStringByParam("{0}/{1}", ""), "{0}/{1}");
  EXPECT_EQ(CommonFunction::ReplaceStringByParam("{0}/{1}", "3"), "3/{1}");  // too few values: left as written
  EXPECT_EQ(CommonFunction::GetMouldObjectName("Effect/Fire/Burst"), "Burst");
  EXPECT_EQ(CommonFunction::GetMouldObjectName(""), "");
}

using CommonSceneTest = CoreTest;

TEST_F(CommonSceneTest, RandomListsAndValuesAndTheConeMesh) {
  std::vector<int> source{1, 2, 3};
  // The source is emptied by the call, so a caller who still needs the list must pass a copy.
  std::vector<int> shuffled = CommonFunction::RandomList(source);
  EXPECT_TRUE(source.empty());
  std::sort(shuffled.begin(), shuffled.end());
  EXPECT_EQ(shuffled, (std::vector<int>{1, 2, 3}));

  // Five distinct draws from 10 up to but not including 15 must use every value, so the sorted
  // result is known exactly.
  std::vector<int> values = CommonFunction::GetDiscontinuousRandomValue(5, 10, 15);
  std::sort(values.begin(), values.end());
  EXPECT_EQ(values, (std::vector<int>{10, 11, 12, 13, 14}));
  // Nine distinct values cannot come from 0, 1 and 2, so the result stops at three.
  EXPECT_EQ(CommonFunction::GetDiscontinuousRandomValue(9, 0, 3).size(), 3u);  // no endless draw

  const engine::MeshData cone = CommonFunction::BuildConeMesh(60, 0, RangeValue{1, 5, 0}, engine::Vec3(0));
  EXPECT_EQ(cone.positions.size(), 22u);
  EXPECT_EQ(cone.TriangleCount(), 40u);
  EXPECT_NEAR(cone.positions[21].z, 5, 1e-5f);
  EXPECT_NEAR(cone.positions[10].z, 5, 1e-4f);  // the far ring sits at the far distance

  engine::GameObject* ori = world().CreateObject("Drop");
  ori->transform().SetPosition({10, 0, 0});
  // Sampled repeatedly because the point is random. Distances are taken from the object at x 10,
  // which shows that the ring is centred on it and not on the origin; the small margin allows for
  // float rounding.
  for (int i = 0; i < 20; ++i) {
    const float d =
        glm::distance(CommonFunction::GetRandomPoint(0, 360, 2.0f, 3.0f, ori->transform()), engine::Vec3(10, 0, 0));
    EXPECT_GE(d, 2.0f - 1e-4f);
    EXPECT_LE(d, 3.0f + 1e-4f);
  }
  engine::GameObject* parent = world().CreateObject("Gun");
  engine::GameObject* child = world().CreateObject("Barrel", parent);
  engine::GameObject* grandchild = world().CreateObject("Tip", child);
  CommonFunction::SetObjectTag(parent, "Player");
  EXPECT_EQ(child->tag(), "Player");
  EXPECT_EQ(grandchild->tag(), "Untagged");  // direct children only
  // Unlike the tag, the search goes below direct children and finds the grandchild. A name that is
  // nowhere gives null.
  EXPECT_EQ(ScriptlingExtents::FindRecursively(&parent->transform(), "Tip"), &grandchild->transform());
  EXPECT_EQ(ScriptlingExtents::FindRecursively(&parent->transform(), "Nope"), nullptr);
}

}  // namespace
}  // namespace core_test
