#pragma once
// Turns an object toward a target once, when it starts: a single turning step of at most
// 15 radians per second times that frame's time, not a full turn.

#include "platform/core/Component.h"

class changeRotationOnce : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<changeRotationOnce>& t);

  static constexpr float kRate = 15;  // radians per second

  void onStart() override;  // called once: one turning step

 private:
  ls::Ref<ls::GameObject> myObj;     // what turns
  ls::Ref<ls::GameObject> myTarget;  // what it turns toward
};
