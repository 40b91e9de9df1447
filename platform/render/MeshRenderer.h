#pragma once
// A mesh drawn with a material. The mesh is one of the built-in primitives, a unit shape scaled to
// `size` and moved to `center` in the object's own space: the same two numbers a BoxCollider on the
// object has, so what a player sees is what they bump into. The material is shared: changing its
// main texture or colour shows on every renderer that uses it (a texture swap re-skins every wall
// that shares the material); `color` tints this renderer alone.

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ls {

// Unit primitives: a 1x1x1 box, a sphere of diameter 1, a capsule and a cylinder 1 wide and 1 tall
// along y, a 1x1 plane facing +y, and a 1x1 quad facing -z (sprites and signs).
enum class PrimitiveMesh { Box, Sphere, Capsule, Cylinder, Plane, Quad };

class MeshRenderer final : public Component {
 public:
  static void reflect(TypeBuilder<MeshRenderer>& t);

  PrimitiveMesh mesh = PrimitiveMesh::Box;
  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 1};
  MaterialRef material;  // shared with every renderer naming the same material; optional
  Color color;           // multiplies the material's colour (white: the material as it is)
  bool castShadows = true;
};

}  // namespace ls
