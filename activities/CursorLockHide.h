#pragma once
// Hides the pointer when it starts and keeps it locked to the centre of the window every frame.

#include "platform/core/Component.h"

class CursorLockHide : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<CursorLockHide>& t);
  void onStart() override;   // called once: pointer hidden
  void onUpdate() override;  // called each frame: pointer locked
};
