#pragma once
// The event camera: circles a target once the level's last objective is done (the level switches
// its object on). The step is per frame, not per second, so the orbit follows the frame rate and
// stands still at a time scale of 0.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class EventCamera : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<EventCamera>& t);

  ls::Ref<ls::GameObject> StartPoint;  // optional start position and rotation
  ls::Ref<ls::GameObject> Target;      // centre of the orbit
  ls::Vec3 Offset;                     // added to the target's position: orbit centre and look-at point
  float RotateSpeed = 0;               // degrees per frame at a time scale of 1

  void onStart() override;   // called once: moves to StartPoint when set
  void onUpdate() override;  // called each frame: one orbit step, then looks at the centre
};
