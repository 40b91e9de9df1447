#include "platform/render/MeshRenderer.h"

#include "platform/core/Reflection.h"

namespace ls {

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) { t.field("material", &MeshRenderer::material); }
LS_REGISTER_COMPONENT(MeshRenderer);

}  // namespace ls
