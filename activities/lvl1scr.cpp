/*
 * Pairs two lists by index and stops with an error at the first material that has no texture.
 */
#include "activities/lvl1scr.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

void lvl1scr::reflect(ls::TypeBuilder<lvl1scr>& t) { t.field("chmats", &lvl1scr::chmats).field("chtexts", &lvl1scr::chtexts); }
LS_REGISTER_COMPONENT(lvl1scr);

void lvl1scr::onStart() {
  for (std::size_t i = 0; i < chmats.size(); ++i) {
    if (i >= chtexts.size()) {
      log().errorf("texture: [{}] lvl1scr has {} materials but only {} textures; material {} and later not swapped",
                   gameObject().path(), chmats.size(), chtexts.size(), i);
      return;
    }
    // An empty slot still uses up its index: with slot 1 empty, material 2 takes texture 2.
    if (chmats[i]) chmats[i]->mainTexture = chtexts[i];
  }
}
