#include "progress/lvl.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/services/SettingsStore.h"
#include "progress/levelmanager.h"

void lvl::reflect(ls::TypeBuilder<lvl>& t) {
  t.field("lvls", &lvl::lvls).field("UseMyKey", &lvl::UseMyKey).field("key", &lvl::key);
}
LS_REGISTER_COMPONENT(lvl);

void lvl::onWake() {
  if (lvls.empty()) {
    log().errorf("progress: [{}] lvl has no level roots; no level is shown", gameObject().path());
    return;
  }
  int selected = UseMyKey ? key : levelmanager::GetLevel();
  // A store written by hand, or 0 when the game scene is started directly, must still show a level.
  if (selected < 1 || static_cast<std::size_t>(selected) > lvls.size()) {
    log().warningf("progress: [{}] level {} is not one of the {} level roots; showing level 1", gameObject().path(),
                   selected, lvls.size());
    selected = 1;
    // The level played is level 1 for the rest of the game too: finishing it must unlock level 2,
    // not the level after the bad number.
    if (!UseMyKey) engine().settings().setInt("key", 1);
  }
  ls::GameObject* root = lvls[static_cast<std::size_t>(selected) - 1].get();
  if (!root) {
    log().errorf("progress: [{}] the root of level {} is not set; no level is shown", gameObject().path(), selected);
    return;
  }
  if (!UseMyKey) log().infof("progress: [{}] showing {}", gameObject().path(), root->name());
  root->setActive(true);
}
