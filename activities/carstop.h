#pragma once
// Holds a car still for a while when it starts: a heavy drag stops it, an optional camera shows it
// meanwhile, and after `time` seconds the drag goes back to its driving value.

#include "platform/core/Component.h"

namespace ls {
class Camera;
}

class carstop : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<carstop>& t);

  static constexpr float kHoldDrag = 100;
  static constexpr float kDriveDrag = 0.05f;

  ls::Ref<ls::GameObject> car;  // carries a rigid body
  int time = 0;                 // seconds the car is held
  ls::Ref<ls::Camera> cam;      // shown while the car is held; optional

  void onStart() override;  // called once: starts the hold

  // routines
  ls::Routine hold();  // Hold the car for `time` seconds.

 private:
  void setDrag(float drag);
};
