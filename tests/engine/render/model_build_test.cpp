/*
 * Feeds model texts to LoadModel and checks the parts, meshes, nodes and poses that come out.
 * Files keeps the texts in a map and hands them over through the reader hook, so borrowed files
 * and palettes resolve without a disk. A test calls Build, then looks things up by name; Part and
 * ExpectOutward do the repeated checks. The last test runs a table of broken texts through Load
 * and compares the file, line, field and message of each error.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "engine/render/model/model.h"

namespace engine::model {
namespace {

using ::testing::HasSubstr;

// An entry is a name, a hex colour and an optional glow, which ends up in the mesh's emission and
// not in its colour. Files stores this text beside the test model, so "palette palette.model"
// finds it.
constexpr const char* kPalette = R"(
palette
  orange FF8000
  white  FFFFFF
  cyan   00FFFF glow 0.8
  green  00FF00
)";

// Model files held in memory, read through LoadModel's reader hook.
struct Files {
  std::map<std::string, std::string> texts{{"models/palette.model", kPalette}};

  bool Load(const std::string& path, Model& model, ModelError& error) const {
    // The loader asks for resolved paths, so a lookup needs the exact key. Returning false stands
    // for an unreadable file and surfaces as a "can't read" error.
    return LoadModel(path, model, error, [this](const std::string& p, std::string& text) {
      const auto it = texts.find(p);
      if (it == texts.end()) return false;
      text = it->second;
      return true;
    });
  }
  // Replaces the previous test model but keeps the other texts, so one Files can build several
  // models in turn. The model is returned even after a recorded failure.
  Model Build(const std::string& text) {
    texts["models/test.model"] = text;
    Model model;
    ModelError error;
    EXPECT_TRUE(Load("models/test.model", model, error)) << error.Text();
    return model;
  }
};

// The reference points into the model, which therefore has to outlive it. A missing name is
// recorded as a failure and falls back to part 0.
const ModelPart& Part(const Model& m, std::string_view name) {
  const int i = m.FindPart(name);
  EXPECT_GE(i, 0) << name;
  return m.parts[std::max(i, 0)];
}

// Every triangle of a convex piece faces away from the piece's centre.
void ExpectOutward(const MeshData& mesh, Vec3 centre) {
  for (size_t t = 0; t < mesh.indices.size(); t += 3) {
    const Vec3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]],
               c = mesh.positions[mesh.indices[t + 2]];
    // The first corner's normal stands for the whole triangle. The cross product of the edges must
    // agree with it, which means corners run counter-clockwise seen from outside.
    const Vec3 n = mesh.normals[mesh.indices[t]];
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), n), 0.0f) << "winding disagrees with the normal";
    // Valid for a convex piece with the centre inside it: there the way from the centre to a
    // triangle's middle leads outwards.
    EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f - centre), 0.0f) << "faces inwards";
  }
}

TEST(ModelBuild, PiecesOnOneLineOrBelowReadTheSameAndTakeDefaults) {
  Files files;
  const Model inline_ = files.Build(
      "palette palette.model\n"
      "box at 1 2 3 size 0.5 bevel 0 colour cyan\n");
  const Model below = files.Build(
      "palette palette.model\n"
      "box\n"
      "  at 1 2 3\n"
      "  size 0.5 bevel 0\n"
      "  colour cyan\n");
  // Pieces written outside a part are gathered into a single part.
  ASSERT_EQ(inline_.parts.size(), 1u);
  EXPECT_EQ(inline_.parts[0].mesh.positions, below.parts[0].mesh.positions);
  const MeshData& mesh = inline_.parts[0].mesh;
  EXPECT_EQ(mesh.TriangleCount(), 12u);
  const Bounds b = mesh.ComputeBounds();
  // A single size number serves all three axes, and "at" is the middle: 1 - 0.5 / 2 = 0.75 here
  // and 3 + 0.5 / 2 = 3.25 below.
  EXPECT_NEAR(b.min.x, 0.75f, 1e-5f);
  EXPECT_NEAR(b.max.z, 3.25f, 1e-5f);
  EXPECT_EQ(mesh.colors[0], Color(0, 1, 1));
  EXPECT_FLOAT_EQ(mesh.emission[0], 0.8f);
  // No colour anywhere: white, no glow.
  const Model plain = files.Build("box bevel 0\n");
  EXPECT_EQ(plain.parts[0].mesh.colors[0], Color::White());
  EXPECT_EQ(plain.parts[0].mesh.emission[0], 0.0f);
}

TEST(ModelBuild, MirroredPartIsAReflectedTwinWithOutwardWinding) {
  Files files;
  const Model m = files.Build(
      "palette palette.model\n"
      "part leg_r at 0.3 1 0 turn 10 20 30 colour orange mirror x\n"
      "  box at 0.1 0 0.05 size 0.2 0.4 0.3\n"
      "  node mount_r1 at 0.2 0 0\n"
      "  part foot_r at 0 -0.5 0\n"
      "    box size 0.2 0.1 0.3 bevel 0\n");
  const ModelPart& right = Part(m, "leg_r");
  const ModelPart& left = Part(m, "leg_l");
  EXPECT_EQ(left.mirrorOf, m.FindPart("leg_r"));
  // The mirror takes the whole subtree along: inner parts get their own _l names and point back to
  // the part they reflect.
  EXPECT_EQ(Part(m, "leg_l/foot_l").mirrorOf, m.FindPart("leg_r/foot_r"));
  EXPECT_EQ(Part(m, "foot_l").parent, m.FindPart("leg_l"));
  EXPECT_FLOAT_EQ(left.rest.position.x, -0.3f);
  // Reflected across X, an X turn stays and the Y and Z turns reverse.
  const Quat expected = math::Euler(10, -20, -30);
  // A quaternion and its negative are the same turn, so the dot product may be 1 or -1; hence the
  // fabs.
  EXPECT_NEAR(std::fabs(glm::dot(left.rest.rotation, expected)), 1.0f, 1e-5f);

  ASSERT_EQ(left.mesh.TriangleCount(), right.mesh.TriangleCount());
  // The twins keep the same vertex order, so equal indices can be compared directly.
  for (size_t i = 0; i < right.mesh.positions.size(); ++i) {
    EXPECT_NEAR(left.mesh.normals[i].x, -right.mesh.normals[i].x, 1e-5f);
    EXPECT_NEAR(left.mesh.normals[i].y, right.mesh.normals[i].y, 1e-5f);
  }
  ExpectOutward(right.mesh, {0.1f, 0, 0.05f});
  // Negating X alone would turn the triangles inside out, so this also proves that the mirror
  // reverses their winding.
  ExpectOutward(left.mesh, {-0.1f, 0, 0.05f});

  // Baked into model space, each point of the left leg has a twin on the right.
  const MeshData flat = m.Flatten();
  const MeshData::Node r = *m.FindNode("mount_r1");
  const MeshData::Node l = *m.FindNode("mount_l1");
  EXPECT_NEAR(l.position.x, -r.position.x, 1e-5f);
  EXPECT_NEAR(l.position.y, r.position.y, 1e-5f);
  EXPECT_NEAR(l.position.z, r.position.z, 1e-5f);
  EXPECT_EQ(flat.nodes.size(), 2u);
}

TEST(ModelBuild, PieceMirrorAndRepeatMultiplyCopies) {
  Files files;
  const Model m = files.Build(
      "box at 1 0 0 size 0.1 bevel 0 mirror x\n"
      "box at 0 0 1 size 0.1 bevel 0 repeat 5 step 0 0.5 0\n"
      "box at 0 0 2 size 0.1 bevel 0 repeat 4 spin 0 90 0\n");
  const MeshData& mesh = m.parts[0].mesh;
  // Two from the mirror, five from the repeat and four from the spin make 11 boxes, 132 triangles.
  // The count given to repeat includes the first box.
  EXPECT_EQ(mesh.TriangleCount(), 12u * (2 + 5 + 4));
  const Bounds b = mesh.ComputeBounds();
  EXPECT_NEAR(b.min.x, -2.05f, 1e-5f);  // the spun copies reach round to -X
  EXPECT_NEAR(b.max.y, 2.05f, 1e-5f);   // the fifth stepped copy sits 2 up
  // The mirrored copy is outward too.
  MeshData mirrored;
  // The mirrored box is the second one, triangles 12 to 23. With three unshared vertices per
  // triangle these are vertices 36 to 71, and taking off 36 numbers them from 0 again.
  for (size_t t = 12 * 3; t < 24 * 3; ++t) {
    mirrored.positions.push_back(mesh.positions[t]);
    mirrored.normals.push_back(mesh.normals[t]);
    mirrored.indices.push_back(static_cast<uint32_t>(t - 36));
  }
  ExpectOutward(mirrored, {-1, 0, 0});
}

TEST(ModelBuild, BorrowedPartsTakeOverridesMergesAndPaint) {
  Files files;
  // Paths are relative to the file that names them, so ../palette.model from models/parts reaches
  // the shared palette.
  files.texts["models/parts/wheel.model"] =
      "palette ../palette.model\n"
      "define wheel colour orange\n"
      "  cylinder size 0.5 0.2 0.5 segments 6 bevel 0\n"
      "  node hub at 0.1 0 0\n"
      "  part cap at 0.1 0 0\n"
      "    box size 0.1 bevel 0 colour white\n";
  const Model m = files.Build(
      "palette palette.model\n"
      "define arm at 0 1 0 colour white\n"
      "  box size 0.2 bevel 0\n"
      "  part hand at 0 -0.5 0\n"
      "    box size 0.1 bevel 0\n"
      "part arm_r use arm at 0.5 1 0 mirror x\n"
      "  part hand scale 2\n"
      "    box at 0 -0.1 0 size 0.05 bevel 0 colour cyan\n"
      "part wheel_front use parts/wheel.model:wheel paint orange green\n"
      "  at 0 0.25 1\n");
  const ModelPart& arm = Part(m, "arm_r");
  // The position given with "use" replaces the one in the definition; adding them would put the
  // arm at y 2.
  EXPECT_EQ(arm.rest.position, Vec3(0.5f, 1, 0));
  // The override's inner part merged into the borrowed one rather than adding a second hand.
  const ModelPart& hand = Part(m, "arm_r/hand");
  EXPECT_EQ(hand.rest.position, Vec3(0, -0.5f, 0));
  EXPECT_EQ(hand.rest.scale, Vec3(2));
  // The borrowed box and the one added by the override, 12 triangles each. Borrowed pieces come
  // first, which is why front is white and back is cyan.
  EXPECT_EQ(hand.mesh.TriangleCount(), 24u);
  EXPECT_EQ(hand.mesh.colors.front(), Color::White());  // inherited from the borrowed part
  EXPECT_EQ(hand.mesh.colors.back(), Color(0, 1, 1));
  EXPECT_GE(m.FindPart("arm_l/hand"), 0);

  // From another file, with its own palette; paint swaps orange for green.
  const ModelPart& wheel = Part(m, "wheel_front");
  EXPECT_EQ(wheel.rest.position, Vec3(0, 0.25f, 1));
  // Six sides of two triangles make 12, and each six-cornered cap takes 4 more: 12 + 8 = 20.
  EXPECT_EQ(wheel.mesh.TriangleCount(), 20u);
  EXPECT_EQ(wheel.mesh.colors[0], Color(0, 1, 0));
  // Paint swaps one named colour, so the white cap stays as it was.
  EXPECT_EQ(Part(m, "wheel_front/cap").mesh.colors[0], Color::White());
  ASSERT_TRUE(m.FindNode("wheel_front/hub"));
}

TEST(ModelBuild, NodesAreFoundByNameInModelSpaceForEachPose) {
  Files files;
  const Model m = files.Build(
      "part body at 0 1 0\n"
      "  part turret at 0 0.5 0 turn 0 90 0\n"
      "    node muzzle at 0 0 2\n"
      "    node mount_r at 0.5 0 0 mirror x\n"
      "pose low\n"
      "  body at 0 0.2 0\n"
      "  turret turn 0 0 0\n");
  const auto muzzle = m.FindNode("muzzle");
  ASSERT_TRUE(muzzle);
  // A short name is enough for the search, but the node comes back with its full path.
  EXPECT_EQ(muzzle->name, "body/turret/muzzle");
  // +90 about up turns +Z into +X.
  EXPECT_NEAR(muzzle->position.x, 2, 1e-5f);
  // Heights add up along the parents: 1 for the body and 0.5 for the turret.
  EXPECT_NEAR(muzzle->position.y, 1.5f, 1e-5f);
  EXPECT_NEAR(muzzle->position.z, 0, 1e-5f);
  const Vec3 aim = muzzle->rotation * Vec3(0, 0, 1);
  EXPECT_NEAR(aim.x, 1, 1e-5f);

  const ModelPose* low = m.FindPose("low");
  ASSERT_NE(low, nullptr);
  const auto lowMuzzle = m.FindNode("body/turret/muzzle", low);
  // The pose lowers the body to 0.2 and gives the turret only a turn, so the turret keeps its own
  // 0.5: 0.7 in all.
  EXPECT_NEAR(lowMuzzle->position.y, 0.7f, 1e-5f);
  EXPECT_NEAR(lowMuzzle->position.z, 2, 1e-5f);
  EXPECT_TRUE(m.FindNode("turret/mount_l"));
  EXPECT_FALSE(m.FindNode("nothing"));
  EXPECT_FALSE(m.FindNode("uzzle"));  // a tail counts only from a '/'
  EXPECT_EQ(m.FindPose("high"), nullptr);
}

TEST(ModelBuild, PosesReplaceWhatTheyNameAndMirrorImagesFollow) {
  Files files;
  const Model m = files.Build(
      "part hips at 0 1 0\n"
      "  part thigh_r at 0.3 0 0 mirror x\n"
      "    part shin_r at 0 -0.5 0\n"
      "pose robot\n"
      "pose car\n"
      "  hips at 0 0.4 0\n"
      "  thigh_r turn -90 0 10\n"
      "  shin_l turn 45 0 0\n");
  ASSERT_EQ(m.poses.size(), 2u);
  const ModelPose& robot = *m.FindPose("robot");
  // A pose that names nothing is the rest pose, with one entry for each part in the model's order.
  for (size_t i = 0; i < m.parts.size(); ++i) EXPECT_EQ(robot.parts[i].position, m.parts[i].rest.position);
  const ModelPose& car = *m.FindPose("car");
  const int thighL = m.FindPart("thigh_l");
  EXPECT_EQ(car.parts[m.FindPart("hips")].position, Vec3(0, 0.4f, 0));
  EXPECT_EQ(car.parts[thighL].position, Vec3(-0.3f, 0, 0));  // position kept from the rest
  // The pose names only thigh_r, so thigh_l takes the reflected turn: X stays at -90 and Z goes
  // from 10 to -10.
  EXPECT_NEAR(std::fabs(glm::dot(car.parts[thighL].rotation, math::Euler(-90, 0, -10))), 1, 1e-5f);
  // A mirror image the pose names itself keeps what it was given.
  EXPECT_NEAR(std::fabs(glm::dot(car.parts[m.FindPart("shin_l")].rotation, math::Euler(45, 0, 0))), 1, 1e-5f);
  // Following runs one way: posing shin_l leaves shin_r, the part it mirrors, at rest.
  EXPECT_EQ(car.parts[m.FindPart("shin_r")].rotation, m.parts[m.FindPart("shin_r")].rest.rotation);
}

struct BadCase {
  const char* name;
  std::map<std::string, std::string> files;  // besides the palette; the model is models/test.model
  const char* file;
  int line;
  const char* field;
  const char* message;
};

TEST(ModelBuild, BadFilesNameTheFileLineAndField) {
  const char* test = "models/test.model";
  // Some rows depend on their numbers. 1e39 is beyond the largest float, about 3.4e38. The crossed
  // plate joins (0, 0) to (1, 1) and (1, 0) to (0, 1), which meet in the middle. In the doubling
  // row each definition uses the one before it twice, so the part counts run 1, 3, 7 and so on up
  // to 8191 for m, past the limit of 4096 without any cycle.
  const BadCase cases[] = {
      {"missing", {}, "models/test.model", 0, "", "can't read"},
      {"empty", {{test, "# nothing but a comment\n"}}, test, 0, "", "empty"},
      {"truncated in a quote", {{test, "box size 1\nbox colour \"ora"}}, test, 2, "", "unclosed quote"},
      {"tab indent", {{test, "part a\n\tbox\n"}}, test, 2, "", "tabs"},
      {"unknown key", {{test, "box\n  sise 1 2 3\n"}}, test, 2, "sise", "unknown key"},
      {"unknown top key", {{test, "bx size 1\n"}}, test, 1, "bx", "unknown key"},
      {"bad number", {{test, "box size 1 x 1\n"}}, test, 1, "size", "bad number 'x'"},
      {"number overflow", {{test, "box at 0 1e39 0\n"}}, test, 1, "at", "bad number"},
      {"too few numbers", {{test, "part a at 1 2\n"}}, test, 1, "at", "needs 3"},
      {"two numbers for a size", {{test, "box size 1 2\n"}}, test, 1, "size", "1 or 3"},
      {"fractional segments", {{test, "cylinder segments 3.5\n"}}, test, 1, "segments", "whole"},
      {"too few segments", {{test, "cylinder segments 2\n"}}, test, 1, "segments", "from 3"},
      {"zero size", {{test, "box size 1 0 1\n"}}, test, 1, "size", "above zero"},
      {"missing word", {{test, "box colour\n"}}, test, 1, "colour", "needs 1"},
      {"unknown colour", {{test, "palette palette.model\n\nbox colour purple\n"}}, test, 3, "colour", "purple"},
      {"unknown paint", {{test, "palette palette.model\npart a paint orange mauve\n"}}, test, 2, "paint", "mauve"},
      {"bad colour", {{test, "palette\n  rust 12345G\n"}}, test, 2, "rust", "RRGGBB"},
      {"mirror axis", {{test, "box mirror y\n"}}, test, 1, "mirror", "only across x"},
      {"crossed plate", {{test, "plate points 0 0 1 1 1 0 0 1\n"}}, test, 1, "points", "crosses itself"},
      {"plate without points", {{test, "plate size 0.1\n"}}, test, 1, "points", "needs points"},
      {"missing palette", {{test, "palette colours.model\n"}}, test, 1, "palette", "can't read 'models/colours.model'"},
      {"palette names itself", {{test, "palette test.model\nbox\n"}}, test, 1, "palette", "includes itself"},
      {"self-including part",
       {{test, "define leg\n  box\n  part foot\n    part toe use leg\npart leg_r use leg\n"}},
       test,
       4,
       "use",
       "includes itself"},
      {"parts including each other across files",
       {{test, "part a use other.model:b\n"}, {"models/other.model", "define b\n  part c use test.model\n"}},
       "models/other.model",
       2,
       "use",
       "includes itself"},
      {"unknown definition", {{test, "part a use arm\n"}}, test, 1, "use", "no part 'arm'"},
      {"missing borrowed file", {{test, "part a use gone.model:arm\n"}}, test, 1, "use", "can't read"},
      {"error inside a borrowed file",
       {{test, "part a use other.model:b\n"}, {"models/other.model", "define b\n  box size -1\n"}},
       "models/other.model",
       2,
       "size",
       "above zero"},
      {"parts doubling without end",
       {{test,
         "define a\n  box\ndefine b\n  part x use a\n  part y use a\ndefine c\n  part x use b\n  part y use b\n"
         "define d\n  part x use c\n  part y use c\ndefine e\n  part x use d\n  part y use d\n"
         "define f\n  part x use e\n  part y use e\ndefine g\n  part x use f\n  part y use f\n"
         "define h\n  part x use g\n  part y use g\ndefine i\n  part x use h\n  part y use h\n"
         "define j\n  part x use i\n  part y use i\ndefine k\n  part x use j\n  part y use j\n"
         "define l\n  part x use k\n  part y use k\ndefine m\n  part x use l\n  part y use l\n"
         "part top use m\n"}},
       test,
       1,
       "part",
       "more than 4096"},
      {"twin parts", {{test, "part a\n  box\npart a\n  box\n"}}, test, 3, "part", "two parts"},
      {"mirror needs a name", {{test, "part arm mirror x\n"}}, test, 1, "mirror", "needs a name"},
      {"pose of nothing", {{test, "part a\npose car\n  b at 0 0 0\n"}}, test, 3, "b", "no such part"},
      {"ambiguous pose",
       {{test, "part a\n  part c\npart b\n  part c\npose car\n  c at 0 0 0\n"}},
       test,
       6,
       "c",
       "more than one"},
      {"posed twice", {{test, "part a\npose car\npose car\n"}}, test, 3, "pose", "twice"},
      {"field with a block", {{test, "box\n  size 1\n    at 0 0 0\n"}}, test, 2, "size", "no indented lines"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new set for each case, holding the palette plus the case's own texts, so nothing carries
    // over from the row before.
    Files files;
    for (const auto& [path, text] : c.files) files.texts[path] = text;
    Model model;
    // A marker to show that a failed load leaves the caller's model alone, even when the error
    // comes late, as in a pose.
    model.file = "untouched";
    ModelError error;
    EXPECT_FALSE(files.Load(test, model, error));
    EXPECT_EQ(error.file, c.file);
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.field, c.field);
    EXPECT_THAT(error.message, HasSubstr(c.message));
    EXPECT_THAT(error.Text(), HasSubstr(c.file));
    EXPECT_EQ(model.file, "untouched");
  }
}

}  // namespace
}  // namespace engine::model
