#pragma once
// A simple planar mover: picks one of its spots at random when it starts and moves to it in the
// x-y plane at a fixed speed (the position's z becomes 0), then stays there.

#include "platform/core/Component.h"

#include <vector>

class patrol : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<patrol>& t);

  float speed = 0;                                 // world units per second
  std::vector<ls::Ref<ls::GameObject>> movespots;  // at least one
  int randomspot = 0;                              // run time: the chosen spot

  void onStart() override;   // called once: the spot is chosen
  void onUpdate() override;  // called each frame: one step toward it
};
