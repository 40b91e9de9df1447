#pragma once
// The share button: hands a short text with the store page address to the Android share sheet as
// a plain-text send intent (no chooser, no result awaited).

#include "platform/core/Component.h"

class share : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<share>& t);

  void shareus();  // Start the share intent: a subject line and the store page address.
};
