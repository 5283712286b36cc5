#pragma once
// Geometry on the CPU side: what the model builder makes and the renderer uploads.
// Models are flat-shaded, so every triangle owns its three vertices and the face
// normal; colours come per vertex from the shared palette, and a renderer's tint
// multiplies them. Triangles wind so that cross(b - a, c - a) points along the
// normal, out of the solid: in the game's left-handed view, front faces wind
// clockwise on screen.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/bounds.h"
#include "engine/base/math.h"

namespace engine {

struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Color> colors;    // one per vertex; white when a piece has none
  std::vector<float> emission;  // one per vertex, 0..1: how much the colour glows (bloom picks it up)
  // One per vertex: the part it moves with under baked animation; empty: part 0.
  std::vector<float> parts;
  std::vector<uint32_t> indices;  // triangles
  // Named points inside the model (weapon mounts, muzzles, wheels), in model space.
  struct Node {
    std::string name;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
  };
  std::vector<Node> nodes;

  size_t TriangleCount() const { return indices.size() / 3; }
  Bounds ComputeBounds() const;
};

}  // namespace engine
