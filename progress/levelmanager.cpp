#include "progress/levelmanager.h"

#include "platform/Engine.h"
#include "platform/Reflection.h"
#include "platform/SettingsStore.h"

void levelmanager::reflect(ls::TypeBuilder<levelmanager>& t) {
  t.field("level", &levelmanager::level)
      .field("levelIcons", &levelmanager::levelIcons)
      .field("container", &levelmanager::container)
      .field("lockImage", &levelmanager::lockImage)
      .op("setupLevel", &levelmanager::setupLevel);
}
LS_REGISTER_COMPONENT(levelmanager);

void levelmanager::setLevel(int selectedLevel) {
  ls::Engine* e = ls::Engine::current();
  if (!e) return;
  if (e->settings().getInt("openlevel") >= selectedLevel) {
    e->settings().setInt("key", selectedLevel);
    e->loadScene("Loading");
  }
}

void levelmanager::setupLevel(int selectedLevel) { setLevel(selectedLevel); }

void levelmanager::UpdateLevel(int levelNo) {
  ls::Engine* e = ls::Engine::current();
  if (!e) return;
  if (e->settings().getInt("openlevel") < levelNo) {
    e->settings().setInt("openlevel", levelNo);
    e->log().info(std::to_string(levelNo));
  }
}

int levelmanager::GetLevel() {
  ls::Engine* e = ls::Engine::current();
  return e ? e->settings().getInt("key") : 0;
}
