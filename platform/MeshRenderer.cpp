/*
 * Registers MeshRenderer with one field, material, for scene files to set.
 */
#include "platform/MeshRenderer.h"

#include "platform/Reflection.h"

namespace ls {

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) { t.field("material", &MeshRenderer::material); }
LS_REGISTER_COMPONENT(MeshRenderer);

}  // namespace ls
