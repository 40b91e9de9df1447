#pragma once
// A category chooser as a wheel (one coloured slice per category) or a grid of buttons. It hands
// the chosen category's questions to the round controller (the object tagged "GameController") by
// message, starts the round, and moves on to the next category; after `categoriesToVictory`
// categories the round ends on this chooser's victory screen and sound.

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "quiz/Category.h"

#include <vector>

namespace Puzzlebox {

class PZBCategorySelector : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<PZBCategorySelector>& t);

  ls::Ref<ls::GameObject> categoryWheelObject;  // "CategoryWheel", found
  ls::Ref<ls::GameObject> categoryGridObject;   // "CategoryGrid", found
  ls::Ref<ls::GameObject> wheelPointer;         // "CategoryWheel/Pointer", found
  ls::Ref<ls::GameObject> categoryObject;       // the button template, found (the grid's wins)
  ls::Ref<ls::GameObject> gameController;       // tagged "GameController", found
  std::vector<ls::Ref<Types::Category>> categories;
  int currentCategory = 0;                      // whose round comes next
  float sliceSize = 0;                          // fraction of the wheel per category
  float sliceAngle = 0;                         // degrees per category, in whole degrees
  int categoriesToVictory = 3;
  ls::Ref<ls::GameObject> victoryCanvas;        // handed to the round controller
  ls::AudioClipRef soundVictory;                // handed to the round controller
  bool randomize = true;

  // lifecycle
  void onStart() override;   // called once: shuffles, builds the wheel or grid, offers the current category
  void onEnable() override;  // called when shown again: offers the current category

  // buttons
  void SetCategory(int setValue);  // Hand category `setValue`'s questions to the round controller.
  void StartGame();                // Start the round and move on to the next category.
  // Shuffle the categories in place (entry i swaps with one from i to the end); returns them.
  std::vector<ls::Ref<Types::Category>>& ShuffleCategories(std::vector<ls::Ref<Types::Category>>& list);

 private:
  [[nodiscard]] Types::Category* category(int i) const;
  [[nodiscard]] ls::GameObject* wheel() const;  // "WheelHolder/Wheel" under the wheel node
};

}  // namespace Puzzlebox
