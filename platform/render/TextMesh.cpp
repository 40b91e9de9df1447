/*
 * Exposes the label's text and colour through reflection and registers the component.
 */
#include "platform/render/TextMesh.h"

#include "platform/core/Reflection.h"

namespace ls {

void TextMesh::reflect(TypeBuilder<TextMesh>& t) { t.field("text", &TextMesh::text).field("color", &TextMesh::color); }
LS_REGISTER_COMPONENT(TextMesh);

}  // namespace ls
