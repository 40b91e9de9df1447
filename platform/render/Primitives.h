#pragma once
// The vertices of the built-in unit primitives, as the renderer uploads them: flat-shaded
// triangles (each face its own normal, so the art reads as simple facets), position, normal and
// texture coordinate per vertex. No GL here: the window uploads these once.

#include "platform/render/MeshRenderer.h"

#include <vector>

namespace ls::render {

struct MeshVertex {
  float px, py, pz;  // position, object space of the unit shape
  float nx, ny, nz;  // face normal
  float u, v;        // texture coordinate (v down the picture)
};

// Get the triangle list of a unit primitive (see PrimitiveMesh for the shapes and their sizes).
[[nodiscard]] const std::vector<MeshVertex>& primitiveVertices(PrimitiveMesh mesh);

}  // namespace ls::render
