#pragma once
// An object that removes itself `destroytime` seconds after it starts.

#include "platform/core/Component.h"

class Lookat : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<Lookat>& t);

  int destroytime = 0;  // seconds

  void onStart() override;  // called once: schedules dest
  void dest();              // Remove this object.
};
