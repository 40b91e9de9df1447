/*
 * Gives reflection the renderer's fields and the names of the primitive shapes; nothing is drawn
 * here.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Reflection.h"

// Scene-file messages name the type without the namespace.
using PrimitiveMesh = ls::PrimitiveMesh;
// The names are paired with their values by hand, so a shape added to the enum needs an entry here
// too before it can be named.
LS_ENUM(PrimitiveMesh, {"Box", ls::PrimitiveMesh::Box}, {"Sphere", ls::PrimitiveMesh::Sphere},
        {"Capsule", ls::PrimitiveMesh::Capsule}, {"Cylinder", ls::PrimitiveMesh::Cylinder},
        {"Plane", ls::PrimitiveMesh::Plane}, {"Quad", ls::PrimitiveMesh::Quad});

namespace ls {

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) {
  t.field("mesh", &MeshRenderer::mesh)
      .field("center", &MeshRenderer::center)
      .field("size", &MeshRenderer::size)
      .field("material", &MeshRenderer::material)
      .field("color", &MeshRenderer::color)
      .field("castShadows", &MeshRenderer::castShadows);
}
LS_REGISTER_COMPONENT(MeshRenderer);

}  // namespace ls
