/*
 * Walks two parallel lists by index at start and writes each texture into its material.
 */
#include "activities/changeTexture.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

void changeTexture::reflect(ls::TypeBuilder<changeTexture>& t) {
  t.field("newMat", &changeTexture::newMat).field("newTexture", &changeTexture::newTexture);
}
LS_REGISTER_COMPONENT(changeTexture);

void changeTexture::onStart() {
  for (std::size_t i = 0; i < 2; ++i) {
    // Each entry is checked just before its own swap, so an empty material 1 stops the loop after
    // material 0 has already changed.
    if (i >= newMat.size() || i >= newTexture.size() || !newMat[i]) {
      log().errorf("texture: [{}] changeTexture needs two materials and two textures, has {} and {}; entry {} not swapped",
                   gameObject().path(), newMat.size(), newTexture.size(), i);
      return;
    }
    newMat[i]->mainTexture = newTexture[i];
  }
}
