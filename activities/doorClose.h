#pragma once
// Gives the player's controls back once, when it starts (the end of a scripted moment).

#include "platform/core/Component.h"

class doorClose : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<doorClose>& t);
  void onStart() override;  // called once: controls back
};
