#pragma once
// The level progress store: the highest unlocked level ("openlevel") and the selected level ("key")
// in the settings store, and the level-selection screen that shows them. Not to be confused with
// the level controller `LevelManager`.

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Object.h"

#include <vector>

class levelmanager : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<levelmanager>& t);

  // selecting, unlocking and reading (class-wide: the game scene calls them without an instance)
  static void setLevel(int selectedLevel);  // Select an unlocked level and load "Loading".
  static void UpdateLevel(int levelNo);     // Raise "openlevel" to levelNo; never lowers it.
  static int GetLevel();                    // Get the stored "key" (0 when never stored).

  void setupLevel(int selectedLevel);  // Same as setLevel; bound to each level button.

  int level = 1;
  std::vector<ls::SpriteRef> levelIcons;
  ls::Ref<ls::GameObject> container;
  std::vector<ls::SpriteRef> lockImage;
};
