#pragma once
// A trigger volume that hides things by the tag of what enters it: "b" hides the boy, "g" the
// girl, "boxx" the volume itself (so it notices nothing more).

#include "platform/core/Component.h"

class setoff : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<setoff>& t);

  ls::Ref<ls::GameObject> boy;
  ls::Ref<ls::GameObject> girl;

  void onTriggerEnter(ls::Collider& other) override;  // called when a collider enters the volume
};
