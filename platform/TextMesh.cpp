/*
 * Registers TextMesh as a component and exposes its text and color fields through reflection.
 */
#include "platform/TextMesh.h"

#include "platform/Reflection.h"

namespace ls {

void TextMesh::reflect(TypeBuilder<TextMesh>& t) { t.field("text", &TextMesh::text).field("color", &TextMesh::color); }
LS_REGISTER_COMPONENT(TextMesh);

}  // namespace ls
