/*
 * Exposes a sprite's picture and tint by name through reflection and registers the component.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/core/Reflection.h"

namespace ls {

void SpriteRenderer::reflect(TypeBuilder<SpriteRenderer>& t) {
  t.field("sprite", &SpriteRenderer::sprite).field("color", &SpriteRenderer::color);
}
LS_REGISTER_COMPONENT(SpriteRenderer);

}  // namespace ls
