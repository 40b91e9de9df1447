/*
 * On waking, an object that finds two or more objects under its tag destroys itself; a survivor
 * has its whole root kept across scene loads.
 */
#include "quiz/PZBGlobalMusic.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace Puzzlebox {

void PZBGlobalMusic::reflect(ls::TypeBuilder<PZBGlobalMusic>& t) {
  t.field("musicTag", &PZBGlobalMusic::musicTag).field("instanceTime", &PZBGlobalMusic::instanceTime);
}
LS_REGISTER_COMPONENT(Puzzlebox::PZBGlobalMusic);

void PZBGlobalMusic::onWake() {
  if (engine().findAllWithTag(musicTag).size() >= 2) engine().destroy(&gameObject());
}

void PZBGlobalMusic::onStart() {
  // onWake may have marked this object for destruction; its root must then not be kept.
  if (gameObject().destroyPending()) return;
  ls::GameObject* root = gameObject().root();
  if (root != &gameObject())
    log().warningf("quiz: [{}] the music object is not a root: its root {} is kept across scene loads",
                   gameObject().path(), root->name());
  root->keepOnLoad();
}

}  // namespace Puzzlebox
