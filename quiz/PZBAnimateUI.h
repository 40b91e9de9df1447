#pragma once
// Plays a panel's intro animation on the real-time clock, so that it plays while the game's time
// scale is 0 (a paused game, a start menu over a stopped round).

#include "platform/anim/Animation.h"
#include "platform/core/Component.h"

class PZBAnimateUI : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<PZBAnimateUI>& t);

  float currentTime = 0, previousTime = 0, deltaTime = 0;  // real-time readings and their difference
  ls::AnimationClipRef introAnimation;
  ls::Ref<ls::Animation> animationObject;  // its own animation component
  float animationTime = 0;                 // position in the clip
  bool isAnimating = false;
  bool playOnEnabled = true;

  void onWake() override;    // called once: reads the clock, finds the animation component
  void onEnable() override;  // called when shown: plays when `playOnEnabled`
  void onUpdate() override;  // called each frame: poses the intro at its real-time position

  void PlayAnimation();  // Start the intro from its beginning.

 private:
  [[nodiscard]] float now() const;
  void pose(float at);
};
