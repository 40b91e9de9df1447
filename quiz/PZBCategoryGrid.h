#pragma once
// A grid of category buttons with locking: the first `startingCategories` open, a later one opens
// when the previous category's name followed by "Completed" holds 1 in the settings store. A
// press hands the category to the round controller (by message, or as a dynamic question source
// when the category carries one), starts the round and hides the grid.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "quiz/Category.h"

#include <string>
#include <vector>

namespace Puzzlebox {

class PZBCategoryGrid : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<PZBCategoryGrid>& t);

  ls::Ref<ls::GameObject> categoryGridObject;  // "CategoryGrid", found
  ls::Ref<ls::GameObject> categoryObject;      // "CategoryGrid/Category": the button template, found
  ls::Ref<ls::GameObject> thisTransform;       // its own object
  ls::Ref<ls::GameObject> gameController;      // tagged "GameController", found
  int startingCategories = 3;                  // always open
  std::string lockedMessage = "Must complete previous category";
  ls::Color lockedColor = ls::Color::grey();
  std::vector<ls::Ref<Types::Category>> categories;
  int currentCategory = 0;                     // chosen again when the grid is shown again

  // lifecycle
  void onStart() override;   // called once: builds the buttons, locks, sizes the grid
  void onEnable() override;  // called when shown again: plays the current category

  // Hand category `setValue` to the round controller and start the round.
  void SetCategory(int setValue);

  // Check if category i opens (the first ones, or after the previous one was completed).
  [[nodiscard]] bool isOpen(int i);
};

}  // namespace Puzzlebox
