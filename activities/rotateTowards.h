#pragma once
// Keeps its object turning toward a target, at most 15 radians per second.

#include "platform/core/Component.h"

class rotateTowards : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<rotateTowards>& t);

  static constexpr float kRate = 15;  // radians per second

  void onUpdate() override;  // called each frame: one turning step

 private:
  ls::Ref<ls::GameObject> targetPos;  // what to keep facing
};
