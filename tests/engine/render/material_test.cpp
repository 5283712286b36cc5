/*
 * Checks how a material text is read and how property values are held. ParseMaterial lays the
 * fields it finds over the Material passed in; on a bad line it returns false with a message made
 * of file, line, field and reason. PropertyBlock keeps values under names, with an enum as a
 * second way to reach the known ones, and copies are independent.
 */
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/property_block.h"

namespace engine {
namespace {

TEST(Material, FileSetsItsFieldsAndKeepsTheRest) {
  const char* text = R"(
shader dissolve
blend transparent   # moves it to the transparent queue
color E8792B
emission FF8000 2
rim-color "#80D0FF"
rim-intensity 0.5
cast-shadows no
)";
  Material m;
  std::string error;
  ASSERT_TRUE(ParseMaterial(text, "robot.material", m, &error)) << error;
  EXPECT_EQ(m.shader, ShaderKind::Dissolve);
  EXPECT_EQ(m.blend, BlendMode::Transparent);
  EXPECT_EQ(m.queue, kQueueTransparent);
  EXPECT_NEAR(m.color.r, 0xE8 / 255.0f, 1e-5f);
  // The number after the colour scales it: FF gives 1 x 2 = 2 and 80 gives 128 / 255 x 2, about
  // 1.004, so channels may pass 1.
  EXPECT_NEAR(m.emission.r, 2.0f, 1e-5f);
  EXPECT_NEAR(m.emission.g, 2.0f * 0x80 / 255.0f, 1e-5f);
  EXPECT_NEAR(m.rimColor.b, 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(m.rimIntensity, 0.5f);
  EXPECT_FALSE(m.castShadows);
  EXPECT_EQ(m.tint, Color::White()) << "absent fields keep their values";
}

TEST(Material, ErrorsNameTheFileLineAndField) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"color E8792B\nshine 3\n", "floor.material:2: shine: is not a material field"},
      {"shader glossy\n", "floor.material:1: shader: expects lit, unlit, dissolve, baked"},
      {"color #E8792B\n", "floor.material:1: color: expects a colour"},  // '#' made it a comment
      {"color 12345\n", "floor.material:1: color: expects a colour"},
      {"rim-intensity lots\n", "floor.material:1: rim-intensity: expects one number"},
      {"queue -4\n", "floor.material:1: queue: expects a whole number"},
      {"cast-shadows maybe\n", "floor.material:1: cast-shadows: expects yes or no"},
      {"color E8792B\n  child 1\n", "floor.material:1: color: takes no children"},
      {"color \"E8792B\n", "floor.material:"},
  };
  for (const Case& c : cases) {
    Material m;
    m.rimIntensity = 0.25f;
    std::string error;
    EXPECT_FALSE(ParseMaterial(c.text, "floor.material", m, &error)) << c.text;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and the texts above may leave off the ending. The last row pins just the file name.
    EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    EXPECT_FLOAT_EQ(m.rimIntensity, 0.25f) << "a failed read changes nothing";
  }
}

TEST(PropertyBlock, IsAValueWhoseUnsetEntriesReadZero) {
  PropertyBlock block;
  EXPECT_TRUE(block.Empty());
  EXPECT_EQ(block.GetFloat("Dissolve"), 0);
  EXPECT_EQ(block.GetColor("Tint"), Color(0, 0, 0, 0));
  block.SetColor("Tint", {1, 0.5f, 0, 1});
  block.SetFloat("Wobble", 3);  // unknown names are kept too
  PropertyBlock copy = block;
  copy.SetColor("Tint", {0, 0, 1, 1});
  copy.SetFloat("Dissolve", 0.5f);
  EXPECT_EQ(block.GetColor("Tint"), Color(1, 0.5f, 0, 1));
  EXPECT_FALSE(block.Has(BlockProperty::Dissolve));
  EXPECT_TRUE(copy.Has(BlockProperty::Dissolve));
  // Written through the name and read through the enum: both reach the same entry.
  EXPECT_EQ(copy.Get(BlockProperty::Tint), Vec4(0, 0, 1, 1));
  EXPECT_EQ(block.GetFloat("Wobble"), 3);
  block.Clear();
  EXPECT_FALSE(block.Has("Tint"));
  EXPECT_FALSE(block.Has(BlockProperty::Tint));
}

}  // namespace
}  // namespace engine
