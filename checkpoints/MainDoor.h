#pragma once
// The house's main door: anyone entering its volume opens it (the animator's int parameter
// "MainDoor" takes `value`); each leaving closes it 3 seconds later. A later entering cancels no
// closing already on its way, so entering, leaving and entering again within 3 seconds leaves the
// door closed once the first 3 seconds are up.

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace ls {
class Animator;
class Collider;
}  // namespace ls

class MainDoor : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<MainDoor>& t);

  ls::Ref<ls::Animator> MainDoorAnim;  // on this object or its nearest ancestor, taken at start
  int value = 0;                       // "MainDoor" while the door is open

  // lifecycle
  void onStart() override;                            // called once: the animator
  void onTriggerEnter(ls::Collider& other) override;  // called when a collider enters: open
  void onTriggerExit(ls::Collider& other) override;   // called when one leaves: close 3 s later

 private:
  ls::Routine closeLater();
};
