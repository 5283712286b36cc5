/*
 * Builds flat-shaded boxes and checkered floors out of separate quads. The two makers only choose
 * centres, half-edge vectors and normals; one helper appends four unshared vertices and six
 * indices and settles the winding.
 */
#include "engine/render/primitive_meshes.h"

#include <algorithm>

namespace engine {
namespace {

// Adds one quad facing `normal`, wound so that it faces that way.
void AddQuad(MeshData& mesh, Vec3 center, Vec3 u, Vec3 v, Vec3 normal, Color color) {
  uint32_t base = uint32_t(mesh.positions.size());
  Vec3 corners[4] = {center - u - v, center + u - v, center + u + v, center - u + v};
  for (const Vec3& c : corners) {
    mesh.positions.push_back(c);
    mesh.normals.push_back(normal);
    mesh.colors.push_back(color);
    mesh.emission.push_back(0);
  }
  // The half edges may come in either order, so their cross product can point against the normal.
  // The box's +X face has Y cross Z = +X and is kept; its -X face uses the same edges, so each
  // triangle's last two indices are swapped.
  bool forward = glm::dot(glm::cross(corners[1] - corners[0], corners[2] - corners[0]), normal) > 0;
  uint32_t order[6] = {0, 1, 2, 0, 2, 3};
  if (!forward) std::swap(order[1], order[2]), std::swap(order[4], order[5]);
  for (uint32_t i : order) mesh.indices.push_back(base + i);
}

}  // namespace

MeshData MakeBoxMesh(Vec3 size, Color color) {
  MeshData mesh;
  Vec3 h = size * 0.5f;
  AddQuad(mesh, {h.x, 0, 0}, {0, h.y, 0}, {0, 0, h.z}, {1, 0, 0}, color);
  AddQuad(mesh, {-h.x, 0, 0}, {0, h.y, 0}, {0, 0, h.z}, {-1, 0, 0}, color);
  AddQuad(mesh, {0, h.y, 0}, {h.x, 0, 0}, {0, 0, h.z}, {0, 1, 0}, color);
  AddQuad(mesh, {0, -h.y, 0}, {h.x, 0, 0}, {0, 0, h.z}, {0, -1, 0}, color);
  AddQuad(mesh, {0, 0, h.z}, {h.x, 0, 0}, {0, h.y, 0}, {0, 0, 1}, color);
  AddQuad(mesh, {0, 0, -h.z}, {h.x, 0, 0}, {0, h.y, 0}, {0, 0, -1}, color);
  return mesh;
}

MeshData MakeFloorMesh(float side, int cells, Color a, Color b) {
  MeshData mesh;
  cells = std::max(cells, 1);
  float cell = side / float(cells);
  for (int z = 0; z < cells; ++z) {
    for (int x = 0; x < cells; ++x) {
      // A side of 4 in 2 cells gives panels of 2, centred at -1 and 1.
      Vec3 center{-side * 0.5f + (float(x) + 0.5f) * cell, 0, -side * 0.5f + (float(z) + 0.5f) * cell};
      AddQuad(mesh, center, {cell * 0.5f, 0, 0}, {0, 0, cell * 0.5f}, {0, 1, 0}, ((x + z) & 1) ? b : a);
    }
  }
  return mesh;
}

}  // namespace engine
