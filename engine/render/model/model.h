#pragma once
// Models: text files of named parts made of bevelled low-poly pieces, turned
// into meshes. docs/assets.md describes the format; assets/models/robot.model
// is its fullest example.
//
// A built model is a tree of parts. Each part keeps its own transform so that
// animation can move it (legs stride, torso turns, wheels spin), and its mesh
// and nodes are in that part's space. Poses are whole sets of part transforms
// ("robot", "car") for the animation system to blend between. Flatten() bakes a
// pose into one mesh in model space, for things that never move apart.
//
// Loading never throws: a missing, truncated or malformed file, an unknown key,
// a bad number, an unknown colour or a part that includes itself comes back as
// a ModelError naming the file, the line and the field.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/render/mesh_data.h"

namespace engine::model {

struct ModelError {
  std::string file;
  int line = 0;       // 0 when the file itself is at fault (missing, empty)
  std::string field;  // the key at fault, empty when none
  std::string message;
  std::string Text() const;  // "robot.model:12: size: needs 1 or 3 numbers"
};

struct PartTransform {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1};
  Mat4 Matrix() const { return math::TRS(position, rotation, scale); }
};

struct ModelPart {
  std::string name;  // path from the root, "hips/thigh_r/shin_r"; the root part is ""
  int parent = -1;   // parents come before their children; -1 only for the root
  PartTransform rest;
  MeshData mesh;      // in this part's space, its nodes too
  int mirrorOf = -1;  // the part this one is the mirror image of, or -1
};

struct ModelPose {
  std::string name;
  std::vector<PartTransform> parts;  // one for each part, in the model's part order
};

struct Model {
  std::string file;
  std::vector<ModelPart> parts;  // parts[0] is the root
  std::vector<ModelPose> poses;

  // A full path, or its last few names when only one part ends so ("shin_r",
  // "thigh_l/shin_l"). -1 when nothing or more than one part matches.
  int FindPart(std::string_view name) const;
  const ModelPose* FindPose(std::string_view name) const;
  // Part-to-model matrices for a pose; null takes the rest transforms.
  std::vector<Mat4> PartMatrices(const ModelPose* pose = nullptr) const;
  // Every part in model space, nodes included (named by their full path).
  MeshData Flatten(const ModelPose* pose = nullptr) const;
  // Every part in its own space, each vertex tagged with its part's index, for the
  // baked shader: the baked frames (one part-to-model matrix per part, in this order)
  // put the parts in place.
  MeshData PartSpaceMesh() const;
  // A node in model space, found by full path ("hips/torso/shoulder_r/mount_r1")
  // or by a tail that only one node has ("mount_r1").
  std::optional<MeshData::Node> FindNode(std::string_view name, const ModelPose* pose = nullptr) const;
  size_t TriangleCount() const;
};

// Reads a whole file; false when it can't. Tests hand in files from memory.
using ReadText = std::function<bool(const std::string& path, std::string& text)>;
bool ReadTextFile(const std::string& path, std::string& text);

// Reads and builds the model at `path`, following its palette and the files it
// borrows parts from (paths are relative to the file that names them). On
// failure `out` is left alone and `error` says why.
bool LoadModel(const std::string& path, Model& out, ModelError& error, const ReadText& read = ReadTextFile);

}  // namespace engine::model
