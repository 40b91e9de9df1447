#pragma once
// Hides the in-game controls when its scene starts (a scene played without them): the pause
// button, the joystick and the objective task bar. Nothing here shows them again.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class pauseButtonHide : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<pauseButtonHide>& t);

  void onStart() override;  // called once: the three objects go off, in order

 private:
  ls::Ref<ls::GameObject> pauseButton;
  ls::Ref<ls::GameObject> joyStick;
  ls::Ref<ls::GameObject> objectiveTaskBar;
};
