#pragma once
// The level progress store: the highest unlocked level ("openlevel") and the selected level ("key")
// in the settings store, and the level-selection screen that shows them. Not to be confused with
// the level controller `LevelManager`.
//
// The selection screen's buttons are the children of `container`, in level order (position 0 is
// level 1). A button is unlocked when its level is at most "openlevel": it shows its icon; a
// locked one shows its lock sprite and hides its first child, and a press on it is refused.

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <vector>

class levelmanager : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<levelmanager>& t);

  // selecting, unlocking and reading (class-wide: the game scene calls them without an instance)
  static void setLevel(int selectedLevel);  // Select an unlocked level and load "Loading".
  static void UpdateLevel(int levelNo);     // Raise "openlevel" to levelNo; never lowers it.
  static int GetLevel();                    // Get the stored "key" (0 when never stored).

  void setupLevel(int selectedLevel);  // Same as setLevel; bound to each level button.
  void Back();                         // Load "Menu", as the Back key does; for on-screen Back buttons.

  // lifecycle
  void onStart() override;   // called once: the first run's keys, then the selection screen
  void onUpdate() override;  // called each frame: the Back key (Escape, Android's Back button)

  int level = 1;                          // the selected level as read at start
  std::vector<ls::SpriteRef> levelIcons;  // entry i: the icon of unlocked button i (may be shorter)
  ls::Ref<ls::GameObject> container;      // its children are the level buttons, level 1 first
  std::vector<ls::SpriteRef> lockImage;   // entry i: the lock sprite of button i

 private:
  void showButtons(int openlevel);
};
