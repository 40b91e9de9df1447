#pragma once
// A following camera: each physics step it closes 10 % of the gap to the point above the target
// (offset along z), at its own unchanged height.

#include "platform/core/Component.h"

class CameraFollow : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<CameraFollow>& t);

  static constexpr float kFollow = 0.1f;  // share of the gap closed each step

  ls::Ref<ls::GameObject> target;  // what the camera follows
  float ZOffset = 0;               // added to the target's z

  void onPhysicsStep() override;  // called each physics step: one follow step
};
