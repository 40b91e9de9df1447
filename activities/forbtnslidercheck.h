#pragma once
// Hides the player's controls once, when it starts (the start of a button or slider task).

#include "platform/core/Component.h"

class forbtnslidercheck : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<forbtnslidercheck>& t);
  void onStart() override;  // called once: controls hidden
};
