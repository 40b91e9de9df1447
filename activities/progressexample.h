#pragma once
// The tap race: a fill bar drains a little every frame and grows with each tap of its button,
// against a countdown that runs per frame (0.01 a frame: 1500 frames from 15 to 0, whatever the
// frame rate). A bar above 0.98 wins the level; a spent countdown loses it. Both are final; the
// drain and the countdown text go on after the race is decided.

#include "platform/core/Component.h"

#include <string>

namespace ls {
class Animator;
class Image;
class Text;
}  // namespace ls

class progressexample : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<progressexample>& t);

  static constexpr float kStartTime = 15;
  static constexpr float kTimeStep = 0.01f;   // per frame
  static constexpr float kTap = 0.03f;        // fill added by one tap
  static constexpr float kWinFill = 0.98f;    // the bar must be above it

  ls::Ref<ls::Image> mask;     // the fill bar
  ls::Ref<ls::Text> timerTxt;  // "Time Left: 15 s"

  // lifecycle
  void onStart() override;   // called once: 15 on the countdown, the race open
  void onUpdate() override;  // called each frame: text, drain, win or countdown

  // the tap button
  void progressBarMaskValue();  // Add one tap to the bar and play the tap gesture.

  // Get the countdown text for a value: rounded to a whole number.
  [[nodiscard]] static std::string timeText(float timer);

 private:
  ls::Ref<ls::Animator> anim;         // plays "tap"
  ls::Ref<ls::GameObject> eventCam;   // switched on by a win
  float timer = 0;
  bool lvlComplete = false;
};
