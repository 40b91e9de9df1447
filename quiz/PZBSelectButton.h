#pragma once
// Keyboard play on a menu: when the menu is shown its button takes the UI focus (and gives it back
// to the one before on RevertSelection); with `forceSelect` the focus never stays empty.

#include "platform/core/Component.h"

namespace Puzzlebox {

class PZBSelectButton : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<PZBSelectButton>& t);

  ls::Ref<ls::GameObject> selectedButton;
  ls::Ref<ls::GameObject> previousButton;  // the focus when the menu was shown
  bool forceSelect = false;

  void onEnable() override;  // called when shown: remembers the focus and takes it
  void onUpdate() override;  // called each frame: takes an empty focus when `forceSelect`

  void RevertSelection();  // Give the focus back to the button that had it before.
};

}  // namespace Puzzlebox
