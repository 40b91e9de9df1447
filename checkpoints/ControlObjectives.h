#pragma once
// The objective pop-up: it keeps the objective list open while it is shown (the list is opened
// again every frame) and gives the list's item its picture. A binding closes the pop-up.

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

#include <string>
#include <vector>

namespace ls {
class Dropdown;
}

class ControlObjectives : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<ControlObjectives>& t);

  ls::Ref<ls::Dropdown> ObjectiveList;       // the list shown in the pop-up
  ls::SpriteRef sp;                          // given to the image on the list item's child 0
  std::vector<std::string> objectivesList;   // kept with the scene; nothing reads it
  std::string objectives;                    // kept with the scene; nothing reads it

  // lifecycle
  void onStart() override;   // called once: the item's picture, then the list opened
  void onUpdate() override;  // called each frame: the list kept open

  void closeObjectivePopUp();  // Hide the pop-up.
};
