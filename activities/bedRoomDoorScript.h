#pragma once
// The door that opens once the cleaning is done: it holds the count of dust spots left (six when
// it starts) and, from the frame it sees the count at zero, holds its "open" bool true.

#include "platform/core/Component.h"

namespace ls {
class Animator;
}

class bedRoomDoorScript : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<bedRoomDoorScript>& t);

  static constexpr int kDustSpots = 6;
  // Dust spots left to clean; each cleaned spot takes one off. Class-wide: the spots reach it
  // without a reference to the door.
  static inline int dustCount = 0;

  // lifecycle
  void onStart() override;   // called once: six spots to clean, the door's animator taken
  void onUpdate() override;  // called each frame: opens at a count of exactly zero

 private:
  ls::Ref<ls::Animator> anim;
};
