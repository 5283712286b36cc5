/*
 * Finds parts, poses and nodes of a model by name, and bakes its part tree into meshes.
 * PartMatrices places every part in model space, and both Flatten and FindNode build on it, so a
 * pose affects geometry and mount points alike. PartSpaceMesh leaves the parts unplaced and tags
 * each vertex with its part instead.
 */
#include "engine/render/model/model.h"

namespace engine::model {

namespace {

// The full path, or a tail of it that starts after a '/'.
bool NameMatches(std::string_view path, std::string_view name) {
  if (path == name) return true;
  // For "turret/gun" and "gun" the character at 10 - 3 - 1 = 6 is the '/', so they match;
  // "turret/minigun" does not.
  return path.size() > name.size() && path.ends_with(name) && path[path.size() - name.size() - 1] == '/';
}

Quat RotationOf(const Mat4& m) {
  glm::mat3 r(m);
  // Scale lengthens the matrix columns and would spoil the quaternion, so it is taken out first.
  for (int i = 0; i < 3; ++i) r[i] = math::Normalize(r[i]);
  return glm::normalize(glm::quat_cast(r));
}

}  // namespace

// The first exact name wins. Otherwise the name must be the tail of a single part's path; an
// ambiguous tail gives -1, as no match does.
int Model::FindPart(std::string_view name) const {
  for (size_t i = 0; i < parts.size(); ++i)
    if (parts[i].name == name) return static_cast<int>(i);
  int found = -1;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (!NameMatches(parts[i].name, name)) continue;
    if (found >= 0) return -1;
    found = static_cast<int>(i);
  }
  return found;
}

const ModelPose* Model::FindPose(std::string_view name) const {
  for (const ModelPose& pose : poses)
    if (pose.name == name) return &pose;
  return nullptr;
}

std::vector<Mat4> Model::PartMatrices(const ModelPose* pose) const {
  std::vector<Mat4> out(parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    // A pose whose part count differs from the model's is ignored and the rest transforms are
    // used.
    const PartTransform& local = pose && pose->parts.size() == parts.size() ? pose->parts[i] : parts[i].rest;
    // Parents must stand before their children in `parts`: a later parent's matrix would not be
    // worked out yet.
    const Mat4 parent = parts[i].parent >= 0 ? out[parts[i].parent] : Mat4(1);
    out[i] = parent * local.Matrix();
  }
  return out;
}

MeshData Model::Flatten(const ModelPose* pose) const {
  const std::vector<Mat4> matrices = PartMatrices(pose);
  MeshData out;
  for (size_t i = 0; i < parts.size(); ++i) {
    const MeshData& mesh = parts[i].mesh;
    const Mat4& m = matrices[i];
    // A negative determinant means the part is mirrored, which reverses the winding; swapping two
    // corners keeps the faces pointing outwards.
    const bool flip = glm::determinant(glm::mat3(m)) < 0;
    const auto base = static_cast<uint32_t>(out.positions.size());
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
      uint32_t ids[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
      if (flip) std::swap(ids[1], ids[2]);
      Vec3 p[3];
      for (int k = 0; k < 3; ++k) p[k] = Vec3(m * Vec4(mesh.positions[ids[k]], 1));
      // Taken from the placed corners, not from the mesh's own normals, so it stays right under
      // uneven scale.
      const Vec3 n = math::Normalize(glm::cross(p[1] - p[0], p[2] - p[0]));
      for (int k = 0; k < 3; ++k) {
        out.positions.push_back(p[k]);
        out.normals.push_back(n);
        out.colors.push_back(mesh.colors[ids[k]]);
        out.emission.push_back(mesh.emission[ids[k]]);
      }
    }
    // Corners were written out one by one, so the indices simply count up from this part's first
    // vertex.
    for (uint32_t k = base; k < out.positions.size(); ++k) out.indices.push_back(k);
    const Quat turn = RotationOf(m);
    for (const MeshData::Node& node : mesh.nodes)
      out.nodes.push_back({node.name, Vec3(m * Vec4(node.position, 1)), glm::normalize(turn * node.rotation)});
  }
  return out;
}

MeshData Model::PartSpaceMesh() const {
  MeshData out;
  for (size_t i = 0; i < parts.size(); ++i) {
    const MeshData& mesh = parts[i].mesh;
    const auto base = static_cast<uint32_t>(out.positions.size());
    out.positions.insert(out.positions.end(), mesh.positions.begin(), mesh.positions.end());
    out.normals.insert(out.normals.end(), mesh.normals.begin(), mesh.normals.end());
    out.colors.insert(out.colors.end(), mesh.colors.begin(), mesh.colors.end());
    out.emission.insert(out.emission.end(), mesh.emission.begin(), mesh.emission.end());
    // The part number is stored per vertex so that a matrix can be applied later. Nodes are not
    // copied into this mesh.
    out.parts.insert(out.parts.end(), mesh.positions.size(), static_cast<float>(i));
    // Indices shift by the vertices already written: after a part of 24, index 2 becomes 26.
    for (uint32_t index : mesh.indices) out.indices.push_back(base + index);
  }
  return out;
}

std::optional<MeshData::Node> Model::FindNode(std::string_view name, const ModelPose* pose) const {
  struct Hit {
    size_t part;
    const MeshData::Node* node;
  };
  auto search = [&](bool exact) {
    std::vector<Hit> hits;
    for (size_t i = 0; i < parts.size(); ++i)
      for (const MeshData::Node& node : parts[i].mesh.nodes)
        if (exact ? node.name == name : NameMatches(node.name, name)) hits.push_back({i, &node});
    return hits;
  };
  std::vector<Hit> hits = search(true);
  // Tails are tried only when no exact name exists. Two exact hits do not fall back to them; like
  // any other count but one, they give nullopt.
  if (hits.empty()) hits = search(false);
  if (hits.size() != 1) return std::nullopt;
  const Mat4 m = PartMatrices(pose)[hits[0].part];
  const MeshData::Node& node = *hits[0].node;
  return MeshData::Node{node.name, Vec3(m * Vec4(node.position, 1)), glm::normalize(RotationOf(m) * node.rotation)};
}

size_t Model::TriangleCount() const {
  size_t n = 0;
  for (const ModelPart& p : parts) n += p.mesh.TriangleCount();
  return n;
}

}  // namespace engine::model
