#pragma once
// Spins its on-screen element about its own z axis at 200 degrees per second.

#include "platform/core/Component.h"

class revolveingg : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<revolveingg>& t);
  void onUpdate() override;  // called each frame: one spin step

 private:
  float rotateSpeed = 200;  // degrees per second; not a designer setting
};
