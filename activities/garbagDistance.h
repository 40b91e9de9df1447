#pragma once
// A dust spot of the cleaning task: the player cleans it by walking onto it. Close by, the player
// plays the cleaning animation and the dust effect shows; right on it, the spot is cleaned: the
// door's count goes down by one and the spot switches itself off for good.

#include "platform/core/Component.h"

namespace ls {
class Animator;
}

class garbagDistance : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<garbagDistance>& t);

  static constexpr float kCleaningDistance = 2.0f;  // below it the player cleans
  static constexpr float kCleanedDistance = 0.2f;   // at or below it the spot is clean

  ls::Ref<ls::GameObject> dust;  // the dust effect shown while the spot is being cleaned

  // lifecycle
  void onStart() override;   // called once: finds the player model and its controller's animator
  void onUpdate() override;  // called each frame: cleaning by the player's distance

 private:
  ls::Ref<ls::GameObject> player;   // the object named "Dad Rigged Prefab"
  ls::Ref<ls::Animator> playerAnim; // on the object named "ThirdPersonController"
};
