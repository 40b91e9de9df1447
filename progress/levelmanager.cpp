#include "progress/levelmanager.h"

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/core/Reflection.h"
#include "platform/services/SettingsStore.h"
#include "platform/core/NumberText.h"

void levelmanager::reflect(ls::TypeBuilder<levelmanager>& t) {
  t.field("level", &levelmanager::level)
      .field("levelIcons", &levelmanager::levelIcons)
      .field("container", &levelmanager::container)
      .field("lockImage", &levelmanager::lockImage)
      .op("setupLevel", &levelmanager::setupLevel)
      .op("Back", &levelmanager::Back);
}
LS_REGISTER_COMPONENT(levelmanager);

// ---- selecting, unlocking, reading ----

void levelmanager::setLevel(int selectedLevel) {
  ls::Engine* e = ls::Engine::current();
  if (!e) return;
  // A locked level is refused without a word: the button shows its lock already.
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
    e->log().info("progress: openlevel " + ls::formatNumber(levelNo));
  }
}

int levelmanager::GetLevel() {
  ls::Engine* e = ls::Engine::current();
  return e ? e->settings().getInt("key") : 0;
}

void levelmanager::Back() { engine().loadScene("Menu"); }

// ---- the selection screen ----

void levelmanager::onStart() {
  time().setTimeScale(1);
  engine().screen().setOrientation(ls::ScreenOrientation::LandscapeLeft);
  ls::SettingsStore& store = engine().settings();
  // Only a missing "openlevel" makes a first run; a "key" stored without it starts over at 1 too.
  if (!store.hasKey("openlevel")) {
    store.setInt("openlevel", 1);
    store.setInt("key", 1);
    log().info("doesnt have key");
  }
  // A store written by hand may hold a level below the first: level 1 is always open.
  if (int open = store.getInt("openlevel"); open < 1) {
    log().warningf("progress: \"openlevel\" is {}, below the first level; treating it as 1", open);
    store.setInt("openlevel", 1);
  }
  level = store.getInt("key");
  log().info("progress: key " + ls::formatNumber(level));
  if (!container || container->childCount() == 0) return;

  // The button after the selected one is highlighted (position `level` is level `level` + 1):
  // it beckons to the level that comes next. After the last level nothing is highlighted.
  if (level >= 0) {
    if (ls::GameObject* next = container->child(static_cast<std::size_t>(level)))
      if (auto* animator = next->getComponent<ls::Animator>()) animator->setEnabled(true);
  }
  showButtons(store.getInt("openlevel"));
}

void levelmanager::showButtons(int openlevel) {
  const std::size_t buttons = container->childCount();
  bool lockWarned = false;
  for (std::size_t i = 0; i < buttons; ++i) {
    ls::GameObject* button = container->child(i);
    auto* image = button->getComponent<ls::Image>();
    if (!image)
      log().warningf("progress: [{}] level button has no Image; its icon or lock cannot show", button->path());
    const bool locked = static_cast<long long>(i) >= openlevel;
    if (!locked) {
      // Past the end of levelIcons an unlocked button keeps the sprite the scene gave it.
      if (image && i < levelIcons.size()) image->sprite = levelIcons[i];
      continue;
    }
    if (image && i < lockImage.size()) {
      image->sprite = lockImage[i];
    } else if (i >= lockImage.size() && !lockWarned) {
      // It stays locked (its first child hidden, a press refused); only the lock sprite is missing.
      log().warningf("progress: [{}] lockImage has {} sprites for {} level buttons; locked buttons from "
                     "position {} on keep their scene sprite",
                     gameObject().path(), lockImage.size(), buttons, i);
      lockWarned = true;
    }
    if (ls::GameObject* mark = button->child(0)) mark->setActive(false);
  }
}

void levelmanager::onUpdate() {
  // Held, not pressed: the request repeats each frame while held, and the last one wins.
  if (input().getKey("Escape")) engine().loadScene("Menu");
}
