#pragma once
// The press-to-fill task: each press of the task button adds 0.05 to a slider and keeps the
// player's controls hidden; once full, the controls come back and the task's button, slider and
// working animation disappear. In single precision twenty presses make 1.0000001, so the twentieth
// press completes it. The task reports nothing to the level.

#include "platform/core/Component.h"

namespace ls {
class Button;
class Slider;
}  // namespace ls

class levelthingsworking : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<levelthingsworking>& t);

  static constexpr float kStep = 0.05f;

  ls::Ref<ls::GameObject> workinganim;  // hidden when the task is done
  ls::Ref<ls::Button> playtask;         // the task button, bound to starttask
  ls::Ref<ls::Slider> slide;            // shows the progress; its range ends at 1

  // the task button
  void starttask();  // One press of the task.

 private:
  float currentValue = 0;
};
