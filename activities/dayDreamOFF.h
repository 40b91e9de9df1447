#pragma once
// Ends the drunk camera effect of a cut-scene, when it starts.

#include "platform/core/Component.h"

class dayDreamOFF : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<dayDreamOFF>& t);
  void onStart() override;  // called once: drunk vision off
};
