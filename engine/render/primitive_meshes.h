#pragma once
// Simple flat-shaded shapes made at run time: boxes and floors for tests, tools and
// stand-ins until a model is loaded.
#include "engine/base/math.h"
#include "engine/render/mesh_data.h"

namespace engine {

// A box of `size` centred on the origin, 12 triangles, all one colour.
MeshData MakeBoxMesh(Vec3 size, Color color = Color::White());
// A flat square in the XZ plane facing up, centred on the origin, split into
// `cells` x `cells` panels that alternate between the two colours.
MeshData MakeFloorMesh(float side, int cells, Color a, Color b);

}  // namespace engine
