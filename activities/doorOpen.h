#pragma once
// Keeps the player's controls hidden for as long as its object is active: every frame, so a
// component that gives them back in between is overruled.

#include "platform/core/Component.h"

class doorOpen : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<doorOpen>& t);
  void onUpdate() override;  // called each frame: controls hidden
};
