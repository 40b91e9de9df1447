#pragma once
// Teasing the cat: each time the player walks up to the resting cat it runs off to a random spot
// of its area; when the player comes close it jumps and turns to face the player. After five
// teases it walks away to its exit, the level is won and the event camera comes on. The cat is
// moved directly (no physics, no navigation agent).

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ls {
class Animator;
}

class cat_teasing : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<cat_teasing>& t);

  static constexpr int kTeases = 5;
  static constexpr float kTeaseDistance = 1.0f;
  static constexpr float kReactDistance = 2.0f;
  static constexpr ls::Vec3 kExit{198, 0, -3};
  static constexpr float kRunSpeed = 2;
  static constexpr float kWalkAwaySpeed = 4;
  static constexpr float kTurnToPlayer = 10;  // radians per second
  static constexpr float kTurnToTarget = 15;  // radians per second

  // lifecycle
  void onStart() override;   // called once: five teases to go, resting where it stands
  void onUpdate() override;  // called each frame: tease, react, run, walk away, arrive

 private:
  // scene
  ls::Ref<ls::GameObject> eventCam;    // switched on once the cat has been teased enough
  ls::Ref<ls::GameObject> playerPos;   // the player
  ls::Ref<ls::Animator> playerAnim;    // the player's gestures ("handSword")

  // run time
  int count = 0;                 // teases left
  ls::Ref<ls::Animator> anim;    // the cat's own
  ls::Vec3 newPos;               // where the cat runs to (or rests)
  bool successReported_ = false; // the walk-away reports the level won on its first frame only
};
